/*
 * Builds small condition sets by hand, runs the ds functions on them and compares what they leave
 * behind with literal expected values. The main path goes from heads and rows through kompilera,
 * which writes the post per leg found in the frame, to fyllFilter, which carries heads, points
 * rows and leg flags into the filters, and on to reduce, which counts the kept rows. That order
 * matters: after a frame change the compile and the fill must both run again before the count
 * means anything. The points tests take another path, where forberedPoeng or nyBerakning writes
 * the rows and returns the group limits that poengKontroll later checks them against. The test
 * class has no fields, so each case starts from its own data.
 */
#include "DsFixture.h"
#include "DsReferens.h"
#include "Reduction.h"
#include "Villkor.h"

#include <QTest>

// Horse and driver conditions, points intervals and the condition counts as
// the window holds them: compiling against the frame, the points groups and
// checks, the printout rows and the counts of the box "Villkor".
class TestDsVillkor : public QObject
{
    Q_OBJECT

    // A start of the day: horse id 100 * leg + post, driver number `kusk`.
    static ds::DagStart start(int leg, int post, int kusk = 0)
    {
        // The id can be read back by eye in the tables: leg 2, post 3 gives 203. Driver number 0
        // means no known driver and leaves the driver name empty.
        ds::DagStart s;
        s.leg = leg;
        s.post = post;
        s.horseid = 100 * leg + post;
        s.hast = QStringLiteral("Häst %1-%2").arg(leg).arg(post);
        s.kusknr = kusk;
        s.kusk = kusk ? QStringLiteral("Kusk %1").arg(kusk) : QString();
        return s;
    }
    static ds::Villkor villkor(char typ, int id, int min, int max, std::initializer_list<int> nr)
    {
        // Rows are numbered from 1 in list order. Only the number is set here, so a row has no
        // name and no posts until a test assigns them or kompilera fills them in.
        ds::Villkor h;
        h.typ = typ;
        h.id = id;
        h.min = min;
        h.max = max;
        int subid = 0;
        for (int n : nr) {
            ds::VillkorRad r;
            r.subid = ++subid;
            r.nr = n;
            h.rader.push_back(r);
        }
        return h;
    }
    static std::array<int, ds::kMaxLegs> legs(std::initializer_list<int> v)
    {
        // The braces zero the whole array, so legs not listed hold 0, meaning no post or no flag.
        // The index is not checked, so the list must not be longer than kMaxLegs.
        std::array<int, ds::kMaxLegs> a{};
        int i = 0;
        for (int x : v)
            a[std::size_t(i++)] = x;
        return a;
    }
    static std::array<bool, ds::kMaxLegs> marks(std::initializer_list<int> v)
    {
        // Same rule as for legs: legs not listed stay false, and any nonzero value counts as a
        // mark.
        std::array<bool, ds::kMaxLegs> a{};
        int i = 0;
        for (int x : v)
            a[std::size_t(i++)] = x != 0;
        return a;
    }

private Q_SLOTS:
    // ---- heads ----

    void aHeadPostedWithMaxZeroTakesTheNumberOfLegs_data()
    {
        // Qt Test runs the slot whose name ends in _data first and then calls the slot of the same
        // name once per row. The value types streamed into a row must match the column types
        // exactly.
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("stored");
        QTest::newRow("V86, max 0") << "V86" << 0 << 8;
        QTest::newRow("V75, max 0") << "V75" << 0 << 7;
        QTest::newRow("V4, max 0") << "V4" << 0 << 4;
        QTest::newRow("V86, max 2 kept") << "V86" << 2 << 2;
    }
    void aHeadPostedWithMaxZeroTakesTheNumberOfLegs()
    {
        QFETCH(QString, typ);
        QFETCH(int, max);
        QFETCH(int, stored);
        ds::VillkorData v;
        // The head is a reference into v, so what is set through h must show up in
        // v.villkor.front() below. A new head starts with min 1.
        ds::Villkor &h = ds::nyttHuvud(v, ds::kHast);
        QCOMPARE(h.min, 1);
        h.max = max;
        // Posting replaces a max of 0 with the number of legs of the bet type, so V75 stores 7. A
        // max that is already set, such as 2 for V86, is left alone.
        ds::postaHuvud(h, ds::legsFor(typ.toStdString()));
        QCOMPARE(v.villkor.front().max, stored);
    }

