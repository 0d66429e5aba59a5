#include "DbError.h"
#include "SystemFixture.h"
#include "TSpel.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tranksum.h"
#include "TspelF.h"
#include "Tutd.h"

#include <QtTest>

#include <memory>
#include <stdexcept>

using Lista = QList<int>;

// The shared coupon and payout objects: their loaders and look-ups.
class TestSystemObjects : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SystemFixture> m_f;
    const Db &db() const { return m_t->db(); }

    // Four V4 legs of three starts and a race that is no leg; pvalue 10 x post
    // + leg but post 3 of leg 2 first; tidsrank the other way round.
    void dag()
    {
        m_f->dag(10, "V4", 501, 3);
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v5) VALUES (505, '2026-12-12', 'S', 9, 0)");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, tidsrank) VALUES (50501, 505, 999, 1, 0.5, 0.5)");
        db().exec("UPDATE prog SET pvalue = spar * 10 + tvlid - 500, tidsrank = 100 - (spar * 10 + tvlid - 500), "
                  "v25 = 123, v40 = 45, v21 = 177, v65 = 88, v39 = spar, atgkod = 'K1', plac = '1', bort = 'X' "
                  "WHERE tvlid < 505");
        db().exec("UPDATE prog SET pvalue = 1 WHERE tvlid = 502 AND spar = 3");
        db().exec("INSERT INTO horse (id, namn) SELECT DISTINCT horseid, CONCAT('Häst ', horseid) FROM prog");
        db().exec("UPDATE horse SET namn = 'Ett mycket långt hästnamn' WHERE id = 101");
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("systemobjects"));
            m_dm = m_t->attachDataModule();
            m_f = std::make_unique<SystemFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        QVERIFY(m_t);
        m_f->tom();
        m_dm->beroende = 1;
    }

    void fetchspelF_data();
    void fetchspelF();
    void fetchspelFTidsmodell();
    void fetchspelFStopp();
    void uppslag();
    void radberak_data();
    void radberak();
    void getkupong();
    void fetchtutds_data();
    void fetchtutds();
    void fetchSpelTak();
    void fetchSpelUtanTak();
    void fetchSpelGS75();
};

void TestSystemObjects::fetchspelF_data()
{
    QTest::addColumn<int>("ranktyp");
    QTest::addColumn<QStringList>("ordning"); // leg:post
    QTest::newRow("pvalue") << 0
                            << QStringList{"0:1", "2:3", "1:1", "2:1", "3:1", "4:1", "1:2", "2:2", "3:2", "4:2", "1:3",
                                           "3:3", "4:3"};
    QTest::newRow("tidsrank") << 1
                              << QStringList{"0:1", "4:3", "3:3", "2:3", "1:3", "4:2", "3:2", "2:2", "1:2", "4:1", "3:1",
                                             "2:1", "1:1"};
}

// Starters of the legs' race ids in ranking order; a race in the range that is
// no leg comes with leg 0.
void TestSystemObjects::fetchspelF()
{
    QFETCH(int, ranktyp);
    QFETCH(QStringList, ordning);
    dag();
    TspelFs l;
    QCOMPARE(l.fetchspelF(*m_dm, "2026-12-12", "S", "V4", 501, 505, ranktyp), false);
    QStringList o;
    for (int i = 0; i < l.Count(); ++i)
        o << QStringLiteral("%1:%2").arg(l.GetObject(i)->avd).arg(l.GetObject(i)->spar.text());
    QCOMPARE(o, ordning);
    const TspelF *s = l.getspelf(1, 1);
    QVERIFY(s);
    QCOMPARE(s->horse.text(), QString("Ett mycket långt häs")); // cut at 20
    QCOMPARE(s->horse.text().size(), 20);
    QCOMPARE(s->odds.text(), QString("123"));
    QCOMPARE(s->streck.text(), QString("45"));
    QCOMPARE(s->mtid.text(), QString("177"));
    QCOMPARE(s->unibet.text(), QString("88"));
    QCOMPARE(s->streckrank, 1);
    QCOMPARE(s->pvalue, 11.0);
    QCOMPARE(s->rank, 1);
    QCOMPARE(s->atgkod.text(), QString("K1"));
    QCOMPARE(s->plac.text(), QString("1"));
    QCOMPARE(s->bort.text(), QString("X"));
    QCOMPARE(s->horseid, 101);
    QCOMPARE(s->progid, 50101);

    // Without an order the starters come as the database gives them: all of them.
    TspelFs n;
    n.fetchspelF(*m_dm, "2026-12-12", "S", "V4", 501, 505, 2);
    QCOMPARE(n.Count(), 13);
}

