#include "Clock.h"
#include "ErrorBox.h"
#include "Sokvagar.h"
#include "TFrmExcel.h"
#include "Tdm.h"
#include "TestDb.h"
#include "WindowTestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QRadioButton>
#include <QtTest>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// "Export till Excel": the file name from the choices, the boxes, and a workbook made.
class TestExcelWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("excelwindow"), {.errorBox = recordBox, .clock = &m_clock});
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (1, '2019-08-12', 'S', 1, 'A', 'K')");
        db().exec("INSERT INTO prog (id, tvlid, spar, plac, pvalue, v1) VALUES (1, 1, 1, '1', 1, 5), (2, 1, 2, '2', 2, 3)");
        Sokvagar s;
        s.xml = m_dir.filePath("export");
        Sokvagar::save(db(), s);
    }
    void cleanupTestCase() { closeFixture(); }

    void fonster()
    {
        auto *w = new TFrmExcel(m_mdi.get(), *m_dm);
        w->show();
        g_boxes.clear();
        w->ToolBtnNotering->click();
        w->ToolBtnBlixt->click();
        QCOMPARE(g_boxes, (QStringList{"XML-fil saknas", "Inga variabler valda"}));
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBox3->setCurrentIndex(1); // A
        w->ComboBox4->setCurrentIndex(1); // K
        QCOMPARE(w->Edit1->text(), QStringLiteral("190811_AK_Z_L_N_P"));
        w->CList->item(8)->setCheckState(Qt::Checked); // the first variable, v1
        w->ToolBtnBlixt->click();
        QCOMPARE(w->antobs, 2);
        QVERIFY(QFile::exists(m_dir.filePath("export/190811_AK_Z_L_N_P.xml")));
        QVERIFY(QFile::exists(m_dir.filePath("export/190811_AK_Z_L_N_P.txt")));
        QVERIFY(w->Memo1->toPlainText().contains("LINEST"));
        const QString dir = qEnvironmentVariable("PEL_SCREENSHOTS");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath("exporttillexcel.png"));
        // The saved export loaded back with its choices.
        const QString sparad = m_dir.filePath("export/190811_AK_Z_L_N_P.xml");
        w->ToolBtnEmptyClick();
        QCOMPARE(w->CList->item(8)->checkState(), Qt::Unchecked);
        w->valjFil = [sparad](const QString &) { return sparad; };
        w->ToolBtnSearch->click();
        QCOMPARE(w->CList->item(8)->checkState(), Qt::Checked);
        QCOMPARE(w->DateTimePicker1->date(), QDate(2019, 8, 11));
        QCOMPARE(w->ComboBox3->currentText(), QStringLiteral("A"));
        QCOMPARE(w->ComboBox4->currentText(), QStringLiteral("K"));
        QCOMPARE(w->antobs, 2);
        QCOMPARE(w->Edit1->text(), QStringLiteral("190811_AK_Z_L_N_P"));
        // A period without starts: "Inga poster valda".
        w->DateTimePicker1->setDate(QDate(2020, 1, 1));
        w->DateTimePicker2->setDate(QDate(2020, 1, 2));
        w->ToolBtnBlixt->click();
        QCOMPARE(w->antobs, 0);
        g_boxes.clear();
        w->ToolBtnNotering->click();
        QCOMPARE(g_boxes, QStringList{"Inga poster valda"});
        // "Tid" stores the dependent variable and ticks "TidsPlac".
        w->Tid->click();
        QCOMPARE(db().scalar("SELECT beroende FROM installning WHERE id = 1").toInt(), 2);
        QCOMPARE(w->CList->item(7)->checkState(), Qt::Checked);
        QCOMPARE(w->CList->item(6)->checkState(), Qt::Unchecked);
        w->close();
    }

    void taOverEkvation()
    {
        m_dm->beroende = 1;
        db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
                  "beraktomdatum, dagensdatum) VALUES (7, ?, 1, 'V', 'L', 'Z', 'Z', 'U', '2023-02-01', '2023-05-01', 0)",
                  {m_dm->ekvgrp});
        db().exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (70, 7, 0, '_', 'A'), (71, 7, 1, '_', 'A'), "
                  "(72, 7, 5, 'P', 'A')");
        auto *w = new TFrmExcel(m_mdi.get(), *m_dm);
        w->show();
        w->valjEkvation = [] { return 7; };
        w->ToolButton2->click();
        QVERIFY(w->chkprocent->isChecked());
        QVERIFY(w->Chkramlopp->isChecked());
        QCOMPARE(w->DateTimePicker1->date(), QDate(2023, 2, 1));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2023, 5, 1));
        QCOMPARE(w->ComboBox3->currentText(), QStringLiteral("V"));
        QCOMPARE(w->ComboBox4->currentText(), QStringLiteral("L"));
        QStringList ticked;
        for (int i = 8; i < w->CList->count(); ++i)
            if (w->CList->item(i)->checkState() == Qt::Checked)
                ticked << w->CList->item(i)->text();
        QCOMPARE(ticked, (QStringList{m_dm->getvariabelnamn(1), m_dm->getvariabelnamn(5) + "_P"}));
        QVERIFY(w->Edit1->text().startsWith("230201_VL_Z_L_P_P"));
        w->close();
    }
};

QTEST_MAIN(TestExcelWindow)
#include "tst_excelwindow.moc"