    // Numbers stay unique after a deletion: a new head never takes a number in use.
    void newHeadsAndRowsNumberAboveTheHighest()
    {
        ds::VillkorData v;
        ds::nyttHuvud(v, ds::kHast);
        ds::nyttHuvud(v, ds::kHast);
        ds::nyttHuvud(v, ds::kKusk);
        v.villkor.erase(v.villkor.begin()); // horse head 1
        // After the deletion H2 and K1 remain. Numbering by count would give the new horse head 2
        // and collide with H2; taking the highest plus one gives 3. Each kind has its own series,
        // so the driver head gets 2.
        QCOMPARE(ds::nyttHuvud(v, ds::kHast).id, 3);
        QCOMPARE(ds::nyttHuvud(v, ds::kKusk).id, 2);
        // Kept in kind and number order.
        QStringList order;
        for (const ds::Villkor &h : v.villkor)
            order << QStringLiteral("%1%2").arg(QChar::fromLatin1(h.typ)).arg(h.id);
        // H3 was added after K1 and still stands before it, so new heads are inserted at their
        // place and not just appended.
        QCOMPARE(order, (QStringList{"H2", "H3", "K1", "K2"}));
        ds::Villkor &h = v.villkor.front();
        ds::nyRad(h);
        ds::nyRad(h);
        h.rader.erase(h.rader.begin());
        // Rows follow the same rule as heads: rows 1 and 2 are made, row 1 is erased, and the next
        // one is 3 although only one row is left.
        QCOMPARE(ds::nyRad(h).subid, 3);
    }

    // ---- compiling ----

    // Posts go into the condition only where the horse's (driver's) start is
    // one of the system's horses of that leg.
    void compileFillsOnlyPostsOfTheFrame_data()
    {
        QTest::addColumn<char>("typ");
        QTest::addColumn<int>("nr");
        QTest::addColumn<QList<int>>("avd");
        // Frame: leg 1 posts 1, 2; leg 2 posts 1, 3; leg 3 post 2; leg 4 posts 1..4.
        QTest::newRow("horse in the frame") << ds::kHast << 203 << QList<int>{0, 3, 0, 0};
        // Horse 202 does start in leg 2, but post 2 is not among that leg's horses in the frame,
        // so its row stays all zero. A start list match alone is not enough.
        QTest::newRow("horse not in the frame") << ds::kHast << 202 << QList<int>{0, 0, 0, 0};
        QTest::newRow("horse of a leg beyond the bet type") << ds::kHast << 501 << QList<int>{0, 0, 0, 0};
        // Driver 7 drives 1-2 (frame), 2-2 (not), 3-2 (frame), 4-4 (frame).
        QTest::newRow("driver in three legs of the frame") << ds::kKusk << 7 << QList<int>{2, 0, 2, 4};
        // Starts 1-1 and 2-3 have driver number 0 and are in the frame. If 0 were compared like
        // any other number, this row would compile to posts 1 and 3 in the first two legs.
        QTest::newRow("unknown driver 0 matches nothing") << ds::kKusk << 0 << QList<int>{0, 0, 0, 0};
    }
    void compileFillsOnlyPostsOfTheFrame()
    {
        QFETCH(char, typ);
        QFETCH(int, nr);
        QFETCH(QList<int>, avd);
        // The frame arrays count legs from 0 while a start counts them from 1, so horse[1] and
        // gard[1] belong to leg 2. The post and the horse count of a leg have to be changed
        // together to give the frame described in the data slot.
        ds::Frame f = makeFrame({2, 3, 2, 4});
        f.horse[1][1].post = 3; // leg 2: posts 1, 3, 2 -> make it 1 and 3 only
        f.gard[1] = 2;
        f.horse[2][0].post = 2; // leg 3: post 2 only
        f.gard[2] = 1;
        // Start 5-1 lies beyond the four legs of the frame. It is there so that horse 501 is found
        // among the starts and still gets no post.
        const std::vector<ds::DagStart> dag{start(1, 1), start(1, 2, 7), start(2, 2, 7), start(2, 3), start(3, 2, 7),
                                            start(4, 4, 7), start(5, 1)};
        ds::VillkorData v;
        v.villkor.push_back(villkor(typ, 1, 1, 0, {nr}));
        ds::kompilera(v, dag, f);
        const ds::VillkorRad &r = v.villkor.front().rader.front();
        for (int l = 0; l < 4; ++l)
            QCOMPARE(r.avd[std::size_t(l)], avd[l]);
        // Legs beyond the bet type must be zero too, since a row carries a post for every possible
        // leg. The row's own number has to survive the compile, because the next compile looks up
        // the starts by it again.
        for (int l = 4; l < 8; ++l)
            QCOMPARE(r.avd[std::size_t(l)], 0);
        QCOMPARE(r.nr, nr);
    }

