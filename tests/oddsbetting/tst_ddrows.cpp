/*
 * Exercises the daily double logic with hand-made numbers, without a window or a database. One
 * path runs from a grid of own odds to ordered candidates, then to chosen single rows and coupons;
 * the other runs from horses picked per leg to a number of rows and its price. Short texts such as
 * "1-2 2-1" stand for lists of cells, so the data tables show expected orders directly.
 * DailyDoubleChoices gets its grids and starters as pointers, so a test fills these first and
 * keeps them alive as long as the choices object.
 */
#include "DailyDoubleChoices.h"
#include "DailyDoubleRows.h"

#include <QtTest>

namespace {
// "r,c=odds;...": own odds per (leg-1 post, leg-2 post); the rest 0.
DdMatrix matris(const QString &cells)
{
    // Value-initialised, so a cell missing from the text is 0, which the candidate order leaves
    // out. Nothing checks the posts, so the text must stay within the bounds of DdMatrix.
    DdMatrix m{};
    for (const QString &cell : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList rc = cell.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        // The first index is the leg-2 post and the second the leg-1 post, the reverse of the
        // text: "1,2=120" is stored in m[2][1].
        m[rc.at(1).toInt()][rc.at(0).toInt()] = cell.section(QLatin1Char('='), 1).toDouble();
    }
    return m;
}

// Writes each cell as leg-1 post, dash, leg-2 post and keeps the list order, so one string
// comparison checks both content and order. An empty list gives an empty string.
QString celltext(const QList<DdCell> &cells)
{
    QStringList t;
    for (const DdCell &c : cells)
        t << QString::number(c.avd1) + QLatin1Char('-') + QString::number(c.avd2);
    return t.join(QLatin1Char(' '));
}

// "1:1,2 2:1" for a leg-1 coupon of horse 1 with partners 1 and 2; "b1:1,2" for a leg-2 coupon.
QString kupongtext(const QList<DdCoupon> &coupons)
{
    QStringList t;
    for (const DdCoupon &c : coupons) {
        QStringList p;
        for (int x : c.partners)
            p << QString::number(x);
        // The parentheses are needed because + binds tighter than ?:. Without them the post and
        // partners would be joined to the "b" branch only.
        t << (c.leg1 ? QString() : QStringLiteral("b")) + QString::number(c.post) + QLatin1Char(':') + p.join(QLatin1Char(','));
    }
    return t.join(QLatin1Char(' '));
}

// Reverse of celltext(). Posts are not checked against a field size, which lets the coupon test
// pass in rows such as "4-1" that lie outside its three posts per leg.
QList<DdCell> cellsOf(const QString &text)
{
    QList<DdCell> cells;
    for (const QString &c : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        cells.append({c.section(QLatin1Char('-'), 0, 0).toInt(), c.section(QLatin1Char('-'), 1).toInt()});
    return cells;
}

// Two legs of `ant` starts; start p of leg L is named "L-p", has ranking value
// p / 10 and bet-share rank p.
DailyDoubleStarters starters(int ant1, int ant2)
{
    DailyDoubleStarters s;
    for (int leg = 1; leg <= 2; ++leg)
        for (int p = 1; p <= (leg == 1 ? ant1 : ant2); ++p) {
            DdRunner d;
            d.leg = leg;
            d.spar = p;
            // Here "2-1" means leg 2, post 1. In the cell texts "2-1" means leg-1 post 2 combined
            // with leg-2 post 1, so the two forms must not be mixed up.
            d.horse = QString::number(leg) + QLatin1Char('-') + QString::number(p);
            d.pvalue = p / 10.0;
            d.streck = QString::number(p);
            // Leg 1 goes in completely before leg 2. With two starts in each leg, indexes 0 to 3
            // are the names 1-1, 1-2, 2-1 and 2-2, and nextHorseFollowsRankMethod sets its values
            // by these indexes.
            s.starts.append(d);
        }
    return s;
}
} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the table
// for the slot of the same name, which then runs once per row. The names in QFETCH must match the
// column names. Every test builds its own objects, so none depends on another having run.
class TestDdRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void candidateOrder_data();
    void candidateOrder();
    void greenTest_data();
    void greenTest();
    void rankIntervalFilter_data();
    void rankIntervalFilter();
    void coupons_data();
    void coupons();
    void couponRowsCarryNames();
    void cost_data();
    void cost();
    void rankInterval_data();
    void rankInterval();
    void removeLatestSingleRow();
    void removeLatestHorse();
    void nextHorseFollowsRankMethod();
    void playDialogCells();
    void marks_data();
    void marks();
    void fileName_data();
    void fileName();
};

