#include "AutoFrame.h"
#include "DsTypes.h"
#include "Reduction.h"
#include "StartValues.h"

#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(ds::AutoFrameEnd)

namespace {

// A race day's rank data: `starters[l]` horses in leg l + 1, start s with the
// ranking value s + leg / 100, so the walk takes every leg's best, then
// every leg's second, and so on. Bet-share rank and rank are the post.
ds::RankData day(const std::vector<int> &starters)
{
    ds::RankData d;
    for (int l = 0; l < int(starters.size()); ++l)
        for (int s = 1; s <= starters[std::size_t(l)]; ++s) {
            ds::RankStart r;
            r.leg = l + 1;
            r.post = s;
            r.ranktal = r.pvalue = s + (l + 1) / 100.0;
            r.streck = r.rank = s;
            r.sh = 0.05;
            r.bf = s % 2 ? QStringLiteral("F") : QStringLiteral("B");
            r.v76 = 1000;
            d.starts.push_back(r);
        }
    std::sort(d.starts.begin(), d.starts.end(),
              [](const ds::RankStart &a, const ds::RankStart &b) { return a.ranktal < b.ranktal; });
    for (std::size_t i = 0; i < d.starts.size(); ++i)
        d.starts[i].id = int(i) + 1;
    return d;
}

QString gard(const ds::Frame &f)
{
    QStringList g;
    for (int l = 0; l < f.legs; ++l)
        g << QString::number(f.gard[std::size_t(l)]);
    return g.join(u'x');
}

QString posts(const ds::Frame &f, int leg)
{
    QStringList p;
    for (int k = 0; k < f.gard[std::size_t(leg - 1)]; ++k)
        p << QString::number(f.horse[std::size_t(leg - 1)][std::size_t(k)].post);
    return p.join(u' ');
}

} // namespace