    // The frame changes after the condition was made: the next compile
    // takes the new frame, and the reduction follows it.
    void compiledPostsFollowTheFrame()
    {
        const std::vector<ds::DagStart> dag{start(1, 1), start(1, 2), start(1, 3), start(2, 1), start(2, 2)};
        ds::VillkorData v;
        v.villkor.push_back(villkor(ds::kHast, 1, 1, 0, {103})); // horse 1-3
        ds::Frame f = makeFrame({2, 2});
        ds::kompilera(v, dag, f);
        QCOMPARE(v.villkor[0].rader[0].avd[0], 0);
        ds::Filters flt;
        ds::fyllFilter(v, flt);
        // The row names no post in any leg, so no row of the 2 x 2 frame can reach the head's min
        // of 1 and nothing is kept.
        QCOMPARE(ds::reduce(f, flt).kept, 0ull);

        f = makeFrame({3, 2}); // post 3 joins leg 1
        ds::kompilera(v, dag, f);
        QCOMPARE(v.villkor[0].rader[0].avd[0], 3);
        ds::fyllFilter(v, flt);
        // The frame now has 3 x 2 = 6 rows, and post 3 in leg 1 occurs in two of them, one for
        // each horse of leg 2. The head was built with max 0 and rows with one hit are still
        // expected, so that 0 does not act as an upper limit of zero.
        QCOMPARE(ds::reduce(f, flt).kept, 2ull);

        f = makeFrame({2, 2}); // and leaves again: the old post must not stay
        // Compiling must clear the 3 written in the previous round. A compile that only wrote
        // posts it found would leave it there.
        ds::kompilera(v, dag, f);
        QCOMPARE(v.villkor[0].rader[0].avd[0], 0);
        ds::fyllFilter(v, flt);
        QCOMPARE(ds::reduce(f, flt).kept, 0ull);
    }

    // A head of a kind the reduction does not know can never be counted as
    // passed, whatever its rows name: no row is kept. "H", "K" and "0" are
    // counted alike.
    void aHeadOfAnUnknownKindPassesNoRow_data()
    {
        QTest::addColumn<char>("typ");
        QTest::addColumn<quint64>("kept");
        // The casts are needed because the column is quint64, and a plain 4 would be streamed as
        // an int.
        QTest::newRow("H") << ds::kHast << quint64(4);
        QTest::newRow("K") << ds::kKusk << quint64(4);
        QTest::newRow("0") << ds::kNoll << quint64(4);
        QTest::newRow("X") << 'X' << quint64(0);
        QTest::newRow("lower-case h") << 'h' << quint64(0);
        QTest::newRow("empty") << '\0' << quint64(0);
    }
    void aHeadOfAnUnknownKindPassesNoRow()
    {
        QFETCH(char, typ);
        QFETCH(quint64, kept);
        const ds::Frame f = makeFrame({3, 2, 2});
        ds::VillkorData v;
        v.villkor.push_back(villkor(typ, 1, 1, 0, {101}));
        // The post is written straight into the row with no compile, so only the head's kind
        // differs between the cases. The frame has 3 x 2 x 2 = 12 rows, and fixing leg 1 to post 1
        // leaves 1 x 2 x 2 = 4.
        v.villkor[0].rader[0].avd = legs({1}); // post 1 of leg 1: a third of the rows
        ds::Filters flt;
        ds::fyllFilter(v, flt);
        QCOMPARE(quint64(ds::reduce(f, flt).kept), kept);
        // The reducer in ref has to arrive at the same count as the one in ds, for known and
        // unknown kinds alike.
        QCOMPARE(quint64(ref::reduce(f, flt).kept), kept);

        // Beside a head that every row passes, too.
        v.villkor.push_back(villkor(ds::kHast, 2, 0, 0, {}));
        // The second head has min 0, so rows with and without post 1 in leg 2 both pass. The count
        // must therefore stay as it was: an unknown kind still blocks everything, and a known one
        // still keeps 4.
        v.villkor[1].rader.push_back({1, 0, QString(), legs({0, 1})});
        ds::fyllFilter(v, flt);
        QCOMPARE(quint64(ds::reduce(f, flt).kept), kept);
    }

