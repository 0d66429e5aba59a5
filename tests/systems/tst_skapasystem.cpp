#include "DbError.h"
#include "PlayedSystems.h"
#include "SystemFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmsystem2.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using Lista = QList<int>;

namespace {

Lista hastar(const Tbong &b, int leg)
{
    Lista l;
    for (int j = 1; j <= b.antal(leg); ++j)
        l << b.horseno[leg][j];
    return l;
}

// The coupons as text lines: what the golden file holds and the parse-back reads.
QString kupongtext(const Tbongs &bongs, int legs)
{
    QString t;
    for (int i = 0; i < bongs.Count(); ++i) {
        const Tbong &b = *bongs.GetObject(i);
        t += QStringLiteral("kup %1 pris %2 vinst %3 rader %4/%5/%6/%7/%8\n")
                 .arg(b.kupnr)
                 .arg(b.pris)
                 .arg(b.vinst)
                 .arg(b.ant8)
                 .arg(b.ant7)
                 .arg(b.ant6)
                 .arg(b.ant5)
                 .arg(b.ant4);
        for (int leg = 1; leg <= legs; ++leg) {
            QStringList n;
            for (int s : hastar(b, leg))
                n << QString::number(s);
            t += QStringLiteral("  avd %1: %2 reserv %3 %4\n")
                     .arg(leg)
                     .arg(n.join(QLatin1Char(',')))
                     .arg(b.reserv[leg][1])
                     .arg(b.reserv[leg][2]);
        }
    }
    return t;
}

} // namespace

// Coupons of a saved frame read from the database, and the played system stored.
class TestSkapasystem : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SystemFixture> m_f;

    const Db &db() const { return m_t->db(); }

    // The V75 day of the leg-kind example: legs of 1, 1, 2, 3, 3, 4, 5 horses
    // (frame order not the post order), template 7 with 4 guarded legs, 1 asymmetric.
    void v75Ram()
    {
        m_f->dag(10, "V75", 201);
        m_f->ram(5, 10, 7, {{3}, {1}, {2, 5}, {4, 1, 6}, {1, 2, 3}, {7, 3, 1, 2}, {5, 4, 3, 2, 1}});
        m_f->mall(7, 4, 1, {1, 2}, {{"A", "A", "A", "A"}, {"AB", "B", "A", "B"}, {"B", "AB", "AB", "AB"}, {"", "A", "A", "A"}});
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void kupongerAvRamOchMall();
    void prissattningRaderarInteSpelatSystem();
    void lagraErsatterTidigareSystem();
    void beloppOver32BitarLagras();
    void misslyckadLagringLamnarTidigareSystem();
    void savebongAlltEllerInget();
    void strukenBlirInteReserv();
    void reserverEfterTidsmodellen();
    void speltyper_data();
    void speltyper();
    void utanSpeltypOchUtanMall();
    void ramensInstallningar();
    void prissattmallarSomSkapasystem();
};

void TestSkapasystem::initTestCase()
{
    try {
        m_t = std::make_unique<TestDb>(QStringLiteral("skapasystem"));
        m_dm = m_t->attachDataModule();
    } catch (const DbError &e) {
        QFAIL(qPrintable(TestDb::setupFailure(e)));
    }
    m_f = std::make_unique<SystemFixture>(db());
}

void TestSkapasystem::cleanupTestCase()
{
    m_f.reset();
    m_dm.reset();
    m_t.reset();
}

void TestSkapasystem::init()
{
    QVERIFY(m_t);
    m_f->tom();
    m_dm->beroende = 1;
}