void TestDdRows::candidateOrder_data()
{
    QTest::addColumn<int>("ant1");
    QTest::addColumn<int>("ant2");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("order");

    QTest::newRow("lowest own odds first") << 2 << 2 << "1,1=300;1,2=120;2,1=200;2,2=150" << "1-2 2-2 2-1 1-1";
    QTest::newRow("tie: lower leg-1 post first") << 2 << 2 << "1,1=300;1,2=150;2,1=150;2,2=400" << "1-2 2-1 1-1 2-2";
    QTest::newRow("tie in a leg-1 post: lower leg-2 post first") << 1 << 3 << "1,1=200;1,2=100;1,3=100" << "1-2 1-3 1-1";
    QTest::newRow("own odds 0 never listed") << 2 << 2 << "1,1=0;1,2=50;2,1=0;2,2=60" << "1-2 2-2";
    // Sorted, 1-2 at 50 comes first, followed by three cells at 9999. The lowest of these, 1-1, is
    // still listed; 2-1 and 2-2 after it are dropped.
    QTest::newRow("the first 9999 ends the list") << 2 << 2 << "1,1=9999;1,2=50;2,1=9999;2,2=9999" << "1-2 1-1";
    // 1-2 and 2-1 have lower odds than 1-1, so they would come first if the post counts did not
    // limit the search.
    QTest::newRow("cells beyond the posts ignored") << 1 << 1 << "1,1=80;1,2=10;2,1=10" << "1-1";
    QTest::newRow("no posts, no candidates") << 0 << 0 << "1,1=80" << "";
}

void TestDdRows::candidateOrder()
{
    QFETCH(int, ant1);
    QFETCH(int, ant2);
    QFETCH(QString, cells);
    QFETCH(QString, order);
    QCOMPARE(celltext(ddCandidateOrder(matris(cells), ant1, ant2, {})), order);
}

void TestDdRows::greenTest_data()
{
    QTest::addColumn<bool>("enbartGrona");
    QTest::addColumn<QString>("operatorCells");
    QTest::addColumn<QString>("order");

    // Own odds: 1-1 100, 1-2 200, 2-1 300, 2-2 400.
    QTest::newRow("Enkelrader: every cell") << false << "125;150;150;x" << "1-1 1-2 2-1 2-2";
    // The texts belong to 1-1, 1-2, 2-1 and 2-2 in that order. Equal odds count as green (100 and
    // 400), but 199 against 200 does not, so 1-2 drops out.
    QTest::newRow("Enbart gröna: operator at least own") << true << "100;199;450;400" << "1-1 2-1 2-2";
    QTest::newRow("no green cell, no candidate") << true << "99;150;150;399" << "";
    QTest::newRow("operator cell without a number is not green") << true << ";x;300;400" << "2-1 2-2";
}

void TestDdRows::greenTest()
{
    QFETCH(bool, enbartGrona);
    QFETCH(QString, operatorCells);
    QFETCH(QString, order);
    DdGrids g;
    g.ant1 = g.ant2 = 2;
    g.sharr = matris(QStringLiteral("1,1=100;1,2=200;2,1=300;2,2=400"));
    // Empty parts are kept, unlike in matris(), because the position tells which cell a text
    // belongs to: ";x;300;400" must still give four parts.
    const QStringList op = operatorCells.split(QLatin1Char(';'));
    g.operatorText[1][1] = op.at(0);
    // Leg-2 post first, as in sharr, so this is cell 1-2 and the next one is 2-1.
    g.operatorText[2][1] = op.at(1);
    g.operatorText[1][2] = op.at(2);
    g.operatorText[2][2] = op.at(3);
    DailyDoubleChoices ch;
    ch.grids = &g;
    // Indexes 0 and 0 mean no rank interval, and the candidates are then built without any
    // starters being set.
    ch.skapagreenarr(enbartGrona, 0, 0);
    QList<DdCell> cells;
    for (int i = 0; i < ch.dsdd.size(); ++i) {
        // Ids count from 1 in sorted order, and vald 0 marks a candidate that has not been taken.
        QCOMPARE(ch.dsdd.at(i).id, i + 1);
        QCOMPARE(ch.dsdd.at(i).vald, 0);
        cells.append({ch.dsdd.at(i).avd1, ch.dsdd.at(i).avd2});
    }
    QCOMPARE(celltext(cells), order);
}

