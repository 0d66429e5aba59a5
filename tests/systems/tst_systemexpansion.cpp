#include "BetTypes.h"
#include "SystemExpansion.h"
#include "SystemReferens.h"
#include "UnitLib.h"

#include <QRandomGenerator>
#include <QtTest>

using Lista = QList<int>;

namespace {

// A frame with horses numbered 1.. in each leg, in frame order.
Systemram ram(const QString &typ, const Lista &antal)
{
    Systemram r;
    r.typ = typ;
    for (int leg = 1; leg <= antal.size(); ++leg)
        for (int h = 1; h <= antal[leg - 1]; ++h)
            r.hastar[leg].push_back(h);
    return r;
}

Systemmall mall(int garderade, int osym, const Lista &ant, const QList<QStringList> &kuponger)
{
    Systemmall m;
    m.nr = 1;
    m.garderade = garderade;
    m.osym = osym;
    for (int i = 0; i < 6 && i < ant.size(); ++i)
        m.ant[std::size_t(i)] = ant[i];
    int nr = 0;
    for (const QStringList &k : kuponger)
        m.kuponger.push_back(kupmonster(++nr, k));
    return m;
}

QString slagText(const Systemplan &p)
{
    QString s;
    for (int leg = 1; leg <= p.legs; ++leg)
        s += p.ben[leg].slag == Benslag::M ? u'M' : p.ben[leg].slag == Benslag::E ? u'E' : p.ben[leg].slag == Benslag::G ? u'G' : u'-';
    return s;
}

Lista hastar(const Tbong &b, int leg)
{
    Lista l;
    for (int j = 1; j <= b.antal(leg); ++j)
        l << b.horseno[leg][j];
    return l;
}

} // namespace

// Coupons from a frame and a reduced system: the worked examples, the
// decisions on row prices and GS75, and the oracle against single rows.
class TestSystemExpansion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void radpris_data();
    void radpris();
    void benslag_data();
    void benslag();
    void v5Exempel();
    void kupongpris_data();
    void kupongpris();
    void garderadeOverAvdelningar_data();
    void garderadeOverAvdelningar();
    void vinst_data();
    void vinst();
    void grupperOchPositioner_data();
    void grupperOchPositioner();
    void tomKolumnGerIngenKupong();
    void dubblettIRamen();
    void reserver_data();
    void reserver();
    void idNumreras();
    void ginstlage();
    void orakel();
};

void TestSystemExpansion::radpris_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<double>("pris");
    QTest::addColumn<int>("legs");
    QTest::newRow("V86") << "V86" << 0.25 << 8;
    QTest::newRow("V75") << "V75" << 0.5 << 7;
    QTest::newRow("GS75") << "GS75" << 1.0 << 7;
    QTest::newRow("V65") << "V65" << 1.0 << 6;
    QTest::newRow("V64") << "V64" << 1.0 << 6;
    QTest::newRow("V5") << "V5" << 1.0 << 5;
    QTest::newRow("V4") << "V4" << 2.0 << 4;
    QTest::newRow("DD") << "DD" << 0.0 << 0;
}

void TestSystemExpansion::radpris()
{
    QFETCH(QString, typ);
    QFETCH(double, pris);
    QFETCH(int, legs);
    QCOMPARE(getradpris(typ), pris);
    QCOMPARE(betLegs(typ), legs);
}