// Under the time model the ranking value and rank are tidsrank and ranktid.
void TestSystemObjects::fetchspelFTidsmodell()
{
    dag();
    m_dm->beroende = 2;
    TspelFs l;
    l.fetchspelF(*m_dm, "2026-12-12", "S", "V4", 501, 503, 1);
    QCOMPARE(l.getpvalue(1, 1), 100.0 - 11);
    QCOMPARE(l.getrank(1, 1), 3);
}

// From the bet-stop ranking: rank numbered per leg in the chosen order; no
// saved ranking, no starters.
void TestSystemObjects::fetchspelFStopp()
{
    dag();
    TspelFs tom;
    tom.fetchspelFStopp(*m_dm, "2026-12-12", "S", "V4", 501, 505, 0);
    QCOMPARE(tom.Count(), 0);
    db().exec("INSERT INTO stoppspel (tvlid, spar, pvalue, tidsrank, horseid) SELECT tvlid, spar, pvalue, tidsrank, horseid FROM prog");
    TspelFs l;
    l.fetchspelFStopp(*m_dm, "2026-12-12", "S", "V4", 501, 505, 0);
    QCOMPARE(l.Count(), 13);
    QCOMPARE(l.getrank(2, 3), 1);
    QCOMPARE(l.getrank(2, 1), 2);
    QCOMPARE(l.getrank(2, 2), 3);
    QCOMPARE(l.getrank(1, 1), 1);
    QCOMPARE(l.getrank(0, 1), 0); // no leg: no place among the legs
    QCOMPARE(l.getspelf(1, 1)->odds.text(), QString());
    TspelFs t;
    t.fetchspelFStopp(*m_dm, "2026-12-12", "S", "V4", 501, 505, 1);
    QCOMPARE(t.getrank(2, 3), 1);
    QCOMPARE(t.getrank(2, 1), 3);
}

// Look-ups by leg and start number: the first match; nothing found gives 0,
// the empty text or null; a start number that is no number is an error.
void TestSystemObjects::uppslag()
{
    TspelFs l;
    auto lagg = [&](int avd, const QString &spar, double pv, const QString &namn) {
        auto s = std::make_unique<TspelF>();
        s->avd = avd;
        s->spar = spar;
        s->pvalue = pv;
        s->horse = namn;
        s->streckrank = 4;
        l.Add(std::move(s));
    };
    lagg(1, " 7", 1.5, "Först");
    lagg(1, "7", 2.5, "Sedan");
    lagg(2, "x", 0, "Fel");
    QCOMPARE(l.getpvalue(1, 7), 1.5);
    QCOMPARE(l.getnamn(1, 7), QString("Först"));
    QCOMPARE(l.getstreckrank(1, 7), 4);
    QCOMPARE(l.getpvalue(1, 8), 0.0);
    QCOMPARE(l.getnamn(3, 7), QString());
    QVERIFY(!l.getspelf(1, 9));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, l.getspelf(2, 1));
    QCOMPARE(l.IndexOf(l.GetObject(1)), 1);
    QCOMPARE(l.Remove(l.GetObject(0)), 0);
    QCOMPARE(l.getnamn(1, 7), QString("Sedan"));
}