void TestDdRows::rankIntervalFilter_data()
{
    QTest::addColumn<int>("index1");
    QTest::addColumn<int>("index2");
    QTest::addColumn<QString>("order");

    // Bet-share ranks are the posts: rank sum of r-c is r + c. Own odds rise with the sum.
    QTest::newRow("no interval") << 0 << 0 << "1-1 1-2 2-1 1-3 2-2 3-1 2-3 3-2 3-3";
    // An index is one less than the rank sum it stands for: 1 and 4 mean sums 2 and 5, so only 3-3
    // with sum 6 falls away.
    QTest::newRow("2 to 5, bounds included") << 1 << 4 << "1-1 1-2 2-1 1-3 2-2 3-1 2-3 3-2";
    QTest::newRow("6 to 6") << 5 << 5 << "3-3";
    QTest::newRow("4 to 4") << 3 << 3 << "1-3 2-2 3-1";
}

void TestDdRows::rankIntervalFilter()
{
    QFETCH(int, index1);
    QFETCH(int, index2);
    QFETCH(QString, order);
    DdGrids g;
    g.ant1 = g.ant2 = 3;
    // The term 10 * (r + c) orders by rank sum and the added r separates equal sums: 1-3, 2-2 and
    // 3-1 get 41, 42 and 43. No two cells tie.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            g.sharr[c][r] = 10 * (r + c) + r;
    const DailyDoubleStarters s = starters(3, 3);
    DailyDoubleChoices ch;
    ch.grids = &g;
    ch.starters = &s;
    ch.skapagreenarr(false, index1, index2);
    QList<DdCell> cells;
    for (const DdCandidate &c : ch.dsdd)
        cells.append({c.avd1, c.avd2});
    QCOMPARE(celltext(cells), order);
}

void TestDdRows::coupons_data()
{
    QTest::addColumn<bool>("lunch");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("coupons");

    // Leg-1 horse 1 and leg-2 horse 1 both cover two rows. Leg 1 wins the tie and takes 1-1 and
    // 1-2; the row left, 2-1, is again a tie and becomes "2:1".
    QTest::newRow("DD: tie goes to leg 1") << false << "1-1 1-2 2-1" << "1:1,2 2:1";
    QTest::newRow("LD: tie goes to leg 2") << true << "1-1 1-2 2-1" << "b1:1,2 b2:1";
    // Leg-2 horse 3 covers three rows against two for leg-1 horse 1, so it goes first in spite of
    // the leg-1 preference.
    QTest::newRow("DD: leg 2 when strictly more") << false << "1-3 2-3 3-3 1-1" << "b3:1,2,3 1:1";
    QTest::newRow("LD: leg 1 when strictly more") << true << "2-1 2-2 2-3 1-1" << "2:1,2,3 b1:1";
    QTest::newRow("same row twice counts once") << false << "1-1 1-1 2-2" << "1:1 2:2";
    QTest::newRow("rows outside the posts ignored") << false << "1-1 4-1 1-9" << "1:1";
    QTest::newRow("no rows, no coupons") << false << "" << "";
}

void TestDdRows::coupons()
{
    QFETCH(bool, lunch);
    QFETCH(QString, chosen);
    QFETCH(QString, coupons);
    QCOMPARE(kupongtext(ddCoupons(cellsOf(chosen), 3, 3, lunch)), coupons);
}