// Legs with the fewest horses are played in full, the next osym are the
// asymmetric legs, the rest symmetric; the columns they read.
void TestSystemExpansion::benslag_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<Lista>("antal");
    QTest::addColumn<int>("garderade");
    QTest::addColumn<int>("osym");
    QTest::addColumn<QString>("slag");
    QTest::addColumn<Lista>("kolumner");
    // The leg-kind example: leg 1 before leg 2 on the tie.
    QTest::newRow("V75 1,1,2,3,3,4,5 g4 o1") << "V75" << Lista{1, 1, 2, 3, 3, 4, 5} << 4 << 1 << "MMMEGGG"
                                             << Lista{0, 0, 0, 4, 1, 2, 3};
    QTest::newRow("V5 1,3,2,4,1 g2") << "V5" << Lista{1, 3, 2, 4, 1} << 2 << 0 << "MGMGM" << Lista{0, 1, 0, 2, 0};
    QTest::newRow("V64 3 each g5") << "V64" << Lista{3, 3, 3, 3, 3, 3} << 5 << 0 << "MGGGGG"
                                   << Lista{0, 1, 2, 3, 4, 5};
    QTest::newRow("V75 all guarded, 2 asym") << "V75" << Lista{5, 2, 4, 3, 6, 2, 7} << 7 << 2 << "GEGGGEG"
                                             << Lista{1, 6, 2, 3, 4, 7, 5};
    QTest::newRow("GS75 as V75") << "GS75" << Lista{1, 1, 2, 3, 3, 4, 5} << 4 << 1 << "MMMEGGG"
                                 << Lista{0, 0, 0, 4, 1, 2, 3};
}

void TestSystemExpansion::benslag()
{
    QFETCH(QString, typ);
    QFETCH(Lista, antal);
    QFETCH(int, garderade);
    QFETCH(int, osym);
    QFETCH(QString, slag);
    QFETCH(Lista, kolumner);
    const Systemplan p = planera(ram(typ, antal), mall(garderade, osym, {1, 1, 1}, {}));
    QVERIFY(p.giltig);
    QCOMPARE(slagText(p), slag);
    Lista k;
    for (int leg = 1; leg <= p.legs; ++leg)
        k << p.ben[leg].kolumn;
    QCOMPARE(k, kolumner);
}

// The V5 example: legs 1, 3, 2, 4, 1 horses; A in column 1, AB in column 2.
void TestSystemExpansion::v5Exempel()
{
    const Systemram r = ram("V5", {1, 3, 2, 4, 1});
    const Systemmall m = mall(2, 0, {1, 2}, {{"A", "AB"}});
    int bongid = 0, loppid = 0;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    QVERIFY(bongs);
    QCOMPARE(bongs->Count(), 1);
    const Tbong &b = *bongs->GetObject(0);
    QCOMPARE(hastar(b, 1), Lista{1});
    QCOMPARE(hastar(b, 2), Lista{1});
    QCOMPARE(hastar(b, 3), (Lista{1, 2}));
    QCOMPARE(hastar(b, 4), (Lista{1, 2, 3}));
    QCOMPARE(hastar(b, 5), Lista{1});
    QCOMPARE(b.pris, 6);
    QCOMPARE(s.pris, 6);
    QCOMPARE(s.avgift, 2.0);
    QCOMPARE(s.totavg, 2);
    QCOMPARE(prissatt(r, m), s);
}

// Coupon prices: rows times the row price, below one krona raised to one,
// halves to the even krona.
void TestSystemExpansion::kupongpris_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<int>("rader");
    QTest::addColumn<int>("pris");
    QTest::newRow("V75 1 row") << "V75" << 1 << 1;
    QTest::newRow("V75 5 rows") << "V75" << 5 << 2;
    QTest::newRow("V75 7 rows") << "V75" << 7 << 4;
    QTest::newRow("V75 3 rows") << "V75" << 3 << 2;
    QTest::newRow("V86 1 row") << "V86" << 1 << 1;
    QTest::newRow("V86 2 rows") << "V86" << 2 << 1;
    QTest::newRow("V86 3 rows") << "V86" << 3 << 1;
    QTest::newRow("V86 6 rows") << "V86" << 6 << 2;
    QTest::newRow("V86 10 rows") << "V86" << 10 << 2;
    QTest::newRow("V86 14 rows") << "V86" << 14 << 4;
    QTest::newRow("V4 3 rows") << "V4" << 3 << 6;
    QTest::newRow("GS75 3 rows") << "GS75" << 3 << 3;
    QTest::newRow("V65 7 rows") << "V65" << 7 << 7;
}