void TestSystemObjects::radberak_data()
{
    QTest::addColumn<QList<Lista>>("ben");
    QTest::addColumn<Lista>("gard");
    QTest::addColumn<int>("rader");
    QTest::newRow("three legs") << QList<Lista>{{1, 2}, {3}, {4, 5, 6}} << Lista{2, 1, 3, 0, 0, 0, 0, 0} << 6;
    QTest::newRow("first entry 0 leaves the leg out") << QList<Lista>{{0, 2}, {3, 4}} << Lista{0, 2, 0, 0, 0, 0, 0, 0} << 2;
    QTest::newRow("16 entries count as 15")
        << QList<Lista>{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}} << Lista{15, 0, 0, 0, 0, 0, 0, 0} << 15;
    QTest::newRow("all empty") << QList<Lista>{} << Lista{0, 0, 0, 0, 0, 0, 0, 0} << 1;
    QTest::newRow("eight legs") << QList<Lista>{{1}, {1, 2}, {1}, {1, 2}, {1}, {1, 2}, {1}, {1, 2, 3}}
                                << Lista{1, 2, 1, 2, 1, 2, 1, 3} << 24;
}

void TestSystemObjects::radberak()
{
    QFETCH(QList<Lista>, ben);
    QFETCH(Lista, gard);
    QFETCH(int, rader);
    Tranksum r;
    r.gard[3] = 9;
    for (int leg = 1; leg <= ben.size(); ++leg)
        for (int p = 1; p <= ben[leg - 1].size(); ++p)
            r.avd(leg)[p] = ben[leg - 1][p - 1];
    r.radberak();
    QCOMPARE(Lista(r.gard + 1, r.gard + 9), gard);
    QCOMPARE(r.rader, rader);
}

// Coupons lie in number order from 1; the search starts just before the number.
void TestSystemObjects::getkupong()
{
    Tranksums l;
    for (int k : {1, 2, 3, 5, 6}) {
        auto r = std::make_unique<Tranksum>();
        r->kup = k;
        r->raderad = k == 3 ? 1 : 0;
        l.Add(std::move(r));
    }
    QCOMPARE(l.getkupong(1), l.GetObject(0));
    QCOMPARE(l.getkupong(5), l.GetObject(3));
    QCOMPARE(l.getkupong(6), l.GetObject(4));
    QVERIFY(!l.getkupong(4));
    QVERIFY(!l.getkupong(9));
    QCOMPARE(l.getradantal(), 5);
    QCOMPARE(l.getkupongantal(), 4);
}

void TestSystemObjects::fetchtutds_data()
{
    QTest::addColumn<int>("loppant");
    QTest::addColumn<Lista>("ranksummor");
    QTest::newRow("no legs") << 0 << Lista{0, 0};
    QTest::newRow("three legs") << 3 << Lista{6, 60};
    QTest::newRow("eight legs") << 8 << Lista{36, 360};
    QTest::newRow("more than eight") << 12 << Lista{36, 360};
}