void TestDdRows::couponRowsCarryNames()
{
    DdGrids g;
    g.ant1 = g.ant2 = 3;
    const DailyDoubleStarters s = starters(3, 3);
    DailyDoubleChoices ch;
    ch.grids = &g;
    ch.starters = &s;
    for (const DdCell &c : cellsOf(QStringLiteral("1-1 1-2 2-1"))) {
        DdSingleRow r;
        r.avd1 = c.avd1;
        r.avd2 = c.avd2;
        ch.dsddgreen.append(r);
    }
    // With true, ties go to leg 2 as in the LD rows of coupons_data, so the first coupon is leg-2
    // horse 1 with leg-1 horses 1 and 2.
    ch.skapakuponger(true);
    QCOMPARE(ch.dsKup.size(), 2);
    QCOMPARE(ch.dsKup.at(0).id, 1);
    QCOMPARE(ch.dsKup.at(0).m, QList<int>{1});
    // m and b hold the leg-2 posts and names, n and a the leg-1 posts and names. The name "2-1" is
    // leg 2, post 1.
    QCOMPARE(ch.dsKup.at(0).b, QStringList{QStringLiteral("2-1")});
    QCOMPARE(ch.dsKup.at(0).n, (QList<int>{1, 2}));
    QCOMPARE(ch.dsKup.at(0).a, (QStringList{QStringLiteral("1-1"), QStringLiteral("1-2")}));
    QCOMPARE(ch.dsKup.at(1).id, 2);
    QCOMPARE(ch.dsKup.at(1).m, QList<int>{2});
    QCOMPARE(ch.dsKup.at(1).n, QList<int>{1});
}

void TestDdRows::cost_data()
{
    QTest::addColumn<bool>("singleRowMode");
    QTest::addColumn<int>("leg1");
    QTest::addColumn<int>("leg2");
    QTest::addColumn<int>("radpris");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("cost");

    QTest::newRow("3 x 4 horses at 20 kr") << false << 3 << 4 << 20 << "12" << "240";
    // Rows are the product of the two leg counts, so 2 x 0 gives no row and no cost until both
    // legs have a horse.
    QTest::newRow("both first horses in leg 1") << false << 2 << 0 << 10 << "0" << "0";
    QTest::newRow("7 single rows at 10 kr") << true << 7 << 0 << 10 << "7" << "70";
    QTest::newRow("5 single rows at 50 kr") << true << 5 << 0 << 50 << "5" << "250";
}

void TestDdRows::cost()
{
    QFETCH(bool, singleRowMode);
    QFETCH(int, leg1);
    QFETCH(int, leg2);
    QFETCH(int, radpris);
    QFETCH(QString, rows);
    QFETCH(QString, cost);
    DailyDoubleChoices ch;
    // In single row mode leg1 is simply the number of rows to add and leg2 is not used.
    if (singleRowMode) {
        for (int i = 1; i <= leg1; ++i)
            ch.dsddgreen.append({i, i, {}, 1, {}, 0, 0, 0, 0, {}});
    } else {
        for (int p = 1; p <= leg1; ++p)
            ch.valjHast(1, p);
        for (int p = 1; p <= leg2; ++p)
            ch.valjHast(2, p);
    }
    // Counts the chosen horses per leg into gard; it has to follow the last choice so that the
    // horse-mode product rests on current counts.
    ch.raknagard();
    const int n = ch.beraknarader(singleRowMode);
    QCOMPARE(QString::number(n), rows);
    QCOMPARE(QString::number(n * radpris), cost);
    if (!singleRowMode)
        QCOMPARE(ch.rader, n);
}

void TestDdRows::rankInterval_data()
{
    QTest::addColumn<bool>("grona");
    QTest::addColumn<int>("index1");
    QTest::addColumn<int>("index2");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("status");

    const int none = int(DdRankInterval::None), ok = int(DdRankInterval::Ok), wrong = int(DdRankInterval::Wrong);
    // An index1 of 0 means no interval, whatever index2 says.
    QTest::newRow("Enkelrader, none") << false << 0 << 3 << none << "Inget rankintervall";
    QTest::newRow("Enbart gröna, none") << true << 0 << 0 << none << "Inget Rankintervall   Enbart gröna";
    QTest::newRow("Enkelrader 2-5") << false << 1 << 4 << ok << "Rankinterval 2-5";
    QTest::newRow("Enbart gröna 4-4") << true << 3 << 3 << ok << "Rankintervall 4-4  Enbart gröna";
    // A lower bound without an upper one is an error, not an open interval. The status stays empty
    // since it is not compared for wrong intervals.
    QTest::newRow("empty upper bound") << false << 3 << 0 << wrong << "";
    QTest::newRow("upper below lower") << true << 4 << 2 << wrong << "";
}