void TestSystemExpansion::kupongpris()
{
    QFETCH(QString, typ);
    QFETCH(int, rader);
    QFETCH(int, pris);
    Lista antal(betLegs(typ), 1);
    antal[0] = rader;
    const Systemram r = ram(typ, antal);
    const Systemmall m = mall(0, 0, {}, {{}});
    int bongid = 0, loppid = 0;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    QCOMPARE(bongs->Count(), 1);
    QCOMPARE(bongs->GetObject(0)->pris, pris);
    QCOMPARE(s.pris, pris);
    QCOMPARE(s.avgift, getinlavg(rader * getradpris(typ)));
    QCOMPARE(prissatt(r, m), s);
}

// A template with more guarded legs than the bet type has gives nothing.
void TestSystemExpansion::garderadeOverAvdelningar_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<int>("garderade");
    QTest::addColumn<bool>("giltig");
    QTest::newRow("V4 with 5") << "V4" << 5 << false;
    QTest::newRow("V4 with 4") << "V4" << 4 << true;
    QTest::newRow("V5 with 6") << "V5" << 6 << false;
    QTest::newRow("GS75 with 7") << "GS75" << 7 << true;
    QTest::newRow("GS75 with 1") << "GS75" << 1 << true;
    QTest::newRow("unknown type with 1") << "XY" << 1 << false;
}

void TestSystemExpansion::garderadeOverAvdelningar()
{
    QFETCH(QString, typ);
    QFETCH(int, garderade);
    QFETCH(bool, giltig);
    const Systemram r = ram(typ, Lista(8, 2));
    const Systemmall m = mall(garderade, 0, {1, 1}, {QStringList(7, "AB")});
    int bongid = 0, loppid = 0;
    Systemsummor s;
    s.pris = 99;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    QCOMPARE(bool(bongs), giltig);
    QCOMPARE(s.pris > 0, giltig);
    QCOMPARE(planera(r, m).giltig, giltig);
    QCOMPARE(prissatt(r, m), s);
}

