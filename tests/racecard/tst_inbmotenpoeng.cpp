/*
 * Tests print lists and windows from the database to the visible result: rows are inserted with
 * SQL, read through the shared data module, and checked as returned lists, widget contents, text
 * taken from a PDF, or stored columns after a save. The fixture keeps one database, data module
 * and MDI area for the whole run. Rows are not reset between test functions, so the functions
 * clear the tables they depend on before inserting their own. Error messages are collected in a
 * list instead of being shown, which lets a test compare them or require that there were none.
 */
#include "Inbmotesutskrift.h"
#include "Poengsnitt.h"
#include "SampleRaceDays.h"
#include "TQRBill.h"
#include "TdlgInbMoten.h"
#include "TestDb.h"
#include "Tfrmpoengsnitt.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "WindowTestFixture.h"
#include "report/ReportOutput.h"
#include "WhenModal.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QProcess>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

namespace {
// Global because recordError is a free function with no access to the test object. It is emptied
// before each test, so a comparison sees only messages of the current one.
QStringList g_errors;
// Stands in for the error box, since a modal box would stop an unattended run until somebody
// closed it.
void recordError(QWidget *, const QString &text) { g_errors << text; }

} // namespace

// Head-to-head headings, the meetings dialog, the rank list's page breaks and the points view.
class TestInbmotenPoeng : public QObject, public WindowTestFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture supplies m_dm, m_mdi, m_dir and db(), which the tests use without declaring
        // them here.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("inbmotenpoeng"), {.errorBox = recordError});
    }
    void init() { g_errors.clear(); }
    void cleanupTestCase()
    {
        // Views are created inside the MDI area and are given the data module, so the area goes
        // before the fixture closes what they work on.
        m_mdi.reset();
        closeFixture();
    }

    void heading_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("v5");
        QTest::addColumn<int>("v75");
        QTest::addColumn<QString>("rubrik");
        QTest::newRow("V64 leg 3") << "V64" << 3 << 0 << "V64-3";
        QTest::newRow("V5 no leg") << "V5" << 0 << 0 << "Lopp 5";
        // The 2 in v5 must be ignored: V75 takes its leg from v75, which is 0, so the heading
        // falls back to the race number.
        QTest::newRow("V75 no leg") << "V75" << 2 << 0 << "Lopp 5";
        QTest::newRow("V75 leg 7") << "V75" << 0 << 7 << "V75-7";
        // GS75 reads v75 as V75 does; taking v5 would give "GS75-1".
        QTest::newRow("GS75 leg 3") << "GS75" << 1 << 3 << "GS75-3";
        QTest::newRow("TRI") << "TRI" << 0 << 0 << "Lopp 5";
        // For this type the heading is empty, even with both leg columns filled.
        QTest::newRow("V86") << "V86" << 1 << 1 << "";
    }
    void heading()
    {
        QFETCH(QString, typ);
        QFETCH(int, v5);
        QFETCH(int, v75);
        QFETCH(QString, rubrik);
        QCOMPARE(Inbmotesutskrift::rubrik(typ, 5, v5, v75), rubrik);
    }

    void pageBreaks_data()
    {
        QTest::addColumn<int>("starter");
        QTest::addColumn<QList<bool>>("bryt");
        // The flag at index i tells whether race i + 1 opens a new page. Here races 3, 5 and 7 do,
        // which puts two races on a page.
        QTest::newRow("15 a race") << 15 << QList<bool>{false, false, true, false, true, false, true};
        QTest::newRow("12 a race") << 12 << QList<bool>{false, false, true, false, true, false, true};
        // One starter more than in the first row and no break is asked for at all.
        QTest::newRow("16 a race") << 16 << QList<bool>{false, false, false, false, false, false, false};
    }
    void pageBreaks()
    {
        QFETCH(int, starter);
        QFETCH(QList<bool>, bryt);
        QCOMPARE(Inbmotesutskrift::sidbrytningar(QList<int>(7, starter)), bryt);
    }

    void rankListPrint()
    {
        db().exec("DELETE FROM tvl");
        db().exec("DELETE FROM prog");
        db().exec("INSERT INTO tranare (id, namn) VALUES (1, 'Tränaren')");
        // Horse 2 points to trainer 99, who has no row; the extra start below uses it.
        db().exec("INSERT INTO horse (id, namn, tranarid) VALUES (1, 'Häst', 1), (2, 'Utan tränare', 99)");
        QStringList tvl, prog;
        int id = 1;
        for (int l = 1; l <= 5; ++l) {
            tvl << QString("(%1, '2026-02-01', 'S', %1, 0, 0)").arg(l);
            // Rank runs against the post, 16 - s: post 1 gets rank 15 and post 15 gets rank 1.
            // Sorting by rank therefore cannot be mistaken for sorting by post.
            for (int s = 1; s <= 15; ++s)
                prog << QString("(%1, %2, 1, %3, %4)").arg(id++).arg(l).arg(s).arg(16 - s);
        }
        // The 76th start shares rank 1 in race 1. If it were not left out, the count would be 76
        // and it could take the first row.
        prog << QString("(%1, 1, 2, 16, 1)").arg(id);
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75) VALUES " + tvl.join(","));
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, rank) VALUES " + prog.join(","));
        // No race is a leg: the legs-only list is empty.
        QVERIFY(Inbmotesutskrift::ranklista(*m_dm, "2026-02-01", "S", "V75", true, Inbmotesutskrift::Sortering::Spar).isEmpty());
        const auto rader = Inbmotesutskrift::ranklista(*m_dm, "2026-02-01", "S", "V75", false, Inbmotesutskrift::Sortering::Rank);
        // The start without a trainer row is left out; by rank, post 15 first.
        QCOMPARE(rader.size(), 75);
        // Column 6 holds the start number and column 7 the trainer's name.
        QCOMPARE(rader.first().at(6), QStringLiteral("15"));
        QCOMPARE(rader.first().at(7), QStringLiteral("Tränaren"));
        TQRBill qr;
        qr.satt(rader);
        // Five races of 15 starters give the first five flags of the seven-race case in
        // pageBreaks_data.
        QCOMPARE(qr.brytningar(), (QList<bool>{false, false, true, false, true}));
        qr.QRLabel1 = "2026-02-01  Solvalla  V75";
        qr.QRLabel2 = "Sortering Rank";
        const QString pdf = QDir(m_dir.path()).filePath("bill.pdf");
        ReportOutput::savePdf(qr.rapport(), pdf);
        QProcess p;
        // Needs the pdftotext program on the search path; without it waitForFinished returns false
        // and the test fails. The "-" sends the text to standard output.
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        // pdftotext ends a page with a form feed, so the empty piece after the last one is
        // skipped.
        const QStringList sidor = QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
        // Two races a page make at least three pages of five races; a race may also run over to a
        // further page.
        QVERIFY2(sidor.size() >= 3, qPrintable(QString::number(sidor.size())));
        // Race 3 and race 5 each open a page.
        int lopp3 = -1, lopp5 = -1;
        // The last page that mentions a race wins, so a race split over two pages is caught below,
        // where the page before must not mention race 3.
        for (int i = 0; i < sidor.size(); ++i) {
            if (sidor.at(i).contains("Lopp 3 "))
                lopp3 = i;
            if (sidor.at(i).contains("Lopp 5 "))
                lopp5 = i;
        }
        QVERIFY(lopp3 > 0 && !sidor.at(lopp3 - 1).contains("Lopp 3 "));
        // A page header may stand above the race, so it is enough that the race heading comes
        // before the first horse.
        QVERIFY(sidor.at(lopp3).trimmed().startsWith("Lopp 3") || sidor.at(lopp3).indexOf("Lopp 3") < sidor.at(lopp3).indexOf("Häst"));
        QVERIFY(lopp5 > lopp3);
        QVERIFY(sidor.first().contains("Sortering Rank"));
    }

    // A GS75 day's rank list, legs only: the legs where the race-day import
    // keeps them (v75), not the day's V5 game, which that file gives in v5.
    void rankListOfAGs75Day()
    {
        // The import below brings its own rows, and the expected legs hold only if no rows from
        // earlier tests remain.
        for (const char *t : {"tvldag", "tvl", "pris", "prog", "horse", "hingst", "tranare", "agare", "kusk", "lopp", "tvlsum",
                              "tvlkva"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        using namespace SampleRaceDays;
        // Turns the sample V75 day into a GS75 day by changing the type in its day line.
        QByteArray fil = edited(file(QStringLiteral("250607aj.txt")), QStringLiteral("D2025-06-07;ÅR;V75;"),
                                QStringLiteral("D2025-06-07;ÅR;GS75;"));
        // Gives race 6 a 1 in the field before its leg number 3. A list that took the leg from the
        // V5 game would then show 1 for race 6 instead of 3.
        fil = edited(fil, QStringLiteral("T2025-06-07;ÅR;6;A;K;T;L;0;3;0;"), QStringLiteral("T2025-06-07;ÅR;6;A;K;T;L;1;3;0;"));
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-07 ÅR Årjäng GS75"), QStringLiteral("250607aj.txt"), fil), QString());
        QCOMPARE(db().scalar("SELECT typ FROM tvldag WHERE bana = 'ÅR'").toString(), QStringLiteral("GS75"));
        const auto rader = Inbmotesutskrift::ranklista(*m_dm, "2025-06-07", "ÅR", "GS75", true, Inbmotesutskrift::Sortering::Spar);
        QMap<QString, QString> avdelningar; // race -> leg
        // A race has one row per start, and the map folds them into one entry. Races that are no
        // leg would appear as extra keys and fail the comparison.
        for (const QStringList &r : rader)
            avdelningar.insert(r.at(1), r.at(2));
        QCOMPARE(avdelningar, (QMap<QString, QString>{{"4", "1"}, {"5", "2"}, {"6", "3"}}));
    }

    void meetingsDialog()
    {
        db().exec("DELETE FROM tvl");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2019-06-01', 'S', 1), (2, '2019-06-01', 'S', 2), "
                  "(3, '2019-06-02', 'S', 1), (4, '2019-06-01', 'J', 1)");
        // S has three races in the period, but with a track given the count is 2, as many as S has
        // on the first day. A blank track brings all four races.
        QCOMPARE(Inbmotesutskrift::loppen(*m_dm, "2019-06-01", "2019-06-30", "S").size(), 2);
        QCOMPARE(Inbmotesutskrift::loppen(*m_dm, "2019-06-01", "2019-06-30", " ").size(), 4);
        TdlgInbMoten d(*m_dm);
        d.DateTimePicker1->setDate(QDate(2019, 6, 30));
        // Setting the first date moves the second one along, so a reversed period has to be made
        // by changing the second date afterwards.
        QCOMPARE(d.DateTimePicker2->date(), QDate(2019, 6, 30));
        d.DateTimePicker2->setDate(QDate(2019, 6, 1));
        // The period now runs from 30 June back to 1 June: it is refused, with exactly one
        // message.
        QVERIFY(!d.BitBtnOKClick());
        QCOMPARE(g_errors, QStringList{"Tidsperiod felangiven"});
        d.DateTimePicker1->setDate(QDate(2019, 6, 1));
        d.EditBana->setText("S");
        QVERIFY(d.BitBtnOKClick());
    }

    void points()
    {
        db().exec("DELETE FROM tvl");
        db().exec("DELETE FROM prog");
        db().exec("DELETE FROM horse");
        // Today's race 10 with points 10, 20, 30, 40; horse 1 met horse 9 in race 5
        // (three starters, v67 6, 9, 12); horse 2 raced only on a combined day.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, antilopp) VALUES (10, '2026-03-01', 'S', 1, 4), "
                  "(5, '2026-02-01', 'J', 2, 3), (6, '2026-02-08', 'S/Å', 1, 8)");
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Ett'), (2, 'Två'), (3, 'Tre'), (4, 'Fyra'), (9, 'Nio')");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v93, v95, v97) VALUES (1, 10, 1, 1, 10, NULL, 5), "
                  "(2, 10, 2, 2, 20, 77, NULL), (3, 10, 3, 3, 30, 66, NULL), (4, 10, 4, 4, 40, NULL, 3)");
        // Horse 8 has no row in horse, yet its 12 points are part of the expected average for
        // horse 1's earlier race.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v67, plac) VALUES (5, 5, 1, 3, 6, '2'), (6, 5, 9, 1, 9, '1'), "
                  "(7, 5, 8, 2, 12, '3'), (8, 6, 2, 4, 50, '1')");
        auto *w = new Tfrmpoengsnitt(m_mdi.get(), *m_dm);
        // The race id has to be set before initiera, which reads the race it names.
        w->tvlid = 10;
        w->initiera();
        // Hardness is the average of the other starts' points: (100 - 40) / 3 = 20 for start 4,
        // and (100 - 20) / 3 = 26.67, cut to 26, for start 2.
        QCOMPARE(w->EditSumma->text(), QStringLiteral("100"));
        QStringList rader;
        for (const Poengsnitt::Start &s : w->vy().starter)
            rader << QString("%1:%2:%3:%4").arg(s.startnr).arg(s.hardhet, s.rank, s.hardhet2);
        // Hardness truncated; the strongest horse meets the weakest field and ranks 1.
        // Horse 1's earlier race: (6 + 9 + 12 - 6) / 2 = 10.5, rounded to 10. Horse 2 raced
        // only on a combined day and keeps its stored 77.
        QCOMPARE(rader, (QStringList{"4:20:1:", "3:23:2:66", "2:26:3:77", "1:30:4:10"}));
        // The current start is the first by rank, start 4, and its horse has no earlier race to
        // list.
        QCOMPARE(w->DBGrid2->rowCount(), 0);

        // Saving: an empty grade clears v97, "-1" leaves it (typed into the grid's cells).
        QVERIFY(w->dsrcstart->setData(w->dsrcstart->index(0, 6), QString())); // start 4
        // Rows follow the rank, so start 1 is row 3; column 6 is the grade.
        QVERIFY(w->dsrcstart->setData(w->dsrcstart->index(3, 6), QStringLiteral("-1"))); // start 1
        w->spara();
        QSqlQuery q = db().exec("SELECT spar, v94, v96, v97 FROM prog WHERE tvlid = 10 ORDER BY spar");
        QStringList sparat;
        while (q.next())
            sparat << QString("%1:%2:%3:%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).isNull() ? "null" : q.value(3).toString());
        // The columns are start, hardness, rank and grade. Start 1 keeps its stored 5 because of
        // the "-1", while the 3 of start 4 has become NULL.
        QCOMPARE(sparat, (QStringList{"1:30:4:5", "2:26:3:null", "3:23:2:null", "4:20:1:null"}));
        w->close();

        // With no points in any start the sum has to come out as 0.
        db().exec("UPDATE prog SET v93 = NULL WHERE tvlid = 10");
        Poengsnitt::Vy vy;
        Poengsnitt::initiera(*m_dm, 10, vy);
        QCOMPARE(vy.summa, 0);
    }

    // The update run writes a start's points while the view stands open; the
    // user then grades another start and saves. The points the run wrote
    // stay: the save writes the figures that differ from what it read.
    void pointsSaveKeepsWhatTheRunWroteMeanwhile()
    {
        db().exec("DELETE FROM tvl");
        db().exec("DELETE FROM prog");
        db().exec("DELETE FROM horse");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, antilopp) VALUES (10, '2026-03-01', 'S', 1, 3)");
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Ett'), (2, 'Två'), (3, 'Tre')");
        // The stored hardness and rank already agree with the points: (60 - 10) / 2 = 25, (60 -
        // 20) / 2 = 20 and (60 - 30) / 2 = 15. Opening the view thus changes no figure, and the
        // grade set below is the only difference to save.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v93, v94, v95, v96, v97) VALUES "
                  "(1, 10, 1, 1, 10, 25, NULL, 3, NULL), (2, 10, 2, 2, 20, 20, NULL, 2, NULL), "
                  "(3, 10, 3, 3, 30, 15, NULL, 1, 4)");
        auto *w = new Tfrmpoengsnitt(m_mdi.get(), *m_dm);
        w->tvlid = 10;
        w->initiera();
        // Plays the part of the update run: the view has read 10 for this start and is not told of
        // the 99.
        db().exec("UPDATE prog SET v93 = 99 WHERE id = 1");
        int rad = -1;
        // The row is looked up by start number in column 0, as the list is ordered by rank and not
        // by post.
        for (int r = 0; r < w->dsrcstart->rowCount(); ++r)
            if (w->dsrcstart->index(r, 0).data().toInt() == 2)
                rad = r;
        QVERIFY(rad >= 0);
        QVERIFY(w->dsrcstart->setData(w->dsrcstart->index(rad, 6), QStringLiteral("7")));
        w->spara();
        QCOMPARE(g_errors, QStringList());
        QSqlQuery q = db().exec("SELECT spar, v93, v94, v95, v96, v97 FROM prog WHERE tvlid = 10 ORDER BY spar");
        QStringList sparat;
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 6; ++i)
                v << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            sparat << v.join(':');
        }
        // Only the grade of start 2 has changed, to 7. Start 1 keeps 99, and its hardness and rank
        // are not worked out anew from it.
        QCOMPARE(sparat, (QStringList{"1:99:25:null:3:null", "2:20:20:null:2:7", "3:30:15:null:1:4"}));
        w->close();
    }

    // At its size as opened the start list has the room under the navigator;
    // the navigator keeps the height of its buttons.
    void pointsViewNavigatorKeepsItsHeight()
    {
        auto *w = new Tfrmpoengsnitt(m_mdi.get(), *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        // Sizes are final only once the window is on screen, so the heights are compared after
        // this wait.
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        DBNavigator *nav = w->DBNavigator1;
        QCOMPARE(nav->height(), nav->sizeHint().height());
        QVERIFY2(w->DBGrid1->height() > 3 * nav->height(),
                 qPrintable(QStringLiteral("%1 / %2").arg(w->DBGrid1->height()).arg(nav->height())));
        w->close();
    }

    // The points view's record navigator works on its start list: it moves
    // through the starts (the earlier races follow), changes, adds and
    // removes rows that "Spara" then writes, and "Refresh" reads the race again.
    void pointsNavigator()
    {
        db().exec("DELETE FROM tvl");
        db().exec("DELETE FROM prog");
        db().exec("DELETE FROM horse");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, antilopp) VALUES (10, '2026-03-01', 'S', 1, 3), "
                  "(5, '2026-02-01', 'J', 2, 2)");
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Ett'), (2, 'Två'), (3, 'Tre')");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v93) VALUES (1, 10, 1, 1, 10), (2, 10, 2, 2, 20), "
                  "(3, 10, 3, 3, 30)");
        // Of today's horses only number 2 ran earlier, so the list of earlier races has one row at
        // start 2 and none at start 1.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v67, plac) VALUES (5, 5, 2, 4, 6, '1'), (6, 5, 9, 1, 9, '2')");
        // QPointer turns null if the window is deleted, for instance together with its MDI parent,
        // instead of dangling.
        QPointer<Tfrmpoengsnitt> w = new Tfrmpoengsnitt(m_mdi.get(), *m_dm);
        w->tvlid = 10;
        w->initiera();
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        DBNavigator *nav = w->DBNavigator1;
        QVERIFY(nav->isVisible());
        QStringList hints;
        for (int b = 0; b < DBNavigator::ButtonCount; ++b) {
            QVERIFY(nav->button(DBNavigator::Button(b))->isVisible());
            hints << nav->button(DBNavigator::Button(b))->toolTip();
        }
        QCOMPARE(hints, (QStringList{"Första posten", "Föregående post", "Nästa post", "Sista posten", "Ny post",
                                     "Ta bort post", "Ändra", "Spara", "Ångra", "Refresh"}));
        // Clicks as a user would, and demands an enabled button first, because a click on a
        // disabled one does nothing. A failed check leaves only the lambda, so the steps after it
        // still run.
        auto klick = [&](DBNavigator::Button b) {
            QToolButton *k = nav->button(b);
            QVERIFY2(k->isEnabled(), qPrintable(k->toolTip()));
            QTest::mouseClick(k, Qt::LeftButton);
        };
        auto startnr = [&] { return w->dsstart->asInteger("startnr"); };
        // By rank: start 3 (the strongest) first; the earlier races follow the current start.
        QCOMPARE(startnr(), 3);
        // Pending events are handled before the buttons' state is read, here and after the move to
        // the last row.
        QCoreApplication::processEvents();
        QVERIFY(!nav->button(DBNavigator::First)->isEnabled());
        klick(DBNavigator::Next);
        QCOMPARE(startnr(), 2);
        QCOMPARE(w->LabelNamn->text(), QStringLiteral("Två"));
        QCOMPARE(w->DBGrid2->rowCount(), 1);
        klick(DBNavigator::Last);
        QCOMPARE(startnr(), 1);
        QCOMPARE(w->DBGrid2->rowCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!nav->button(DBNavigator::Next)->isEnabled());
        klick(DBNavigator::Prior);
        QCOMPARE(startnr(), 2);
        klick(DBNavigator::First);
        QCOMPARE(startnr(), 3);

        // A change is kept with "Spara" (the navigator's) and undone with "Ångra".
        klick(DBNavigator::Edit);
        // The current row is start 3, reached with First. Cancel must bring back the empty grade,
        // and the 8 posted afterwards is what the save writes for start 3.
        w->dsstart->setFieldValue("betyg", 7);
        klick(DBNavigator::Cancel);
        QVERIFY(w->dsstart->fieldByName("betyg").isNull());
        klick(DBNavigator::Edit);
        w->dsstart->setFieldValue("betyg", 8);
        klick(DBNavigator::Post);
        QCOMPARE(w->dsstart->asInteger("betyg"), 8);

        // A new row, for a start the list had lost, is saved with the others.
        klick(DBNavigator::Insert);
        // The dataset takes the row although prog has no start 4 yet; its points and grade exist
        // only in the list until the save.
        w->dsstart->setFieldValue("startnr", 4);
        w->dsstart->setFieldValue("poeng", 40);
        w->dsstart->setFieldValue("betyg", 5);
        klick(DBNavigator::Post);
        QCOMPARE(w->dsstart->recordCount(), 4);
        // Adds the stored row for start 4 with no points, so that 40 and 5 in the final check can
        // only have come from the save.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v93) VALUES (4, 10, 3, 4, NULL)");

        // A row removed after the question is not saved.
        w->dsstart->locate("startnr", {1});
        // Has to be set up before the click, since the question box keeps the click from returning
        // until it is answered.
        whenModal([](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m))
                box->button(QMessageBox::Ok)->click();
        });
        klick(DBNavigator::Delete);
        QCOMPARE(w->dsstart->recordCount(), 3);
        QVERIFY(!w->dsstart->locate("startnr", {1}));

        // The list read 10 for start 1. With 11 stored now, a save that still wrote the removed
        // row would show up as 10.
        db().exec("UPDATE prog SET v93 = 11 WHERE id = 1");
        QTest::mouseClick(w->ToolBtnSave, Qt::LeftButton);
        QCOMPARE(g_errors, QStringList());
        QSqlQuery q = db().exec("SELECT spar, v93, v97 FROM prog WHERE tvlid = 10 ORDER BY spar");
        QStringList sparat;
        while (q.next())
            sparat << QString("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        // Start 1 was removed from the list: its row is as it was (v97 of the table's default).
        QCOMPARE(sparat, (QStringList{"1:11:0", "2:20:0", "3:30:8", "4:40:5"}));

        // "Refresh" reads the race again: the removed start is back, with what is stored.
        klick(DBNavigator::Refresh);
        QCOMPARE(w->dsstart->recordCount(), 4);
        QVERIFY(w->dsstart->locate("startnr", {1}));
        QCOMPARE(w->dsstart->asInteger("poeng"), 11);
        // The sum is made of stored points again: 11 + 20 + 30 + 40 = 101, including the row added
        // by hand.
        QCOMPARE(w->EditSumma->text(), QStringLiteral("101"));
        QCOMPARE(g_errors, QStringList());
        w->close();
    }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(TestInbmotenPoeng)
#include "tst_inbmotenpoeng.moc"