void TestDdRows::rankInterval()
{
    QFETCH(bool, grona);
    QFETCH(int, index1);
    QFETCH(int, index2);
    QFETCH(int, result);
    QFETCH(QString, status);
    QCOMPARE(int(ddRankInterval(index1, index2)), result);
    // The comparison is exact, so letter case and runs of spaces in the status texts matter.
    if (result != int(DdRankInterval::Wrong))
        QCOMPARE(ddRankStatus(grona, index1, index2), status);
}

void TestDdRows::removeLatestSingleRow()
{
    DdGrids g;
    g.ant1 = g.ant2 = 2;
    g.sharr = matris(QStringLiteral("1,1=100;1,2=200;2,1=300;2,2=400"));
    const DailyDoubleStarters s = starters(2, 2);
    DailyDoubleChoices ch;
    ch.grids = &g;
    ch.starters = &s;
    ch.skapagreenarr(false, 0, 0);
    ch.foregaendehast(true); // nothing taken: nothing happens
    QCOMPARE(ch.dsddgreen.size(), 0);
    // An empty return value means that there is nothing to report; the candidate has then been
    // taken.
    for (int i = 0; i < 3; ++i)
        QVERIFY(ch.nestahastEnkel(false).isEmpty());
    QCOMPARE(ch.beraknarader(true), 3);
    ch.foregaendehast(true);
    QCOMPARE(ch.beraknarader(true), 2);
    QCOMPARE(ch.dsdd.at(2).vald, 0); // candidate 3 is free again
    QVERIFY(ch.nestahastEnkel(false).isEmpty());
    QCOMPARE(ch.dsddgreen.last().id, 3);
    QVERIFY(ch.nestahastEnkel(false).isEmpty());
    // every candidate taken: nothing more, and nothing twice
    QCOMPARE(ch.nestahastEnkel(false), QString());
    QCOMPARE(ch.dsddgreen.size(), 4);
    // The flag changes what is reported once the candidates run out: false stays silent, true
    // gives this message. Neither adds a row.
    QCOMPARE(ch.nestahastEnkel(true), QStringLiteral("Inga fler kan väljas med valt rankintervall"));
    QCOMPARE(ch.dsddgreen.size(), 4);
    ch.foregaendehast(true); // all taken: the last one goes
    QCOMPARE(ch.dsddgreen.size(), 3);
    QCOMPARE(ch.dsdd.at(3).vald, 0);
}

void TestDdRows::removeLatestHorse()
{
    const DailyDoubleStarters s = starters(3, 3);
    DailyDoubleChoices ch;
    ch.starters = &s;
    ch.valjHast(1, 2);
    ch.valjHast(2, 3);
    // Chosen last although its post is the lowest in leg 1, which shows that removal goes by order
    // of choice and not by post.
    ch.valjHast(1, 1);
    ch.foregaendehast(false);
    QCOMPARE(ch.dsFirst.size(), 2);
    ch.raknagard();
    QCOMPARE(ch.gard[1], 1);
    QCOMPARE(ch.gard[2], 1);
    QCOMPARE(ch.dsFirst.last().spar, 3);
    ch.foregaendehast(false);
    ch.foregaendehast(false);
    ch.foregaendehast(false); // empty: nothing
    QVERIFY(ch.dsFirst.isEmpty());
}

void TestDdRows::nextHorseFollowsRankMethod()
{
    DailyDoubleStarters s = starters(2, 2);
    // v86 (SHRank): leg-2 post 2 best, then leg-1 post 1; v65 (PlvOdds) ascending: leg-1 post 2 first.
    const double v86[4] = {30, 10, 5, 40};
    // Values are in starts order: 1-1, 1-2, 2-1, 2-2. Method 0 takes the highest v86 first (40,
    // then 30), method 2 the lowest v65 (20, then 50).
    const double v65[4] = {50, 20, 90, 60};
    for (int i = 0; i < 4; ++i) {
        s.starts[i].v86 = v86[i];
        s.starts[i].v65 = v65[i];
    }
    DailyDoubleChoices ch;
    ch.starters = &s;
    ch.nestahastHast(0);
    QCOMPARE(ch.dsFirst.size(), 2); // the first press adds two
    QCOMPARE(ch.dsFirst.at(0).avd, 2);
    QCOMPARE(ch.dsFirst.at(0).spar, 2);
    QCOMPARE(ch.dsFirst.at(1).avd, 1);
    QCOMPARE(ch.dsFirst.at(1).spar, 1);
    QCOMPARE(ch.dsFirst.at(1).id, 2);
    ch.nestahastHast(0);
    ch.nestahastHast(0);
    QCOMPARE(ch.dsFirst.size(), 4);
    ch.nestahastHast(0); // at the end nothing is added twice
    QCOMPARE(ch.dsFirst.size(), 4);
    ch.raknagard();
    QCOMPARE(ch.beraknarader(false), 4);

    // Empties the choice, so the next press counts as a first press again and adds two horses.
    ch.tombilden();
    ch.nestahastHast(2);
    QCOMPARE(ch.dsFirst.at(0).avd, 1);
    QCOMPARE(ch.dsFirst.at(0).spar, 2);
    QCOMPARE(ch.dsFirst.at(1).spar, 1);
    ch.raknagard();
    QCOMPARE(ch.beraknarader(false), 0); // both in leg 1
}