// Winnings by bet type: only the numbers of correct legs the type pays.
void TestSystemExpansion::vinst_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<Lista>("antal");
    QTest::addColumn<Lista>("vinnare");
    QTest::addColumn<Lista>("ratt"); // payout per row with 4, 5, 6, 7, 8 correct
    QTest::addColumn<qint64>("vinst");
    QTest::addColumn<Lista>("rader"); // rows with 8, 7, 6, 5, 4 correct
    // V64: 3 legs hit earns nothing; 4 legs hit with two legs of 2 missed: 4 rows with 4 correct.
    QTest::newRow("V64 3 hit") << "V64" << Lista{2, 2, 2, 2, 2, 2} << Lista{1, 1, 1, 9, 9, 9} << Lista{100, 1000, 10000, 0, 0}
                               << qint64(0) << Lista{0, 0, 0, 0, 0};
    QTest::newRow("V64 4 hit") << "V64" << Lista{2, 2, 2, 2, 2, 2} << Lista{1, 1, 1, 1, 9, 9} << Lista{100, 1000, 10000, 0, 0}
                               << qint64(400) << Lista{0, 0, 0, 0, 4};
    QTest::newRow("V64 6 hit") << "V64" << Lista{2, 2, 2, 2, 2, 2} << Lista{1, 1, 1, 1, 1, 1} << Lista{100, 1000, 10000, 0, 0}
                               << qint64(10000 + 6 * 1000 + 15 * 100) << Lista{0, 0, 1, 6, 15};
    // V86 with 6 legs hit: ratt6 times the rows with 6 correct, nothing from ratt8 or ratt7.
    QTest::newRow("V86 6 hit") << "V86" << Lista{1, 2, 1, 3, 1, 1, 2, 1} << Lista{1, 1, 1, 1, 1, 1, 9, 9}
                               << Lista{0, 0, 50, 800, 90000} << qint64(50 * 2) << Lista{0, 0, 2, 0, 0};
    QTest::newRow("V86 8 hit") << "V86" << Lista{1, 2, 1, 3, 1, 1, 2, 1} << Lista{1, 1, 1, 1, 1, 1, 1, 1}
                               << Lista{0, 0, 50, 800, 90000} << qint64(90000 + 4 * 800 + 5 * 50) << Lista{1, 4, 5, 0, 0};
    QTest::newRow("V75 5 hit") << "V75" << Lista{1, 1, 1, 1, 1, 3, 2} << Lista{1, 1, 1, 1, 1, 9, 9}
                               << Lista{0, 20, 300, 5000, 0} << qint64(6 * 20) << Lista{0, 0, 0, 6, 0};
    QTest::newRow("GS75 like V75") << "GS75" << Lista{1, 1, 1, 1, 1, 3, 2} << Lista{1, 1, 1, 1, 1, 9, 9}
                                   << Lista{0, 20, 300, 5000, 0} << qint64(6 * 20) << Lista{0, 0, 0, 6, 0};
    QTest::newRow("GS75 4 hit") << "GS75" << Lista{1, 1, 1, 1, 1, 3, 2} << Lista{1, 1, 1, 1, 9, 9, 9}
                                << Lista{7, 20, 300, 5000, 0} << qint64(0) << Lista{0, 0, 0, 0, 0};
    QTest::newRow("V5 all") << "V5" << Lista{2, 1, 1, 1, 3} << Lista{2, 1, 1, 1, 3} << Lista{0, 777, 0, 0, 0}
                            << qint64(777) << Lista{0, 0, 0, 1, 0};
    QTest::newRow("V5 4 hit") << "V5" << Lista{2, 1, 1, 1, 3} << Lista{2, 1, 1, 1, 4} << Lista{55, 777, 0, 0, 0}
                              << qint64(0) << Lista{0, 0, 0, 0, 0};
    QTest::newRow("V4 all") << "V4" << Lista{2, 1, 1, 3} << Lista{2, 1, 1, 3} << Lista{444, 0, 0, 0, 0} << qint64(444)
                            << Lista{0, 0, 0, 0, 1};
    QTest::newRow("no result") << "V4" << Lista{2, 1, 1, 3} << Lista{0, 0, 0, 0} << Lista{444, 0, 0, 0, 0} << qint64(0)
                               << Lista{0, 0, 0, 0, 0};
    // A jackpot's winnings pass 2,147,483,647 kr: kept whole, not wrapped to a loss.
    QTest::newRow("V86 beyond 32 bits") << "V86" << Lista{1, 2, 1, 3, 1, 1, 2, 1} << Lista{1, 1, 1, 1, 1, 1, 1, 1}
                                        << Lista{0, 0, 50, 100000000, 2000000000}
                                        << qint64(2000000000) + 4 * qint64(100000000) + 5 * 50 << Lista{1, 4, 5, 0, 0};
}

void TestSystemExpansion::vinst()
{
    QFETCH(QString, typ);
    QFETCH(Lista, antal);
    QFETCH(Lista, vinnare);
    QFETCH(Lista, ratt);
    QFETCH(qint64, vinst);
    QFETCH(Lista, rader);
    Systemram r = ram(typ, antal);
    for (int leg = 1; leg <= vinnare.size(); ++leg)
        r.vinnare[leg] = vinnare[leg - 1];
    for (int k = 4; k <= 8; ++k)
        r.ratt[k] = ratt[k - 4];
    const Systemmall m = mall(0, 0, {}, {{}});
    int bongid = 0, loppid = 0;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    QCOMPARE(bongs->Count(), 1);
    const Tbong &b = *bongs->GetObject(0);
    QCOMPARE(b.vinst, vinst);
    QCOMPARE((Lista{b.ant8, b.ant7, b.ant6, b.ant5, b.ant4}), rader);
    QCOMPARE(s.vinst, vinst);
    QCOMPARE((Lista{int(s.tot8), int(s.tot7), int(s.tot6), int(s.tot5), int(s.tot4)}), rader);
    QCOMPARE(prissatt(r, m), s);
}