    // Horse heads, then driver heads, each by number; points rows and leg flags as they stand.
    void filtersTakeHeadsByKindAndNumber()
    {
        ds::VillkorData v;
        // The heads are pushed in the order K1, H2, H1 and must come out as H1, H2, K1. Their min
        // and max values differ so that the checks below can tell which head landed where.
        v.villkor.push_back(villkor(ds::kKusk, 1, 0, 1, {1}));
        v.villkor.push_back(villkor(ds::kHast, 2, 1, 2, {1}));
        v.villkor.push_back(villkor(ds::kHast, 1, 2, 3, {1, 2}));
        v.villkor[2].rader[1].avd = legs({0, 4});
        v.poeng.push_back({1, 1, marks({1, 0, 1}), 2, 5});
        v.poengintervall = legs({0, 1});
        ds::Filters f;
        // A filter object may be filled more than once, as in compiledPostsFollowTheFrame.
        // Leftover conditions would go on filtering, so the expected size is 3 and not 4.
        f.conditions.push_back({}); // replaced, not added to
        ds::fyllFilter(v, f);
        QCOMPARE(f.conditions.size(), std::size_t(3));
        QCOMPARE(f.conditions[0].min, 2);
        QCOMPARE(f.conditions[0].rows.size(), std::size_t(2));
        // The first index is the row and the second the leg counted from 0: the second row of H1
        // names post 4 in leg 2.
        QCOMPARE(f.conditions[0].rows[1][1], 4);
        QCOMPARE(f.conditions[1].min, 1);
        QCOMPARE(f.conditions[2].max, 1);
        QCOMPARE(f.points.size(), std::size_t(1));
        QVERIFY(f.points[0].leg[2]);
        QCOMPARE(f.points[0].pmax, 5);
        QCOMPARE(f.poengintervall[1], 1);
    }

    // ---- pick lists ----

    void pickListsInGridAndFigureOrder()
    {
        std::vector<ds::GridRow> grid(2);
        // A 0 in the grid is an empty cell and gives no entry. Leg 1 yields post 3 and leg 2
        // yields posts 1 and 2, which makes three horses; post 5 in leg 3 is left out because only
        // two legs are asked for.
        grid[0].post = legs({3, 1});
        grid[1].post = legs({0, 2, 5});
        const std::vector<ds::DagStart> dag{start(1, 3, 9), start(2, 1, 8), start(2, 2, 9), start(3, 5, 4)};
        const std::vector<ds::Val> h = ds::hastLista(dag, grid, 2); // the third leg is beyond the type
        QCOMPARE(h.size(), std::size_t(3));
        QCOMPARE(h[0].namn, QStringLiteral("Häst 1-3"));
        QCOMPARE(h[0].nr, 103);
        QCOMPARE(h[2].namn, QStringLiteral("Häst 2-2"));
        QCOMPARE(h[2].avd, 2);
        std::vector<ds::DagStart> k = dag;
        // Driver 9 has two starts, with figures 5 and 1. Sorted by falling figure the drivers are
        // 8 with 20, 4 with 10 and 9 with 5.
        k[0].kuskvarde = 5;
        k[1].kuskvarde = 20;
        k[2].kuskvarde = 1;
        k[3].kuskvarde = 10;
        const std::vector<ds::Val> kl = ds::kuskLista(k);
        QCOMPARE(kl.size(), std::size_t(3));
        QCOMPARE(kl[0].nr, 8);
        QCOMPARE(kl[1].nr, 4);
        QCOMPARE(kl[2].nr, 9); // once, by its best figure 5
    }

    // ---- counts ----

    void groupAndSideCounts_data()
    {
        // The twelve boxes are six pairs of min and max. The first four pairs go into the group
        // count and the last two into the front and back count. A pair counts when its min is
        // above 0 or its max is below the number of legs.
        QTest::addColumn<int>("loppant");
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<int>("grupp");
        QTest::addColumn<int>("spar");
        QTest::newRow("V75 at the defaults 0..8") << 7 << QList<int>{0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8} << 0 << 0;
        QTest::newRow("V75 max 7 is no limit") << 7 << QList<int>{0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7} << 0 << 0;
        QTest::newRow("V75 max 6 is a limit") << 7 << QList<int>{0, 6, 0, 8, 0, 8, 0, 8, 0, 6, 0, 8} << 1 << 1;
        QTest::newRow("V86 max 7 is a limit") << 8 << QList<int>{0, 7, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8} << 1 << 0;
        // With 4 legs, the group pairs 1..4 and 2..4 count by their min and 0..0 by its max, while
        // 0..4 is no limit, which makes 3. Both side pairs have min 1, which makes 2.
        QTest::newRow("minimums count") << 4 << QList<int>{1, 4, 0, 4, 2, 4, 0, 0, 1, 4, 1, 4} << 3 << 2;
    }
    void groupAndSideCounts()
    {
        QFETCH(int, loppant);
        QFETCH(QList<int>, boxes);
        QFETCH(int, grupp);
        QFETCH(int, spar);
        ds::SystGar g{};
        for (int i = 0; i < 12; ++i)
            g[std::size_t(i)] = boxes[i];
        QCOMPARE(ds::gruppantal(g, loppant), grupp);
        QCOMPARE(ds::frambakantal(g, loppant), spar);
    }

