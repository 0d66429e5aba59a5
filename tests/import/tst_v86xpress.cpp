#include "DbError.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "V86XPress.h"
#include "SampleRaceDays.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The combined two-track race day and the copies of odds and results onto it.
class TestV86XPress : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    const QDate m_dag{2026, 12, 20};

    const Db &db() const { return m_t->db(); }
    QStringList rader(const QString &sql) const
    {
        QStringList r;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            r << v.join(u' ');
        }
        return r;
    }
    QString digest() const { return tableDigest(db(), {"tvldag", "tvl", "prog"}); }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("v86xpress"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }
    // Legs 1-4 at Solvalla (races 5-8), legs 5-8 at Jägersro (races 3-6);
    // Jägersro's leg 8 has no starters, and its day no start time.
    void init()
    {
        for (const char *t : {"tvldag", "tvl", "prog"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, starttid, oms) VALUES "
                  "(1, '2026-12-20', 'S', 'V86', '18:00', 5000000), (2, '2026-12-20', 'J', 'V86', NULL, NULL)");
        int id = 0;
        for (int lopp = 1; lopp <= 8; ++lopp) {
            const int avd = lopp >= 5 ? lopp - 4 : 0;
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, v86, distans, banforh, starttid) VALUES (?, '2026-12-20', 'S', ?, ?, 'M', 'L', ?)",
                      {100 + lopp, lopp, avd, QStringLiteral("18:%1").arg(lopp * 5, 2, 10, QLatin1Char('0'))});
            if (avd > 0)
                for (int spar = 1; spar <= 3; ++spar)
                    db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, v43) VALUES (?, ?, ?, ?, 7, 20)",
                              {++id, 100 + lopp, lopp * 10 + spar, spar});
        }
        for (int lopp = 1; lopp <= 6; ++lopp) {
            const int avd = lopp >= 3 ? lopp + 2 : 0;
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, v86) VALUES (?, '2026-12-20', 'J', ?, ?)", {200 + lopp, lopp, avd});
            if (avd > 0 && avd < 8)
                for (int spar = 1; spar <= 2; ++spar)
                    db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, ?, ?, ?)", {++id, 200 + lopp, 500 + lopp * 10 + spar, spar});
        }
    }

    void buildsTheCombinedDay()
    {
        const V86XPress::Resultat r = V86XPress::skapa(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86"));
        QCOMPARE(r.fel, QString());
        QVERIFY(r.gjort);
        QCOMPARE(r.lopp, 8);
        QCOMPARE(r.starter, 4 * 3 + 3 * 2);
        // The second track's day has no start time: the combined day starts at 19:30.
        QCOMPARE(rader("SELECT id, bana, typ, starttid FROM tvldag WHERE bana = 'S/J'"), QStringList{"3 S/J V86 19:30"});
        QCOMPARE(rader("SELECT lopp, v86, starttid FROM tvl WHERE bana = 'S/J' ORDER BY lopp").first(), QStringLiteral("1 1 18:25"));
        QCOMPARE(rader("SELECT COUNT(*) FROM tvl WHERE bana = 'S/J'"), QStringList{"8"});
        // The starts come with their columns; the leg without starters stays without.
        QCOMPARE(rader("SELECT p.horseid, p.spar, p.kusk, p.v43 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                       "WHERE t.bana = 'S/J' AND t.lopp = 1 ORDER BY p.spar"),
                 (QStringList{"51 1 7 20", "52 2 7 20", "53 3 7 20"}));
        QCOMPARE(rader("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'S/J' AND t.lopp = 8"),
                 QStringList{"0"});
        // Made again: nothing changes.
        const QString efter = digest();
        const V86XPress::Resultat igen = V86XPress::skapa(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86"));
        QVERIFY(!igen.gjort);
        QCOMPARE(igen.fel, QString());
        QCOMPARE(digest(), efter);
    }

    // A V65 day at two tracks: legs 1-3 at Solvalla (races 4-6), legs 4-6 at
    // Jägersro (races 2-4), two starters a leg, the legs in v5 as the
    // race-day import keeps them; `tredje` moves leg 6 to a race of Åby, a
    // track the code does not name, which is then no leg of the two tracks' V65.
    void v65Dag(const QDate &dag, bool tredje)
    {
        const QString d = dag.toString(Qt::ISODate);
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, starttid) VALUES (11, ?, 'S', 'V65', '12:00'), "
                  "(12, ?, 'J', 'V65', '13:15')",
                  {d, d});
        int id = 1000;
        auto lopp = [&](int tvlid, const QString &bana, int nr, int avd) {
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, v5, distans) VALUES (?, ?, ?, ?, ?, 'M')", {tvlid, d, bana, nr, avd});
            if (avd > 0)
                for (int spar = 1; spar <= 2; ++spar)
                    db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, ?, ?, ?)", {++id, tvlid, avd * 100 + spar, spar});
        };
        for (int nr = 1; nr <= 6; ++nr)
            lopp(300 + nr, "S", nr, nr >= 4 ? nr - 3 : 0);
        for (int nr = 1; nr <= 5; ++nr)
            lopp(400 + nr, "J", nr, nr >= 2 && nr <= (tredje ? 3 : 4) ? nr + 2 : 0);
        if (tredje)
            lopp(500, "Å", 7, 6);
    }

    void v65CombinedDay_data()
    {
        QTest::addColumn<bool>("tredje");
        QTest::newRow("two tracks") << false;
        QTest::newRow("a leg at a third track") << true;
    }
    void v65CombinedDay()
    {
        QFETCH(bool, tredje);
        const QDate dag = m_dag.addDays(1);
        v65Dag(dag, tredje);
        const V86XPress::Resultat r = V86XPress::skapa(*m_dm, dag, QStringLiteral("S/J"), QStringLiteral("V65"));
        QCOMPARE(r.fel, QString());
        QVERIFY(r.gjort);
        QCOMPARE(r.lopp, tredje ? 5 : 6);
        QCOMPARE(r.starter, tredje ? 10 : 12);
        QCOMPARE(rader("SELECT typ, starttid FROM tvldag WHERE bana = 'S/J'"), QStringList{"V65 13:15"});
        // Race i is leg i, carrying the leg in v5, with the leg's horses.
        QStringList lopp{"1 1 101,102", "2 2 201,202", "3 3 301,302", "4 4 401,402", "5 5 501,502", "6 6 601,602"};
        if (tredje)
            lopp.removeLast();
        QCOMPARE(rader("SELECT t.lopp, t.v5, GROUP_CONCAT(p.horseid ORDER BY p.spar) FROM tvl t JOIN prog p ON p.tvlid = t.id "
                       "WHERE t.bana = 'S/J' GROUP BY t.id ORDER BY t.lopp"),
                 lopp);
        QVERIFY(V86XPress::forslag(*m_dm, dag, QStringLiteral("V65")).contains(QStringLiteral("S/J")));
        // Odds and results of the two tracks' legs reach the combined starts by leg and post.
        db().exec("UPDATE prog SET v25 = 37, plac = '2' WHERE tvlid = 402 AND spar = 2");
        QCOMPARE(V86XPress::kopieraOdds(*m_dm, dag, QStringLiteral("S/J"), QStringLiteral("V65")).fel, QString());
        QCOMPARE(V86XPress::kopieraResultat(*m_dm, dag, QStringLiteral("S/J"), QStringLiteral("V65")).fel, QString());
        QCOMPARE(rader("SELECT p.v25, p.plac FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'S/J' AND t.v5 = 4 "
                       "AND p.spar = 2"),
                 QStringList{"37 2"});
    }

    void checksComeFirst_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("fel");
        QTest::newRow("empty") << "" << "Bana måste anges";
        QTest::newRow("no second day") << "S/Å" << "Tävlingen finns ej";
        QTest::newRow("one track") << "S" << "Tävlingen finns ej";
    }
    void checksComeFirst()
    {
        QFETCH(QString, kod);
        QFETCH(QString, fel);
        const QString fore = digest();
        QCOMPARE(V86XPress::skapa(*m_dm, m_dag, kod, QStringLiteral("V86")).fel, fel);
        QCOMPARE(digest(), fore);
    }

    void copiesOddsAndResults()
    {
        QVERIFY(V86XPress::skapa(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86")).gjort);
        db().exec("UPDATE prog SET v25 = 45, v40 = 12, plac = '1', tid = '142a' WHERE tvlid = 105 AND spar = 2");
        db().exec("UPDATE prog SET v25 = 99, plac = '3', tid = '150' WHERE tvlid = 205 AND spar = 1");
        const V86XPress::Resultat o = V86XPress::kopieraOdds(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86"));
        QCOMPARE(o.fel, QString());
        QCOMPARE(rader("SELECT p.v25, p.v40, p.plac FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'S/J' AND t.v86 = 1 "
                       "AND p.spar = 2"),
                 QStringList{"45 12 -"});
        QCOMPARE(rader("SELECT oms FROM tvldag WHERE bana = 'S/J'"), QStringList{"5000000"});
        const V86XPress::Resultat r = V86XPress::kopieraResultat(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86"));
        QCOMPARE(r.fel, QString());
        QCOMPARE(rader("SELECT p.v25, p.plac, p.tid FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'S/J' AND t.v86 = 7 "
                       "AND p.spar = 1"),
                 QStringList{"99 3 150"});
    }

    // A race day of the bet type at a third track: the code cannot be the day's.
    void thirdTrackIsAWrongName()
    {
        QVERIFY(V86XPress::skapa(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86")).gjort);
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (9, '2026-12-20', 'Å', 'V86')");
        const QString fore = digest();
        QCOMPARE(V86XPress::kopieraOdds(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86")).fel,
                 QStringLiteral("Felaktigt bannamn"));
        QCOMPARE(V86XPress::kopieraResultat(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86")).fel,
                 QStringLiteral("Felaktigt bannamn"));
        QCOMPARE(digest(), fore);
    }

    void offersTheDaysCodes()
    {
        QCOMPARE(V86XPress::forslag(*m_dm, m_dag, QStringLiteral("V86")), QStringList{"S/J"});
        QVERIFY(V86XPress::skapa(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86")).gjort);
        QCOMPARE(V86XPress::forslag(*m_dm, m_dag, QStringLiteral("V86")), QStringList{"S/J"});
        QCOMPARE(V86XPress::forslag(*m_dm, m_dag.addDays(1), QStringLiteral("V86")), QStringList());
    }

    // The fixture of a V65 at two tracks as the race-day import writes it:
    // Bollnäs's V64 day of the sample files made a V65 day, and the same
    // file as Solvalla's day carrying legs 3 and 4. `v5Dag` adds a V5 day at
    // Eskilstuna the same day, whose legs share the column and are not ours;
    // `tredjeTyp` a day of that type at Färjestad whose V5 game the file gives
    // in the same field, legs 1 and 2, no more ours.
    void importeraV65(bool v5Dag, const QString &tredjeTyp = {})
    {
        for (const char *t : {"tvldag", "tvl", "pris", "prog", "horse", "hingst", "tranare", "agare", "kusk", "lopp", "tvlsum",
                              "tvlkva"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        using namespace SampleRaceDays;
        const QByteArray bo = edited(file(QStringLiteral("250605bo.txt")), QStringLiteral("D2025-06-05;BO;V64;"),
                                     QStringLiteral("D2025-06-05;BO;V65;"));
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 BO Bollnäs V65"), QStringLiteral("250605bo.txt"), bo), QString());
        const auto somBana = [&bo](const QString &bana, const QString &typ, int forstaAvd) {
            QByteArray b = edited(bo, QStringLiteral("D2025-06-05;BO;V65;"), QStringLiteral("D2025-06-05;%1;%2;").arg(bana, typ));
            b = edited(b, QStringLiteral("T2025-06-05;BO;1;V;L;B;T;1;"), QStringLiteral("T2025-06-05;%1;1;V;L;B;T;%2;").arg(bana).arg(forstaAvd));
            return edited(b, QStringLiteral("T2025-06-05;BO;2;A;M;B;T;2;"),
                          QStringLiteral("T2025-06-05;%1;2;A;M;B;T;%2;").arg(bana).arg(forstaAvd + 1));
        };
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 S Solvalla V65"), QStringLiteral("250605s.txt"), somBana("S", "V65", 3)),
                 QString());
        if (v5Dag)
            QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 E Eskilstuna V5"), QStringLiteral("250605e.txt"),
                            somBana("E", "V5", 1)),
                     QString());
        if (!tredjeTyp.isEmpty())
            QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 F Färjestad %1").arg(tredjeTyp), QStringLiteral("250605f.txt"),
                            somBana(QStringLiteral("F"), tredjeTyp, 1)),
                     QString());
    }

    // The V65 legs are where the import stores them: the combined day gets
    // the four legs in order with their starts, and odds and results reach
    // them. (Read from a column no import fills, the day was made empty and
    // said to be made.)
    void v65FromImportedDays_data()
    {
        QTest::addColumn<bool>("v5Dag");
        QTest::addColumn<QString>("tredjeTyp");
        QTest::newRow("two V65 tracks") << false << QString();
        QTest::newRow("and a V5 day at a third track") << true << QString();
        QTest::newRow("and a V75 day's V5 game at a third track") << false << QStringLiteral("V75");
        QTest::newRow("and a V86 day's V5 game at a third track") << false << QStringLiteral("V86");
        QTest::newRow("and a GS75 day's V5 game at a third track") << false << QStringLiteral("GS75");
    }
    void v65FromImportedDays()
    {
        QFETCH(bool, v5Dag);
        QFETCH(QString, tredjeTyp);
        importeraV65(v5Dag, tredjeTyp);
        const QDate dag(2025, 6, 5);
        QCOMPARE(V86XPress::forslag(*m_dm, dag, QStringLiteral("V65")), QStringList{"BO/S"});
        const V86XPress::Resultat r = V86XPress::skapa(*m_dm, dag, QStringLiteral("BO/S"), QStringLiteral("V65"));
        QCOMPARE(r.fel, QString());
        QVERIFY(r.gjort);
        QCOMPARE(r.lopp, 4);
        QCOMPARE(r.starter, 6);
        QCOMPARE(rader("SELECT t.lopp, t.v5, COUNT(p.id) FROM tvl t LEFT JOIN prog p ON p.tvlid = t.id "
                       "WHERE t.bana = 'BO/S' GROUP BY t.id ORDER BY t.lopp"),
                 (QStringList{"1 1 2", "2 2 1", "3 3 2", "4 4 1"}));
        db().exec("UPDATE prog p JOIN tvl t ON t.id = p.tvlid SET p.v25 = 57, p.plac = '1', p.tid = '155' "
                  "WHERE t.bana = 'S' AND t.lopp = 2");
        const V86XPress::Resultat o = V86XPress::kopieraOdds(*m_dm, dag, QStringLiteral("BO/S"), QStringLiteral("V65"));
        QCOMPARE(o.fel, QString());
        QVERIFY(o.gjort);
        QCOMPARE(o.starter, 6);
        const V86XPress::Resultat res = V86XPress::kopieraResultat(*m_dm, dag, QStringLiteral("BO/S"), QStringLiteral("V65"));
        QCOMPARE(res.starter, 6);
        QCOMPARE(rader("SELECT p.v25, p.plac, p.tid FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'BO/S' AND t.v5 = 4"),
                 QStringList{"57 1 155"});
    }

    // No race of the date carries a leg of the type: nothing is stored and
    // the user is told, so a later try (after the import) is not refused as
    // a day made already.
    void noLegRaceStoresNothing()
    {
        importeraV65(false);
        const QString fore = digest();
        const QDate dag(2025, 6, 5);
        const V86XPress::Resultat r = V86XPress::skapa(*m_dm, dag, QStringLiteral("BO/S"), QStringLiteral("V86"));
        QVERIFY(!r.gjort);
        QCOMPARE(r.fel, QStringLiteral("Inga lopp med V86-avdelningar finns 2025-06-05. Ingen tävlingsdag skapades."));
        QCOMPARE(digest(), fore);
        QVERIFY(V86XPress::skapa(*m_dm, dag, QStringLiteral("BO/S"), QStringLiteral("V65")).gjort);
    }

    // A copy that finds no start to copy to copies nothing and says so.
    void copyWithoutStartsIsNotDone()
    {
        QVERIFY(V86XPress::skapa(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86")).gjort);
        db().exec("DELETE p FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'S/J'");
        const V86XPress::Resultat o = V86XPress::kopieraOdds(*m_dm, m_dag, QStringLiteral("S/J"), QStringLiteral("V86"));
        QCOMPARE(o.fel, QString());
        QVERIFY(!o.gjort);
        QCOMPARE(o.starter, 0);
    }

    void splitsTheCode()
    {
        QCOMPARE(V86XPress::banor(QStringLiteral("S/J")), qMakePair(QStringLiteral("S"), QStringLiteral("J")));
        QCOMPARE(V86XPress::banor(QStringLiteral("S_A")), qMakePair(QStringLiteral("S"), QStringLiteral("Å")));
        QCOMPARE(V86XPress::banor(QStringLiteral("S")), (QPair<QString, QString>()));
    }
};

QTEST_GUILESS_MAIN(TestV86XPress)
#include "tst_v86xpress.moc"