// The worked V75 frame against the golden coupon list: legs 1-3 in full, leg 4
// asymmetric on column 4, legs 5-7 on columns 1-3; reserves the best-ranked
// starts not on the coupon; ids from the tables' highest; 5 legs hit.
void TestSkapasystem::kupongerAvRamOchMall()
{
    v75Ram();
    // Winners: legs 1-5 on every coupon but the last legs vary.
    m_f->resultat(10, {3, 1, 2, 4, 1, 7, 9}, {0, 150, 2000, 90000, 0});
    db().exec("INSERT INTO bong (id, bonghuvid) VALUES (30, 99)");
    db().exec("INSERT INTO bonglopp (id, bongid, lopp) VALUES (500, 30, 1)");
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    const auto bongs = s.skapasystem(5, false, sum);
    QVERIFY(bongs);
    QCOMPARE(bongs->Count(), 3); // the fourth pattern names no group of its column 1
    QCOMPARE(bongs->GetObject(0)->id, 31);
    QCOMPARE(bongs->GetObject(0)->horseno[1][0], 501);
    QCOMPARE(bongs->GetObject(1)->id, 32);
    QCOMPARE(bongs->GetObject(1)->horseno[1][0], 508);

    const QString text = kupongtext(*bongs, 7) +
                         QStringLiteral("totalt pris %1 vinst %2 rader %3/%4/%5/%6/%7 avgift %8\n")
                             .arg(sum.pris)
                             .arg(sum.vinst)
                             .arg(sum.tot8)
                             .arg(sum.tot7)
                             .arg(sum.tot6)
                             .arg(sum.tot5)
                             .arg(sum.tot4)
                             .arg(sum.totavg);
    if (qEnvironmentVariableIsSet("PEL_WRITE_GOLDEN")) {
        QFile ut(qEnvironmentVariable("PEL_WRITE_GOLDEN"));
        QVERIFY(ut.open(QIODevice::WriteOnly));
        ut.write(text.toUtf8());
    }
    QFile golden(QFINDTESTDATA("data/kuponger_v75.txt"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(text, QString::fromUtf8(golden.readAll()));

    // The pricing path gives the same totals and no coupons.
    Systemsummor pris;
    QVERIFY(!s.skapasystem(5, true, pris));
    QCOMPARE(pris, sum);
}

// Pricing a frame (the system choice prices every template) must leave the
// frame's stored played system alone.
void TestSkapasystem::prissattningRaderarInteSpelatSystem()
{
    v75Ram();
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    auto bongs = s.skapasystem(5, false, sum);
    s.storePlayedSystem(5, *bongs, sum, 1);
    const int bong = m_f->antal("bong");
    const int lopp = m_f->antal("bonglopp");
    QVERIFY(bong > 0);
    Systemsummor pris;
    s.skapasystem(5, true, pris);
    s.skapasystem(5, false, pris);
    QCOMPARE(m_f->antal("bonghuv"), 1);
    QCOMPARE(m_f->antal("bong"), bong);
    QCOMPARE(m_f->antal("bonglopp"), lopp);
}

// Storing replaces the frame's former system; what is stored reads back as
// the coupons that were built.
void TestSkapasystem::lagraErsatterTidigareSystem()
{
    v75Ram();
    m_f->resultat(10, {3, 1, 2, 4, 1, 7, 9}, {0, 150, 2000, 90000, 0});
    // Another frame's system stays.
    db().exec("INSERT INTO bonghuv (ramid, pris) VALUES (6, 10)");
    db().exec("INSERT INTO bong (id, bonghuvid) VALUES (1, 6)");
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    auto bongs = s.skapasystem(5, false, sum);
    s.storePlayedSystem(5, *bongs, sum, 1);
    s.storePlayedSystem(5, *bongs, sum, 0);
    QCOMPARE(m_f->antal("bonghuv"), 2);
    QSqlQuery h = db().exec("SELECT pris, vinst, ant7, ant6, ant5, ant4, inlavg, statistik FROM bonghuv WHERE ramid = 5");
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toLongLong(), sum.pris);
    QCOMPARE(h.value(1).toLongLong(), sum.vinst);
    QCOMPARE(h.value(4).toLongLong(), sum.tot5);
    QCOMPARE(h.value(6).toDouble(), double(sum.totavg));
    QCOMPARE(h.value(7).toInt(), 0);

    // Parse-back: the stored coupons rebuilt from bong and bonglopp.
    Tbongs tillbaka;
    QSqlQuery b = db().exec("SELECT id, kupnr, pris, vinst, ant8, ant7, ant6, ant5, ant4 FROM bong WHERE bonghuvid = 5 ORDER BY id");
    while (b.next()) {
        auto t = std::make_unique<Tbong>();
        t->id = b.value(0).toInt();
        t->kupnr = b.value(1).toInt();
        t->pris = b.value(2).toLongLong();
        t->vinst = b.value(3).toLongLong();
        t->ant8 = b.value(4).toInt();
        t->ant7 = b.value(5).toInt();
        t->ant6 = b.value(6).toInt();
        t->ant5 = b.value(7).toInt();
        t->ant4 = b.value(8).toInt();
        QSqlQuery l = db().exec("SELECT * FROM bonglopp WHERE bongid = ? ORDER BY lopp", {t->id});
        while (l.next()) {
            const int leg = l.value("lopp").toInt();
            for (int j = 1; j <= 20; ++j)
                t->horseno[leg][j] = l.value(QStringLiteral("n%1").arg(j)).toInt();
            t->reserv[leg][1] = qint16(l.value("r1").toInt());
            t->reserv[leg][2] = qint16(l.value("r2").toInt());
        }
        tillbaka.Add(std::move(t));
    }
    QCOMPARE(kupongtext(tillbaka, 7), kupongtext(*bongs, 7));
    QCOMPARE(tillbaka.GetObject(0)->id, 2); // keys read just before the inserts
}

// A V86 frame of fifteen horses a leg played four times over on a jackpot
// day: each coupon costs 640,722,656 kr and wins more than 2,147,483,647 kr,
// and so does the system. Stored and read back whole.
void TestSkapasystem::beloppOver32BitarLagras()
{
    m_f->dag(20, "V86", 301, 15);
    QList<QList<int>> ben;
    for (int leg = 1; leg <= 8; ++leg)
        ben << Lista{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    m_f->ram(8, 20, 9, ben);
    m_f->mall(9, 0, 0, {}, {{}, {}, {}, {}});
    m_f->resultat(20, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 10000000, 2000000000});
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    auto bongs = s.skapasystem(8, false, sum);
    QVERIFY(bongs);
    QCOMPARE(bongs->Count(), 4);
    // 15^8 rows at 0.25 kr; one row with 8 right, 8 x 14 with 7 right.
    const qint64 kupongpris = 640722656;
    const qint64 kupongvinst = Q_INT64_C(2000000000) + 112 * Q_INT64_C(10000000);
    QCOMPARE(bongs->GetObject(0)->pris, kupongpris);
    QCOMPARE(bongs->GetObject(0)->vinst, kupongvinst);
    QCOMPARE(sum.pris, 4 * kupongpris);
    QCOMPARE(sum.vinst, 4 * kupongvinst);

    s.storePlayedSystem(8, *bongs, sum, 1);
    PlayedSystems::Huvud h;
    QVERIFY(PlayedSystems::lasHuvud(*m_dm, 8, h));
    // The sum of the coupons as stored: 4 x 640722656, not 4 x 15^8 rows at
    // 0.25 kr (2562890625) rounded once.
    QCOMPARE(h.pris, 4 * kupongpris);
    QCOMPARE(h.vinst, 4 * kupongvinst);
    QSqlQuery b = db().exec("SELECT pris, vinst FROM bong WHERE bonghuvid = 8 ORDER BY id");
    int n = 0;
    while (b.next()) {
        ++n;
        QCOMPARE(b.value(0).toLongLong(), kupongpris);
        QCOMPARE(b.value(1).toLongLong(), kupongvinst);
    }
    QCOMPARE(n, 4);

    // A database whose columns are still 32-bit (they could not be widened)
    // refuses with our message and stores nothing of the system.
    m_dm->bongdelete(8);
    db().execDirect("ALTER TABLE bonghuv MODIFY COLUMN pris INT");
    QString text;
    try {
        s.storePlayedSystem(8, *bongs, sum, 0);
    } catch (const DbError &e) {
        text = e.text();
    }
    db().execDirect("ALTER TABLE bonghuv MODIFY COLUMN pris BIGINT");
    QVERIFY2(text.startsWith(QStringLiteral("Systemets pris (2562890624 kr) eller vinst (12480000000 kr) ryms inte i "
                                            "databasen")),
             qPrintable(text));
    QCOMPARE(m_f->antal("bonghuv"), 0);
    QCOMPARE(m_f->antal("bong"), 0);
}

// A coupon that cannot be written fails the whole store: the former system
// stays, nothing of the new one is left, and the caller hears of it.
void TestSkapasystem::misslyckadLagringLamnarTidigareSystem()
{
    v75Ram();
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    auto bongs = s.skapasystem(5, false, sum);
    s.storePlayedSystem(5, *bongs, sum, 1);
    const int bong = m_f->antal("bong");
    const int lopp = m_f->antal("bonglopp");
    db().execDirect("CREATE TRIGGER stopp BEFORE INSERT ON bonglopp FOR EACH ROW "
                    "BEGIN IF NEW.lopp = 3 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF; END");
    bool fel = false;
    try {
        s.storePlayedSystem(5, *bongs, sum, 0);
    } catch (const DbError &e) {
        fel = e.text().contains("stopp");
    }
    QVERIFY(fel);
    QCOMPARE(m_f->antal("bong"), bong);
    QCOMPARE(m_f->antal("bonglopp"), lopp);
    QCOMPARE(db().scalar("SELECT statistik FROM bonghuv WHERE ramid = 5").toInt(), 1);
}

// One coupon on its own: a failing leg leaves no coupon row behind; a leg
// without numbers and reserves gets no row; each number in its slot's column.
void TestSkapasystem::savebongAlltEllerInget()
{
    Tbong b;
    b.id = 7;
    b.bonghuvid = 5;
    b.kupnr = 2;
    b.pris = 12;
    b.horseno[1][0] = 70;
    b.horseno[1][1] = 4;
    b.horseno[1][3] = 9;
    b.reserv[1][2] = 5;
    b.horseno[2][0] = 71;
    b.horseno[3][0] = 72;
    b.reserv[3][1] = 1;
    b.horseno[4][0] = 73;
    b.horseno[4][20] = 15;
    b.savebong(*m_dm);
    QCOMPARE(m_f->antal("bong"), 1);
    QCOMPARE(m_f->antal("bonglopp"), 3);
    QSqlQuery q = db().exec("SELECT id, bongid, lopp, n1, n2, n3, n20, r1, r2 FROM bonglopp ORDER BY lopp");
    QVERIFY(q.next());
    QCOMPARE((Lista{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(5).toInt(),
                    q.value(8).toInt()}),
             (Lista{70, 7, 1, 4, 9, 5}));
    QVERIFY(q.value(4).isNull());
    QVERIFY(q.value(6).isNull());
    QVERIFY(q.value(7).isNull());
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toInt(), 3);
    QCOMPARE(q.value(7).toInt(), 1);
    QVERIFY(q.next());
    QCOMPARE(q.value(6).toInt(), 15);

    m_f->tom();
    db().execDirect("CREATE TRIGGER stopp BEFORE INSERT ON bonglopp FOR EACH ROW "
                    "BEGIN IF NEW.lopp = 4 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF; END");
    QVERIFY_THROWS_EXCEPTION(DbError, b.savebong(*m_dm));
    QCOMPARE(m_f->antal("bong"), 0);
    QCOMPARE(m_f->antal("bonglopp"), 0);
}