    // ---- points intervals ----

    // Group-1 size 4, legs of 1, 3, 5 and 4 horses, the one-horse leg ticked.
    void pointsGroupsFromTheHorsesPerLeg_data()
    {
        // A leg that is not ticked goes to group 1 if it has at most sparlopp horses, otherwise to
        // group 2. A group's least points are one per leg and its most are the sum of its horses:
        // legs of 3 and 4 horses give 2 and 7.
        QTest::addColumn<int>("sparlopp");
        QTest::addColumn<QList<int>>("gard");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QList<int>>("row1");
        QTest::addColumn<int>("min1");
        QTest::addColumn<int>("max1");
        QTest::addColumn<QList<int>>("row2");
        QTest::addColumn<int>("min2");
        QTest::addColumn<int>("max2");
        QTest::newRow("sparlopp 4, legs 1 3 5 4")
            << 4 << QList<int>{1, 3, 5, 4} << QList<int>{1, 0, 0, 0} << QList<int>{0, 1, 0, 1} << 2 << 7
            << QList<int>{0, 0, 1, 0} << 1 << 5;
        QTest::newRow("sparlopp 3: the four-horse leg moves to group 2")
            << 3 << QList<int>{1, 3, 5, 4} << QList<int>{1, 0, 0, 0} << QList<int>{0, 1, 0, 0} << 1 << 3
            << QList<int>{0, 0, 1, 1} << 2 << 9;
        QTest::newRow("a ticked leg is in neither group")
            << 4 << QList<int>{1, 3, 5, 4} << QList<int>{1, 1, 0, 0} << QList<int>{0, 0, 0, 1} << 1 << 4
            << QList<int>{0, 0, 1, 0} << 1 << 5;
    }
    void pointsGroupsFromTheHorsesPerLeg()
    {
        QFETCH(int, sparlopp);
        QFETCH(QList<int>, gard);
        QFETCH(QList<int>, ticked);
        QFETCH(QList<int>, row1);
        QFETCH(int, min1);
        QFETCH(int, max1);
        QFETCH(QList<int>, row2);
        QFETCH(int, min2);
        QFETCH(int, max2);
        std::array<int, ds::kMaxLegs> pgard{};
        std::array<bool, ds::kMaxLegs> tick{};
        for (int l = 0; l < 4; ++l) {
            pgard[std::size_t(l)] = gard[l];
            tick[std::size_t(l)] = ticked[l] != 0;
        }
        // "Ny beräkning" over two rows that hold something else.
        ds::VillkorData v;
        // The old rows hold marks and limits that no case expects, so a value left behind by the
        // recalculation fails a check. The third row is there to show that only the first two are
        // rewritten.
        v.poeng.push_back({9, 1, marks({1, 1, 1, 1}), 1, 99});
        v.poeng.push_back({9, 2, marks({1}), 1, 99});
        v.poeng.push_back({9, 3, marks({1}), 1, 99});
        const ds::PoengGrupper g = ds::nyBerakning(v, pgard, tick, 4, sparlopp);
        // The returned limits must equal those written to the rows: orgkort belongs to group 1 and
        // orglong to group 2. They are kept apart because the rows can be edited afterwards, and
        // poengKontroll compares the edited rows with them.
        QCOMPARE(g.orgkortmin, min1);
        QCOMPARE(g.orgkortmax, max1);
        QCOMPARE(g.orglongmin, min2);
        QCOMPARE(g.orglongmax, max2);
        for (int l = 0; l < 4; ++l) {
            QCOMPARE(v.poeng[0].avd[std::size_t(l)], row1[l] != 0);
            QCOMPARE(v.poeng[1].avd[std::size_t(l)], row2[l] != 0);
            // The ticks are stored along with the rows, as 1 or 0 per leg.
            QCOMPARE(v.poengintervall[std::size_t(l)], ticked[l]);
        }
        QCOMPARE(v.poeng[0].pmin, min1);
        QCOMPARE(v.poeng[0].pmax, max1);
        QCOMPARE(v.poeng[1].pmin, min2);
        QCOMPARE(v.poeng[1].pmax, max2);
        // A third row is never touched, and no row is added.
        QCOMPARE(v.poeng.size(), std::size_t(3));
        QCOMPARE(v.poeng[2].pmax, 99);
    }

