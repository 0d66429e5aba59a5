/*
 * Runs the ranking and odds window on a test database and reads back what its table shows. The
 * database, data module and MDI area are set up once, while init() gives each test a clean start.
 * A test seeds a race day, adjusts the rows if it needs to, and calls oppna(), which reads the
 * starters, fills the window's public fields and has it draw itself. The seeding must come first,
 * since the window shows the starters read at that moment. The last tests follow a double click
 * out to the horse card hooks.
 */
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "SpelRankOdds.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmSpelRankOdds.h"
#include "WindowOpeners.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// At file scope because the handler is a plain function with no test object to write to. init()
// empties it, so a test sees only its own errors.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Spelförslag ranking och odds" filled on a test database the way the
// random-system window fills it: its starters, headings, winners and labels.
class TestSpelRankOddsWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_t;
    // Declared after the database, so that it is also destroyed before it if cleanupTestCase() has
    // not already let go of both.
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    MemoryCredentialStore m_store;
    QMdiArea m_mdi;

    const Db &db() const { return m_t->db(); }

    // As the opener does: the legs' starters by ranking value, "AVD 1 " and
    // "AVD n  " headings with start method and distance, the payout row's winners.
    TfrmSpelRankOdds *oppna(const QString &typ, const QList<int> &vinnare)
    {
        // The races of a bet are numbered in sequence, so last - first + 1 is the number of legs:
        // 101 to 108 gives eight.
        int first = 0, last = 0;
        m_dm->getfirstlasttvlidtyp(QStringLiteral("2026-12-12"), QStringLiteral("S"), typ, first, last);
        auto *w = new TfrmSpelRankOdds(&m_mdi, *m_dm);
        w->dsprog = rankOddsStarter(db(), first, last);
        for (int leg = 1; leg <= last - first + 1; ++leg)
            w->rubriker << (leg == 1 ? QStringLiteral("AVD 1 ") : QStringLiteral("AVD %1  ").arg(leg)) +
                               QStringLiteral("A M");
        // Bounded by both the columns and the list, so a test may name only the first winners: {2,
        // 0, 4} sets legs 1 to 3 and leaves the others as the window made them.
        for (int k = 0; k < kRankOddsKolumner && k < vinnare.size(); ++k)
            w->winnerNo[std::size_t(k)] = vinnare[k];
        w->datum = QStringLiteral("2026-12-12");
        w->typ = typ;
        w->bannamn = QStringLiteral("Solvalla");
        w->bankod = QStringLiteral("S");
        w->first = first;
        // Draws from the fields set above, so it has to come after all of them.
        w->visa();
        // The window's parent is the sub window that holds it in the MDI area; both are shown, the
        // frame first.
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        w->show();
        return w;
    }
    static QString text(const TfrmSpelRankOdds *w, int r, int c)
    {
        const QTableWidgetItem *it = w->StringGrid1->item(r, c);
        // A cell that was never given an item reads as empty text, so callers need not tell the
        // two apart.
        return it ? it->text() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before anything below can look up its settings, so that they are sought in the
        // temporary folder and not in the user's own.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // Pins the number format, so the decimal comma in "R:1,0" does not depend on the machine's
        // locale.
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        ErrorBox::setHandler(recordError);
        CredentialStore::setInstance(&m_store);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("spelrankodds"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
            m_f = std::make_unique<SuggestionFixture>(db());
            m_mdi.resize(1000, 800);
            m_mdi.show();
            // Bands: below 2 band 1, below 3 band 2, below 4 band 3, the rest band 4.
            m_dm->ub1 = 2, m_dm->ub2 = 3, m_dm->ub3 = 4, m_dm->ub4 = 99;
            // Every band gets a colour of its own, so a wrong band shows up as a wrong colour.
            m_dm->r1 = 10, m_dm->g1 = 20, m_dm->b1 = 30;
            m_dm->r2 = 40, m_dm->g2 = 50, m_dm->b2 = 60;
            m_dm->r3 = 70, m_dm->g3 = 80, m_dm->b3 = 90;
            m_dm->r4 = 100, m_dm->g4 = 110, m_dm->b4 = 120;
            // The fifth colour is the winner's: the tests expect (200, 210, 220) on the winning
            // horse.
            m_dm->r5 = 200, m_dm->g5 = 210, m_dm->b5 = 220;
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // Windows go first, since they were built on the data module, and the database goes last
        // because the fixture and the data module use it. The credential store and the error
        // handler are unhooked while the objects behind them still exist.
        m_mdi.closeAllSubWindows();
        m_f.reset();
        m_dm.reset();
        m_t.reset();
        CredentialStore::setInstance(nullptr);
        ErrorBox::setHandler(nullptr);
    }
    void init()
    {
        g_errors.clear();
        m_mdi.closeAllSubWindows();
        // Lets the closed windows finish their pending events before the tables under them are
        // emptied.
        QCoreApplication::processEvents();
        // The tests seed day 1 with races from 101 again, so rows from the test before must not
        // remain.
        m_f->tom();
    }

    // Eight legs of five starters: every leg has its column, the eighth too.
    void aV86DayShowsAllEightLegs()
    {
        m_f->dag(1, QStringLiteral("V86"), 101, 5);
        // Makes the figures differ by post: post 1 gets O:15 S:5 T:1401 and post 4 gets O:45 S:2
        // T:1404, so a figures row under the wrong horse is noticed.
        db().exec("UPDATE prog SET v25 = 10 * spar + 5, v39 = 6 - spar, v21 = 1400 + spar");
        // Leg 3 ranks its post 4 first.
        db().exec("UPDATE prog SET pvalue = 0.5 WHERE tvlid = 103 AND spar = 4");
        // One winner per leg, with 0 for a leg without a result. Leg 8 is won by post 3, ranked
        // third and so on row 5.
        TfrmSpelRankOdds *w = oppna(QStringLiteral("V86"), {2, 0, 4, 0, 0, 0, 1, 3});
        QCOMPARE(w->windowTitle(), QString("Spelförslag ranking och odds"));
        QCOMPARE(w->StringGrid1->columnCount(), 8);
        for (int c = 0; c < 8; ++c)
            QVERIFY(!w->StringGrid1->isColumnHidden(c));
        QCOMPARE(w->StringGrid1->rowCount(), 31);
        QCOMPARE(w->Label1->text(), QString("2026-12-12"));
        QCOMPARE(w->Label2->text(), QString("V86"));
        QCOMPARE(w->Label3->text(), QString("Solvalla"));
        QCOMPARE(text(w, 0, 0), QString("AVD 1 A M"));
        QCOMPARE(text(w, 0, 6), QString("AVD 7  A M"));
        QCOMPARE(text(w, 1, 0), QString(" 1  Häst 1-1"));
        QCOMPARE(text(w, 2, 0), QString("R:1,0 O:15 S:5 T:1401"));
        QCOMPARE(text(w, 9, 0), QString(" 5  Häst 1-5"));
        QCOMPARE(text(w, 11, 0), QString());
        QCOMPARE(text(w, 1, 2), QString(" 4  Häst 3-4"));
        QCOMPARE(text(w, 2, 2), QString("R:,5 O:45 S:2 T:1404"));
        QCOMPARE(text(w, 3, 2), QString(" 1  Häst 3-1"));
        QCOMPARE(text(w, 1, 6), QString(" 1  Häst 7-1"));
        QCOMPARE(text(w, 0, 7), QString("AVD 8  A M"));
        QCOMPARE(text(w, 1, 7), QString(" 1  Häst 8-1"));
        QCOMPARE(text(w, 9, 7), QString(" 5  Häst 8-5"));
        // The eighth leg's winner is painted as the others.
        QCOMPARE(w->StringGrid1->item(5, 7)->background().color(), QColor(200, 210, 220));
        QVERIFY(g_errors.isEmpty());
    }

    // A V75 day shows its seven legs and no empty eighth column.
    void aV75DayShowsSevenLegs()
    {
        m_f->dag(1, QStringLiteral("V75"), 101, 3);
        TfrmSpelRankOdds *w = oppna(QStringLiteral("V75"), {});
        for (int c = 0; c < 7; ++c)
            QVERIFY(!w->StringGrid1->isColumnHidden(c));
        // The eighth column must exist and be hidden; a table with seven columns would fail here
        // too, as Qt reports a missing column as not hidden.
        QVERIFY(w->StringGrid1->isColumnHidden(7));
        QCOMPARE(text(w, 1, 6), QString(" 1  Häst 7-1"));
    }

    void cellsPaintedByWinnerAndBand_data()
    {
        QTest::addColumn<int>("rad");
        QTest::addColumn<int>("kol");
        QTest::addColumn<QColor>("farg"); // invalid: no colour of its own
        const QColor vinnare(200, 210, 220);
        QTest::newRow("post 1 of leg 1, band 1") << 1 << 0 << QColor(10, 20, 30);
        // In these legs the ranking follows the posts, so post n is on row 2n - 1. The winner's
        // colour takes the place of the band colour the horse would otherwise have.
        QTest::newRow("post 2 of leg 1 won") << 3 << 0 << vinnare;
        QTest::newRow("its figures") << 4 << 0 << QColor();
        QTest::newRow("post 3 of leg 1, band 3") << 5 << 0 << QColor(70, 80, 90);
        QTest::newRow("post 5 of leg 2, band 4") << 9 << 1 << QColor(100, 110, 120);
        QTest::newRow("post 4 of leg 3 won") << 7 << 2 << vinnare;
        QTest::newRow("a heading") << 0 << 0 << QColor();
        QTest::newRow("an empty pair") << 11 << 0 << QColor();
    }
    void cellsPaintedByWinnerAndBand()
    {
        QFETCH(int, rad);
        QFETCH(int, kol);
        QFETCH(QColor, farg);
        m_f->dag(1, QStringLiteral("V75"), 101, 5);
        TfrmSpelRankOdds *w = oppna(QStringLiteral("V75"), {2, 0, 4});
        // The item is read without a null check, so headings and empty pairs need one as well.
        const QBrush b = w->StringGrid1->item(rad, kol)->background();
        if (farg.isValid())
            QCOMPARE(b.color(), farg);
        else
            QCOMPARE(b.style(), Qt::NoBrush);
    }

    // A double click asks for the card of each horse in the selection, by
    // race and post, with the date and track code; figure rows are passed over.
    void doubleClickAsksForTheSelectedHorsesCards()
    {
        m_f->dag(1, QStringLiteral("V4"), 101, 5);
        QPointer<TfrmSpelRankOdds> w = oppna(QStringLiteral("V4"), {});
        QStringList kort;
        w->hastkort = [&kort](int tvlid, int spar, const QString &datum, const QString &bana) {
            kort << QStringLiteral("%1/%2 %3 %4").arg(tvlid).arg(spar).arg(datum, bana);
        };
        // Rows 1 to 4 of columns 0 and 1 are eight cells, but rows 2 and 4 hold figures, which
        // leaves four horses. Their cards are asked for row by row across the legs.
        w->StringGrid1->setRangeSelected(QTableWidgetSelectionRange(1, 0, 4, 1), true);
        Q_EMIT w->StringGrid1->cellDoubleClicked(1, 0);
        QCOMPARE(kort, (QStringList{"101/1 2026-12-12 S", "102/1 2026-12-12 S", "101/2 2026-12-12 S",
                                    "102/2 2026-12-12 S"}));
        // Closing frees the window.
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        // The check retries because the window may be deleted only in a later event round.
        QTRY_VERIFY(w.isNull());
    }

    // Without a hook of its own the window asks the program's horse card for
    // the horse of that race and start number.
    void doubleClickOpensTheProgramsHorseCard()
    {
        m_f->dag(1, QStringLiteral("V4"), 101, 5);
        QPointer<TfrmSpelRankOdds> w = oppna(QStringLiteral("V4"), {});
        QList<WindowOpeners::Hastkort> kort;
        WindowOpeners::setHastkort([&kort](const WindowOpeners::Hastkort &v) { kort << v; });
        w->StringGrid1->setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 1), true);
        Q_EMIT w->StringGrid1->cellDoubleClicked(1, 1);
        // The hook refers to the local list, so it is cleared before the checks, which can leave
        // the function early.
        WindowOpeners::rensa();
        QCOMPARE(kort.size(), 1);
        // Row 1 of column 1 is post 1 of race 102, and the card is asked for by that horse's id
        // instead of by race and post.
        QCOMPARE(kort[0].horseid, 12001);
        QCOMPARE(kort[0].datum, QStringLiteral("2026-12-12"));
        QCOMPARE(kort[0].bana, QStringLiteral("S"));
        w->parentWidget()->close();
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestSpelRankOddsWindow)
#include "tst_spelrankoddswindow.moc"
