/*
 * Tests the pruning of race days and odds snapshots against a real test database shared by the
 * whole run. Before each test, and before each data row of a test, the tables are emptied and
 * filled with the same small calendar, so a test can count on fixed race ids and fixed row counts.
 * A typical test builds a period and a choice, checks it, asks for the expected extent, prunes,
 * and then compares the remaining rows with both the extent and the returned result. The extent
 * must be asked for before pruning, since it counts what is still there.
 */
#include "Clock.h"
#include "DbError.h"
#include "Progress.h"
#include "SampleRaceDays.h"
#include "Gallring.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

// Pruning race days and thinning odds snapshots of a period.
class TestGallring : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Made from m_t and declared after it, so it is also destroyed first.
    std::unique_ptr<Tdm> m_dm;

    // Dereferences m_t, so it may be used once initTestCase has succeeded and until
    // cleanupTestCase.
    const Db &db() const { return m_t->db(); }
    // Gives each remaining race day as one string, such as "2026-11-10 J V65", so that a test can
    // compare the whole table with a literal list. Two days of equal date and track would come in
    // no fixed order.
    QStringList dagar() const
    {
        QStringList d;
        QSqlQuery q = db().exec("SELECT CONCAT(datum, ' ', bana, ' ', typ) FROM tvldag ORDER BY datum, bana");
        while (q.next())
            d << q.value(0).toString();
        return d;
    }
    // A race with two starts, a snapshot, a comment, sums and an equation term.
    void nyttLopp(int id, const QString &datum, const QString &bana, int nr) const
    {
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (?, ?, ?, ?)", {id, datum, bana, nr});
        // Start ids are built from the race id: race 3 gets starts 31 and 32, race 11 gets 111 and
        // 112. They stay unique as long as spar is below 10. The horse id equals spar, so all
        // races share horses 1 and 2.
        for (int spar = 1; spar <= 2; ++spar)
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, ?, ?, ?)", {id * 10 + spar, id, spar, spar});
        db().exec("INSERT INTO odds (id, tvlid, kr) VALUES (?, ?, 1000)", {id, id});
        db().exec("INSERT INTO kommentar (id, tvlid) VALUES (?, ?)", {id, id});
        // In tvlsum and tvlkva the id column is itself the race id; there is no separate tvlid to
        // fill.
        db().exec("INSERT INTO tvlsum (id) VALUES (?)", {id});
        db().exec("INSERT INTO tvlkva (id) VALUES (?)", {id});
        db().exec("INSERT INTO tvlmlr (id, tvlid) VALUES (?, ?)", {id, id});
    }
    // A table name cannot be bound as a query parameter, so it is put into the text. Callers pass
    // literals from this file.
    int antal(const char *tabell) const
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabell))).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("gallring"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            // A database that cannot be set up becomes a readable test failure instead of an
            // escaping exception, and Qt Test then skips the test functions.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database it was attached to, the reverse of the order in
        // initTestCase.
        m_dm.reset();
        m_t.reset();
    }
    // Six race days of November and one of December, two races each with two
    // starts, a snapshot, a comment, sums and an equation term per race.
    void init()
    {
        // Qt Test calls init before every test function and every data row, so what a former row
        // pruned is back for the next.
        for (const char *t : {"tvldag", "tvl", "prog", "odds", "kommentar", "tvlsum", "tvlkva", "tvlmlr", "utd", "lopp"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        const struct
        {
            int id;
            const char *datum, *bana, *typ;
        } dagar[] = {{1, "2026-11-03", "S", "V75"}, {2, "2026-11-10", "J", "V65"}, {3, "2026-11-12", "Å", "V4"},
                     {4, "2026-11-18", "S", "V86"}, {5, "2026-11-20", "B", "GS75"}, {6, "2026-12-05", "S", "V75"}};
        // Counts through all days, so race ids run from 1 to 12: the day of 2026-11-10 gets 3 and
        // 4, the December day 11 and 12. Other tests name these ids directly, so reordering the
        // days breaks them.
        int lopp = 0;
        for (const auto &d : dagar) {
            // The track needs fromUtf8: "Å" is two bytes in the source, and fromLatin1 would turn
            // it into two characters.
            db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, ?)",
                      {d.id, QString::fromLatin1(d.datum), QString::fromUtf8(d.bana), QString::fromLatin1(d.typ)});
            for (int nr = 1; nr <= 2; ++nr) {
                nyttLopp(++lopp, QString::fromLatin1(d.datum), QString::fromUtf8(d.bana), nr);
            }
            // utd and lopp get rows with the same dates and tracks as the race days, so a delete
            // that reached them by mistake would show up in the digest comparison.
            db().exec("INSERT INTO utd (id, datum, bana, typ) VALUES (?, ?, ?, ?)",
                      {d.id, QString::fromLatin1(d.datum), QString::fromUtf8(d.bana), QString::fromLatin1(d.typ)});
            db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp) VALUES (?, 1, ?, ?, 1)",
                      {d.id, QString::fromLatin1(d.datum), QString::fromUtf8(d.bana)});
        }
    }

    void choiceIsCheckedFirst_data()
    {
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QStringList>("typer");
        QTest::addColumn<QDate>("tom");
        QTest::addColumn<QString>("fel");
        QTest::newRow("nothing chosen") << "" << QStringList() << QDate(2026, 11, 30) << "Välj tävlingar som ska gallras";
        QTest::newRow("track over two days") << "S" << QStringList() << QDate(2026, 11, 4)
                                             << "Tidsperiod högst 1 dag om bana är vald";
        QTest::newRow("period backwards") << "" << QStringList{"V75"} << QDate(2026, 10, 1) << "inte en period";
    }
    // The period always starts on 2026-11-03, so an end of 2026-11-04 makes two days and an end of
    // 2026-10-01 lies before the start. An empty answer would also fail, since it cannot contain
    // the expected text.
    void choiceIsCheckedFirst()
    {
        QFETCH(QString, bana);
        QFETCH(QStringList, typer);
        QFETCH(QDate, tom);
        QFETCH(QString, fel);
        const Gallring::Urval u{QDate(2026, 11, 3), tom, bana, typer};
        QVERIFY2(Gallring::kontrollera(u).contains(fel), qPrintable(Gallring::kontrollera(u)));
    }

    void prunesTheChosenDays_data()
    {
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QStringList>("typer");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("tom");
        QTest::addColumn<QStringList>("kvar");
        const QDate nov1(2026, 11, 1), nov30(2026, 11, 30);
        QTest::newRow("V75 and V65 of a month") << "" << QStringList{"V75", "V65"} << nov1 << nov30
                                                << QStringList{"2026-11-12 Å V4", "2026-11-18 S V86", "2026-11-20 B GS75",
                                                               "2026-12-05 S V75"};
        // With the complete list no type filter remains: the GS75 day goes too, though the next
        // row shows that a shorter list leaves it alone.
        QTest::newRow("all six: every day of the period") << "" << Gallring::spelformer() << nov1 << nov30
                                                          << QStringList{"2026-12-05 S V75"};
        QTest::newRow("five: the V4 day stays") << "" << QStringList{"V75", "V65", "V64", "V5", "V86"} << nov1 << nov30
                                                << QStringList{"2026-11-12 Å V4", "2026-11-20 B GS75", "2026-12-05 S V75"};
        // The day of 2026-11-18 is a V86 day and the types say V4, yet it is pruned: when a track
        // is chosen, the types do not count.
        QTest::newRow("a track on one day") << "S" << QStringList{"V4"} << QDate(2026, 11, 18) << QDate(2026, 11, 18)
                                            << QStringList{"2026-11-03 S V75", "2026-11-10 J V65", "2026-11-12 Å V4",
                                                           "2026-11-20 B GS75", "2026-12-05 S V75"};
    }
    // All expected numbers derive from borta, the number of days that disappeared. Each day has
    // two races with two starts each, so pruning two days must give 4 races and 8 starts in the
    // extent, the result, the question and the report.
    void prunesTheChosenDays()
    {
        QFETCH(QString, bana);
        QFETCH(QStringList, typer);
        QFETCH(QDate, from);
        QFETCH(QDate, tom);
        const Gallring::Urval u{from, tom, bana, typer};
        // An empty string means that the choice is accepted.
        QCOMPARE(Gallring::kontrollera(u), QString());
        const Gallring::Omfang o = Gallring::omfang(*m_dm, u);
        const int dagarFore = antal("tvldag");
        // Taken before pruning and compared afterwards, to prove that these two tables keep their
        // contents.
        const QString orord = tableDigest(db(), {"utd", "lopp"});
        const Gallring::Resultat r = Gallring::gallra(*m_dm, u);
        const Gallring::Antal &a = r.antal;
        QCOMPARE(r.fel, QStringList());
        // QTEST compares with the data column "kvar" directly, so that column needs no QFETCH.
        QTEST(dagar(), "kvar");
        const int borta = dagarFore - antal("tvldag");
        QCOMPARE(o.dagar, borta);
        QCOMPARE(r.dagar, borta);
        // Every race of the days goes with all that is kept per race; nothing else is touched.
        QCOMPARE(a.last(), qMakePair(QStringLiteral("tvldag"), borta));
        for (const char *t : {"odds", "kommentar", "tvlsum", "tvlkva", "tvlmlr"})
            QCOMPARE(antal(t), antal("tvl"));
        // Every race left must still have both its starts.
        QCOMPARE(antal("prog"), 2 * antal("tvl"));
        QCOMPARE(o.lopp, 2 * borta);
        QCOMPARE(o.starter, 4 * borta);
        // The result lists its tables in order, with prog first and tvldag last, each paired with
        // its number of deleted rows.
        QCOMPARE(a.first(), qMakePair(QStringLiteral("prog"), 4 * borta));
        QCOMPARE(tableDigest(db(), {"utd", "lopp"}), orord);
        const QString fraga = Gallring::fraga(u, o);
        // The question uses the singular for one day, as in the row with a track on one day. From
        // here on the local name hides the method dagar().
        const QString dagar = borta == 1 ? QStringLiteral("1 tävlingsdag") : QStringLiteral("%1 tävlingsdagar").arg(borta);
        QVERIFY2(fraga.contains(dagar + QStringLiteral(" med %1 lopp och %2 starter").arg(2 * borta).arg(4 * borta)),
                 qPrintable(fraga));
        QVERIFY2(Gallring::rapport(a).startsWith(QStringLiteral("Starter: %1 rader\nOdds: ").arg(4 * borta)),
                 qPrintable(Gallring::rapport(a)));
    }

    // The types are given as V86, V4, V75 and must come out as V75, V4, V86, which is neither the
    // given order nor an alphabetical one. The empty extent does not matter, because the
    // comparison stops before the counts.
    void questionNamesTheTypesInOrder()
    {
        const Gallring::Urval u{QDate(2026, 11, 1), QDate(2026, 11, 30), QString(), {"V86", "V4", "V75"}};
        QVERIFY(Gallring::fraga(u, {}).startsWith(
            QStringLiteral("OK att starta gallring av V75, V4, V86 för perioden 2026-11-01 tom 2026-11-30 ?")));
    }

    // A race day whose delete fails midway is rolled back whole, is named, and the other days are pruned: no
    // table is left at another point than the rest (no race without its starts).
    void failingDayStaysWhole()
    {
        // The V65 day of 2026-11-10 holds races 3 and 4; its comments refuse to go, after its starts and odds went.
        db().execDirect("CREATE TRIGGER kommentar_stopp BEFORE DELETE ON kommentar FOR EACH ROW "
                        "IF OLD.tvlid IN (3, 4) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF");
        const Gallring::Urval u{QDate(2026, 11, 1), QDate(2026, 11, 30), QString(), Gallring::spelformer()};
        const Gallring::Resultat r = Gallring::gallra(*m_dm, u);
        // Dropped before the first comparison: a failing QCOMPARE returns at once, and a trigger
        // left behind would disturb the tests that follow.
        db().execDirect("DROP TRIGGER kommentar_stopp");
        QCOMPARE(r.fel.size(), 1);
        QVERIFY2(r.fel.first().startsWith(QStringLiteral("2026-11-10 J V65: ")) && r.fel.first().contains(QStringLiteral("stopp")),
                 qPrintable(r.fel.first()));
        // November has five days; one fails and four go.
        QCOMPARE(r.dagar, 4);
        QCOMPARE(dagar(), (QStringList{"2026-11-10 J V65", "2026-12-05 S V75"}));
        // The day that stayed is whole in every table.
        QCOMPARE(antal("tvl"), 4);
        // Races 3 and 4 of the failed day and 11 and 12 of December remain, with two starts each.
        QCOMPARE(antal("prog"), 8);
        for (const char *t : {"odds", "kommentar", "tvlsum", "tvlkva", "tvlmlr"})
            QCOMPARE(antal(t), 4);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid IN (3, 4)").toInt(), 4);
        // Four pruned days give 4 * 4 = 16 starts. The starts of the failed day were deleted and
        // then rolled back, and must not be counted.
        QCOMPARE(r.antal.first(), qMakePair(QStringLiteral("prog"), 16));
        QCOMPARE(r.antal.last(), qMakePair(QStringLiteral("tvldag"), 4));
    }

    // Escape between two days: the days pruned so far are gone whole, the rest whole.
    void escapeStopsBetweenDays()
    {
        struct Stopp : NullProgress
        {
            int steg = 0;
            // Answers true on the first call and false on the second. Two days are gone by then,
            // so the second day is finished before the stop takes effect.
            bool advance(int) override { return ++steg < 2; }
        } stopp;
        const Gallring::Urval u{QDate(2026, 11, 1), QDate(2026, 11, 30), QString(), Gallring::spelformer()};
        const Gallring::Resultat r = Gallring::gallra(*m_dm, u, &stopp);
        QVERIFY(r.avbruten);
        QCOMPARE(r.dagar, 2);
        QCOMPARE(dagar(), (QStringList{"2026-11-12 Å V4", "2026-11-18 S V86", "2026-11-20 B GS75", "2026-12-05 S V75"}));
        // Four days remain, which makes 8 races and 16 starts.
        QCOMPARE(antal("tvl"), 8);
        QCOMPARE(antal("prog"), 16);
        for (const char *t : {"odds", "kommentar", "tvlsum", "tvlkva", "tvlmlr"})
            QCOMPARE(antal(t), 8);
    }

    // Two race days of one date and track (a V5 day beside a V64 day) share the track's races: pruning one keeps
    // the races for the other; the races go with the last of them.
    void daysOfOneTrackShareTheirRaces_data()
    {
        QTest::addColumn<QStringList>("typer");
        QTest::addColumn<QStringList>("kvar");
        QTest::addColumn<int>("loppKvar");
        QTest::newRow("V64 pruned, V5 kept") << QStringList{"V64"} << QStringList{"2026-11-25 S V5"} << 2;
        QTest::newRow("V5 pruned, V64 kept") << QStringList{"V5"} << QStringList{"2026-11-25 S V64"} << 2;
        QTest::newRow("both pruned") << QStringList{"V5", "V64"} << QStringList() << 0;
        // Without types the test chooses track S instead, and both days match whatever their type.
        QTest::newRow("track chosen: both pruned") << QStringList() << QStringList() << 0;
    }
    void daysOfOneTrackShareTheirRaces()
    {
        QFETCH(QStringList, typer);
        QFETCH(QStringList, kvar);
        QFETCH(int, loppKvar);
        // Replaces the calendar from init with a single date and track, so that the counts below
        // concern these two races alone.
        for (const char *t : {"tvldag", "tvl", "prog", "odds", "kommentar", "tvlsum", "tvlkva", "tvlmlr"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-11-25', 'S', 'V64'), (2, '2026-11-25', 'S', 'V5')");
        for (int lopp = 1; lopp <= 2; ++lopp)
            nyttLopp(lopp, QStringLiteral("2026-11-25"), QStringLiteral("S"), lopp);
        const QDate dag(2026, 11, 25);
        // A choice needs either a track or types; with neither, kontrollera would refuse it.
        const Gallring::Urval u{dag, dag, typer.isEmpty() ? QStringLiteral("S") : QString(), typer};
        QCOMPARE(Gallring::kontrollera(u), QString());
        const Gallring::Omfang o = Gallring::omfang(*m_dm, u);
        // The extent must already know about the sharing: if one of the two days stays, it
        // promises 0 races and 0 starts, otherwise 2 and 4.
        QCOMPARE(o.lopp, 2 - loppKvar);
        QCOMPARE(o.starter, 2 * (2 - loppKvar));
        const Gallring::Resultat r = Gallring::gallra(*m_dm, u);
        QCOMPARE(r.fel, QStringList());
        QCOMPARE(dagar(), kvar);
        QCOMPARE(antal("tvl"), loppKvar);
        QCOMPARE(antal("prog"), 2 * loppKvar);
        for (const char *t : {"odds", "kommentar", "tvlsum", "tvlkva", "tvlmlr"})
            QCOMPARE(antal(t), loppKvar);
    }

    // The latest race day pruned and imported again: the import gives the freed
    // race and start ids to the new day. No scratching, bet-stop ranking or
    // prize of the pruned races is left to fall on the new ones, and the data
    // module's sums hold none of the pruned races' rows for the import to write into.
    void theLatestDayPrunedAndImportedAgain()
    {
        FixedClock klocka{QDateTime(QDate(2025, 6, 5), QTime(12, 0))};
        Clock::setInstance(&klocka);
        // Puts the clock back even when a comparison fails and returns early. Declared after
        // klocka, the guard runs before klocka is destroyed, so Clock never points to a dead
        // object.
        const auto aterstall = qScopeGuard([] { Clock::setInstance(nullptr); });
        for (const char *t : {"tvldag", "tvl", "pris", "prog", "odds", "kommentar", "tvlsum", "tvlkva", "tvlmlr", "horse", "hingst",
                              "tranare", "agare", "kusk", "lopp", "ban", "struken", "stoppspel", "stopphuv", "utd"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'BO', 'Bollnäs')");
        // The tables were emptied by direct SQL, past the data module, so its sums are loaded anew
        // before the import.
        m_dm->laddasummor();
        const QString dag = QStringLiteral("2025-06-05 BO Bollnäs V64");
        const QByteArray fil = SampleRaceDays::file(QStringLiteral("250605bo.txt"));
        QCOMPARE(SampleRaceDays::import(*m_dm, dag, QStringLiteral("250605bo.txt"), fil), QString());
        // Makes sure that the import filled these tables; otherwise the checks for zero rows after
        // pruning would prove nothing.
        QVERIFY(antal("tvlsum") > 0);
        QVERIFY(antal("pris") > 0);

        // A start scratched and the bet-stop ranking saved, by the data module's own writers.
        QSqlQuery q = db().exec("SELECT p.id, p.tvlid, p.spar, p.horseid FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                "WHERE t.lopp = 2 ORDER BY p.spar LIMIT 1");
        QVERIFY(q.next());
        // Kept to the end of the test, where the same id must turn up again on a newly imported
        // start.
        const int progid = q.value(0).toInt();
        m_dm->struken(progid, q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
        m_dm->sparaspelstopp(QStringLiteral("2025-06-05"), QStringLiteral("BO"), QStringLiteral("V64"));
        QCOMPARE(antal("struken"), 1);
        QVERIFY(antal("stoppspel") > 0);

        const QDate d(2025, 6, 5);
        // The track is given by its code, BO, and the types are left empty since the track
        // decides.
        const Gallring::Resultat r = Gallring::gallra(*m_dm, {d, d, QStringLiteral("BO"), {}});
        QCOMPARE(r.fel, QStringList());
        QCOMPARE(r.dagar, 1);
        for (const char *t : {"tvl", "prog", "tvlsum", "tvlkva", "struken", "stoppspel", "pris"})
            QVERIFY2(antal(t) == 0, t);

        QCOMPARE(SampleRaceDays::import(*m_dm, dag, QStringLiteral("250605bo.txt"), fil), QString());
        // The start that takes the scratched start's id runs.
        QVERIFY(db().scalar("SELECT COUNT(*) FROM prog WHERE id = ?", {progid}).toInt() == 1);
        // The check above shows that the id really is in use again, so a leftover row in struken
        // would match it here and scratch the wrong start.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM struken s JOIN prog p ON p.id = s.progid").toInt(), 0);
        QCOMPARE(antal("stoppspel"), 0);
        // As many sum rows match a race as there are races, so the second import made sums for the
        // new races.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlsum s JOIN tvl t ON t.id = s.id").toInt(), antal("tvl"));
    }

    void oddsKeepTheLargestTurnovers()
    {
        // Removes the snapshots of 1000 that init gave each race, which would otherwise take a
        // place among the largest.
        db().exec("DELETE FROM odds");
        // Race 1: 25 snapshots, the 20th and 21st largest equal; race 2: three snapshots; race 11 in December.
        const int kr[] = {250, 240, 230, 220, 210, 200, 190, 180, 170, 160, 150, 140, 130, 120, 110, 100, 90, 80, 70, 60, 60, 50, 40, 30, 20};
        int id = 0;
        for (int k : kr)
            db().exec("INSERT INTO odds (id, tvlid, kr) VALUES (?, 1, ?)", {++id, k});
        // Fewer snapshots than the limit of 20, so none of them may go.
        for (int k : {5, 4, 3})
            db().exec("INSERT INTO odds (id, tvlid, kr) VALUES (?, 2, ?)", {++id, k});
        // More snapshots than the limit, but race 11 is run on 2026-12-05, outside the period, and
        // keeps all 25.
        for (int k = 1; k <= 25; ++k)
            db().exec("INSERT INTO odds (id, tvlid, kr) VALUES (?, 11, ?)", {++id, k});
        // The limit is 20 per race, and a snapshot equal to the 20th largest also stays. In race 1
        // both the 20th and 21st are 60, so 21 rows remain and 50, 40, 30 and 20 go.
        QCOMPARE(Gallring::gallraOdds(*m_dm, QDate(2026, 11, 1), QDate(2026, 11, 30), 20), 4);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM odds WHERE tvlid = 1").toInt(), 21);
        QCOMPARE(db().scalar("SELECT MIN(kr) FROM odds WHERE tvlid = 1").toInt(), 60);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM odds WHERE tvlid = 2").toInt(), 3);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM odds WHERE tvlid = 11").toInt(), 25);
        // A second run finds nothing more to delete, although race 1 still has 21 snapshots,
        // because of the tie.
        QCOMPARE(Gallring::gallraOdds(*m_dm, QDate(2026, 11, 1), QDate(2026, 11, 30), 20), 0);
    }
};

// Runs with a QCoreApplication, without any GUI. The moc file has to be included here because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGallring)
#include "tst_gallring.moc"