    // "Poängintervall" on an empty table: the one-horse legs ticked, rows 1 and 2 made.
    void preparationTicksSingleHorseLegsAndMakesTwoRows()
    {
        ds::VillkorData v;
        std::array<bool, ds::kMaxLegs> tick{};
        // The tick array is filled by the call: leg 1 has one horse and comes back ticked, which
        // also keeps it out of both groups. The 17 ends up as the first value of each row made.
        const ds::PoengGrupper g = ds::forberedPoeng(v, legs({1, 3, 5, 4}), 4, 4, 17, tick);
        QCOMPARE(tick, marks({1, 0, 0, 0}));
        QCOMPARE(v.poengintervall, legs({1, 0, 0, 0}));
        QCOMPARE(v.poeng.size(), std::size_t(2));
        QCOMPARE(v.poeng[0], (ds::PoengRad{17, 1, marks({0, 1, 0, 1}), 2, 7}));
        QCOMPARE(v.poeng[1], (ds::PoengRad{17, 2, marks({0, 0, 1, 0}), 1, 5}));
        QCOMPARE(g.orgkortmax, 7);
        // Every leg single: no row that marks no leg (it would keep no row).
        ds::VillkorData w;
        ds::forberedPoeng(w, legs({1, 1, 1, 1}), 4, 4, 1, tick);
        QVERIFY(w.poeng.empty());
    }

    // The proposed rows are numbered by their group: row 1 group 1, row 2
    // group 2, also when a group has no legs; and OK checks each row against
    // its own group's widest interval.
    void preparedRowsAreNumberedByGroup_data()
    {
        // The typed least value is derived from the group's number of legs. With 2, 3, 1 and 4
        // horses, three legs are in group 1, so its least is 3 and the case types 2.
        QTest::addColumn<QList<int>>("gard");   // horses per leg, four legs, sparlopp 4
        QTest::addColumn<QList<int>>("subids");
        QTest::addColumn<int>("pmin");          // typed into the last row, one below its group's least
        QTest::addColumn<QString>("meddelande");
        QTest::newRow("both groups") << QList<int>{1, 3, 5, 4} << QList<int>{1, 2} << 0
                                     << "Minvärdet i grupp 2 kan inte vara lägre än 1";
        QTest::newRow("short legs only") << QList<int>{2, 3, 1, 4} << QList<int>{1} << 2
                                         << "Minvärdet i grupp 1 kan inte vara lägre än 3";
        // The only row here is first in the table but has number 2, and the message must name
        // group 2. The limits are thus chosen by the row's number and not by its position.
        QTest::newRow("long legs only") << QList<int>{5, 1, 6, 7} << QList<int>{2} << 2
                                        << "Minvärdet i grupp 2 kan inte vara lägre än 3";
        QTest::newRow("every leg single") << QList<int>{1, 1, 1, 1} << QList<int>{} << 0 << "";
    }
    void preparedRowsAreNumberedByGroup()
    {
        QFETCH(QList<int>, gard);
        QFETCH(QList<int>, subids);
        QFETCH(int, pmin);
        QFETCH(QString, meddelande);
        ds::VillkorData v;
        std::array<bool, ds::kMaxLegs> tick{};
        const ds::PoengGrupper org = ds::forberedPoeng(v, legs({gard[0], gard[1], gard[2], gard[3]}), 4, 4, 17, tick);
        QList<int> fick;
        for (const ds::PoengRad &r : v.poeng)
            fick << r.subid;
        QCOMPARE(fick, subids);
        // With every leg single there is no last row, and calling back() on an empty table would
        // be undefined.
        if (v.poeng.empty())
            return;
        // The proposal passes; a least value below the group's is refused by that group's limit.
        QCOMPARE(ds::poengKontroll(v, tick, 4, org).meddelanden, QStringList());
        v.poeng.back().pmin = pmin;
        const QStringList m = ds::poengKontroll(v, tick, 4, org).meddelanden;
        // Only the first message is compared, because a typed 0 also breaks the rule that a min
        // must be given and adds a message of its own. The empty check comes first so that first()
        // is not called on an empty list, and a failure prints all the messages.
        QVERIFY2(!m.isEmpty() && m.first() == meddelande, qPrintable(m.join('\n')));
    }

    // A row added by hand takes a number no other row has.
    void newPointsRowTakesAFreeNumber_data()
    {
        QTest::addColumn<QList<int>>("subids");
        QTest::addColumn<int>("ny");
        QTest::newRow("empty") << QList<int>{} << 1;
        QTest::newRow("rows 1 and 2") << QList<int>{1, 2} << 3;
        // Number 1 is free here and is still not handed out; the new number is the highest plus
        // one. Since the number decides which group's limits a row is checked against, reusing 1
        // would bind a row added by hand to group 1.
        QTest::newRow("group 2 alone") << QList<int>{2} << 3;
        QTest::newRow("row 1 deleted") << QList<int>{2, 3} << 4;
    }
    void newPointsRowTakesAFreeNumber()
    {
        QFETCH(QList<int>, subids);
        ds::VillkorData v;
        for (int s : subids) {
            ds::PoengRad r;
            r.subid = s;
            v.poeng.push_back(r);
        }
        // QTEST compares with the named column of the current data row, so that column needs no
        // fetch.
        QTEST(ds::nyttPoengSubid(v), "ny");
    }