// Groups cover frame positions in turn; a letter plays its group's positions.
void TestSystemExpansion::grupperOchPositioner_data()
{
    QTest::addColumn<Lista>("ant");
    QTest::addColumn<QString>("kolumn");
    QTest::addColumn<Lista>("hastar");
    QTest::newRow("A1 B2 C12, BC") << Lista{1, 2, 12} << "BC" << Lista{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    QTest::newRow("A1 B2 C12, A") << Lista{1, 2, 12} << "A" << Lista{1};
    QTest::newRow("A2 B2, CB with line end") << Lista{2, 2, 2} << "CB\r\n" << Lista{3, 4, 5, 6};
    QTest::newRow("lower case plays nothing") << Lista{2, 2} << "ab" << Lista{};
    QTest::newRow("beyond the last group") << Lista{1, 1, 1, 1, 1, 1} << "ABCDEF" << Lista{1, 2, 3, 4, 5, 6};
    QTest::newRow("F after empty groups") << Lista{1, 0, 0, 0, 0, 2} << "F" << Lista{2, 3};
}

void TestSystemExpansion::grupperOchPositioner()
{
    QFETCH(Lista, ant);
    QFETCH(QString, kolumn);
    QFETCH(Lista, hastar);
    // A V4 frame of 1, 1, 1, 15 horses: leg 4 is the one guarded leg.
    const Systemram r = ram("V4", {1, 1, 1, 15});
    const Systemmall m = mall(1, 0, ant, {{kolumn}});
    int bongid = 0, loppid = 0;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    if (hastar.isEmpty()) {
        QCOMPARE(bongs->Count(), 0);
    } else {
        QCOMPARE(bongs->Count(), 1);
        QCOMPARE(::hastar(*bongs->GetObject(0), 4), hastar);
    }
    QCOMPARE(prissatt(r, m), s);
}

// A pattern that names no group of a guarded leg costs 0 and is left out.
void TestSystemExpansion::tomKolumnGerIngenKupong()
{
    const Systemram r = ram("V75", {2, 2, 2, 2, 2, 2, 2});
    const Systemmall m = mall(7, 0, {1, 1}, {QStringList(7, "A"), {"A", "B", "", "A", "A", "A", "A"}, QStringList(7, "B")});
    int bongid = 0, loppid = 0;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    QCOMPARE(bongs->Count(), 2);
    QCOMPARE(bongs->GetObject(0)->kupnr, 1);
    QCOMPARE(bongs->GetObject(1)->kupnr, 3);
    QCOMPARE(s.kuponger, 2);
    QCOMPARE(prissatt(r, m), s);
}

// The same start twice in a frame leg is played once, and counts once in the rows.
void TestSystemExpansion::dubblettIRamen()
{
    Systemram r = ram("V4", {1, 1, 1, 0});
    r.hastar[4] = {5, 7, 5, 9};
    r.vinnare = {0, 1, 1, 1, 5};
    r.ratt[4] = 100;
    const Systemmall m = mall(1, 0, {4}, {{"A"}});
    int bongid = 0, loppid = 0;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    QCOMPARE(hastar(*bongs->GetObject(0), 4), (Lista{5, 7, 9}));
    QCOMPARE(bongs->GetObject(0)->pris, 6);
    QCOMPARE(s.vinst, 100);
    QCOMPARE(prissatt(r, m), s);
}

// Reserves: the best-ranked starts of the leg's race that are not on the coupon.
void TestSystemExpansion::reserver_data()
{
    QTest::addColumn<Lista>("ordning");
    QTest::addColumn<Lista>("reserver");
    QTest::newRow("first two not played") << Lista{2, 9, 4, 1, 6} << Lista{9, 4};
    QTest::newRow("only the coupon's horses") << Lista{1, 2, 3} << Lista{0, 0};
    QTest::newRow("one left") << Lista{1, 8, 2} << Lista{8, 0};
    QTest::newRow("race without starts") << Lista{} << Lista{0, 0};
}

void TestSystemExpansion::reserver()
{
    QFETCH(Lista, ordning);
    QFETCH(Lista, reserver);
    Systemram r = ram("V4", {1, 1, 1, 3});
    r.reservordning[4] = std::vector<int>(ordning.begin(), ordning.end());
    const Systemmall m = mall(0, 0, {}, {{}});
    int bongid = 0, loppid = 0;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    const Tbong &b = *bongs->GetObject(0);
    QCOMPARE((Lista{b.reserv[4][1], b.reserv[4][2]}), reserver);
}

// Coupon ids run on from the table's highest id, leg ids over every leg of every coupon.
void TestSystemExpansion::idNumreras()
{
    const Systemram r = ram("V4", {1, 1, 2, 2});
    const Systemmall m = mall(2, 0, {1, 1}, {{"A", "A"}, {"", "A"}, {"B", "B"}});
    int bongid = 40, loppid = 100;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    QCOMPARE(bongs->Count(), 2);
    QCOMPARE(bongs->GetObject(0)->id, 41);
    QCOMPARE(bongs->GetObject(0)->horseno[1][0], 101);
    QCOMPARE(bongs->GetObject(0)->horseno[4][0], 104);
    QCOMPARE(bongs->GetObject(1)->id, 43);
    QCOMPARE(bongs->GetObject(1)->horseno[1][0], 109);
    QCOMPARE(bongs->GetObject(1)->horseno[5][0], 0);
    QCOMPARE(bongid, 43);
    QCOMPARE(loppid, 112);
}

// Settings saved with a frame by older data name the guarded legs and their
// group sizes; the columns go out in leg order; asymmetric legs take nothing.
void TestSystemExpansion::ginstlage()
{
    Systemram r = ram("V5", {3, 3, 3, 3, 3});
    r.ginstlage = true;
    // Guarded index 1 is leg 4 (sizes A1 B2), index 2 is leg 2 (sizes A2 B1).
    r.ginst[1] = {1, 2, 0, 0, 0, 0, 4};
    r.ginst[2] = {2, 1, 0, 0, 0, 0, 2};
    const Systemmall m = mall(2, 0, {3}, {{"A", "B"}});
    const Systemplan p = planera(r, m);
    QCOMPARE(slagText(p), QString("MGMGM"));
    // Leg 2 is the first G leg: the first place in leg order holds index 2, so column 2.
    QCOMPARE(p.ben[2].kolumn, 2);
    QCOMPARE(p.ben[4].kolumn, 1);
    QCOMPARE(p.ben[2].ant[0], 1);
    int bongid = 0, loppid = 0;
    Systemsummor s;
    const auto bongs = expandera(r, m, bongid, loppid, s);
    const Tbong &b = *bongs->GetObject(0);
    // Leg 2: column 2 "B" with the sizes of index 1 (A1 B2) → positions 2, 3.
    QCOMPARE(hastar(b, 2), (Lista{2, 3}));
    // Leg 4: column 1 "A" with the sizes of index 2 (A2) → positions 1, 2.
    QCOMPARE(hastar(b, 4), (Lista{1, 2}));
    QCOMPARE(prissatt(r, m), s);
}

// The oracle: random frames, templates and payout rows; every coupon expanded
// into its single rows by the reference must give the builder's coupons,
// rows, prices, fees and winnings, and the pricing path the same totals.
void TestSystemExpansion::orakel()
{
    QRandomGenerator rng(20261215);
    const QStringList typer{"V86", "V75", "GS75", "V65", "V64", "V5", "V4"};
    const QString bokstaver = QStringLiteral("ABCDEFABCABAa\r ");
    int jamforda = 0;
    int medVinst = 0;
    for (int fall = 0; fall < 1000; ++fall) {
        Systemram r;
        r.typ = typer[rng.bounded(int(typer.size()))];
        const int legs = betLegs(r.typ);
        const int maxh = legs == 8 ? 4 : 6;
        for (int leg = 1; leg <= legs; ++leg) {
            const int n = 1 + rng.bounded(maxh);
            for (int h = 0; h < n; ++h)
                r.hastar[leg].push_back(1 + rng.bounded(12)); // duplicates now and then
            // The winner is most often in the frame, else some other start or no result.
            const int v = rng.bounded(10);
            r.vinnare[leg] = v < 7 ? r.hastar[leg][rng.bounded(n)] : v < 9 ? 13 : 0;
        }
        for (int k = 4; k <= 8; ++k)
            r.ratt[k] = rng.bounded(3) == 0 ? 0 : rng.bounded(100000);

        Systemmall m;
        m.garderade = rng.bounded(legs + 2);
        m.osym = m.garderade > 0 ? rng.bounded(std::min(m.garderade, 3) + 1) : 0;
        for (int g = 0; g < 6; ++g)
            m.ant[std::size_t(g)] = rng.bounded(3);
        const int kuponger = 1 + rng.bounded(8);
        for (int k = 1; k <= kuponger; ++k) {
            QStringList gard;
            for (int c = 0; c < 7; ++c) {
                QString t;
                const int len = rng.bounded(8) == 0 ? 0 : 1 + rng.bounded(3);
                for (int i = 0; i < len; ++i)
                    t += bokstaver[rng.bounded(int(bokstaver.size()))];
                gard << t;
            }
            m.kuponger.push_back(kupmonster(k, gard));
        }

        const referens::Resultat ref = referens::expandera(r, m);
        int bongid = 0, loppid = 0;
        Systemsummor s;
        const auto bongs = expandera(r, m, bongid, loppid, s);
        QCOMPARE(bool(bongs), ref.giltig);
        QCOMPARE(prissatt(r, m), s);
        if (!ref.giltig)
            continue;
        QCOMPARE(bongs->Count(), int(ref.kuponger.size()));
        for (int i = 0; i < bongs->Count(); ++i) {
            const Tbong &b = *bongs->GetObject(i);
            const referens::Kupong &k = ref.kuponger[std::size_t(i)];
            QCOMPARE(b.kupnr, k.kupnr);
            qint64 rader = 1;
            for (int leg = 1; leg <= legs; ++leg) {
                QCOMPARE(hastar(b, leg), Lista(k.hastar[leg].begin(), k.hastar[leg].end()));
                rader *= b.antal(leg);
            }
            QCOMPARE(rader, k.rader);
            QCOMPARE(qint64(b.pris), k.pris);
            QCOMPARE(getinlavg(rowsPrice(r.typ, rader)), k.avgift);
            QCOMPARE(qint64(b.vinst), k.vinst);
            QCOMPARE((QList<qint64>{b.ant8, b.ant7, b.ant6, b.ant5, b.ant4}),
                     (QList<qint64>{k.medRatt[8], k.medRatt[7], k.medRatt[6], k.medRatt[5], k.medRatt[4]}));
            ++jamforda;
            medVinst += k.vinst > 0;
        }
        QCOMPARE(s.pris, ref.pris);
        QCOMPARE(s.vinst, ref.vinst);
        QCOMPARE(s.avgift, ref.avgift);
        QCOMPARE(s.totavg, qint64(std::nearbyint(ref.avgift)));
        QCOMPARE((QList<qint64>{s.tot8, s.tot7, s.tot6, s.tot5, s.tot4}),
                 (QList<qint64>{ref.tot[8], ref.tot[7], ref.tot[6], ref.tot[5], ref.tot[4]}));
    }
    // The cases must reach coupons and winnings, or the comparison proves little.
    qInfo("%d coupons compared, %d of them with winnings", jamforda, medVinst);
    QVERIFY2(jamforda > 1000, qPrintable(QString::number(jamforda)));
    QVERIFY2(medVinst > 100, qPrintable(QString::number(medVinst)));
}

QTEST_GUILESS_MAIN(TestSystemExpansion)
#include "tst_systemexpansion.moc"