// The bet-type table every part of the data systems reads, and the
// automatic frame of the wizard with the reduction as its step.
class TestDsWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void betTypeTable_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("loppant");
        QTest::addColumn<qulonglong>("startvalue");
        QTest::addColumn<int>("typint");
        QTest::addColumn<double>("radpris");
        QTest::newRow("V86") << "V86" << 8 << 65536ULL << 0 << 0.25;
        QTest::newRow("V75") << "V75" << 7 << 16384ULL << 1 << 0.5;
        QTest::newRow("GS75: V75's legs and index, 1.0 a row") << "GS75" << 7 << 16384ULL << 1 << 1.0;
        QTest::newRow("V65") << "V65" << 6 << 4096ULL << 2 << 1.0;
        QTest::newRow("V64") << "V64" << 6 << 4096ULL << 3 << 1.0;
        QTest::newRow("V5") << "V5" << 5 << 1024ULL << 4 << 1.0;
        QTest::newRow("V4") << "V4" << 4 << 256ULL << 5 << 2.0;
    }
    // Both setters and the engine's look-ups agree with the one table.
    void betTypeTable()
    {
        QFETCH(QString, typ);
        QFETCH(int, loppant);
        QFETCH(double, radpris);
        const std::string t = typ.toStdString();
        ds::StartValues v{3, 99, 9, 7.0};
        ds::setstartvalues(t, v);
        QTEST(v.loppant, "loppant");
        QTEST(qulonglong(v.startvalue), "startvalue");
        QTEST(v.typint, "typint");
        QTEST(v.radpris, "radpris");
        ds::StartValues p{3, 99, 9, 7.0};
        ds::setradpris(t, p);
        QCOMPARE(p.radpris, radpris);
        QCOMPARE(p.loppant, loppant);
        QCOMPARE(qulonglong(p.startvalue), 99ULL); // not the price's business
        QCOMPARE(p.typint, 9);
        QCOMPARE(ds::radprisFor(t), radpris);
        QCOMPARE(ds::legsFor(t), loppant);
    }

    // A type outside the table: setstartvalues changes nothing, setradpris
    // gives 1.0 kr and 6 legs; the exact text counts ("v75" is unknown).
    void unknownBetType_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::newRow("DD") << "DD";
        QTest::newRow("lower case") << "v75";
        QTest::newRow("empty") << "";
    }
    void unknownBetType()
    {
        QFETCH(QString, typ);
        const std::string t = typ.toStdString();
        ds::StartValues v{7, 16384, 1, 0.5};
        ds::setstartvalues(t, v);
        QCOMPARE(v.loppant, 7);
        QCOMPARE(qulonglong(v.startvalue), 16384ULL);
        QCOMPARE(v.typint, 1);
        QCOMPARE(v.radpris, 0.5);
        ds::setradpris(t, v);
        QCOMPARE(v.radpris, 1.0);
        QCOMPARE(v.loppant, 6);
        QCOMPARE(qulonglong(v.startvalue), 16384ULL);
        QCOMPARE(v.typint, 1);
        QCOMPARE(ds::startValues(t).loppant, 0);
        QCOMPARE(ds::startValues(t).typint, -1);
        QCOMPARE(ds::legsFor(t), 0);
        QCOMPARE(ds::radprisFor(t), 1.0);
    }

    // The walk on four legs of `starters` horses at 1 kr a row. The step is
    // the real reduction without conditions (kept = rows), or a fixed count.
    void walk_data()
    {
        QTest::addColumn<int>("starters");
        QTest::addColumn<double>("prize");
        QTest::addColumn<int>("maxhastar");
        QTest::addColumn<int>("fixedKept"); // -1: the real reduction
        QTest::addColumn<ds::AutoFrameEnd>("end");
        QTest::addColumn<QString>("gard");
        QTest::addColumn<int>("reductions");
        QTest::addColumn<double>("kostnad");

        // 1, 2, 4 rows fit; the third leg's second horse makes 8 > 5: it
        // leaves, and the walk stops though the fourth leg's second follows.
        QTest::newRow("a horse above the stake leaves and the walk stops")
            << 5 << 5.0 << 15 << -1 << ds::AutoFrameEnd::AboveStake << "2x2x1x1" << 1 << 0.0;
        // 16 rows fit; 24 > 20 reduces to 3 and the horse stays; the next
        // (36 rows) reduces to 3 again: it stays too, and the walk stops.
        QTest::newRow("an unchanged reduced cost stops with the horse kept")
            << 5 << 20.0 << 15 << 3 << ds::AutoFrameEnd::Unchanged << "3x3x2x2" << 2 << 3.0;
        QTest::newRow("maxhastar 3: no leg gets a fourth horse")
            << 5 << 1e9 << 3 << -1 << ds::AutoFrameEnd::Walked << "3x3x3x3" << 0 << 0.0;
        QTest::newRow("maxhastar 15 and a stake for all: every starter")
            << 5 << 625.0 << 15 << -1 << ds::AutoFrameEnd::Walked << "5x5x5x5" << 0 << 0.0;
        QTest::newRow("maxhastar 1") << 5 << 1e9 << 1 << -1 << ds::AutoFrameEnd::Walked << "1x1x1x1" << 0 << 0.0;
        QTest::newRow("a reduction keeping no row ends the run")
            << 5 << 1.0 << 15 << 0 << ds::AutoFrameEnd::NoRowsKept << "2x1x1x1" << 1 << 0.0;
        QTest::newRow("the stake pays no row: the last leg stays empty")
            << 5 << 0.5 << 15 << -1 << ds::AutoFrameEnd::StakeTooSmall << "1x1x1x0" << 1 << 0.0;
    }
    void walk()
    {
        QFETCH(int, starters);
        QFETCH(double, prize);
        QFETCH(int, maxhastar);
        QFETCH(int, fixedKept);
        ds::WizardSettings w;
        w.loppant = 4;
        w.radpris = 1.0;
        w.prize = prize;
        w.maxhastar = maxhastar;
        w.grans = {2.5, 4.5, 6.5, 20};
        QList<double> heard;
        int calls = 0;
        const ds::ReduceStep step = [&](const ds::Frame &f) {
            ++calls;
            if (fixedKept < 0) {
                ds::ReductionOptions o;
                o.keepRows = false;
                return ds::reduce(f, {}, o);
            }
            ds::ReductionResult r;
            r.maxrader = f.rows();
            r.kept = std::uint64_t(fixedKept);
            r.status = fixedKept ? ds::Status::Ok : ds::Status::NoRowsKept;
            return r;
        };
        const ds::AutoFrameResult r =
            ds::autoFrame(day({starters, starters, starters, starters}), w, step, [&](double k) { heard << k; });
        QTEST(r.end, "end");
        QTEST(gard(r.frame), "gard");
        QTEST(r.reductions, "reductions");
        QCOMPARE(calls, r.reductions);
        QTEST(r.kostnad, "kostnad");
        QCOMPARE(r.totrader, r.frame.rows());
        // The frame takes every leg's horses best first.
        for (int leg = 1; leg <= 4; ++leg)
            for (int k = 0; k < r.frame.gard[std::size_t(leg - 1)]; ++k)
                QCOMPARE(r.frame.horse[std::size_t(leg - 1)][std::size_t(k)].post, k + 1);
        // The cost shown is each reduced cost that moved on, never one above the stake.
        for (double k : heard)
            QVERIFY(k > 0 && k <= prize);
        if (r.end == ds::AutoFrameEnd::NoRowsKept)
            QCOMPARE(ds::autoFrameText(r), std::string("Reduceringen tar bort alla rader. Sänk kraven."));
        else if (r.end != ds::AutoFrameEnd::StakeTooSmall)
            QVERIFY(ds::autoFrameText(r).empty());
    }

    // With conditions the walk goes on past the full cost while the reduced
    // cost stays under the stake, and the frame it leaves reduces below it.
    void walkWithARankSumBound()
    {
        ds::WizardSettings w;
        w.loppant = 4;
        w.radpris = 0.5;
        w.prize = 50;
        w.grans = {2.5, 4.5, 6.5, 20};
        ds::Filters flt;
        flt.ranksummax = 9; // rank sums 4..9 of four legs
        const ds::ReduceStep step = [&](const ds::Frame &f) {
            ds::ReductionOptions o;
            o.keepRows = false;
            return ds::reduce(f, flt, o);
        };
        const ds::AutoFrameResult r = ds::autoFrame(day({8, 8, 8, 8}), w, step);
        QCOMPARE(r.end, ds::AutoFrameEnd::AboveStake);
        QVERIFY(double(r.totrader) * w.radpris > w.prize);
        const ds::ReductionResult again = ds::reduce(r.frame, flt);
        QCOMPARE(again.kept, r.kept);
        QVERIFY(double(again.kept) * w.radpris <= w.prize);
        QCOMPARE(r.kostnad, double(again.kept) * w.radpris);
        // 4x4x4x3 keeps 96 rows, 48 kr; the next horse went above 50 kr.
        QCOMPARE(gard(r.frame), QStringLiteral("4x4x4x3"));
        QCOMPARE(r.kept, 96ULL);
        QCOMPARE(r.reductions, 4);
    }

    // Until every leg holds a horse the frame has no rows: nothing is reduced,
    // horses are only added. Leg 4's starters come last here.
    void nothingIsReducedBeforeEveryLegHasAHorse()
    {
        ds::RankData d = day({3, 3, 3, 0});
        for (int s = 1; s <= 3; ++s) {
            ds::RankStart r;
            r.leg = 4;
            r.post = s;
            r.ranktal = 50 + s;
            r.streck = r.rank = s;
            d.starts.push_back(r);
        }
        ds::WizardSettings w;
        w.loppant = 4;
        w.prize = 0;
        int calls = 0;
        const ds::AutoFrameResult r = ds::autoFrame(d, w, [&](const ds::Frame &f) {
            ++calls;
            ds::ReductionResult x;
            x.kept = f.rows();
            return x;
        });
        QCOMPARE(calls, 1);
        QCOMPARE(gard(r.frame), QStringLiteral("3x3x3x0"));
        QCOMPARE(r.end, ds::AutoFrameEnd::StakeTooSmall);
    }

    // A banker leg gets its banker whatever the ranks; a leg of own picks
    // gets exactly those, in the order given; maxhastar does not cut them.
    void bankersAndOwnPicks()
    {
        ds::WizardSettings w;
        w.loppant = 4;
        w.prize = 1e9;
        w.maxhastar = 1;
        w.spikar[1] = 4;
        w.sparlopp[2] = {5, 2, 0};
        int calls = 0;
        const ds::AutoFrameResult r = ds::autoFrame(day({5, 5, 5, 5}), w, [&](const ds::Frame &) {
            ++calls;
            return ds::ReductionResult{};
        });
        QCOMPARE(r.end, ds::AutoFrameEnd::Walked);
        QCOMPARE(gard(r.frame), QStringLiteral("1x1x2x1"));
        QCOMPARE(posts(r.frame, 2), QStringLiteral("4"));
        QCOMPARE(posts(r.frame, 3), QStringLiteral("5 2"));
        QCOMPARE(posts(r.frame, 1), QStringLiteral("1"));
        // The banker's rank-sum value and side are its own start's.
        QCOMPARE(r.frame.horse[1][0].streck, 4);
        QCOMPARE(r.frame.horse[1][0].spar, 'B');
        QCOMPARE(calls, 0);
    }

    // A leg without starters would keep no bound on the frame: it has no
    // rows, so its cost never reaches the stake and every other starter
    // would join. The wizard stops and says which leg.
    void aLegWithoutStartsStopsTheWizard()
    {
        ds::WizardSettings w;
        w.loppant = 4;
        w.prize = 10;
        int calls = 0;
        const ds::AutoFrameResult r = ds::autoFrame(day({5, 5, 0, 5}), w, [&](const ds::Frame &) {
            ++calls;
            return ds::ReductionResult{};
        });
        QCOMPARE(r.end, ds::AutoFrameEnd::LegWithoutStarts);
        QCOMPARE(r.leg, 3);
        QCOMPARE(calls, 0);
        QCOMPARE(r.frame.rows(), 0ULL);
        QCOMPARE(gard(r.frame), QStringLiteral("0x0x0x0"));
        QCOMPARE(QString::fromStdString(ds::autoFrameText(r)),
                 QStringLiteral("Avdelning 3 saknar starthästar. Ramen kan inte byggas."));
    }

    // A banker or own pick that does not start in its leg stops the wizard.
    void aBankerThatDoesNotStart()
    {
        ds::WizardSettings w;
        w.loppant = 4;
        w.prize = 10;
        w.spikar[3] = 9;
        const ds::AutoFrameResult r = ds::autoFrame(day({5, 5, 5, 5}), w, [](const ds::Frame &) {
            return ds::ReductionResult{};
        });
        QCOMPARE(r.end, ds::AutoFrameEnd::PostNotStarting);
        QCOMPARE(QString::fromStdString(ds::autoFrameText(r)),
                 QStringLiteral("Nummer 9 startar inte i avdelning 4. Ramen kan inte byggas."));
    }
};

QTEST_GUILESS_MAIN(TestDsWizard)
#include "tst_dswizard.moc"