void TestDdRows::playDialogCells()
{
    const DailyDoubleStarters s = starters(5, 5);
    DailyDoubleChoices ch;
    ch.starters = &s;
    // Only the leading number of a cell counts: "4  Fel namn" comes back with the real name 1-4.
    // Empty cells are skipped and a leading space is accepted.
    ch.fromSpeldialog({QStringLiteral("3"), QStringLiteral("4  Fel namn"), {}}, {QStringLiteral("5  2-5"), {}, QStringLiteral(" 1")});
    QCOMPARE(ch.speldialogkolumn(1), (QStringList{QStringLiteral("3  1-3"), QStringLiteral("4  1-4")}));
    QCOMPARE(ch.speldialogkolumn(2), (QStringList{QStringLiteral("5  2-5"), QStringLiteral("1  2-1")}));
    QCOMPARE(ch.speldialogpv(1), (QList<double>{0.3, 0.4}));
    QCOMPARE(ch.ddlopnr, 4);
    ch.raknagard();
    QCOMPARE(ch.beraknarader(false), 4);
    // a cell that is no post stops the reading; the horses before it stay
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ch.fromSpeldialog({QStringLiteral("2"), QStringLiteral("x  y")}, {QStringLiteral("1")}));
    // The four horses from the first call are gone. The two left show that leg 2 was read although
    // the bad cell is in leg 1.
    QCOMPARE(ch.dsFirst.size(), 2);
}

void TestDdRows::marks_data()
{
    QTest::addColumn<QList<int>>("posts");
    QTest::addColumn<QString>("marks");

    QTest::newRow("posts 3 and 12") << QList<int>{3, 12} << "001000000001000";
    QTest::newRow("post 1") << QList<int>{1} << "100000000000000";
    QTest::newRow("post 15") << QList<int>{15} << "000000000000001";
    // The string has 15 places and post p sets place p, so 0 and 16 have no place and are ignored,
    // while the 2 after them still counts.
    QTest::newRow("0 and 16 leave it") << QList<int>{0, 16, 2} << "010000000000000";
    QTest::newRow("no horse") << QList<int>{} << "000000000000000";
}

void TestDdRows::marks()
{
    QFETCH(QList<int>, posts);
    QFETCH(QString, marks);
    QCOMPARE(ddMarks(posts), marks);
}

void TestDdRows::fileName_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("name");

    QTest::newRow("DD") << "DD" << "Solvalla" << "DD - 2019.08.11 - Solvalla (0811-140509).xml";
    QTest::newRow("LD") << "LD" << "Åby" << "LD - 2019.08.11 - Åby (0811-140509).xml";
    // A slash would act as a path separator in a file name. It is removed and the spaces around it
    // become one, so "Bro / Park" turns into "Bro Park".
    QTest::newRow("slash in a track name") << "DD" << "Bro / Park" << "DD - 2019.08.11 - Bro Park (0811-140509).xml";
}

void TestDdRows::fileName()
{
    QFETCH(QString, typ);
    QFETCH(QString, track);
    QFETCH(QString, name);
    // The bracketed part is month and day, then the time with leading zeros: 11 August at 14:05:09
    // gives 0811-140509.
    QCOMPARE(ddBetFileName(typ, QDate(2019, 8, 11), track, QTime(14, 5, 9)), name);
}

// Creates a QCoreApplication only, so the test runs without a display. The moc file is included
// after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDdRows)
#include "tst_ddrows.moc"