// Payout rows of a date range, both ends included, with the winners' bet-share
// rank sum over the first legs.
void TestSystemObjects::fetchtutds()
{
    QFETCH(int, loppant);
    QFETCH(Lista, ranksummor);
    const QString ins = QStringLiteral(
        "INSERT INTO utd (id, datum, bana, typ, ratt8, ratt7, ratt6, ratt5, ratt4, vinnare1, vinnare8, "
        "streck1, streck2, streck3, streck4, streck5, streck6, streck7, streck8) VALUES (?, ?, 'S', 'V75', 8, 7, 6, 5, 4, 3, 9, "
        "?, ?, ?, ?, ?, ?, ?, ?)");
    db().exec(ins, {1, "2026-12-01", 1, 2, 3, 4, 5, 6, 7, 8});
    db().exec(ins, {2, "2026-12-10 00:00:00", 10, 20, 30, 40, 50, 60, 70, 80});
    db().exec(ins, {3, "2026-12-11", 1, 1, 1, 1, 1, 1, 1, 1});
    db().exec(ins, {4, "2026-11-30", 1, 1, 1, 1, 1, 1, 1, 1});
    Tutds l;
    l.fetchtutds(*m_dm, "2026-12-01", "2026-12-10", loppant);
    QCOMPARE(l.Count(), 2);
    QCOMPARE((Lista{l.GetObject(0)->ranksumma, l.GetObject(1)->ranksumma}), ranksummor);
    const Tutd *u = l.getutd(2);
    QVERIFY(u);
    QCOMPARE(u->datum.date(), QDate(2026, 12, 10));
    QCOMPARE(u->typ.text(), QString("V75"));
    QCOMPARE((Lista{u->ratt8, u->ratt7, u->ratt6, u->ratt5, u->ratt4}), (Lista{8, 7, 6, 5, 4}));
    QCOMPARE(u->vinnare[1], 3);
    QCOMPARE(u->vinnare[8], 9);
    QVERIFY(!l.getutd(3));
}

// A V75 system capped at 100 kr: starts join their legs in ranking order while
// the price before them is below the cap; the rest fill the reserve slots.
void TestSystemObjects::fetchSpelTak()
{
    m_f->dag(10, "V75", 601, 6);
    // One order over all legs: post 1 of legs 1..7, then post 2, ...
    db().exec("UPDATE prog SET pvalue = spar * 10 + (tvlid - 600)");
    TSpels l;
    l.fetchSpel(*m_dm, "2026-12-12", "S", "V75", 100);
    QCOMPARE(l.Count(), 7);
    QStringList info;
    Lista r1, r2;
    for (int i = 0; i < l.Count(); ++i) {
        QCOMPARE(int(l.GetObject(i)->avd), i + 1);
        info << l.GetObject(i)->info.text();
        r1 << l.GetObject(i)->r1;
        r2 << l.GetObject(i)->r2;
        QCOMPARE(l.GetObject(i)->pris, 144.0);
    }
    QCOMPARE(info, (QStringList{"1, 2, 3", "1, 2, 3", "1, 2", "1, 2", "1, 2", "1, 2", "1, 2"}));
    QCOMPARE(r1, (Lista{4, 4, 3, 3, 3, 3, 3}));
    QCOMPARE(r2, (Lista{5, 5, 4, 4, 4, 4, 4}));
}

// A cap of 0: the price of a system with an empty leg already reaches it, so
// no leg is ever made.
void TestSystemObjects::fetchSpelUtanTak()
{
    m_f->dag(10, "V75", 601, 6);
    TSpels l;
    l.fetchSpel(*m_dm, "2026-12-12", "S", "V75", 0);
    QCOMPARE(l.Count(), 0);
    TSpels annan;
    annan.fetchSpel(*m_dm, "2026-12-12", "S", "DD", 100);
    QCOMPARE(annan.Count(), 0);
}

// GS75 is a 7-leg game on the V75 legs at 1 kr a row.
void TestSystemObjects::fetchSpelGS75()
{
    m_f->dag(10, "GS75", 601, 6);
    db().exec("UPDATE prog SET pvalue = spar * 10 + (tvlid - 600)");
    TSpels l;
    l.fetchSpel(*m_dm, "2026-12-12", "S", "GS75", 100);
    QCOMPARE(l.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(l.GetObject(i)->info.text(), QString("1, 2"));
        QCOMPARE(l.GetObject(i)->r1, qint16(3));
        QCOMPARE(l.GetObject(i)->r2, qint16(4));
        QCOMPARE(l.GetObject(i)->pris, 128.0);
    }
}

QTEST_GUILESS_MAIN(TestSystemObjects)
#include "tst_systemobjects.moc"