// A start whose scratching was recorded but which is still in the start list
// is passed over for the reserves.
void TestSkapasystem::strukenBlirInteReserv()
{
    m_f->dag(10, "V4", 301, 6);
    m_f->ram(5, 10, 1, {{1}, {1}, {1}, {2, 3}});
    m_f->mall(1, 1, 0, {2}, {{"A"}});
    // In leg 4 (race 304) the best-ranked starts off the coupon are 1 and 4; 1 is scratched.
    db().exec("INSERT INTO struken (progid, tvlid, horseid, spar) VALUES (?, 304, 401, 1)", {304 * 100 + 1});
    // In leg 2 (race 302) the scratching is known by race and post only.
    db().exec("INSERT INTO struken (progid, tvlid, horseid, spar) VALUES (9999, 302, 202, 2)");
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    const auto bongs = s.skapasystem(5, false, sum);
    QCOMPARE(bongs->Count(), 1);
    const Tbong &b = *bongs->GetObject(0);
    QCOMPARE((Lista{b.reserv[4][1], b.reserv[4][2]}), (Lista{4, 5}));
    QCOMPARE((Lista{b.reserv[2][1], b.reserv[2][2]}), (Lista{3, 4}));
    QCOMPARE((Lista{b.reserv[1][1], b.reserv[1][2]}), (Lista{2, 3}));
}