    void pointsChecksOnOk_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QList<int>>("row1");
        QTest::addColumn<int>("pmin1");
        QTest::addColumn<int>("pmax1");
        QTest::addColumn<QList<int>>("row2");
        QTest::addColumn<int>("pmin2");
        QTest::addColumn<int>("pmax2");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("leg");
        // In most cases the rows mark legs 2 and 4 and leg 3. The limits in the test slot are 2 to
        // 7 and 1 to 5, which is what these groups get from legs of 1, 3, 5 and 4 horses at
        // sparlopp 4. The leg column counts from 1, and 0 means that no single leg is to blame.
        const QList<int> r1{0, 1, 0, 1}, r2{0, 0, 1, 0};
        QTest::newRow("accepted") << QList<int>{1, 0, 0, 0} << r1 << 2 << 7 << r2 << 1 << 5 << QStringList{} << 0;
        // Equal bounds are allowed: 4..4 lies within 2..7 and 3..3 within 1..5, so only a max
        // below the min is refused.
        QTest::newRow("pmax equal to pmin") << QList<int>{1, 0, 0, 0} << r1 << 4 << 4 << r2 << 3 << 3 << QStringList{} << 0;
        QTest::newRow("banker on a guarded leg")
            << QList<int>{1, 1, 0, 0} << r1 << 2 << 7 << r2 << 1 << 5
            << QStringList{"Spikar kolliderar med garderad avdelning"} << 2;
        QTest::newRow("banker on a leg of row 2")
            << QList<int>{0, 0, 1, 0} << r1 << 2 << 7 << r2 << 1 << 5
            << QStringList{"Spikar kolliderar med garderad avdelning"} << 3;
        QTest::newRow("a leg in both rows") << QList<int>{1, 0, 0, 0} << r1 << 2 << 7 << QList<int>{0, 0, 1, 1} << 1
                                            << 5 << QStringList{"Avdelnigarr kolliderar"} << 4;
        QTest::newRow("group 1 minimum one too low")
            << QList<int>{1, 0, 0, 0} << r1 << 1 << 7 << r2 << 1 << 5
            << QStringList{"Minvärdet i grupp 1 kan inte vara lägre än 2"} << 0;
        // A least value of 0 gives two messages, one for being under the group's 1 and one for not
        // being given at all, and the max of 6 adds one between them. The messages are compared as
        // a list, so their order counts.
        QTest::newRow("both group 2 bounds: the checks go on")
            << QList<int>{1, 0, 0, 0} << r1 << 2 << 7 << r2 << 0 << 6
            << QStringList{"Minvärdet i grupp 2 kan inte vara lägre än 1", "Maxvärdet i grupp 2 kan inte vara högre än 5",
                           "Min värde måste anges"}
            << 0;
        // Both 5 and 4 lie within group 1's 2..7, so the order of the two bounds is the only thing
        // left to report.
        QTest::newRow("max below min") << QList<int>{1, 0, 0, 0} << r1 << 5 << 4 << r2 << 1 << 5
                                       << QStringList{"Max poäng måste vara större än min poäng"} << 0;
    }
    void pointsChecksOnOk()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QList<int>, row1);
        QFETCH(int, pmin1);
        QFETCH(int, pmax1);
        QFETCH(QList<int>, row2);
        QFETCH(int, pmin2);
        QFETCH(int, pmax2);
        QFETCH(QStringList, messages);
        QFETCH(int, leg);
        ds::VillkorData v;
        std::array<bool, ds::kMaxLegs> tick{}, m1{}, m2{};
        for (int l = 0; l < 4; ++l) {
            tick[std::size_t(l)] = ticked[l];
            m1[std::size_t(l)] = row1[l];
            m2[std::size_t(l)] = row2[l];
        }
        v.poeng.push_back({1, 1, m1, pmin1, pmax1});
        v.poeng.push_back({1, 2, m2, pmin2, pmax2});
        ds::PoengGrupper org;
        org.orgkortmin = 2;
        org.orgkortmax = 7;
        org.orglongmin = 1;
        org.orglongmax = 5;
        // The limits are set by hand above and not taken from a preparation, so this test does not
        // depend on how the groups are worked out.
        const ds::PoengFel fel = ds::poengKontroll(v, tick, 4, org);
        QCOMPARE(fel.meddelanden, messages);
        QCOMPARE(fel.leg, leg);
    }

    void noPointsRowsIsRefused()
    {
        // An empty table is an error in itself and is reported even though there are no ticks or
        // limits to check.
        const ds::PoengFel fel = ds::poengKontroll({}, {}, 4, {});
        QCOMPARE(fel.meddelanden, QStringList{QStringLiteral("Villkor saknas")});
    }

    void legFlagsAsStoredDigits()
    {
        // One digit per leg, leg 1 first, and always eight when written. Reading accepts a shorter
        // text and leaves the remaining legs at 0, so "1001" flags legs 1 and 4.
        QCOMPARE(ds::poengintText(legs({0, 1})), QStringLiteral("01000000"));
        QCOMPARE(ds::poengintFranText(QStringLiteral("01000000")), legs({0, 1}));
        QCOMPARE(ds::poengintFranText(QStringLiteral("1001")), legs({1, 0, 0, 1}));
        QCOMPARE(ds::poengintFranText(QString()), legs({}));
    }

    // ---- the printout ----

    void printoutRowsAfterTheConditionRows()
    {
        ds::VillkorData v;
        // The driver head is pushed first and must still be printed after the horse head. The
        // first horse row is left without name and posts to show that it is printed anyway, with
        // empty fields.
        v.villkor.push_back(villkor(ds::kKusk, 1, 0, 1, {7}));
        v.villkor.push_back(villkor(ds::kHast, 1, 1, 7, {103, 204}));
        v.villkor[0].rader[0].namn = QStringLiteral("Kusk 7");
        v.villkor[0].rader[0].avd = legs({2, 0, 0, 4});
        v.villkor[1].rader[1].namn = QStringLiteral("Häst 2-4");
        v.villkor[1].rader[1].avd = legs({0, 4});
        ds::SystGar g{0, 7, 1, 7, 0, 7, 0, 7, 0, 7, 0, 3}; // group B at least 1, back at most 3
        const std::vector<ds::UtskriftRad> r = ds::villkorUtskrift(v, 10, 0, g, 7);
        QStringList got;
        for (const ds::UtskriftRad &u : r) {
            // Each line is six text fields followed by one field per leg. A post of 0 is printed
            // as an empty field, and every row repeats the min and max of its head.
            QStringList t{u.typ, u.id, u.subid, u.namn, u.min, u.max};
            for (const QString &a : u.avd)
                t << a;
            got << t.join(u'|');
        }
        // The rows after the conditions continue the numbering by printed condition rows and not
        // by heads: two heads with three rows in all put the rank sum at 4. Its missing max of 0
        // is printed empty, while the 0 in the back row's 0 to 3 is printed as a figure.
        const QStringList want{
            "H|1|1||1|7||||||||",
            "H|1|2|Häst 2-4|1|7||4||||||",
            "K|1|1|Kusk 7|0|1|2|||4||||",
            "R|4|1|Ranksumma|10|||||||||",
            "G|5|1|B hästar|1|7||||||||",
            "S|6|1|Bakspårshästar|0|3||||||||",
        };
        QCOMPARE(got, want);
        // No bound, no limit: only the condition rows.
        QCOMPARE(ds::villkorUtskrift(v, 0, 0, {0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8}, 7).size(), std::size_t(3));
        // Front and back both limited: front first.
        const auto fb = ds::villkorUtskrift({}, 0, 12, {0, 8, 0, 8, 0, 8, 0, 8, 1, 8, 0, 2}, 8);
        // Without condition rows the numbering starts at 1 with the rank sum, followed by front at
        // 2 and back at 3. Front is limited by its min of 1 and back by its max of 2 against 8
        // legs.
        QCOMPARE(fb.size(), std::size_t(3));
        QCOMPARE(fb[0].id, QStringLiteral("1"));
        QCOMPARE(fb[0].max, QStringLiteral("12"));
        QCOMPARE(fb[0].min, QString());
        QCOMPARE(fb[1].namn, QStringLiteral("Framspårshästar"));
        QCOMPARE(fb[2].namn, QStringLiteral("Bakspårshästar"));
        QCOMPARE(fb[2].id, QStringLiteral("3"));
    }
};

// The generated main creates no application object, so the slots must not rely on an event loop.
// The moc file has to be included after the class because a Q_OBJECT class is defined in a source
// file here.
QTEST_APPLESS_MAIN(TestDsVillkor)
#include "tst_dsvillkor.moc"
