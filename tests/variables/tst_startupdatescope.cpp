#include "ClientDataSet.h"
#include "Connection.h"
#include "Clock.h"
#include "DriverFigures.h"
#include "Maskintid.h"
#include "RaceHistoryCache.h"
#include "RaceRanks.h"
#include "RaceWrites.h"
#include "StartUpdate.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TimeStatementScope.h"
#include "Verklspar.h"
#include "WinChance.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// The start updates of a race day give the same rows when each race's history
// is read ahead (StartUpdateScope), and when the race's writes are sent in one
// statement (RaceWrites), as when every start asks the database; an
// unchanged race is written no second time, also where a start's time comes
// from the race itself; the per-race steps write only what changed.
class TestStartUpdateScope : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    // Rows the server changed (an UPDATE that leaves a row as it was changes none).
    qlonglong andradeRader() const
    {
        QSqlQuery q = db().exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN ('Handler_update', 'Handler_write')"));
        qlonglong n = 0;
        while (q.next())
            n += q.value(1).toLongLong();
        return n;
    }

    // Every column of every row of the tables the start updates write.
    QStringList tabeller() const
    {
        QStringList ut;
        for (const char *sql : {"SELECT * FROM prog ORDER BY id", "SELECT * FROM mtid ORDER BY id",
                                "SELECT * FROM utlmtid ORDER BY horseid, datum, bana, lopp", "SELECT * FROM mtidchg ORDER BY id",
                                "SELECT id, hemmabana FROM horse ORDER BY id", "SELECT id, division FROM tvl ORDER BY id"}) {
            QSqlQuery q = db().exec(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.record().count(); ++i)
                    v << q.record().fieldName(i) + QLatin1Char('=')
                             + (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                ut << v.join(QLatin1Char(' '));
            }
        }
        return ut;
    }

    // A race day as the update run takes it: the day's driver starts, then per race
    // the actual posts and every start's update in one transaction.
    void uppdateraDag(const QString &datum, bool lasFramat, bool samlat = false)
    {
        QList<int> lopp;
        QSqlQuery q = db().exec("SELECT id FROM tvl WHERE datum = ? ORDER BY bana, lopp", {datum});
        while (q.next())
            lopp << q.value(0).toInt();
        const int historik = dm().gettvlidfromdatum(QDate::fromString(datum, Qt::ISODate).addDays(-dm().kuskdgr).toString(Qt::ISODate));
        QList<int> kuskar;
        QSqlQuery k = db().exec("SELECT DISTINCT p.kusk FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = ? AND p.kusk > 0", {datum});
        while (k.next())
            kuskar << k.value(0).toInt();
        laddakuskstat(dm(), historik, lopp.first(), kuskar);
        TimeStatementScope satser(dm());
        for (int tvlid : lopp) {
            Transaction tx(dm().db());
            ClientDataSet tvl(dm().db());
            tvl.setProviderName(QStringLiteral("ProviderTvl"));
            tvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = ?"));
            tvl.setParams({tvlid});
            tvl.open();
            verklspar(dm(), tvlid, tvl.asString(QStringLiteral("startsatt")));
            const QString typ = dm().gettvltyp(datum, tvl.asString(QStringLiteral("bana")));
            ClientDataSet prog(dm().db());
            prog.setProviderName(QStringLiteral("ProviderProg"));
            prog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar, id"));
            prog.setParams({tvlid});
            prog.open();
            std::optional<StartUpdateScope> scope;
            if (lasFramat)
                scope.emplace(dm(), tvlid);
            std::optional<RaceWrites> skrivningar;
            if (samlat)
                skrivningar.emplace(dm());
            for (int i = 0; i < prog.recordCount(); ++i) {
                prog.moveTo(i);
                uppdatprog(dm(), typ, prog, tvl, false);
            }
            // As the run ends a race: the kept machine-time rows, then the start rows.
            HorseHistoryStore::skrivMtid(dm());
            if (skrivningar)
                skrivningar->write();
            skrivningar.reset();
            scope.reset();
            tx.commit();
        }
    }

    int m_loppid = 0;
    void linje(int horse, const QString &datum, const QString &bana, int lopp, const QString &tid, const QString &plac,
               const QString &distans, const QVariant &spar = 1, const QVariant &verklspar = 1, const QVariant &tillagg = "0",
               const QVariant &odds = "45")
    {
        exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid, placering, distans, spar, verklspar, tillagg, odds) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {++m_loppid, horse, datum, bana, lopp, tid, plac, distans, spar, verklspar, tillagg, odds});
    }

    // Two earlier race days, then the day updated: a V75 race at Solvalla, a race
    // at a foreign track outside the second machine-time set and a race outside
    // the pool bets. The horses' lines take in what the look-ups treat apart:
    // breaks, "K" and "P" lines, handicaps, heavy tracks, lines of races not in
    // the race table (one of a foreign track), a stored reference whose best
    // lies above its latest, horses without any line, a horse without a home track.
    void fixtur(int mtidtyp, int mtidfors, int bestatidantal)
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "hingst", "tranare", "agare", "ban", "age", "lopp", "mtid",
                              "utlmtid", "mtidchg", "framspar", "raka", "galopp", "uppehall", "spar", "sparklass", "omr", "omrspar",
                              "vpla", "winp2", "tvlsum", "tvlkva"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_loppid = 0;
        dm().installningglobala();
        dm().oplacerad = 8;
        dm().kuskdgr = 180;
        dm().mtidtyp = mtidtyp;
        dm().mtidant = 5;
        dm().mtidfors = mtidfors;
        dm().mtidfil = mtidfors > 0 ? 1 : 0;
        dm().bestatidantal = bestatidantal;
        for (int i = 1; i <= 24; ++i)
            exec("INSERT INTO framspar (id, procent) VALUES (?, ?)", {i, i + 3});
        dm().skapabakframarr();
        exec("INSERT INTO omr (id, typ, dist, varde) VALUES (1, 'A', '1', 0.98), (2, 'A', '2', 0.99), (3, 'V', '2', 1.01), "
             "(4, 'N', '2', 1.02), (5, 'G', '2', 1.03), (6, 'V', '3', 1.02), (7, 'T', '2', 1.04), (8, 'A', '3', 0.97)");
        exec("INSERT INTO omrspar (id, typ, dist, spar, varde, segerp) VALUES (1, 'A', 2, 1, 1.0, 12.5), (2, 'A', 2, 2, 1.01, 10), "
             "(3, 'V', 2, 1, 1.02, 9), (4, 'V1', 2, 3, 1.03, 7), (5, 'V', 3, 4, 0.99, 6), (6, 'AN', 2, 1, 1.05, 0)");
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-04-01', 'S', 'V75'), (2, '2025-05-01', 'S', 'V75'), "
             "(3, '2025-06-14', 'S', 'V75'), (4, '2025-06-14', 'CH', NULL), (5, '2025-06-14', 'J', 'V64')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75, v5, forstapris) VALUES "
             "(1, '2025-04-01', 'S', 5, 'A', 'M', 'B', 2, NULL, 100000), (2, '2025-05-01', 'S', 6, 'V', 'L', 'B', 3, NULL, 0), "
             "(3, '2025-05-01', 'S', 7, 'A', 'M', 'B', 4, NULL, 60000), (4, '2025-03-25', 'S', 1, 'A', 'M', 'B', NULL, 1, 40000), "
             "(10, '2025-06-14', 'S', 4, 'V', 'M', 'B', 1, NULL, 80000), (11, '2025-06-14', 'CH', 2, 'A', 'M', 'B', NULL, NULL, 0), "
             "(12, '2025-06-14', 'J', 3, 'A', 'L', 'B', NULL, 2, 50000)");
        exec("INSERT INTO horse (id, namn, sex, fodd, hingstid, morfarid, tranarid, agarid, hemmabana, intakt, intaktii, intaktperstart) "
             "VALUES (1, 'Ett', 'H', 2020, 1, 2, 1, 1, 'S', 250000, 90000, 12000), (2, 'Två', 'V', 2019, 1, 0, 1, 2, 'S', 10, 20, 30), "
             "(3, 'Tre', 'S', 2021, 2, 1, 1, 1, 'J', 0, 0, 0), (4, 'Fyra', 'H', 2018, 0, 0, 0, 0, 'CH', 5, 5, 5), "
             "(5, 'Fem', 'V', 2020, 2, 2, 1, 2, '', 7, 7, 7), (6, 'Sex', 'H', 2022, 1, 1, 1, 1, 'S', 0, 0, 0), "
             "(7, 'Sju', 'S', 2022, 1, 1, 1, 1, 'S', 0, 0, 0), (8, 'Åtta', 'H', 2019, 2, 1, 1, 2, NULL, 1, 1, 1), "
             "(9, 'Nio', 'V', 2020, 1, 2, 1, 1, 'J', 3, 3, 3)");
        exec("INSERT INTO hingst (id, proc, segrar, mproc, msegrar) VALUES (1, 12, 40, 1, 2), (2, 3, 4, 15, 60)");
        exec("INSERT INTO tranare (id, proc, segrar) VALUES (1, 20, 10)");
        exec("INSERT INTO agare (id, proc, segrar) VALUES (1, 8, 3), (2, 4, 1)");
        exec("INSERT INTO ban (id, bankod, bana, proc, segrar) VALUES (1, 'S', 'Solvalla', 11, 300), (2, 'J', 'Jägersro', 9, 200), "
             "(3, 'CH', 'Charlottenlund', 2, 5)");
        exec("INSERT INTO age (sex, alder, proc, segrar, starter) VALUES ('H', 5, 20, 50, 250), ('V', 6, 4, 9, 200), ('S', 4, 7, 3, 40)");
        exec("INSERT INTO raka (ant, proc) VALUES (0, 900), (1, 1500), (2, 2100)");
        exec("INSERT INTO galopp (ant, segrar, starter) VALUES (0, 10, 100), (1, 5, 100)");
        exec("INSERT INTO uppehall (ant, proc) VALUES (2, 1300), (4, 1100), (6, 1000), (9, 800)");
        exec("INSERT INTO spar (id, bana, startsatt, distans, tillagg, spar, proc, segrar) VALUES "
             "(1, '_', 'V', 'M', 0, 1, 14, 30), (2, 'S', 'V', 'M', 0, 1, 16, 8), (3, '_', 'A', 'L', 0, 2, 11, 20)");
        exec("INSERT INTO sparklass (id, klass, startsatt, distans, tillagg, spar, proc, segrar) VALUES (1, 'B', 'V', 'M', 0, 2, 13, 6)");
        // The earlier starts, with what earlier updates stored on them.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac, tid, v21, v41, v42, v57, v67) VALUES "
             "(1, 1, 1, 1, 7, '1', '148a', 146, 145, 148, 100000, 3), (2, 1, 2, 2, 8, '3', '151a', NULL, 150, 151, 33000, 1), "
             "(3, 1, 3, 3, 9, '2', '149a', 145, 147, 149, 50000, 2), (4, 2, 1, 1, 7, '5', '160', 147, 145, 150, 0, 0), "
             "(8, 4, 3, 1, 9, '3', '151a', 140, 147, 151, 13000, 2), "
             "(5, 2, 4, 2, 10, '1', '159g', NULL, 0, 0, 0, 5), (6, 3, 2, 1, 8, '2', '150a', 148, 149, 151, 30000, 4), "
             "(7, 3, 5, 2, 11, '0', '', NULL, NULL, NULL, NULL, NULL)");
        // The day updated.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, tranarnr, plac, v25, odds1, pvalue, tidsrank, v43) VALUES "
             "(20, 10, 1, 1, 7, 1, '', 35, 50, 1.25, 1.35, NULL), (21, 10, 2, 2, 8, 1, '', 120, 0, NULL, NULL, 20), "
             "(22, 10, 3, 3, 9, 1, '', 80, 90, 2.0, 2.5, 0), (23, 10, 6, 4, 12, 1, '', 200, 0, NULL, NULL, 0), "
             "(24, 10, 7, 5, 13, 1, '', 150, 0, NULL, NULL, 0), (25, 11, 4, 1, 10, 1, '', 90, 0, NULL, NULL, 0), "
             "(26, 11, 5, 2, 11, 1, '', 60, 0, NULL, NULL, 0), (27, 11, 8, 9, 14, 1, '', 45, 0, NULL, NULL, 0), "
             "(28, 12, 9, 1, 7, 1, '', 30, 0, NULL, NULL, 0)");
        // Past lines; lines of the same race are alike for every horse in it.
        linje(1, "2025-05-01", "S", 7, "146a", "4", "M", 3, 3);
        linje(1, "2025-05-01", "J", 3, "144a", "1", "M", 2, 2);
        linje(1, "2025-04-01", "S", 5, "148a", "1", "M", 1, 1);
        linje(1, "2025-03-01", "J", 1, "139a", "4", "K", 2, 2);
        linje(1, "2025-02-01", "CH", 3, "150", "2", "M", 4, 4, "0", "");
        linje(1, "2025-01-15", "S", 2, "155", "K", "M");
        linje(2, "2025-05-01", "S", 7, "150a", "2", "M", 1, 1);
        linje(2, "2025-04-01", "S", 5, "151a", "0", "M", 2, 2);
        linje(2, "2025-03-10", "S", 2, "155g", "1", "L", 3, 3);
        linje(2, "2025-02-01", "CH", 3, "153", "5", "M", 5, 5, "0", "");
        linje(3, "2025-04-01", "S", 5, "149a", "1", "M", 3, 3);
        linje(3, "2025-03-25", "S", 1, "151a", "3", "M", 1, 1);
        linje(3, "2025-03-20", "Å", 4, "157", "3", "MN", 4, 6, "1");
        linje(3, "2025-03-01", "J", 1, "141a", "1", "K", 5, 5);
        linje(3, "2025-01-02", "J", 2, "162", "d", "LT", 6, 6, "0", "");
        linje(4, "2025-05-01", "S", 6, "159g", "1", "L", 2, 2);
        linje(4, "2025-04-15", "CH", 1, "147", "P", "M");
        linje(4, "2025-03-15", "CH", 2, "152", "3", "M", 1, QVariant(), "0", "");
        linje(5, "2025-05-01", "S", 7, "xx", "0", "M", 2, 2);
        linje(5, "2024-11-01", "B", 8, "158", "6", "S", 7, 7, "2");
        linje(8, "2025-06-01", "J", 9, "152a", "2", "M", 9, 9);
        linje(9, "2025-05-20", "J", 1, "160", "d", "L", 4, 4, "0", "");
        // A stored reference whose best lies above its latest, and one of a foreign race.
        exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES (1, '2025-04-01', 'S', 5, 150, 151), "
             "(2, '2025-03-15', 'CH', 2, 153, 149.5)");
        exec("INSERT INTO utlmtid (horseid, datum, bana, lopp, mtid) VALUES (1, '2025-02-01', 'CH', 3, 149)");
        dm().stangvarcacher();
        dm().glomomrtabeller();
        dm().dsraka->close();
        // The data module's copies of utlmtid and mtidchg are read again from the tables.
        m_dm = m_t->attachDataModule();
        dm().oplacerad = 8;
        dm().kuskdgr = 180;
        dm().mtidtyp = mtidtyp;
        dm().mtidant = 5;
        dm().mtidfors = mtidfors;
        dm().mtidfil = mtidfors > 0 ? 1 : 0;
        dm().bestatidantal = bestatidantal;
        dm().skapabakframarr();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("startupdatescope"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }

    void sameRowsWithAndWithoutReadAhead_data()
    {
        QTest::addColumn<int>("mtidtyp");
        QTest::addColumn<int>("mtidfors");
        QTest::addColumn<int>("bestatidantal");
        QTest::newRow("bästa tid som referens") << 1 << 0 << 6;
        QTest::newRow("maskintid som referens") << 2 << 0 << 6;
        QTest::newRow("försämring loggas") << 1 << 1 << 6;
        QTest::newRow("en tid räknas") << 2 << 1 << 1;
    }
    // A column name met once at a place is known again there; when the text at
    // that place changes, the number follows the new name.
    void columnNamesTextAtOnePlace()
    {
        char16_t text[] = u"v85";
        const QString namn = QString::fromRawData(reinterpret_cast<const QChar *>(text), 3);
        const int v85 = RaceWrites::columnNumber(namn);
        QCOMPARE(RaceWrites::columnNumber(namn), v85);
        QCOMPARE(RaceWrites::columnNumber(QStringLiteral("v85")), v85);
        text[2] = u'6';
        const int v86 = RaceWrites::columnNumber(namn);
        QVERIFY(v86 != v85);
        QCOMPARE(RaceWrites::columnNumber(QStringLiteral("v86")), v86);
    }

    void sameRowsWithAndWithoutReadAhead()
    {
        QFETCH(int, mtidtyp);
        QFETCH(int, mtidfors);
        QFETCH(int, bestatidantal);
        // Start by start; read ahead; read ahead with the race's writes sent in one statement;
        // and that with the horses' history kept over the three updates as a run keeps it, in a
        // store large enough and in one so small that it starts afresh at every race.
        QList<QStringList> utan, med, samlat, lagrat, litet;
        for (int satt = 0; satt < 5; ++satt) {
            fixtur(mtidtyp, mtidfors, bestatidantal);
            QList<QStringList> *ut[] = {&utan, &med, &samlat, &lagrat, &litet};
            HorseHistoryStore store(satt == 4 ? 1 : 300000);
            if (satt >= 3)
                dm().horseHistory = &store;
            auto bort = qScopeGuard([this] { dm().horseHistory = nullptr; });
            // The first update stores inputs the next one reads (machine times, prizes, home tracks).
            for (int gang = 0; gang < 3; ++gang) {
                uppdateraDag("2025-06-14", satt > 0, satt >= 2);
                *ut[satt] << tabeller();
            }
        }
        for (const QList<QStringList> *andra : {&med, &samlat, &lagrat, &litet}) {
            for (int gang = 0; gang < 3; ++gang) {
                const QStringList &a = utan.at(gang);
                const QStringList &b = andra->at(gang);
                QCOMPARE(b.size(), a.size());
                for (qsizetype i = 0; i < a.size(); ++i)
                    QCOMPARE(b.at(i), a.at(i));
            }
        }
        // The update did write: the same rows are not merely the fixture's.
        QVERIFY(utan.first().join(u'\n').contains(QStringLiteral("id=20 ")));
        QVERIFY(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid >= 10 AND v42 IS NULL").toInt() == 0);
    }

    // In a run the race's new machine-time rows wait for the race's end and go in one
    // statement, numbered by the server after the table's highest id. The table keeps
    // one row per race: a race another client wrote meanwhile keeps its row (it has a
    // latest time), and the look-ups ask the table for it again. A row the table
    // refuses is the race's error, not passed over.
    void keptMachineTimeRowsAtTheRaceEnd()
    {
        fixtur(1, 0, 6);
        HorseHistoryStore store;
        dm().horseHistory = &store;
        auto bort = qScopeGuard([this] { dm().horseHistory = nullptr; });
        StartUpdateScope scope(dm(), 10);
        RaceHistoryCache *kopia = RaceHistoryCache::active(dm());
        QVERIFY(kopia);
        RaceHistoryCache::MtidRow rad;
        QVERIFY(kopia->mtidrad("2025-05-01", "S", "7", rad) && !rad.finns);
        QVERIFY(kopia->mtidrad("2025-05-01", "J", "3", rad) && !rad.finns);

        lagramaskintid(dm(), "2025-05-01", "S", "7", 300, 290, 2);
        lagramaskintid(dm(), "2025-05-01", "J", "3", 280, 284, 2);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 2);
        QVERIFY(kopia->mtidrad("2025-05-01", "J", "3", rad) && rad.finns);
        QCOMPARE(rad.besta, 140.0);

        // Somebody else writes the second race's row, and takes the next id, before the race ends.
        exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES (4, '2025-05-01', 'J', 3, 1, 1)");
        HorseHistoryStore::skrivMtid(dm());
        QCOMPARE(db().scalar("SELECT CONCAT(datum, bana, lopp, ' ', senaste, ' ', besta) FROM mtid WHERE id = 5").toString(),
                 QStringLiteral("2025-05-01S7 150 145"));
        QCOMPARE(db().scalar("SELECT CONCAT(id, ' ', senaste, ' ', besta) FROM mtid WHERE bana = 'J' AND lopp = 3").toString(),
                 QStringLiteral("4 1 1"));
        QVERIFY(!kopia->mtidrad("2025-05-01", "J", "3", rad));
        // Nothing is kept any more.
        HorseHistoryStore::skrivMtid(dm());
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 4);

        // A refused row is the past race's, not the race's that measured it: it is
        // passed over, kept to be named as that race's, and the look-up finds no row.
        exec("CREATE TRIGGER mtid_nej BEFORE INSERT ON mtid FOR EACH ROW "
             "IF NEW.bana = 'M' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'mtid refused'; END IF");
        auto utanTrigger = qScopeGuard([this] { exec("DROP TRIGGER IF EXISTS mtid_nej"); });
        for (const char *bana : {"M", "N"})
            kopia->mtidradLast("2025-05-01", bana, "2", {});
        lagramaskintid(dm(), "2025-05-01", "M", "2", 300, 290, 2);
        lagramaskintid(dm(), "2025-05-01", "N", "2", 300, 290, 2);
        HorseHistoryStore::skrivMtid(dm());
        const QList<HorseHistoryStore::NekadMtid> nekade = HorseHistoryStore::nekadeMtid(dm());
        QCOMPARE(nekade.size(), 1);
        QCOMPARE(nekade.first().bana + ' ' + nekade.first().lopp + ' ' + nekade.first().fel, QStringLiteral("M 2 mtid refused"));
        QVERIFY(HorseHistoryStore::nekadeMtid(dm()).isEmpty());
        QVERIFY(kopia->mtidrad("2025-05-01", "M", "2", rad) && !rad.finns);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid WHERE bana = 'N'").toInt(), 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 5);
        exec("DELETE FROM mtid WHERE bana = 'N'");
        // Outside a run the insert goes at once, and so does its error.
        dm().horseHistory = nullptr;
        QVERIFY_THROWS_EXCEPTION(DbError, lagramaskintid(dm(), "2025-05-02", "M", "2", 300, 290, 2));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 4);
    }

    // A batch where the table updates one race and keeps another counts like two new
    // rows: the kept race's copy is still forgotten, and the look-up asks the table.
    void keptAndUpdatedRowsInOneBatchAreAskedAgain()
    {
        fixtur(1, 0, 6);
        HorseHistoryStore store;
        dm().horseHistory = &store;
        auto bort = qScopeGuard([this] { dm().horseHistory = nullptr; });
        StartUpdateScope scope(dm(), 10);
        RaceHistoryCache *kopia = RaceHistoryCache::active(dm());
        QVERIFY(kopia);
        RaceHistoryCache::MtidRow rad;
        // A batch of new rows only: the copies stay, as the table holds what they say.
        exec("DELETE FROM mtid");
        for (const char *bana : {"S", "J"})
            kopia->mtidradLast("2025-05-02", bana, "4", {});
        lagramaskintid(dm(), "2025-05-02", "S", "4", 300, 290, 2);
        lagramaskintid(dm(), "2025-05-02", "J", "4", 280, 284, 2);
        HorseHistoryStore::skrivMtid(dm());
        QCOMPARE(dm().db().keptDuplicates(), 0);
        QVERIFY(kopia->mtidrad("2025-05-02", "J", "4", rad) && rad.finns);
        QCOMPARE(rad.senaste, 140.0);

        for (const char *bana : {"S", "J", "M"})
            kopia->mtidradLast("2025-05-01", bana, "4", {});
        lagramaskintid(dm(), "2025-05-01", "S", "4", 300, 290, 2);
        lagramaskintid(dm(), "2025-05-01", "J", "4", 280, 284, 2);
        lagramaskintid(dm(), "2025-05-01", "M", "4", 260, 270, 2);

        // Another client writes two of the races before the race ends: J with a latest
        // time, which the table keeps, and M without one, which takes the run's means.
        exec("DELETE FROM mtid WHERE datum = '2025-05-01'");
        exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES "
             "(901, '2025-05-01', 'J', 4, 1, 1), (902, '2025-05-01', 'M', 4, 0, 0)");
        HorseHistoryStore::skrivMtid(dm());
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(bana, ' ', senaste ORDER BY bana) FROM mtid WHERE datum = '2025-05-01'").toString(),
                 QStringLiteral("J 1,M 130,S 150"));
        if (kopia->mtidrad("2025-05-01", "J", "4", rad))
            QCOMPARE(rad.senaste, 1.0);
    }

    // In a run whose race writes wait for the race's commit, the kept rows
    // wait with them and go in as new rows only: a race another client wrote
    // a row of meanwhile (after the look-up found none) refuses the race at
    // its commit, leaving that client's row as it is, for the race to be run
    // again with its writes at once (above). Undisturbed, they go in with it.
    void keptRowsWaitForTheRacesCommit()
    {
        fixtur(1, 0, 6);
        exec("DELETE FROM mtid");
        HorseHistoryStore store;
        dm().horseHistory = &store;
        auto bort = qScopeGuard([this] { dm().horseHistory = nullptr; });
        const QScopedValueRollback<bool> omkorning(dm().retriesRefusedRaces, true);
        StartUpdateScope scope(dm(), 10);
        RaceHistoryCache *kopia = RaceHistoryCache::active(dm());
        QVERIFY(kopia);
        const QString annan = m_t->connectionName() + QStringLiteral("_annan");
        Connection::open(annan, TestDb::serverParams(m_t->databaseName()));
        auto stang = qScopeGuard([&] { Connection::close(annan); });
        const WritePipeline samlat(db());
        for (const bool andraSkriver : {false, true}) {
            const QString datum = andraSkriver ? QStringLiteral("2025-05-02") : QStringLiteral("2025-05-01");
            for (const char *bana : {"S", "J"})
                kopia->mtidradLast(datum, bana, "4", {});
            Transaction tx(db());
            lagramaskintid(dm(), datum, "S", "4", 300, 290, 2);
            lagramaskintid(dm(), datum, "J", "4", 280, 284, 2);
            if (andraSkriver)
                Db(annan).exec(QStringLiteral("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES (901, ?, 'J', 4, 1, 1)"),
                               {datum});
            HorseHistoryStore::skrivMtid(dm());
            QVERIFY(db().writesWait());
            if (!andraSkriver) {
                tx.commit();
                continue;
            }
            try {
                tx.commit();
                QFAIL("the race was committed over another client's row");
            } catch (const DbError &e) {
                QVERIFY2(e.text().contains(QStringLiteral("Duplicate")), qPrintable(e.text()));
            }
        }
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(datum, ' ', bana, ' ', senaste ORDER BY datum, bana) FROM mtid").toString(),
                 QStringLiteral("2025-05-01 J 140,2025-05-01 S 150,2025-05-02 J 1"));
    }

    // A race the run has written answers the machine-time reference of a later race
    // from memory, with its placings compared as the table compares them, or not at all.
    void placedStartsAsTheTableComparesThem_data()
    {
        QTest::addColumn<QStringList>("plac");
        QTest::addColumn<QString>("grans");
        QTest::addColumn<bool>("saker");
        QTest::newRow("plain") << QStringList{"1", "2", "3", "7"} << "5" << true;
        QTest::newRow("two digits compare as text") << QStringList{"10", "12", "6", "0", "05"} << "5" << true;
        QTest::newRow("a limit of two digits") << QStringList{"1", "2", "10", "11"} << "10" << true;
        QTest::newRow("letters and empty ones") << QStringList{"d", "K", "p", "", "N", "1", "3 "} << "5" << true;
        QTest::newRow("a leading blank") << QStringList{"1", " 2"} << "5" << false;
        QTest::newRow("a letter beyond z") << QStringList{"1", "Å"} << "5" << false;
    }
    void placedStartsAsTheTableComparesThem()
    {
        QFETCH(QStringList, plac);
        QFETCH(QString, grans);
        QFETCH(bool, saker);
        exec("DELETE FROM prog WHERE tvlid = 50");
        for (int i = 0; i < plac.size(); ++i)
            db().exec(QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, plac, tid, v41) VALUES (?, 50, ?, ?, ?, ?, ?)"),
                      {500 + i, 500 + i, i + 1, plac.at(i) == u"N" ? QVariant() : QVariant(plac.at(i)),
                       QStringLiteral("1%1a").arg(40 + i), 130 + i});
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderProg"));
        ds.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = 50 ORDER BY spar, id"));
        ds.open();
        HorseHistoryStore store;
        dm().horseHistory = &store;
        auto bort = qScopeGuard([this] { dm().horseHistory = nullptr; });
        HorseHistoryStore::loppSkrivet(dm(), 50, HorseHistoryStore::placeringar(dm(), ds));

        QList<std::pair<QString, QVariant>> rader;
        QCOMPARE(HorseHistoryStore::placerade(dm(), 50, QStringLiteral("v41"), grans, rader), saker);
        if (!saker)
            return;
        QStringList minnet, tabellen;
        for (const auto &[tid, v41] : std::as_const(rader))
            minnet << tid + u' ' + v41.toString();
        QSqlQuery q = db().exec(QStringLiteral("SELECT tid, v41 FROM prog WHERE tvlid = 50 AND plac >= '1' AND plac <= ?"), {grans});
        while (q.next())
            tabellen << q.value(0).toString() + u' ' + q.value(1).toString();
        minnet.sort();
        tabellen.sort();
        QCOMPARE(minnet, tabellen);
        QVERIFY(!tabellen.isEmpty());
        // A race the store does not hold is asked of the table.
        QVERIFY(!HorseHistoryStore::placerade(dm(), 51, QStringLiteral("v41"), grans, rader));
    }

    void unchangedDayIsNotWrittenAgain_data()
    {
        QTest::addColumn<bool>("lasFramat");
        QTest::newRow("start för start") << false;
        QTest::newRow("läst i förväg") << true;
    }
    void unchangedDayIsNotWrittenAgain()
    {
        QFETCH(bool, lasFramat);
        fixtur(1, 0, 6);
        uppdateraDag("2025-06-14", lasFramat);
        uppdateraDag("2025-06-14", lasFramat);
        const QStringList fore = tabeller();
        const qlonglong andrade = andradeRader();
        uppdateraDag("2025-06-14", lasFramat);
        QCOMPARE(andradeRader() - andrade, 0);
        QCOMPARE(tabeller(), fore);
    }

    // Kept writes of many starts and steps, a column written again by a later
    // step, answer each start's last value and end the rows as the steps
    // written one by one, each row by a statement of its own, would.
    void keptWritesEndAsEachStepOnItsOwn()
    {
        fixtur(1, 0, 6);
        const QList<int> starter{20, 21, 22, 23, 24};
        const QStringList kolumner{QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3"), QStringLiteral("v31"),
                                   QStringLiteral("v68"), QStringLiteral("v84"), QStringLiteral("pvalue")};
        QRandomGenerator slump(19);
        auto varde = [&](const QString &kolumn) -> QVariant {
            switch (slump.bounded(7)) {
            case 0:
                return QVariant();
            case 1:
                return 0;
            case 2:
                return 7; // a value many rows share
            case 3:
                return kolumn == QLatin1String("pvalue") ? QVariant(slump.bounded(1000) / 8.0) : QVariant(slump.bounded(2000));
            case 4:
                return kolumn == QLatin1String("v84") ? QVariant(qlonglong(slump.bounded(100000))) : QVariant(qlonglong(-slump.bounded(100000)));
            case 5:
                return QVariant(slump.bounded(3) + 1000000);
            default:
                return QVariant(slump.bounded(3));
            }
        };
        auto urval = [&](QStringList fran, int hogst) {
            QStringList ut;
            const int antal = 1 + int(slump.bounded(hogst));
            while (ut.size() < antal && !fran.isEmpty())
                ut << fran.takeAt(slump.bounded(int(fran.size())));
            return ut;
        };
        auto tillstand = [this] {
            QStringList rader;
            QSqlQuery q = db().exec(QStringLiteral("SELECT id, v1, v2, v3, v31, v68, v84, pvalue FROM prog WHERE id BETWEEN 20 AND 24 ORDER BY id"));
            while (q.next()) {
                QStringList rad;
                for (int i = 0; i < 8; ++i)
                    rad << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                rader << rad.join(u',');
            }
            return rader;
        };
        for (int fall = 0; fall < 60; ++fall) {
            struct Steg
            {
                bool start = false;
                QStringList kolumner;
                QList<int> ids;
                QList<QVariantList> varden;
            };
            QList<Steg> stegen;
            const int antal = 1 + int(slump.bounded(6));
            for (int i = 0; i < antal; ++i) {
                Steg s;
                s.start = slump.bounded(2) == 0;
                s.kolumner = urval(kolumner, s.start ? 5 : 2);
                QStringList ids;
                for (int id : starter)
                    ids << QString::number(id);
                for (const QString &id : urval(ids, s.start ? 1 : 5)) {
                    s.ids << id.toInt();
                    QVariantList v;
                    for (const QString &k : std::as_const(s.kolumner))
                        v << varde(k);
                    s.varden << v;
                }
                stegen << s;
            }
            const QStringList fore = tillstand();
            QStringList medSparade;
            {
                Transaction t(db());
                RaceWrites w(dm());
                QHash<int, QHash<QString, QVariant>> sist;
                for (const Steg &s : std::as_const(stegen)) {
                    if (s.start)
                        w.add(s.ids.first(), s.kolumner, s.varden.first());
                    else
                        w.addStep(s.kolumner, s.ids, s.varden, false);
                    for (qsizetype r = 0; r < s.ids.size(); ++r)
                        for (qsizetype c = 0; c < s.kolumner.size(); ++c)
                            sist[s.ids.at(r)][s.kolumner.at(c)] = s.varden.at(r).at(c);
                }
                for (int id : starter) {
                    QCOMPARE(w.holds(id), sist.contains(id));
                    for (const QString &k : kolumner) {
                        const QVariant *v = w.pending(id, k);
                        QCOMPARE(v != nullptr, sist.value(id).contains(k));
                        if (v)
                            QCOMPARE(*v, sist.value(id).value(k));
                    }
                }
                QCOMPARE(w.rowsHeld(), qsizetype(sist.size()));
                QVERIFY(w.write());
                medSparade = tillstand();
            }
            QCOMPARE(tillstand(), fore);
            QStringList radForRad;
            {
                Transaction t(db());
                for (const Steg &s : std::as_const(stegen))
                    for (qsizetype r = 0; r < s.ids.size(); ++r)
                        exec(QStringLiteral("UPDATE prog SET %1 = ? WHERE id = ?").arg(s.kolumner.join(QStringLiteral(" = ?, "))),
                             QVariantList(s.varden.at(r)) << s.ids.at(r));
                radForRad = tillstand();
            }
            QCOMPARE(tillstand(), fore);
            QCOMPARE(medSparade, radForRad);
        }
    }

    void collectedWritesKeepEachStartsColumns_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::newRow("whole numbers, written as they are") << QVariant(4);
        QTest::newRow("a text among them, bound") << QVariant(QStringLiteral("4"));
    }
    void collectedWritesKeepEachStartsColumns()
    {
        QFETCH(QVariant, text);
        fixtur(1, 0, 6);
        exec("UPDATE prog SET v1 = 1, v2 = 2, v31 = 3, v68 = 0, v84 = NULL WHERE id IN (20, 21, 22)");
        const qlonglong fore = andradeRader();
        {
            Transaction tx(db());
            RaceWrites w(dm());
            w.add(20, {QStringLiteral("v1"), QStringLiteral("v2")}, {10, qlonglong(-20)});
            w.add(21, {QStringLiteral("v2")}, {21});
            w.add(22, {QStringLiteral("v31")}, {text});
            // Kept, not sent.
            QCOMPARE(andradeRader(), fore);
            w.write();
            tx.commit();
        }
        QSqlQuery q = db().exec("SELECT id, v1, v2, v31 FROM prog WHERE id IN (20, 21, 22) ORDER BY id");
        QStringList rader;
        while (q.next())
            rader << QStringLiteral("%1:%2,%3,%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toInt());
        QCOMPARE(rader, QStringList({"20:10,-20,3", "21:1,21,3", "22:1,2,4"}));

        // A value the table refuses leaves every start of the batch as it was.
        {
            RaceWrites w(dm());
            w.add(20, {QStringLiteral("v1")}, {11});
            w.add(21, {QStringLiteral("v1")}, {qlonglong(1) << 40});
            QVERIFY_THROWS_EXCEPTION(DbError, w.write());
        }
        QCOMPARE(db().scalar("SELECT v1 FROM prog WHERE id = 20").toInt(), 10);
        QCOMPARE(db().scalar("SELECT v1 FROM prog WHERE id = 21").toInt(), 1);

        // A step whose refused rows are passed over: its other rows, the start updates and the
        // later steps are written; the kept values answer before the write, the last one standing.
        {
            RaceWrites w(dm());
            w.add(20, {QStringLiteral("v1")}, {12});
            w.addStep({QStringLiteral("v68")}, {20, 21}, {{qlonglong(1) << 40}, {5}}, true);
            w.addStep({QStringLiteral("v68"), QStringLiteral("v84")}, {22, 21}, {{7, 8}, {6, 9}}, false);
            QCOMPARE(w.pending(21, QStringLiteral("v68"))->toInt(), 6);
            QVERIFY(!w.pending(22, QStringLiteral("v1")));
            w.write();
        }
        QCOMPARE(db().scalar("SELECT CONCAT_WS(',', v1, v68, v84) FROM prog WHERE id = 20").toString(), QStringLiteral("12,0"));
        QCOMPARE(db().scalar("SELECT CONCAT_WS(',', v1, v68, v84) FROM prog WHERE id = 21").toString(), QStringLiteral("1,6,9"));
        QCOMPARE(db().scalar("SELECT CONCAT_WS(',', v1, v68, v84) FROM prog WHERE id = 22").toString(), QStringLiteral("1,7,8"));

        // An assignment goes in with the kept values; one the table refuses is dropped
        // and the kept values still go in.
        exec("UPDATE prog SET bana = NULL WHERE id IN (20, 21)");
        exec("UPDATE prog SET bana = 'Ö' WHERE id = 22");
        {
            RaceWrites w(dm());
            w.add(20, {QStringLiteral("v1")}, {13});
            w.add(22, {QStringLiteral("v1")}, {14});
            QVERIFY(w.holds(20) && !w.holds(21));
            w.addAssignment(QStringLiteral("bana"), QStringLiteral("IFNULL(bana, (SELECT t.bana FROM tvl t WHERE t.id = prog.tvlid))"));
            QVERIFY(w.write());
            QVERIFY(w.assignmentsWritten());
        }
        QCOMPARE(db().scalar("SELECT CONCAT_WS(',', v1, bana) FROM prog WHERE id = 20").toString(),
                 db().scalar("SELECT CONCAT_WS(',', 13, bana) FROM tvl WHERE id = 10").toString());
        QVERIFY(db().scalar("SELECT bana FROM prog WHERE id = 21").isNull());
        QCOMPARE(db().scalar("SELECT CONCAT_WS(',', v1, bana) FROM prog WHERE id = 22").toString(), QStringLiteral("14,Ö"));
        {
            RaceWrites w(dm());
            w.add(21, {QStringLiteral("v1")}, {15});
            w.addAssignment(QStringLiteral("bana"), QStringLiteral("REPEAT('x', 50)"));
            QVERIFY(w.write());
            QVERIFY(!w.assignmentsWritten());
        }
        QVERIFY(db().scalar("SELECT bana FROM prog WHERE id = 21").isNull());
        QCOMPARE(db().scalar("SELECT v1 FROM prog WHERE id = 21").toInt(), 15);
        // A column every start takes with one value, beside one they take apart.
        {
            RaceWrites w(dm());
            w.add(20, {QStringLiteral("v1"), QStringLiteral("v2")}, {16, 5});
            w.add(21, {QStringLiteral("v1"), QStringLiteral("v2")}, {16, 6});
            w.add(22, {QStringLiteral("v2"), QStringLiteral("v1")}, {7, 16});
            w.write();
        }
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT(v1, ':', v2) ORDER BY id) FROM prog WHERE id IN (20, 21, 22)").toString(),
                 QStringLiteral("16:5,16:6,16:7"));
        // Once made and dropped, the start updates write at once again.
        QVERIFY(dm().raceWrites == nullptr);
    }

    // After the race's write the loaded starts hold what the table holds, and
    // say so only when every write is known to them.
    void writtenValuesReachTheLoadedStarts_data()
    {
        QTest::addColumn<int>("satt");
        QTest::addColumn<bool>("iTakt");
        QTest::newRow("whole numbers and fractions, taken in") << 0 << true;
        QTest::newRow("a fraction for a whole-number column") << 1 << false;
        QTest::newRow("kept values sent ahead for a statement") << 2 << false;
        QTest::newRow("a step that wrote on its own") << 3 << false;
        QTest::newRow("an assignment") << 4 << false;
    }
    void writtenValuesReachTheLoadedStarts()
    {
        QFETCH(int, satt);
        QFETCH(bool, iTakt);
        fixtur(1, 0, 6);
        exec("UPDATE prog SET v1 = 1, v2 = 2, pvalue = NULL WHERE tvlid = 10");
        ClientDataSet prog(dm().db());
        prog.setProviderName(QStringLiteral("ProviderProg"));
        prog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = 10 ORDER BY spar, id"));
        prog.open();
        QVERIFY(prog.recordCount() >= 2);
        const int forsta = prog.value(0, QStringLiteral("id")).toInt();
        const int andra = prog.value(1, QStringLiteral("id")).toInt();
        const auto rader = [](const ClientDataSet &ds) {
            QStringList ut;
            for (int r = 0; r < ds.recordCount(); ++r)
                ut << QStringLiteral("%1:%2,%3,%4")
                          .arg(ds.value(r, QStringLiteral("id")).toString(), ds.value(r, QStringLiteral("v1")).toString(),
                               ds.value(r, QStringLiteral("v2")).toString(), ds.value(r, QStringLiteral("pvalue")).toString());
            return ut;
        };
        const QStringList fore = rader(prog);
        bool svar = false;
        {
            Transaction tx(db());
            RaceWrites w(dm());
            w.add(forsta, {QStringLiteral("v1"), QStringLiteral("pvalue")}, {qlonglong(7), 2.0 / 3.0});
            w.addStep({QStringLiteral("v2")}, {andra}, {{satt == 1 ? QVariant(2.5) : QVariant(8)}}, true);
            if (satt == 2)
                w.sendPending({QStringLiteral("v1")});
            if (satt == 3)
                w.notePastWrite();
            if (satt == 4)
                w.addAssignment(QStringLiteral("v3"), QStringLiteral("v1 + 1"));
            svar = w.writeInto(prog);
            tx.commit();
        }
        QCOMPARE(svar, iTakt);
        ClientDataSet lagrat(dm().db());
        lagrat.setProviderName(QStringLiteral("ProviderProg"));
        lagrat.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = 10 ORDER BY spar, id"));
        lagrat.open();
        // Taken in all or not at all.
        QCOMPARE(rader(prog), iTakt ? rader(lagrat) : fore);
        QVERIFY(rader(lagrat) != fore);
    }

    // Two horses without lines in one race take their times from the race: the
    // slowest last time the other starters have from their own lines, plus one tenth.
    // Their own stored times do not count, or every update would add a tenth.
    void timeOfHorsesWithoutLinesStaysPut()
    {
        fixtur(1, 0, 6);
        uppdateraDag("2025-06-14", true);
        const QString efterForsta = db().scalar("SELECT GROUP_CONCAT(v42 ORDER BY id) FROM prog WHERE tvlid = 10").toString();
        for (int i = 0; i < 3; ++i)
            uppdateraDag("2025-06-14", i % 2 == 0);
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(v42 ORDER BY id) FROM prog WHERE tvlid = 10").toString(), efterForsta);
        const int egna = db().scalar("SELECT MAX(v42) FROM prog WHERE tvlid = 10 AND horseid IN (1, 2, 3)").toInt();
        QCOMPARE(db().scalar("SELECT v42 FROM prog WHERE id = 23").toInt(), egna + 1);
        QCOMPARE(db().scalar("SELECT v42 FROM prog WHERE id = 24").toInt(), egna + 1);
        QCOMPARE(::getmaxtid(dm(), 10), QString::number(egna + 1));
    }

    // A race outside the race table whose lines hold times as the member files
    // write them ("14,6") reads them as the same times as "146", and gets its
    // reference row from them. The same machine time and row without the run's
    // store and with it; with it the second start finds the race's lines and the
    // best time's limit in the store and the row as it would write it, and sends
    // the server nothing.
    void raceWithoutLatestTimeAsksTheServerOnce()
    {
        auto statements = [this] {
            QSqlQuery q = db().exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN "
                                                   "('Com_select', 'Com_update', 'Com_insert', 'Com_delete')"));
            qlonglong n = 0;
            while (q.next())
                n += q.value(1).toLongLong();
            return n;
        };
        auto rad = [this] {
            return db().scalar("SELECT CONCAT(senaste, ' ', besta) FROM mtid WHERE datum = '2024-11-20' AND bana = 'B' AND lopp = 3")
                .toString();
        };
        QStringList svar, rader;
        for (const bool lagrat : {false, true}) {
            fixtur(1, 0, 6);
            linje(6, "2024-11-20", "B", 3, "14,6", "2", "M");
            linje(7, "2024-11-20", "B", 3, "15,1", "4", "M");
            HorseHistoryStore store;
            if (lagrat)
                dm().horseHistory = &store;
            auto bort = qScopeGuard([this] { dm().horseHistory = nullptr; });
            TimeStatementScope satser(dm());
            StartUpdateScope scope(dm(), 10);
            auto fraga = [this] {
                QString ny;
                bool ok = false;
                getmaskintid(dm(), "2024-11-20", "B", "3", "150", ny, ok);
                HorseHistoryStore::skrivMtid(dm());
                return ny + (ok ? QStringLiteral(" ok") : QStringLiteral(" inte ok"));
            };
            svar << fraga();
            rader << rad();
            const qlonglong fore = statements();
            svar << fraga();
            if (lagrat)
                QCOMPARE(statements() - fore, 0);
            rader << rad();
        }
        QVERIFY2(rader.first() != QStringLiteral("0 0"), qPrintable(rader.first()));
        QCOMPARE(rader, QStringList(4, rader.first()));
        QCOMPARE(svar, QStringList(4, svar.first()));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid WHERE datum = '2024-11-20'").toInt(), 1);
    }

    // The race steps on a ranked race: the second time they change no row.
    void raceStepsWriteOnlyWhatChanged()
    {
        fixtur(1, 0, 6);
        exec("UPDATE prog SET `rank` = spar, pvalue = 1 + spar * 0.37, tidsrank = 1 + spar * 0.41, ranktid = 6 - spar, "
             "v65 = 30 + spar * 17, v21 = 150 + spar MOD 3, v81 = 140 + spar MOD 2, v12 = 1000 * spar, v18 = spar MOD 3, "
             "v76 = 10 * spar WHERE tvlid = 10");
        exec("INSERT INTO tvlsum (id, s76) VALUES (10, 150)");
        exec("INSERT INTO vpla (id, `rank`, vinnare, proc, odds) VALUES (5, 1, 10, 31.4, 32), (5, 2, 10, 22.5, 45), (5, 3, 1, 9.6, 104)");
        exec("INSERT INTO winp2 (typ, `rank`, ant, vinnare, procent, odds) VALUES ('V75', 1, 100, 30, 30.4, 33), ('V75', 4, 100, 9, 9.5, 105)");
        dm().stangvarcacher();
        auto steg = [this] {
            skapamtidrank(dm(), "10");
            skapaspartidrank(dm(), "10");
            skapaSHRank(dm(), "10");
            skapawinp2(dm(), "10");
            updv90(dm(), "V75", "10");
            skapaantalstreckprocent(dm(), "10");
            updvinstchans(dm(), 10);
            skapakuskrank(dm(), "V64", 10, 12);
            skapaintaktrank(dm(), "10");
        };
        steg();
        // Machine-time and post-time places (shared on equal times), P2 percentage where
        // winp2 has the class, bet-count percentage, win chance and own odds where vpla has
        // the rank (22.5 to even), driver place of the day (driver 7 ends with his later,
        // lower figure), earnings place.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT_WS(':', v68, v84, COALESCE(v90, '-'), v77, COALESCE(v85, '-'), v65, v72, v91) "
                             "ORDER BY spar) FROM prog WHERE tvlid = 10").toString(),
                 "2:3:30:7:31:32:5:5,4:1:-:13:22:45:1:4,1:3:-:20:10:104:5:3,2:1:-:27:-:98:3:2,4:3:-:33:-:115:1:1");
        // The SH values read the own odds that the win chance writes after them: the
        // second round takes those in, and the third finds nothing to change.
        steg();
        const QStringList fore = tabeller();
        const qlonglong andrade = andradeRader();
        steg();
        QCOMPARE(andradeRader() - andrade, 0);
        QCOMPARE(tabeller(), fore);
    }

    // The SH values where they are not computed again: the same as the three
    // statements that compute them, over many ranked races.
    void shValuesAsTheStatementsGiveThem()
    {
        fixtur(1, 0, 6);
        exec("DELETE FROM prog");
        QRandomGenerator slump(4711);
        int id = 0;
        for (int lopp = 1; lopp <= 60; ++lopp) {
            const int antal = 2 + int(slump.bounded(12));
            for (int s = 1; s <= antal; ++s) {
                const QVariant pvalue = slump.bounded(10) == 0 ? QVariant() : QVariant(0.2 + slump.bounded(60.0));
                const QVariant v65 = slump.bounded(12) == 0 ? QVariant(0) : QVariant(int(10 + slump.bounded(900)));
                exec("INSERT INTO prog (id, tvlid, horseid, spar, `rank`, pvalue, tidsrank, ranktid, v65) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)",
                     {++id, lopp, s, int(1 + slump.bounded(antal)), pvalue, 0.5 + slump.bounded(30.0), int(1 + slump.bounded(antal)),
                      v65});
            }
        }
        // Race n + 100 is the statements' own copy of race n.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, `rank`, pvalue, tidsrank, ranktid, v65) "
             "SELECT id + 10000, tvlid + 100, horseid, spar, `rank`, pvalue, tidsrank, ranktid, v65 FROM prog");
        for (int lopp = 1; lopp <= 60; ++lopp) {
            for (int gang = 0; gang < 2; ++gang) {
                skapaSHRank(dm(), QString::number(lopp));
                const int kopia = lopp + 100;
                exec("UPDATE prog SET v86 = CASE WHEN pvalue * v65 = 0 THEN 0 ELSE `rank` * 1000 / (pvalue * v65) END, "
                     "v87 = CASE WHEN tidsrank * v65 = 0 THEN 0 ELSE 1000 * ranktid / (tidsrank * v65) END WHERE tvlid = ?",
                     {kopia});
                QSqlQuery q = db().exec("SELECT SUM(v86), SUM(v87) FROM prog WHERE tvlid = ?", {kopia});
                q.next();
                const int s1 = q.value(0).toInt(), s2 = q.value(1).toInt();
                if (s1 != 0)
                    exec("UPDATE prog SET v86 = v86 * 100 / ? WHERE tvlid = ?", {s1, kopia});
                if (s2 != 0)
                    exec("UPDATE prog SET v87 = v87 * 100 / ? WHERE tvlid = ?", {s2, kopia});
            }
        }
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog a JOIN prog b ON b.id = a.id + 10000 "
                             "WHERE NOT (a.v86 <=> b.v86) OR NOT (a.v87 <=> b.v87)").toInt(),
                 0);
        QVERIFY(db().scalar("SELECT COUNT(*) FROM prog WHERE v86 IS NOT NULL AND v86 <> 0").toInt() > 100);
    }
};

QTEST_GUILESS_MAIN(TestStartUpdateScope)
#include "tst_startupdatescope.moc"