// Under the time model the reserves follow tidsrank.
void TestSkapasystem::reserverEfterTidsmodellen()
{
    m_f->dag(10, "V4", 301, 6);
    m_f->ram(5, 10, 1, {{6}, {1}, {1}, {1}});
    m_f->mall(1, 0, 0, {}, {{}});
    m_dm->beroende = 2;
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    const auto bongs = s.skapasystem(5, false, sum);
    const Tbong &b = *bongs->GetObject(0);
    QCOMPARE((Lista{b.reserv[1][1], b.reserv[1][2]}), (Lista{5, 4}));
    QCOMPARE((Lista{b.reserv[2][1], b.reserv[2][2]}), (Lista{6, 5}));
}

// Every bet type is expanded over its legs and priced at its row price:
// GS75 as a 7-leg game on the V75 legs, V86 at 0.25 kr a row.
void TestSkapasystem::speltyper_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<int>("legs");
    QTest::addColumn<int>("pris");
    QTest::addColumn<int>("vinst");
    // Two horses in the first guarded leg, three in the second: 6 rows a coupon.
    QTest::newRow("V86") << "V86" << 8 << 2 << 6 * 50;
    QTest::newRow("V75") << "V75" << 7 << 3 << 6 * 40;
    QTest::newRow("GS75") << "GS75" << 7 << 6 << 6 * 40;
    QTest::newRow("V65") << "V65" << 6 << 6 << 6 * 30;
    QTest::newRow("V64") << "V64" << 6 << 6 << 6 * 30;
    QTest::newRow("V5") << "V5" << 5 << 6 << 0;
    QTest::newRow("V4") << "V4" << 4 << 12 << 0;
}

