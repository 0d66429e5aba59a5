#include "Clock.h"
#include "CommentRules.h"
#include "CredentialStore.h"
#include "Progress.h"
#include "Random.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Draws the numbers it was given, then 0: the swaps of the rule order are chosen by the test.
class ListRandom : public Random
{
public:
    explicit ListRandom(QList<int> tal = {}) : m_tal(std::move(tal)) {}
    int bounded(int bound) override { return m_tal.isEmpty() ? 0 : m_tal.takeFirst() % bound; }
    double unit() override { return 0; }

private:
    QList<int> m_tal;
};

} // namespace

// The program's own comments on a race day: which starts the twenty rules
// pick, which race each comment goes to, and what is kept for the statistics.
class TestCommentRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 20), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // Three races at S on 2024-03-09 (ids 11, 12, 13) and one at S the day after (21).
    void dag()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "lopp", "kommstat", "kommreg"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-03-09', 'S', 'V75'), (2, '2024-03-10', 'S', 'V5')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, division) VALUES (11, '2024-03-09', 'S', 1, 'B'), "
             "(12, '2024-03-09', 'S', 2, 'B'), (13, '2024-03-09', 'S', 3, 'B'), (21, '2024-03-10', 'S', 1, 'B')");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Ett'), (2, 'Två'), (3, 'Tre'), (4, 'Fyra'), (5, 'Fem'), (6, 'Sex')");
    }
    // The rules the user's table holds (each needs its row to run).
    void regler(const QList<int> &nr, const QList<int> &totproc = {})
    {
        for (qsizetype i = 0; i < nr.size(); ++i)
            exec("INSERT INTO kommreg (nr, kommentar, totproc) VALUES (?, ?, ?)",
                 {nr.at(i), QStringLiteral("Regel %1").arg(nr.at(i)), i < totproc.size() ? totproc.at(i) : 0});
    }
    // One start: race, post, horse, then column = value pairs.
    void start(int id, int tvlid, int spar, int horse, const QVariantMap &v)
    {
        QString kol = QStringLiteral("id, tvlid, spar, horseid");
        QString plats = QStringLiteral("?, ?, ?, ?");
        QVariantList varden{id, tvlid, spar, horse};
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            kol += QStringLiteral(", `%1`").arg(it.key());
            plats += QStringLiteral(", ?");
            varden << it.value();
        }
        exec(QStringLiteral("INSERT INTO prog (%1) VALUES (%2)").arg(kol, plats), varden);
    }
    // The day's hits: "tvlid/spar/kommid/typ/varde" in id order.
    QStringList traffar() const
    {
        QStringList ut;
        QSqlQuery q = db().exec(QStringLiteral("SELECT tvlid, spar, kommid, typ, varde FROM kommstat ORDER BY id"));
        while (q.next())
            ut << QStringLiteral("%1/%2/%3/%4/%5")
                      .arg(q.value(0).toInt())
                      .arg(q.value(1).toInt())
                      .arg(q.value(2).toInt())
                      .arg(q.value(3).toInt())
                      .arg(q.value(4).toLongLong());
        return ut;
    }
    KommentarDag kor(int maxlopp, QList<int> slump = {})
    {
        ListRandom r(std::move(slump));
        return automatkommentar(*m_dm, QStringLiteral("2024-03-09"), QStringLiteral("S"), QStringLiteral("V75"), maxlopp, r);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        CredentialStore::setInstance(&m_store);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("commentrules"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }

    // The walk of a rule on one variable: the day's best is kept whatever
    // happens; the first free race down the order gets the comment.
    void standardWalk_data()
    {
        QTest::addColumn<int>("maxlopp");
        QTest::addColumn<QStringList>("vantat");
        QTest::addColumn<int>("kommenterade");
        // Rule 7 (v27, highest first) takes race 11; rule 9 (v9) finds its best
        // there too, keeps it as 0 and comments race 12 with its next start.
        QTest::newRow("två lopp fria") << 3 << QStringList{"11/1/7/1/90", "11/2/9/0/50", "12/1/9/2/40"} << 2;
        QTest::newRow("en kommentar") << 1 << QStringList{"11/1/7/1/90", "11/2/9/0/50"} << 1;
        QTest::newRow("maxlopp 0") << 0 << QStringList{"11/1/7/0/90", "11/2/9/0/50"} << 0;
    }
    void standardWalk()
    {
        QFETCH(int, maxlopp);
        QFETCH(QStringList, vantat);
        QFETCH(int, kommenterade);
        dag();
        regler({7, 9});
        start(2, 11, 1, 2, {{"v27", 90}, {"v9", 10}});
        start(3, 11, 2, 3, {{"v27", 80}, {"v9", 50}});
        start(4, 12, 1, 4, {{"v27", 70}, {"v9", 40}});
        start(5, 12, 2, 5, {{"v9", 30}}); // no v27: never examined by rule 7
        const KommentarDag d = kor(maxlopp);
        QCOMPARE(traffar(), vantat);
        QCOMPARE(d.kommenterade, kommenterade);
        QCOMPARE(d.traffar, int(vantat.size()));
    }

    // Rules with a gate, a value of their own, or an order of their own.
    void singleRules_data()
    {
        QTest::addColumn<QList<int>>("regel");
        QTest::addColumn<QList<QVariantMap>>("starter"); // per start: tvlid, spar, horseid, and columns
        QTest::addColumn<int>("maxlopp");
        QTest::addColumn<QStringList>("vantat");
        const auto s = [](int tvlid, int spar, int horse, QVariantMap v) {
            v.insert(QStringLiteral("#tvlid"), tvlid);
            v.insert(QStringLiteral("#spar"), spar);
            v.insert(QStringLiteral("#horse"), horse);
            return v;
        };
        QTest::newRow("regel 1, högsta v40 0") << QList<int>{1} << QList<QVariantMap>{s(11, 1, 1, {{"v40", 0}}), s(12, 1, 2, {{"v40", -3}})} << 3
                                               << QStringList{};
        QTest::newRow("regel 1") << QList<int>{1} << QList<QVariantMap>{s(11, 1, 1, {{"v40", 12}}), s(12, 1, 2, {{"v40", 31}})} << 3
                                 << QStringList{"12/1/1/1/31"};
        QTest::newRow("regel 19 visar v22") << QList<int>{19} << QList<QVariantMap>{s(11, 1, 1, {{"v22", 52}}), s(12, 3, 2, {{"v22", 45}})} << 3
                                            << QStringList{"12/3/19/1/45"};
        // Rule 1 comments race 11; rule 6 looks no further than six starts, all in race 11.
        QTest::newRow("regel 6 högst sex granskade")
            << QList<int>{1, 6}
            << QList<QVariantMap>{s(11, 1, 1, {{"v21", 1}, {"v40", 50}}), s(11, 2, 2, {{"v21", 2}}), s(11, 3, 3, {{"v21", 3}}),
                                  s(11, 4, 4, {{"v21", 4}}), s(11, 5, 5, {{"v21", 5}}), s(11, 6, 6, {{"v21", 6}}),
                                  s(12, 1, 1, {{"v21", 7}})}
            << 3 << QStringList{"11/1/1/1/50", "11/1/6/0/1"};
        QTest::newRow("regel 3 nämner loppets etta")
            << QList<int>{3}
            << QList<QVariantMap>{s(11, 1, 1, {{"rank", 1}, {"pvalue", 40.0}}), s(11, 4, 2, {{"rank", 2}, {"pvalue", 30.6}}),
                                  s(12, 2, 3, {{"rank", 2}, {"pvalue", 99.0}}), s(13, 5, 4, {{"rank", 1}, {"pvalue", 20.0}}),
                                  s(13, 6, 5, {{"rank", 2}, {"pvalue", 10.2}})}
            << 3 << QStringList{"11/1/3/1/31"};
        QTest::newRow("regel 20 oddsfall") << QList<int>{20}
                                           << QList<QVariantMap>{s(11, 1, 1, {{"odds1", 100}, {"v25", 60}}),
                                                                 s(12, 2, 2, {{"odds1", 200}, {"v25", 50}}),
                                                                 s(13, 3, 3, {{"odds1", 8}, {"v25", 2}})}
                                           << 3 << QStringList{"12/2/20/1/75"};
        QTest::newRow("regel 2, lucka i maskintid")
            << QList<int>{2}
            << QList<QVariantMap>{s(11, 1, 1, {{"v21", 100}}), s(11, 2, 2, {{"v21", 130}}), s(12, 3, 3, {{"v21", 90}}),
                                  s(12, 4, 4, {{"v21", 150}}), s(13, 5, 5, {{"v21", 10}})}
            << 3 << QStringList{"12/3/2/1/90"};
        QTest::newRow("regel 2, vinnaren på spår 16") << QList<int>{2}
                                                      << QList<QVariantMap>{s(11, 1, 1, {{"v21", 100}}), s(11, 2, 2, {{"v21", 130}}),
                                                                            s(12, 16, 3, {{"v21", 90}}), s(12, 4, 4, {{"v21", 150}})}
                                                      << 3 << QStringList{};
        QTest::newRow("regel 2, maxlopp 0") << QList<int>{2} << QList<QVariantMap>{s(11, 1, 1, {{"v21", 100}}), s(11, 2, 2, {{"v21", 130}})} << 0
                                            << QStringList{"11/1/2/0/100"};
        QTest::newRow("regel 18 räknar inte mot maxlopp")
            << QList<int>{18}
            << QList<QVariantMap>{s(11, 1, 1, {{"v10", 300}}), s(11, 2, 2, {{"v10", 200}}), s(12, 3, 3, {{"v10", 500}}),
                                  s(12, 4, 4, {{"v10", 100}}), s(13, 5, 5, {{"v10", 900}})}
            << 0 << QStringList{"12/3/18/1/400"};
    }
    void singleRules()
    {
        QFETCH(QList<int>, regel);
        QFETCH(QList<QVariantMap>, starter);
        QFETCH(int, maxlopp);
        QFETCH(QStringList, vantat);
        dag();
        regler(regel);
        m_dm->beroende = 1;
        int id = 0;
        for (QVariantMap v : starter) {
            const int tvlid = v.take(QStringLiteral("#tvlid")).toInt();
            const int spar = v.take(QStringLiteral("#spar")).toInt();
            const int horse = v.take(QStringLiteral("#horse")).toInt();
            start(++id, tvlid, spar, horse, v);
        }
        kor(maxlopp);
        QCOMPARE(traffar(), vantat);
    }

    // Rule 5's value is the horse's straight wins before the day; a day-best
    // horse without any stores nothing, yet its race is counted.
    void straightWinsCountTheRace()
    {
        dag();
        regler({5, 7});
        exec("INSERT INTO lopp (id, horseid, datum, placering) VALUES (1, 2, '2024-02-01', '1'), (2, 2, '2024-01-01', '1'), "
             "(3, 2, '2023-12-01', '3'), (4, 1, '2024-02-01', '2')");
        start(1, 11, 1, 1, {{"v29", 9}, {"v27", 5}});
        start(2, 12, 1, 2, {{"v29", 4}, {"v27", 4}});
        kor(1);
        QCOMPARE(traffar(), QStringList{"11/1/7/0/5"});
        dag();
        regler({5});
        exec("INSERT INTO lopp (id, horseid, datum, placering) VALUES (1, 1, '2024-02-01', '1'), (2, 1, '2024-01-01', '1'), "
             "(3, 1, '2023-12-01', '3'), (4, 1, '2024-03-09', '1')");
        start(1, 11, 1, 1, {{"v29", 9}});
        kor(3);
        QCOMPARE(traffar(), QStringList{"11/1/5/1/2"});
    }

    // The races said to have got a comment are those with a comment stored:
    // rule 18's comment counts although it is not held to maxlopp, and a race
    // rule 5 counted against maxlopp without storing anything does not.
    void commentedRacesAreThoseWithAComment_data()
    {
        QTest::addColumn<QList<int>>("regel");
        QTest::addColumn<int>("kommenterade");
        QTest::addColumn<QStringList>("vantat");
        QTest::newRow("regel 18 ger en kommentar") << QList<int>{7, 18} << 2
                                                   << QStringList{"11/1/7/1/90", "12/3/18/1/400"};
        QTest::newRow("regel 5 utan raka segrar") << QList<int>{5, 7} << 1 << QStringList{"11/1/7/1/90"};
    }
    void commentedRacesAreThoseWithAComment()
    {
        QFETCH(QList<int>, regel);
        QFETCH(int, kommenterade);
        QFETCH(QStringList, vantat);
        dag();
        regler(regel);
        start(1, 11, 1, 1, {{"v27", 90}, {"v10", 300}});
        start(2, 11, 2, 2, {{"v27", 80}, {"v10", 250}});
        start(3, 12, 3, 3, {{"v10", 500}});
        start(4, 12, 4, 4, {{"v10", 100}});
        // The day's best by v29 has no straight wins before the day.
        start(5, 13, 5, 5, {{"v29", 9}});
        const KommentarDag d = kor(3);
        QCOMPARE(traffar(), vantat);
        QCOMPARE(d.kommenterade, kommenterade);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT tvlid) FROM kommstat WHERE typ >= 1")).toInt(),
                 kommenterade);
        // The period run adds up the same count for the status bar.
        ListRandom slump;
        NullProgress p;
        int visat = -1;
        const Kommentarperiod r = kommentarperiod(*m_dm, QStringLiteral("2024-03-09"), QStringLiteral("2024-03-09"), p,
                                                  slump, false, [&visat](int n) { visat = n; });
        QCOMPARE(r.kommenterade, kommenterade);
        QCOMPARE(visat, kommenterade);
    }

    // A day without starts keeps none of its earlier hits; other days keep theirs.
    void dayWithoutStartsClearsItsHits()
    {
        dag();
        regler({7});
        exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES (1, 12, 1, 7, 1, 3), (2, 21, 1, 7, 1, 4)");
        const KommentarDag d = kor(3);
        QCOMPARE(d.traffar, 0);
        QCOMPARE(traffar(), QStringList{"21/1/7/1/4"});
    }

    // Once the table has grown, the rules run in order of how they paid, and
    // only those the table holds; two draws swap two places of the order.
    void ruleOrder_data()
    {
        QTest::addColumn<int>("lastid");
        QTest::addColumn<QList<int>>("slump");
        QTest::addColumn<QStringList>("vantat");
        // By number: rule 7 before 9.
        QTest::newRow("ung tabell") << 0 << QList<int>{} << QStringList{"11/1/7/1/90", "11/2/9/0/50", "12/1/9/2/40"};
        // Places 6 and 8 (rules 7 and 9) swapped: rule 9 first.
        QTest::newRow("ung tabell, byte") << 0 << QList<int>{6, 8, 3, 3}
                                          << QStringList{"11/2/9/1/50", "11/1/7/0/90", "12/1/7/2/70"};
        // Rule 9 paid best: it goes first; the empty places are passed over.
        QTest::newRow("vuxen tabell") << 500 << QList<int>{} << QStringList{"11/2/9/1/50", "11/1/7/0/90", "12/1/7/2/70"};
    }
    void ruleOrder()
    {
        QFETCH(int, lastid);
        QFETCH(QList<int>, slump);
        QFETCH(QStringList, vantat);
        dag();
        regler({7, 9}, {10, 40});
        if (lastid > 0)
            exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES (?, 21, 1, 7, 1, 4)", {lastid});
        start(2, 11, 1, 2, {{"v27", 90}, {"v9", 10}});
        start(3, 11, 2, 3, {{"v27", 80}, {"v9", 50}});
        start(4, 12, 1, 4, {{"v27", 70}, {"v9", 40}});
        kor(3, slump);
        QStringList dagens = traffar();
        if (lastid > 0)
            dagens.removeFirst(); // the other day's row
        QCOMPARE(dagens, vantat);
        if (lastid > 0)
            QCOMPARE(db().scalar(QStringLiteral("SELECT MIN(id) FROM kommstat WHERE tvlid <> 21")).toInt(), lastid + 1);
    }

    // The period run: every race day once, a rerun with the same draws gives the same table.
    void periodRunIsRepeatable()
    {
        dag();
        regler({1, 2, 7, 9, 18});
        start(1, 11, 1, 1, {{"v27", 90}, {"v9", 10}, {"v40", 20}, {"v21", 100}, {"v10", 500}});
        start(2, 11, 2, 2, {{"v27", 80}, {"v9", 50}, {"v40", 30}, {"v21", 140}, {"v10", 100}});
        start(3, 12, 1, 3, {{"v27", 70}, {"v9", 40}, {"v40", 10}, {"v21", 120}, {"v10", 300}});
        start(4, 12, 2, 4, {{"v27", 60}, {"v9", 20}, {"v40", 15}, {"v21", 125}, {"v10", 250}});
        start(5, 21, 1, 5, {{"v27", 10}, {"v9", 5}, {"v40", 5}});
        QStringList forsta;
        for (int varv = 0; varv < 2; ++varv) {
            SeededRandom slump(7);
            NullProgress p;
            const Kommentarperiod r = kommentarperiod(*m_dm, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), p, slump);
            QCOMPARE(r.dagar, 2);
            QVERIFY(r.fel.isEmpty());
            QCOMPARE(r.antalKommentarer, int(traffar().size()));
            if (varv == 0)
                forsta = traffar();
            else
                QCOMPARE(traffar(), forsta);
        }
        QVERIFY(forsta.size() >= 5);
    }
};

QTEST_GUILESS_MAIN(TestCommentRules)
#include "tst_commentrules.moc"
