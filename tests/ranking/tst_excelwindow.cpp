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
};

QTEST_MAIN(TestExcelWindow)
#include "tst_excelwindow.moc"