void TestSkapasystem::speltyper()
{
    QFETCH(QString, typ);
    QFETCH(int, legs);
    QFETCH(int, pris);
    QFETCH(int, vinst);
    m_f->dag(10, typ, 401, 5);
    QList<Lista> ben(legs, Lista{1});
    ben[legs - 2] = {1, 2};
    ben[legs - 1] = {1, 2, 3};
    m_f->ram(5, 10, 3, ben);
    m_f->mall(3, 2, 0, {3}, {{"A", "A"}});
    // The winners miss the two guarded legs: the lowest paying tier of 8, 7, 6 legs.
    QList<int> vinnare(legs, 1);
    vinnare[legs - 2] = 5;
    vinnare[legs - 1] = 5;
    m_f->resultat(10, vinnare, {30, 40, 50, 60, 70});
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    const auto bongs = s.skapasystem(5, false, sum);
    QVERIFY(bongs);
    QCOMPARE(bongs->Count(), 1);
    const Tbong &b = *bongs->GetObject(0);
    for (int leg = 1; leg <= 8; ++leg)
        QCOMPARE(b.horseno[leg][0] > 0, leg <= legs);
    QCOMPARE(hastar(b, legs), (Lista{1, 2, 3}));
    QCOMPARE(b.pris, pris);
    QCOMPARE(b.vinst, vinst);
    QCOMPARE(sum.pris, qint64(pris));
}

// A frame whose race day has no bet type, or no frame at all, gives nothing
// and leaves the totals as they were; a missing template gives an empty list
// and zeros; a template larger than the bet type null and zeros.
void TestSkapasystem::utanSpeltypOchUtanMall()
{
    m_f->dag(10, "V4", 301, 4);
    m_f->ram(5, 10, 1, {{1}, {1}, {1}, {1, 2}});
    m_f->dag(11, "V4", 311, 4, "2026-12-13");
    db().exec("UPDATE tvldag SET typ = '' WHERE id = 11");
    m_f->ram(6, 11, 1, {{1}, {1}, {1}, {1, 2}});
    m_f->mall(2, 5, 0, {1}, {{"A"}});
    Tfrmsystem2 s(*m_dm);

    qint64 pris = 5, vinst = 5, t8 = 5, t7 = 5, t6 = 5, t5 = 5, t4 = 5, avg = 5;
    QVERIFY(!s.skapasystem(6, false, pris, vinst, t8, t7, t6, t5, t4, avg));
    QVERIFY(!s.skapasystem(77, false, pris, vinst, t8, t7, t6, t5, t4, avg));
    QCOMPARE((QList<qint64>{pris, vinst, t7, avg}), (QList<qint64>{5, 5, 5, 5}));

    const auto tom = s.skapasystem(5, false, pris, vinst, t8, t7, t6, t5, t4, avg);
    QVERIFY(tom);
    QCOMPARE(tom->Count(), 0);
    QCOMPARE((QList<qint64>{pris, vinst, t7, avg}), (QList<qint64>{0, 0, 0, 5}));

    db().exec("UPDATE ramh SET systemnr = 2 WHERE id = 5");
    pris = vinst = t7 = 5;
    QVERIFY(!s.skapasystem(5, false, pris, vinst, t8, t7, t6, t5, t4, avg));
    QCOMPARE((QList<qint64>{pris, vinst, t7, avg}), (QList<qint64>{0, 0, 0, 5}));
}

