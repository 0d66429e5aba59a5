/*
 * Works the export window through its controls and checks the file name, the number of exported
 * starts, the files written and the error boxes. The cases share one database and data module and
 * nothing clears the tables between them, so they keep to their own ids and dates: a race in 2019,
 * imported race days in 2025, equation 7, and equations 11 to 13. Dialogs are answered either by a
 * function set on the window or, where the picker itself is tested, by keys sent to the real
 * dialog.
 */
#include "Clock.h"
#include "ErrorBox.h"
#include "Sokvagar.h"
#include "TFrmExcel.h"
#include "SampleRaceDays.h"
#include "Tdlgekvation2.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "Tdm.h"
#include "TestDb.h"
#include "WindowTestFixture.h"
#include "WhenModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Nothing empties this between cases, so a case clears it just before the step whose boxes it
// compares.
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
        // The clock stands still at noon on 1 June 2024, so dates taken from it do not vary with
        // the day of the run.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("excelwindow"), {.errorBox = recordBox, .clock = &m_clock});
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (1, '2019-08-12', 'S', 1, 'A', 'K')");
        // These two placed starts are the 2 that antobs is compared with further down.
        db().exec("INSERT INTO prog (id, tvlid, spar, plac, pvalue, v1) VALUES (1, 1, 1, '1', 1, 5), (2, 1, 2, '2', 2, 3)");
        Sokvagar s;
        // Sends the exported files to the temporary directory of the fixture, where the cases look
        // for them.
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
        // One box for each click, in order: there is no exported file to note yet, and no variable
        // is ticked.
        QCOMPARE(g_boxes, (QStringList{"XML-fil saknas", "Inga variabler valda"}));
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBox3->setCurrentIndex(1); // A
        w->ComboBox4->setCurrentIndex(1); // K
        // The name starts with the from date as yyMMdd, so 11 August 2019 gives 190811, followed
        // by the codes A and K chosen above.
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
        // Unticks the variable first, so that the tick found after loading can only come from the
        // saved file.
        w->ToolBtnEmptyClick();
        QCOMPARE(w->CList->item(8)->checkState(), Qt::Unchecked);
        // Answers in place of the file dialog. The path is captured by value because the window
        // keeps the function.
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
        // Falls from 2 to 0, since the only race so far was run in 2019. The next click therefore
        // complains about missing rows and not about a missing file.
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
        // The case before clicks "Tid", so the placing model that equation 7 belongs to is set
        // again here.
        m_dm->beroende = 1;
        db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
                  "beraktomdatum, dagensdatum) VALUES (7, ?, 1, 'V', 'L', 'Z', 'Z', 'U', '2023-02-01', '2023-05-01', 0)",
                  {m_dm->ekvgrp});
        // Three terms but only two ticks expected: varid 0 matches no variable in the list, 1 is
        // taken as it is, and 5 with 'P' becomes the entry whose name ends in "_P".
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
        // Starts at 8 because the first variable is there; the items before it are not variables.
        for (int i = 8; i < w->CList->count(); ++i)
            if (w->CList->item(i)->checkState() == Qt::Checked)
                ticked << w->CList->item(i)->text();
        QCOMPARE(ticked, (QStringList{m_dm->getvariabelnamn(1), m_dm->getvariabelnamn(5) + "_P"}));
        QVERIFY(w->Edit1->text().startsWith("230201_VL_Z_L_P_P"));
        w->close();
    }

    // "Hämta regressionsekvation" opens the picker of the run: its next use,
    // from this window or another export window, starts on the equation
    // chosen last.
    void pickerOpensOnTheLastChoice()
    {
        m_dm->beroende = 1;
        db().exec("DELETE FROM mlr WHERE id IN (11, 12, 13)");
        // Differ only in distance, K, M and S, so they are listed as 11, 12, 13. Equation 7 from
        // the case above starts with V and sorts after them.
        db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
                  "beraktomdatum, dagensdatum) VALUES (11, ?, 1, 'A', 'K', 'Z', 'Z', '_', '2023-02-01', '2023-05-01', 0), "
                  "(12, ?, 1, 'A', 'M', 'Z', 'Z', '_', '2023-02-01', '2023-05-01', 0), "
                  "(13, ?, 1, 'A', 'S', 'Z', 'Z', '_', '2023-02-01', '2023-05-01', 0)",
                  {m_dm->ekvgrp, m_dm->ekvgrp, m_dm->ekvgrp});
        // Each use: the equation the picker opens on, then the user's choice
        // (arrow keys and Enter in the grid) or Escape.
        QList<int> oppnadPa;
        // Must be called before the click, which does not return until the picker is closed. The
        // argument is the number of presses on the down arrow before Enter, and a negative one
        // means Escape.
        auto valj = [&oppnadPa](int nedat) {
            whenModal([&oppnadPa, nedat](QWidget *w) {
                auto *d = qobject_cast<Tdlgekvation2 *>(w);
                // Closes a dialog of another kind, so that the click returns and the comparisons
                // fail instead of the run hanging.
                if (!d) {
                    w->close();
                    return;
                }
                // Read before a key is sent, so this is the row the picker opened on.
                oppnadPa << d->dsmlr->asInteger("id");
                if (nedat < 0) {
                    QTest::keyClick(d->DBGrid1, Qt::Key_Escape);
                    return;
                }
                for (int i = 0; i < nedat; ++i)
                    QTest::keyClick(d->DBGrid1, Qt::Key_Down);
                QTest::keyClick(d->DBGrid1, Qt::Key_Return);
            });
        };
        auto *w = new TFrmExcel(m_mdi.get(), *m_dm);
        w->show();
        valj(1);
        w->ToolButton2->click();
        QCOMPARE(w->ComboBox4->currentText(), QStringLiteral("M"));
        valj(-1);
        w->ToolButton2->click();
        w->close();
        auto *annat = new TFrmExcel(m_mdi.get(), *m_dm);
        annat->show();
        valj(1);
        annat->ToolButton2->click();
        QCOMPARE(annat->ComboBox4->currentText(), QStringLiteral("S"));
        annat->close();
        // First use opens on 11, and one step down chooses 12. The second opens on 12 and is left
        // by Escape, which does not change the remembered choice, so the other window opens on 12
        // too.
        QCOMPARE(oppnadPa, (QList<int>{11, 12, 12}));
    }

    // On a new database the track register holds only what the imports put
    // there: the race day's name from the week list. "Bollnäs" exports the
    // Bollnäs starts alone; a track of the list the register has no code
    // for is refused with where to register it, and nothing is exported.
    void aChosenTrackExportsItsStartsOrIsRefused()
    {
        using namespace SampleRaceDays;
        // The case depends on an empty register: a code for Solvalla in it would turn the refusal
        // below into an export.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ban").toInt(), 0);
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 BO Bollnäs V64"), QStringLiteral("250605bo.txt"), file("250605bo.txt")),
                 QString());
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-07 ÅR Årjäng V75"), QStringLiteral("250607aj.txt"), file("250607aj.txt")),
                 QString());
        // The days raced: every start placed, as the result reader leaves them.
        db().exec("UPDATE prog p JOIN tvl t ON t.id = p.tvlid SET p.plac = '1' WHERE t.datum >= '2025-06-01'");
        const int bollnas =
            db().scalar("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'BO'").toInt();
        const int alla =
            db().scalar("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum >= '2025-06-01'").toInt();
        // There must be starts from other tracks as well, or an export that ignored the chosen
        // track would give the same count.
        QVERIFY(bollnas > 0 && alla > bollnas);

        m_dm->beroende = 1;
        auto *w = new TFrmExcel(m_mdi.get(), *m_dm);
        w->show();
        // Goes back to placing in the window too, after the earlier case chose "Tid".
        w->Placering->click();
        w->DateTimePicker2->setDate(QDate(2025, 6, 30));
        w->DateTimePicker1->setDate(QDate(2025, 6, 1));
        w->CList->item(8)->setCheckState(Qt::Checked);
        g_boxes.clear();
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(QStringLiteral("Bollnäs")));
        QVERIFY(w->Edit1->text().contains(QStringLiteral("_BO")));
        w->ToolBtnBlixt->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join(u'|')));
        QCOMPARE(w->antobs, bollnas);

        // No export can count -1 starts, so finding it unchanged shows that the refused run never
        // got to counting. The directory listing taken next shows in the same way that no file was
        // added.
        w->antobs = -1;
        const QStringList fore = QDir(m_dir.filePath("export")).entryList(QDir::Files);
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(QStringLiteral("Solvalla")));
        w->ToolBtnBlixt->click();
        QCOMPARE(g_boxes,
                 QStringList{QStringLiteral("Banan Solvalla har ingen bankod i bantabellen. Lägg in banans namn och bankod "
                                            "under Register > Banor och välj den sedan igen.")});
        QCOMPARE(w->antobs, -1);
        QCOMPARE(QDir(m_dir.filePath("export")).entryList(QDir::Files), fore);
        w->close();
    }
};

QTEST_MAIN(TestExcelWindow)
#include "tst_excelwindow.moc"
