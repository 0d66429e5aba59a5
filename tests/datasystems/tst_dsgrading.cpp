/*
 * Tests the grading of coupons: which numbers of right legs count for a bet type, what the rows
 * win, how they are listed, and how reserves replace scratched horses. Small text notations build
 * coupons, winners and payouts and turn results back into strings, so that a case fits on a few
 * lines. The fixed cases are worked out by hand. The last test instead enters reserves, walks the
 * rows and sums the money in its own code, and compares that with withReserves followed by grade
 * on 1000 seeded random systems.
 */
#include "Grading.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

using ds::Coupon;

namespace {

// A coupon from texts: legs separated by ";", a leg "posts/r1,r2" with the
// posts separated by ",", e.g. "1,2/5,6;3;4".
Coupon coupon(int kup, const QString &text)
{
    // The example "1,2/5,6;3;4" gives leg 1 the posts 1 and 2 with first reserve 5 and second
    // reserve 6, and legs 2 and 3 one post each without reserves.
    Coupon c;
    c.kup = kup;
    const QStringList legs = text.split(QLatin1Char(';'));
    for (int l = 0; l < legs.size() && l < ds::kMaxLegs; ++l) {
        const QStringList pr = legs[l].split(QLatin1Char('/'));
        const auto ls = std::size_t(l);
        for (const QString &p : pr[0].split(QLatin1Char(','), Qt::SkipEmptyParts))
            c.post[ls][std::size_t(c.count[ls]++)] = p.toInt();
        // A leg without "/" yields an empty text here, and both reserves become 0, which stands
        // for no reserve.
        const QStringList r = pr.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        c.r1[ls] = r.value(0).toInt();
        c.r2[ls] = r.value(1).toInt();
    }
    // The number of rows is the product of the posts per leg, so a single leg without posts makes
    // it 0.
    c.rows = 1;
    for (int l = 0; l < legs.size(); ++l)
        c.rows *= std::uint64_t(c.count[std::size_t(l)]);
    return c;
}

std::vector<int> numbers(const QString &text)
{
    // Empty parts are skipped so that an empty text gives an empty list and not a single 0. As a
    // correct row that means no leg has been run.
    std::vector<int> v;
    for (const QString &p : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        v.push_back(p.toInt());
    return v;
}

// "7:100000,6:1000" -> payout rows.
std::vector<ds::PayoutRow> payouts(const QString &text)
{
    // An empty text gives no payout rows at all, which grading treats differently from a payout of
    // 0.
    std::vector<ds::PayoutRow> v;
    for (const QString &p : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        v.push_back({p.section(QLatin1Char(':'), 0, 0).toInt(), p.section(QLatin1Char(':'), 1, 1).toInt()});
    return v;
}

// The result lines as "text=kr" (or "text" without an amount), joined by "|".
QString lines(const ds::GradingResult &r)
{
    // A missing amount and an amount of 0 must look different: "1 x 7 rätt" has no payouts to go
    // by, "1 x 7 rätt=0" has payouts but none for 7 right.
    QStringList l;
    for (const ds::ResultLine &x : r.lines)
        l << QString::fromStdString(x.antratt) + (x.hasKr ? QStringLiteral("=%1").arg(x.kr) : QString());
    return l.join(QLatin1Char('|'));
}

// The listed rows as "antratt:kup:kr" (kr "-" without an amount), in the result's order.
QString listed(const ds::GradingResult &r)
{
    QStringList l;
    for (const ds::WinningRow &w : r.rows)
        l << QStringLiteral("%1:%2:%3").arg(w.antratt).arg(w.kup).arg(w.hasKr ? QString::number(w.kr) : QStringLiteral("-"));
    return l.join(QLatin1Char(' '));
}

// Every single row of the coupons, one by one, in the order the window
// numbers them: coupon after coupon, leg 1 slowest.
void eachRow(const std::vector<Coupon> &coupons, int legs,
             const std::function<void(std::uint64_t, const Coupon &, const std::array<int, ds::kMaxLegs> &)> &f)
{
    // The running number goes on from one coupon to the next. A coupon with an empty leg has no
    // rows and uses up no numbers.
    std::uint64_t id = 0;
    for (const Coupon &c : coupons) {
        bool tom = legs == 0;
        for (int l = 0; l < legs; ++l)
            tom = tom || c.count[std::size_t(l)] == 0;
        if (tom)
            continue;
        // Holds indexes into the posts of each leg, not post numbers; row below gets the posts
        // themselves, with 0 in the legs the bet type lacks.
        std::array<int, ds::kMaxLegs> pos{};
        for (;;) {
            std::array<int, ds::kMaxLegs> row{};
            for (int l = 0; l < legs; ++l)
                row[std::size_t(l)] = c.post[std::size_t(l)][std::size_t(pos[std::size_t(l)])];
            f(id++, c, row);
            // Counts up like an odometer from the last leg: a leg that has used its last post goes
            // back to its first and carries to the leg before. With 2, 1, 2 and 1 posts the order
            // is first-first, first-second, second-first, second-second in legs 1 and 3. A carry
            // out of leg 1 ends the coupon.
            int l = legs - 1;
            while (l >= 0 && ++pos[std::size_t(l)] == c.count[std::size_t(l)])
                pos[std::size_t(l--)] = 0;
            if (l < 0)
                break;
        }
    }
}

} // namespace

// Grading a data system's coupons against the day's winners and payouts:
// tiers per bet type, days in progress, reserves for scratched horses, and a
// plain row-by-row count on random systems.
class TestDsGrading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tiersAndPayoutTable_data()
    {
        // tiers are the numbers of right legs that count for the type, while table lists the rows
        // of its payout table. They can differ: V65 counts 6 and 5 but its table also has a row
        // for 7.
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("tiers");
        QTest::addColumn<QString>("table"); // payouts 8..4 all positive
        QTest::newRow("V86") << "V86" << "8,7,6" << "8,7,6,5,4";
        QTest::newRow("V75") << "V75" << "7,6,5" << "7,6,5";
        QTest::newRow("GS75") << "GS75" << "7,6,5" << "7,6,5";
        QTest::newRow("V65") << "V65" << "6,5" << "7,6,5";
        QTest::newRow("V64") << "V64" << "6,5,4" << "7,6,5,4";
        QTest::newRow("V5") << "V5" << "5" << "7,6,5,4";
        QTest::newRow("V4") << "V4" << "4" << "7,6,5,4";
    }
    void tiersAndPayoutTable()
    {
        QFETCH(QString, typ);
        QFETCH(QString, tiers);
        QFETCH(QString, table);
        QCOMPARE(ds::tiersFor(typ.toStdString()), numbers(tiers));
        // The index in the payout array is the number of right legs, so 40 belongs to 4 right and
        // 80 to 8. The table comes out with the highest number first.
        std::vector<int> t;
        for (const ds::PayoutRow &p : ds::payoutTable(typ.toStdString(), {0, 0, 0, 0, 40, 50, 60, 70, 80}))
            t.push_back(p.antratt);
        QCOMPARE(t, numbers(table));
        // A tier without a positive payout has no row.
        QCOMPARE(ds::payoutTable(typ.toStdString(), {0, 0, 0, 0, 40, 50, 60, 0, 0}).front().antratt, 6);
    }

    // One coupon, one table of results: the coupon's rows by legs right,
    // which of them are listed, the result lines and the total.
    void grade_data()
    {
        // ratt may hold fewer winners than the type has legs, which makes it a day in progress. In
        // vinster a "-" marks a row without an amount.
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("kupong");
        QTest::addColumn<QString>("ratt");   // the correct row, legs 1..k
        QTest::addColumn<QString>("utdelning");
        QTest::addColumn<QString>("rader");  // the result lines
        QTest::addColumn<QString>("vinster"); // the listed rows
        QTest::addColumn<int>("totalt");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("vinstrader");

        // 2 x 2 x 2 in legs 1-3: rows with 7, 6 (three), 5 (three) and 4 right.
        const QString v75 = QStringLiteral("1,2;1,2;1,2;1;1;1;1");
        // Four legs are right on all 8 rows, and the three open legs add 3, 2, 1 or 0 on 1, 3, 3
        // and 1 rows. The total is 100000 + 3 x 1000 + 3 x 100 = 103300.
        QTest::newRow("V75 7, 6 and 5 paid, 4 neither counted nor listed")
            << "V75" << v75 << "1,1,1,1,1,1,1" << "7:100000,6:1000,5:100"
            << "1 x 7 rätt=100000|3 x 6 rätt=3000|3 x 5 rätt=300|Totalt=103300"
            << "7:1:100000 6:1:1000 6:1:1000 6:1:1000 5:1:100 5:1:100 5:1:100" << 103300 << "" << true;
        // Once there are payouts, a tier missing from them is worth 0, but its row is still
        // counted and listed.
        QTest::newRow("V75 without a 7 payout: 7 right at 0")
            << "V75" << v75 << "1,1,1,1,1,1,1" << "6:1000,5:100"
            << "1 x 7 rätt=0|3 x 6 rätt=3000|3 x 5 rätt=300|Totalt=3300"
            << "7:1:0 6:1:1000 6:1:1000 6:1:1000 5:1:100 5:1:100 5:1:100" << 3300 << "" << true;
        // The winning row is the last one on the coupon, 2 in each open leg, and still comes first
        // in the list, since that is ordered by legs right.
        QTest::newRow("GS75 as V75")
            << "GS75" << v75 << "2,2,2,1,1,1,1" << "7:5000,6:200,5:10"
            << "1 x 7 rätt=5000|3 x 6 rätt=600|3 x 5 rätt=30|Totalt=5630"
            << "7:1:5000 6:1:200 6:1:200 6:1:200 5:1:10 5:1:10 5:1:10" << 5630 << "" << true;
        QTest::newRow("V64 counts 6, 5 and 4")
            << "V64" << "1,2;1,2;1,2;1;1;1" << "1,1,1,1,1,1" << "6:900,5:90,4:9"
            << "1 x 6 rätt=900|3 x 5 rätt=270|3 x 4 rätt=27|Totalt=1197"
            << "6:1:900 5:1:90 5:1:90 5:1:90 4:1:9 4:1:9 4:1:9" << 1197 << "" << true;
        // Three rows have 4 right here as well, but V65 has no tier for them, so they show up
        // neither in the lines nor in the list.
        QTest::newRow("V65 counts only 6 and 5")
            << "V65" << "1,2;1,2;1,2;1;1;1" << "1,1,1,1,1,1" << "6:900,5:90"
            << "1 x 6 rätt=900|3 x 5 rätt=270|Totalt=1170" << "6:1:900 5:1:90 5:1:90 5:1:90" << 1170 << "" << true;
        QTest::newRow("V4 counts only 4")
            << "V4" << "1,2;1,2;1;1" << "2,1,1,1" << "4:321"
            << "1 x 4 rätt=321|Totalt=321" << "4:1:321" << 321 << "" << true;
        // The payouts include 1 kr for 5 right and one row has just that, yet it adds nothing,
        // because 5 is no V86 tier: 10000 + 300 + 30 = 10330.
        QTest::newRow("V86 counts 8, 7 and 6")
            << "V86" << "1,2;1,2;1,2;1;1;1;1;1" << "1,1,1,1,1,1,1,1" << "8:10000,7:100,6:10,5:1"
            << "1 x 8 rätt=10000|3 x 7 rätt=300|3 x 6 rätt=30|Totalt=10330"
            << "8:1:10000 7:1:100 7:1:100 7:1:100 6:1:10 6:1:10 6:1:10" << 10330 << "" << true;
        // With a full correct row but no payouts the tiers are still counted and listed, but there
        // is no total line and vinstrader is false.
        QTest::newRow("no payouts: counts without amounts, no win")
            << "V75" << v75 << "1,1,1,1,1,1,1" << ""
            << "1 x 7 rätt|3 x 6 rätt|3 x 5 rätt" << "7:1:- 6:1:- 6:1:- 6:1:- 5:1:- 5:1:- 5:1:-" << 0
            << " Max antal rätt = 7. Ingen vinst." << false;
        // Legs 1 to 4 are won by post 3, which the coupon lacks, so only legs 5 to 7 can be right
        // and the best row has 3.
        QTest::newRow("nothing reaches a tier")
            << "V75" << v75 << "3,3,3,3,1,1,1" << "7:100000,6:1000,5:100" << "" << "" << 0
            << " Max antal rätt = 3. Ingen vinst." << false;
        // Legs 1 to 5 run: rows with the five right and with four of them.
        QTest::newRow("day in progress, five legs run")
            << "V75" << v75 << "1,1,1,1,1" << "7:100000,6:1000,5:100"
            << "1 x 5 rätt|3 x 4 rätt" << "5:1:- 4:1:- 4:1:- 4:1:-" << 0 << "" << true;
        // While the day is in progress the tiers do not apply; rows are taken when all run legs
        // are right or just one is wrong. The single row has both right, and no line is written
        // for the empty count of one wrong.
        QTest::newRow("day in progress, none with one leg wrong")
            << "V75" << "1;1;1;1;1;1;1" << "1,1" << "" << "1 x 2 rätt" << "2:1:-" << 0 << "" << false;
        // With one leg run, one wrong would mean none right, so the other 4 rows are left out.
        QTest::newRow("day in progress, one leg run")
            << "V75" << v75 << "2" << "" << "4 x 1 rätt" << "1:1:- 1:1:- 1:1:- 1:1:-" << 0 << "" << false;
        // With no leg run, 0 right is also all right, so the whole coupon is listed.
        QTest::newRow("empty correct row: every row has all run legs right")
            << "V75" << v75 << "" << "" << "8 x 0 rätt"
            << "0:1:- 0:1:- 0:1:- 0:1:- 0:1:- 0:1:- 0:1:- 0:1:-" << 0 << "" << false;
        // The text is empty, so no coupon is built and grade gets an empty list; the highest
        // number of right legs is then 0.
        QTest::newRow("no coupons, full correct row")
            << "V75" << "" << "1,1,1,1,1,1,1" << "7:100000" << "" << "" << 0 << " Max antal rätt = 0. Ingen vinst."
            << false;
    }
    void grade()
    {
        QFETCH(QString, typ);
        QFETCH(QString, kupong);
        QFETCH(QString, ratt);
        QFETCH(QString, utdelning);
        QFETCH(QString, rader);
        QFETCH(QString, vinster);
        QFETCH(int, totalt);
        QFETCH(QString, status);
        QFETCH(bool, vinstrader);
        ds::GradingInput in;
        in.typ = typ.toStdString();
        in.legs = ds::legsFor(in.typ);
        in.correct = numbers(ratt);
        in.payouts = payouts(utdelning);
        std::vector<Coupon> k;
        // An empty text means no coupon at all, not a coupon with empty legs.
        if (!kupong.isEmpty())
            k.push_back(coupon(1, kupong));
        const ds::GradingResult r = ds::grade(k, in);
        QCOMPARE(lines(r), rader);
        QCOMPARE(listed(r), vinster);
        QCOMPARE(r.totalt, std::int64_t(totalt));
        QCOMPARE(QString::fromStdString(r.status), status);
        QCOMPARE(r.vinstrader, vinstrader);
        // A printout is offered just when money was won, unlike vinstrader, which the day with
        // five legs run sets to true at a total of 0.
        QCOMPARE(r.utskrift, totalt > 0);
        QCOMPARE(r.full, int(in.correct.size()) >= in.legs);
    }

    // The rows of a coupon keep their running number and the sum of their
    // coupon; the two orders of the list.
    void rowsAndTheirOrders()
    {
        ds::GradingInput in;
        in.typ = "V4";
        in.legs = 4;
        in.correct = {1, 1, 1, 1};
        in.payouts = {{4, 50}};
        // Coupon 1: 4 rows, one right (id 0). Coupon 2: 2 x 2 = 4 rows, two
        // right (ids 4 + 0 and 4 + 2). Coupon 3: no row right.
        const std::vector<Coupon> k{coupon(1, "1,2;1;1,2;1"), coupon(2, "1;1;1;1,2"), coupon(3, "2;1;1;1"),
                                    coupon(4, "1,2;1;1;1,3")};
        ds::GradingResult r = ds::grade(k, in);
        // Coupon 1 takes the numbers 0 to 3, coupon 2 takes 4 and 5, coupon 3 takes 6 and coupon 4
        // takes 7 to 10. The right row is the first one on coupons 1, 2 and 4, hence the ids 0, 4
        // and 7.
        QCOMPARE(r.singleRows, std::uint64_t(4 + 2 + 1 + 4));
        QCOMPARE(listed(r), QStringLiteral("4:1:50 4:2:50 4:4:50"));
        QCOMPARE(r.rows[0].id, std::uint64_t(0));
        QCOMPARE(r.rows[1].id, std::uint64_t(4));
        QCOMPARE(r.rows[2].id, std::uint64_t(7));
        // The post array has room for the longest bet type, and the legs V4 lacks must stay 0.
        QCOMPARE(r.rows[2].post, (std::array<int, ds::kMaxLegs>{1, 1, 1, 1, 0, 0, 0, 0}));
        // Coupon 3 won nothing and has no entry, so perCoupon cannot be indexed by coupon number.
        QCOMPARE(r.perCoupon, (std::vector<std::pair<int, std::int64_t>>{{1, 50}, {2, 50}, {4, 50}}));

        in.payouts = {{4, 50}};
        in.typ = "V64";
        in.legs = 6;
        in.correct = {1, 1, 1, 1, 1, 1};
        in.payouts = {{6, 1000}, {5, 10}, {4, 1}};
        // Coupon 1 has a 5 and a 4; coupon 2 only a 6.
        r = ds::grade({coupon(1, "1,2;1;1;1;1;2"), coupon(2, "1;1;1;1;1;1")}, in);
        // Coupon 1 plays 2 in leg 6, which is wrong, so its rows have 5 and 4 right depending on
        // leg 1.
        QCOMPARE(listed(r), QStringLiteral("6:2:1000 5:1:10 4:1:1"));
        ds::sortByVinst(r.rows);
        QCOMPARE(listed(r), QStringLiteral("6:2:1000 5:1:10 4:1:1"));
        // Each row carries what its whole coupon won, here 10 + 1 = 11, and not its own 10. This
        // is the sum that sortByVinst orders by.
        QCOMPARE(r.rows[1].sumkr, std::int64_t(11));
        r = ds::grade({coupon(1, "1;1;1;1;1;1"), coupon(2, "1,2;1;1;1;1;2")}, in);
        ds::sortByVinst(r.rows);
        QCOMPARE(listed(r), QStringLiteral("6:1:1000 5:2:10 4:2:1"));
        // Now 6 right pays 1, so coupon 1 is worth 1 and coupon 2 is worth 11. Its rows with 5 and
        // 4 right move ahead of the 6, which ordering by legs right would not do.
        in.payouts = {{6, 1}, {5, 10}, {4, 1}};
        r = ds::grade({coupon(1, "1;1;1;1;1;1"), coupon(2, "1,2;1;1;1;1;2")}, in);
        ds::sortByVinst(r.rows); // coupon 2 wins more, with fewer right
        QCOMPARE(listed(r), QStringLiteral("5:2:10 4:2:1 6:1:1"));
    }

    // A listing cut short still counts every row.
    void listingIsCappedCountingIsNot()
    {
        // No winners are given, so all 2 x 2 x 2 = 8 rows have 0 right and qualify for the list,
        // which stops at 3 while the line still says 8.
        ds::GradingInput in;
        in.typ = "V4";
        in.legs = 4;
        in.maxListed = 3;
        const ds::GradingResult r = ds::grade({coupon(1, "1,2;1,2;1,2;1")}, in);
        QCOMPARE(lines(r), QStringLiteral("8 x 0 rätt"));
        QCOMPARE(r.rows.size(), std::size_t(3));
        QVERIFY(r.truncated);
    }

    // Reserves for scratched horses on one coupon: leg 3 plays 4, 6 and 8
    // with reserves 9 and 10 (or as the row says).
    void reserves_data()
    {
        // strukna is deliberately not in post order in some cases: the reserves are dealt out by
        // rising post number, whatever order the scratched horses arrive in.
        QTest::addColumn<QString>("kupong");
        QTest::addColumn<QString>("strukna"); // "leg:post,..."
        QTest::addColumn<QString>("vinnare");
        QTest::addColumn<QString>("vantat"); // the coupon afterwards
        const QString k = QStringLiteral("1;2;4,6,8/9,10;1");
        // Post 6 gets reserve 9 and post 8 gets reserve 10, but a reserve is written on the coupon
        // only where it won the leg. The winner is 9, so 8 stays.
        QTest::newRow("the lower scratched post gets R1") << k << "3:8,3:6" << "1,2,9,1" << "1;2;4,9,8/9,10;1";
        // The same two reserves with 10 as the winner: now 8 is replaced, and 6 keeps its place
        // because 9 did not win.
        QTest::newRow("the higher one gets R2") << k << "3:8,3:6" << "1,2,10,1" << "1;2;4,6,10/9,10;1";
        // Post 4 has the claim on 9 and post 6 the claim on 10, so post 8 is left without a
        // reserve.
        QTest::newRow("a third gets nothing") << k << "3:4,3:6,3:8" << "1,2,10,1" << "1;2;4,10,8/9,10;1";
        QTest::newRow("one not on the coupon takes no reserve") << k << "3:5,3:8" << "1,2,9,1" << "1;2;4,6,9/9,10;1";
        QTest::newRow("a reserve that lost changes nothing") << k << "3:6" << "1,2,11,1" << k;
        QTest::newRow("no winner known") << k << "3:6" << "" << k;
        QTest::newRow("without R1 nothing, not even R2")
            << "1;2;4,6,8/0,10;1" << "3:6,3:8" << "1,2,10,1" << "1;2;4,6,8/0,10;1";
        QTest::newRow("each leg its own R1")
            << "1;2,3/5,7;4,6/9,10;1" << "2:3,3:6" << "1,5,9,1" << "1;2,5/5,7;4,9/9,10;1";
        // Each leg has one scratched horse, which can claim just the first reserve. The winners 7
        // and 10 are second reserves, so nothing changes.
        QTest::newRow("R2 only after R1 of the same leg")
            << "1;2,3/5,7;4,6/9,10;1" << "2:3,3:6" << "1,7,10,1" << "1;2,3/5,7;4,6/9,10;1";
    }
    void reserves()
    {
        QFETCH(QString, kupong);
        QFETCH(QString, strukna);
        QFETCH(QString, vinnare);
        QFETCH(QString, vantat);
        std::vector<ds::Scratched> s;
        for (const QString &p : strukna.split(QLatin1Char(','), Qt::SkipEmptyParts))
            s.push_back({p.section(QLatin1Char(':'), 0, 0).toInt(), p.section(QLatin1Char(':'), 1, 1).toInt()});
        const std::vector<Coupon> fore{coupon(1, kupong)};
        const std::vector<Coupon> efter = ds::withReserves(fore, 4, s, numbers(vinnare));
        QCOMPARE(efter.size(), std::size_t(1));
        // The comparison covers the whole coupon: the reserves themselves and the row count must
        // come through unchanged, with just the posts replaced.
        QVERIFY(efter[0] == coupon(1, vantat));
        QVERIFY(fore[0] == coupon(1, kupong)); // the coupons given stay as they were
    }

    // Only the scratched starters that stand in the frame count, in leg and post order.
    void scratchedInFrame()
    {
        // The frame holds 4 and 1 in leg 1 and 7, 2 and 9 in leg 2. Of the six scratched, 1:3 and
        // 2:5 are not in their legs and 3:1 lies beyond the last leg.
        ds::Frame f;
        f.legs = 2;
        f.gard = {2, 3};
        f.horse[0][0].post = 4;
        f.horse[0][1].post = 1;
        f.horse[1][0].post = 7;
        f.horse[1][1].post = 2;
        f.horse[1][2].post = 9;
        const std::vector<ds::Scratched> in{{2, 9}, {1, 4}, {2, 2}, {1, 3}, {3, 1}, {2, 5}};
        const std::vector<ds::Scratched> ut = ds::scratchedInFrame(in, f);
        QStringList t;
        for (const ds::Scratched &s : ut)
            t << QStringLiteral("%1:%2").arg(s.leg).arg(s.post);
        QCOMPARE(t.join(QLatin1Char(' ')), QStringLiteral("1:4 2:2 2:9"));
    }

    // Random systems and results: the grading's counts, listed rows and
    // amounts equal a count of every single row against the winners.
    void equalsARowByRowCount()
    {
        // A fixed seed makes a failing round come back on the next run. New draws or a changed
        // order of draws give different systems from there on.
        QRandomGenerator rng(20261215);
        const char *typer[] = {"V86", "V75", "GS75", "V65", "V64", "V5", "V4"};
        for (int run = 0; run < 1000; ++run) {
            const std::string typ = typer[rng.bounded(7)];
            const int legs = ds::legsFor(typ);
            std::vector<Coupon> kuponger;
            const int antal = rng.bounded(6);
            for (int n = 1; n <= antal; ++n) {
                Coupon c;
                c.kup = n;
                for (int l = 0; l < legs; ++l) {
                    const auto ls = std::size_t(l);
                    // The shuffled posts are dealt from the front: first those played, then the
                    // two after them as reserves, so a reserve is never already played in the leg.
                    std::vector<int> alla{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
                    std::shuffle(alla.begin(), alla.end(), std::mt19937(rng.generate()));
                    // Long bet types get at most 3 posts a leg to hold down the walk: 3 to the
                    // power of 8 is 6561 rows for a V86 coupon, against 65536 with 4.
                    c.count[ls] = 1 + int(rng.bounded(legs > 6 ? 3 : 4));
                    for (int i = 0; i < c.count[ls]; ++i)
                        c.post[ls][std::size_t(i)] = alla[std::size_t(i)];
                    c.r1[ls] = rng.bounded(3) ? alla[std::size_t(c.count[ls])] : 0;
                    c.r2[ls] = rng.bounded(3) ? alla[std::size_t(c.count[ls] + 1)] : 0;
                }
                kuponger.push_back(c);
            }
            ds::GradingInput in;
            in.typ = typ;
            in.legs = legs;
            // Three rounds in four have a full correct row; the rest stop after anything from 0 to
            // all legs.
            const int k = rng.bounded(4) ? legs : int(rng.bounded(legs + 1));
            for (int l = 0; l < k; ++l)
                in.correct.push_back(1 + int(rng.bounded(6)));
            std::array<int, 9> ratt{};
            for (int n = 4; n <= 8; ++n)
                ratt[std::size_t(n)] = rng.bounded(3) ? int(rng.bounded(100000)) : 0;
            // About one round in five has no payouts at all, which is not the same as payouts of
            // 0.
            if (rng.bounded(5))
                in.payouts = ds::payoutTable(typ, ratt);
            // A scratched horse runs no race, so it wins none; each is scratched once.
            for (int s = 0; s < int(rng.bounded(12)); ++s) {
                // The loop draws a new limit on each turn, so long lists of scratched horses are
                // rarer than short ones.
                const ds::Scratched x{1 + int(rng.bounded(legs)), 1 + int(rng.bounded(5))};
                const bool igen = std::any_of(in.scratched.begin(), in.scratched.end(),
                                              [&](const ds::Scratched &y) { return y.leg == x.leg && y.post == x.post; });
                // The test on k comes first, since a leg not yet run has no entry in correct.
                const bool vann = x.leg <= k && in.correct[std::size_t(x.leg - 1)] == x.post;
                if (!igen && !vann)
                    in.scratched.push_back(x);
            }

            // Here a reserve is entered only if it won, while the plain count below enters it
            // regardless. The numbers of right legs must agree all the same: a losing reserve is
            // as wrong as the scratched horse it replaces, which is never a winner in this test.
            const std::vector<Coupon> medReserver = ds::withReserves(kuponger, legs, in.scratched, in.correct);
            const ds::GradingResult r = ds::grade(medReserver, in);

            // The plain count, from the coupons with their reserves entered always.
            std::vector<Coupon> alltid = kuponger;
            for (Coupon &c : alltid) {
                // forra is the leg in which a first reserve was last entered, and steg tells
                // whether the first or also the second has been used there. Both start afresh on
                // each coupon.
                int forra = 0;
                int steg = 0;
                // Sorted by leg and post, since the lowest scratched post in a leg has the first
                // claim.
                std::vector<ds::Scratched> ordning = in.scratched;
                std::sort(ordning.begin(), ordning.end(), [](auto &a, auto &b) {
                    return a.leg != b.leg ? a.leg < b.leg : a.post < b.post;
                });
                for (const ds::Scratched &s : ordning)
                    for (int i = 0; i < c.count[std::size_t(s.leg - 1)]; ++i) {
                        int &p = c.post[std::size_t(s.leg - 1)][std::size_t(i)];
                        if (p != s.post)
                            continue;
                        const int r1 = c.r1[std::size_t(s.leg - 1)], r2 = c.r2[std::size_t(s.leg - 1)];
                        if (forra != s.leg) {
                            // Without a first reserve forra is left alone, so the next scratched
                            // horse in the leg ends up here again and the second reserve is never
                            // reached.
                            if (r1) {
                                p = r1;
                                forra = s.leg;
                                steg = 1;
                            }
                        } else if (r2 && steg == 1) {
                            p = r2;
                            steg = 2;
                        }
                    }
            }
            std::array<std::uint64_t, 9> antalRatt{};
            std::vector<ds::WinningRow> rader;
            std::uint64_t alla = 0;
            int hogst = 0;
            const std::vector<int> tiers = ds::tiersFor(typ);
            // Only the k run legs are compared, so in a day in progress the highest possible
            // number is k.
            eachRow(alltid, legs, [&](std::uint64_t id, const Coupon &c, const std::array<int, ds::kMaxLegs> &row) {
                int ratta = 0;
                for (int l = 0; l < k; ++l)
                    ratta += row[std::size_t(l)] == in.correct[std::size_t(l)] ? 1 : 0;
                ++antalRatt[std::size_t(ratta)];
                ++alla;
                hogst = std::max(hogst, ratta);
                // A finished day takes the tiers of the bet type. Otherwise all run legs right
                // will do, or one wrong when more than one leg has been run.
                const bool med = k >= legs ? std::find(tiers.begin(), tiers.end(), ratta) != tiers.end()
                                           : (ratta == k || (k > 1 && ratta == k - 1));
                if (med) {
                    ds::WinningRow w;
                    w.id = id;
                    w.antratt = ratta;
                    w.kup = c.kup;
                    rader.push_back(w);
                }
            });
            QCOMPARE(r.singleRows, alla);
            QCOMPARE(r.maxratt, hogst);
            for (int n = 0; n <= legs; ++n)
                QCOMPARE(r.count[std::size_t(n)], antalRatt[std::size_t(n)]);
            ds::sortByRatt(rader);
            // The listed horses are those of the coupons as graded.
            std::map<std::uint64_t, std::array<int, ds::kMaxLegs>> hastar;
            // The posts must come from medReserver, because alltid also shows reserves that lost.
            // The ids match between the two, since reserves replace posts and never change how
            // many a leg has.
            eachRow(medReserver, legs, [&](std::uint64_t id, const Coupon &, const std::array<int, ds::kMaxLegs> &row) {
                hastar[id] = row;
            });
            // Requires the full list, so a default listing limit low enough to cut these systems
            // short would fail here.
            QCOMPARE(r.rows.size(), rader.size());
            std::int64_t summa = 0;
            for (std::size_t i = 0; i < rader.size(); ++i) {
                QCOMPARE(r.rows[i].id, rader[i].id);
                QCOMPARE(r.rows[i].antratt, rader[i].antratt);
                QCOMPARE(r.rows[i].kup, rader[i].kup);
                QCOMPARE(r.rows[i].post, hastar[rader[i].id]);
                summa += r.rows[i].kr;
            }
            if (k >= legs) {
                // Payout rows outside the tiers are passed over, such as 7 right in V65. With no
                // payouts the expected sum is 0, so the listed rows must then carry 0 kr as well.
                std::int64_t vantat = 0;
                if (!in.payouts.empty())
                    for (const ds::PayoutRow &p : in.payouts)
                        if (std::find(tiers.begin(), tiers.end(), p.antratt) != tiers.end())
                            vantat += std::int64_t(antalRatt[std::size_t(p.antratt)]) * p.kr;
                QCOMPARE(r.totalt, vantat);
                // The same sum is reached from the listed rows, which ties the amount on each row
                // to the total.
                QCOMPARE(summa, vantat);
            }
        }
    }
};

QTEST_MAIN(TestDsGrading)
#include "tst_dsgrading.moc"