// Settings saved with the frame by older data (ginst) name the guarded legs
// and their group sizes.
void TestSkapasystem::ramensInstallningar()
{
    m_f->dag(10, "V5", 301, 6);
    m_f->ram(5, 10, 1, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
    m_f->mall(1, 2, 0, {3}, {{"A", "B"}});
    db().exec("INSERT INTO ginst (id, ramid, A1, B1, G1, A2, B2, G2) VALUES (1, 5, 1, 2, 4, 2, 1, 2)");
    Tfrmsystem2 s(*m_dm);
    Systemsummor sum;
    const auto bongs = s.skapasystem(5, false, sum);
    QCOMPARE(bongs->Count(), 1);
    const Tbong &b = *bongs->GetObject(0);
    QCOMPARE(hastar(b, 1), (Lista{1, 2, 3}));
    QCOMPARE(hastar(b, 2), (Lista{2, 3}));
    QCOMPARE(hastar(b, 4), (Lista{1, 2}));
    QCOMPARE(b.pris, 27 * 4);
}

// The whole library priced at once gives what each template gives on its own.
void TestSkapasystem::prissattmallarSomSkapasystem()
{
    v75Ram();
    m_f->resultat(10, {3, 1, 2, 4, 1, 7, 9}, {0, 150, 2000, 90000, 0});
    m_f->mall(8, 7, 2, {1, 1, 1}, {QStringList(7, "A"), QStringList(7, "BC"), {"A", "B", "C", "AB", "AC", "BC", "ABC"}});
    m_f->mall(9, 8, 0, {1}, {QStringList(7, "A")});
    m_f->mall(10, 3, 0, {2, 2}, {});
    // Coupons stored out of their order (ids falling, a number twice): read in kupnr order, ties by id.
    m_f->mall(11, 2, 0, {1, 1}, {});
    const QString ins = QStringLiteral("INSERT INTO kup (id, nr, kupnr, gard1, gard2) VALUES (?, 11, ?, ?, ?)");
    db().exec(ins, {900, 3, "A", "B"});
    db().exec(ins, {899, 1, "B", "B"});
    db().exec(ins, {898, 2, "AB", "A"});
    db().exec(ins, {897, 1, "A", "A"});
    Tfrmsystem2 s(*m_dm);
    const std::vector<Systemmall> mallar = s.lasmallar();
    QCOMPARE(mallar.size(), std::size_t(5));
    for (const Systemmall &m : mallar) {
        Systemmall en;
        QVERIFY(s.lasmall(m.nr, en));
        QCOMPARE(m.kuponger.size(), en.kuponger.size());
        for (std::size_t i = 0; i < en.kuponger.size(); ++i) {
            QCOMPARE(m.kuponger[i].kupnr, en.kuponger[i].kupnr);
            QCOMPARE(m.kuponger[i].gard, en.kuponger[i].gard);
            QCOMPARE(m.kuponger[i].mask, en.kuponger[i].mask);
        }
    }
    QCOMPARE(mallar[4].kuponger[0].gard[1], QString("A"));
    QCOMPARE(mallar[4].kuponger[1].gard[1], QString("B"));
    const auto priser = s.prissattmallar(5);
    QCOMPARE(priser.size(), std::size_t(5));
    for (const auto &p : priser) {
        db().exec("UPDATE ramh SET systemnr = ? WHERE id = 5", {p.nr});
        Systemsummor sum;
        const auto bongs = s.skapasystem(5, false, sum);
        QCOMPARE(bool(bongs), p.giltig);
        QCOMPARE(p.summor, sum);
    }
    QVERIFY(!priser[2].giltig);
    QVERIFY(priser[0].summor.vinst > 0);
}

QTEST_GUILESS_MAIN(TestSkapasystem)
#include "tst_skapasystem.moc"
