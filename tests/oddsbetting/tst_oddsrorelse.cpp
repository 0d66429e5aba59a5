/*
 * Checks the odds-movement functions with table-driven Qt tests that need no database or window. A
 * slot ending in _data fills a table, and the slot of the same name without that ending runs once
 * per row, fetching its columns by name. The plain calculations are called directly with numbers,
 * while the stability tests first build a race in memory through stablopp, let beraknaStabilitet
 * write its results into the starters, and then read them back. Odds are integers in tenths, so 40
 * means 4.0, and in many expected columns -1 stands for no result.
 */
#include "Oddsbevakning.h"
#include "Toddsoas.h"
#include "Ttvloas.h"
#include "Ttvlstabs.h"

#include <QtTest>

#include <vector>

using Kr = std::vector<int>;
using Serie = QList<int>;
// Test columns are stored and fetched by metatype, so the types used in addColumn and QFETCH must
// be known to Qt. The declarations have to stand at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(Kr)
Q_DECLARE_METATYPE(Larmbeslut)

namespace {
// A stability race: snapshots of turnovers `kr`, starter i with post i + 1,
// current odds `v25[i]`, start odds `odds1[i]` and series `odds[i]`.
std::unique_ptr<Ttvlstab> stablopp(const Kr &kr, const QList<Serie> &odds, const Serie &v25, const Serie &odds1 = {})
{
    // The caller owns the race through the returned pointer. The starters and snapshots are
    // created by the race's own lists through Add and filled in place.
    auto t = std::make_unique<Ttvlstab>();
    t->id = 1;
    for (std::size_t k = 0; k < kr.size(); ++k) {
        Toddsoa *o = t->oddsoas.Add();
        o->tvlid = 1;
        o->kr = kr[k];
        // Column k of each series goes into snapshot k, at slot i + 1, because n is indexed by
        // post number. Each series therefore needs at least as many values as kr, or at() goes out
        // of range.
        for (int i = 0; i < odds.size(); ++i)
            o->n[std::size_t(i + 1)] = qint16(odds.at(i).at(int(k)));
    }
    for (int i = 0; i < v25.size(); ++i) {
        Tprogoa *p = t->progoas.Add();
        // Ids start at 100 so that id, post number and list index differ for every starter. A
        // result of 0 for the first starter can then only be its index.
        p->id = 100 + i;
        p->spar = qint16(i + 1);
        p->odds = v25.at(i);
        // A start-odds list that is shorter than v25, or left out, gives 0 for the remaining
        // starters.
        p->odds1 = i < odds1.size() ? odds1.at(i) : 0;
    }
    return t;
}
} // namespace

// The odds-movement computations on values in memory: the choice of
// snapshots, the odds class, money per horse, the bars, the stability values
// and their marks, and the alarm rule.
class TestOddsrorelse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Remove returns the position the item had, and later items move down: after a leaves position
    // 0, b is found there. The name is 37 characters long and setNamn keeps 20 of them.
    void lists()
    {
        Toddsoas l;
        Toddsoa *a = l.Add();
        Toddsoa *b = l.Add();
        QCOMPARE(l.Count(), 2);
        QCOMPARE(l.IndexOf(b), 1);
        QCOMPARE(l.Remove(a), 0);
        QCOMPARE(l.IndexOf(a), -1);
        QCOMPARE(l.Count(), 1);
        QCOMPARE(l.GetObject(0), b);
        Tprogoa p;
        p.setNamn(QStringLiteral("En mycket lång hästnamn som inte ryms"));
        QCOMPARE(p.namn.size(), 20);
    }

    // The limit is startproc percent of the final turnover, and start is the first snapshot
    // strictly above it. For 10000 and 50 the limit is 5000, so 9000 at index 2 is chosen. Both
    // indexes are -1 when nothing qualifies.
    void startSnapshots_data()
    {
        QTest::addColumn<Kr>("kr");
        QTest::addColumn<int>("startproc");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("sista");
        QTest::newRow("50 %: the first above 5000 and the last") << Kr{1000, 4000, 9000, 10000} << 50 << 2 << 3;
        // Only the final snapshot exceeds 5000, which would make start and last the same, so the
        // start moves back to the next highest turnover.
        QTest::newRow("the first above the limit is the final: the two highest") << Kr{1000, 10000} << 50 << 0 << 1;
        QTest::newRow("one snapshot: start and last the same") << Kr{5000} << 50 << 0 << 0;
        QTest::newRow("100 %: none above the limit") << Kr{1000, 2000} << 100 << -1 << -1;
        QTest::newRow("no snapshots") << Kr{} << 50 << -1 << -1;
        QTest::newRow("0 %: every positive turnover") << Kr{10, 20, 30} << 0 << 0 << 2;
        // A quarter of 50 is 12.5. Rounded to 12, the snapshot of 13 at index 1 is the first above
        // it; rounded to 13, the start would have been 40 at index 2.
        QTest::newRow("the limit rounds halves to even: 12.5 -> 12") << Kr{12, 13, 40, 50} << 25 << 1 << 3;
    }
    void startSnapshots()
    {
        QFETCH(Kr, kr);
        QFETCH(int, startproc);
        QFETCH(int, start);
        QFETCH(int, sista);
        const Snapshotpar p = valjStartSnapshots(kr, startproc);
        QCOMPARE(p.start, start);
        QCOMPARE(p.sista, sista);
    }

    // The percentage divides the change by the larger of the two odds: 50 to 40 gives 10/50 = 20,
    // and 40 to 50 gives -10/50 = -20. A negative difference means the odds have lengthened, which
    // moves the class up one step, except that class 6 stays 6.
    void oddsclass_data()
    {
        QTest::addColumn<int>("odds1");
        QTest::addColumn<int>("odds");
        QTest::addColumn<int>("diff");
        QTest::addColumn<double>("procchg");
        QTest::addColumn<int>("klass");
        QTest::newRow("50 -> 40") << 50 << 40 << 10 << 20.0 << 1;
        QTest::newRow("40 -> 50: class 2 raised") << 40 << 50 << -10 << -20.0 << 3;
        QTest::newRow("0 -> 120") << 0 << 120 << -120 << -100.0 << 4;
        QTest::newRow("9500 lengthened: none") << 9000 << 9500 << -500 << -500.0 / 95 << -1;
        QTest::newRow("450 lengthened stays 6") << 400 << 450 << -50 << -50.0 / 4.5 << 6;
        QTest::newRow("unchanged 45") << 45 << 45 << 0 << 0.0 << 1;
        // The same 45 as in the row above, but lengthened from 39, so class 1 becomes 2.
        QTest::newRow("39 -> 45") << 39 << 45 << -6 << -600.0 / 45 << 2;
        QTest::newRow("no last odds") << 50 << 0 << 50 << 100.0 << -1;
    }
    void oddsclass()
    {
        QFETCH(int, odds1);
        QFETCH(int, odds);
        QFETCH(int, diff);
        QFETCH(double, procchg);
        QFETCH(int, klass);
        QCOMPARE(odds1 - odds, diff);
        // Quotients such as 500/95 have no exact binary form, hence the tolerance.
        QVERIFY(qAbs(oddsprocent(odds1, odds) - procchg) < 1e-9);
        QCOMPARE(oddsklass(odds, diff), klass);
    }

    // The expected sums fit turnover times 0.8 divided by the odds. In the first row that is
    // 800000/4.0 = 200000 now and 400000/5.0 = 80000 at the start, so 120000 has come in since.
    void money_data()
    {
        QTest::addColumn<qint64>("S");
        QTest::addColumn<qint64>("S1");
        QTest::addColumn<int>("odds");
        QTest::addColumn<int>("odds1");
        QTest::addColumn<qint64>("totalt");
        QTest::addColumn<qint64>("nu"); // -1 none
        QTest::newRow("1 000 000 at 4.0, 500 000 at 5.0") << qint64(1000000) << qint64(500000) << 40 << 50 << qint64(200000)
                                                          << qint64(120000);
        // The start money is 720000/3.0 = 240000, more than the present 200000. The difference is
        // held at 0 and does not go negative.
        QTest::newRow("the start money above the total: 0") << qint64(1000000) << qint64(900000) << 40 << 30 << qint64(200000)
                                                            << qint64(0);
        QTest::newRow("no start odds: no money since") << qint64(1000000) << qint64(500000) << 40 << 0 << qint64(200000)
                                                       << qint64(-1);
    }
    void money()
    {
        QFETCH(qint64, S);
        QFETCH(qint64, S1);
        QFETCH(int, odds);
        QFETCH(int, odds1);
        QFETCH(qint64, totalt);
        QFETCH(qint64, nu);
        const Spelatperhast m = spelatperhast(S, S1, odds, odds1);
        QCOMPARE(m.totalt.value_or(-1), totalt);
        QCOMPARE(m.nu.value_or(-1), nu);
        // Without current odds there is nothing to divide by, so the total must be empty whatever
        // the other values are.
        QVERIFY(!spelatperhast(S, S1, 0, odds1).totalt);
    }

    // Bars grow from the zero line at x = 235, to the right for positive changes and to the left
    // for negative ones. The two sides differ in scale: 50 percent is 127 px to the right but 125
    // px to the left.
    void bars_data()
    {
        QTest::addColumn<double>("procchg");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("x2");
        QTest::addColumn<bool>("bla");
        QTest::newRow("+50: 127 px blue") << 50.0 << 235 << 362 << true;
        QTest::newRow("-50: 125 px red") << -50.0 << 110 << 235 << false;
        QTest::newRow("+100: 254 px") << 100.0 << 235 << 489 << true;
        QTest::newRow("0: empty blue") << 0.0 << 235 << 235 << true;
        // 0.1 percent is about a quarter of a pixel at that scale. Rounding up keeps a small
        // change visible.
        QTest::newRow("+0.1 rounds up to 1 px") << 0.1 << 235 << 236 << true;
    }
    void bars()
    {
        QFETCH(double, procchg);
        QFETCH(int, x1);
        QFETCH(int, x2);
        QFETCH(bool, bla);
        const Oddsstapel s = oddsstapel(procchg);
        QCOMPARE(s.x1, x1);
        QCOMPARE(s.x2, x2);
        QCOMPARE(s.bla, bla);
    }

    // The result holds indexes into kr, not turnovers. With 50 percent of 10000 as the limit, 9000
    // and 10000 qualify as 2 and 3. If only one snapshot qualifies, the next highest joins it so
    // that there is a movement to measure.
    void stabSnapshots_data()
    {
        QTest::addColumn<Kr>("kr");
        QTest::addColumn<int>("startproc");
        QTest::addColumn<Kr>("mangd");
        QTest::newRow("above the limit") << Kr{1000, 4000, 9000, 10000} << 50 << Kr{2, 3};
        QTest::newRow("one above: the two highest") << Kr{1000, 2000, 10000} << 50 << Kr{1, 2};
        QTest::newRow("a single snapshot") << Kr{1000} << 50 << Kr{0};
        QTest::newRow("none") << Kr{} << 50 << Kr{};
    }
    void stabSnapshots()
    {
        QFETCH(Kr, kr);
        QFETCH(int, startproc);
        QFETCH(Kr, mangd);
        QCOMPARE(valjStabSnapshots(kr, startproc), mangd);
    }

    // stabilitet is the root of the summed squared steps divided by twice the number of steps: 50,
    // 40, 30 gives sqrt(200/4), about 7.07. stabb is the change in odds per krona of turnover,
    // here -20/2000 = -0.01. v56 is the stability rounded to a whole number.
    void stability_data()
    {
        QTest::addColumn<Serie>("serie");
        QTest::addColumn<double>("negodds");
        QTest::addColumn<double>("stab");
        QTest::addColumn<double>("stabb");
        QTest::addColumn<int>("v56");
        QTest::newRow("50 40 30") << Serie{50, 40, 30} << 0.0 << std::sqrt(50.0) << -0.01 << 7;
        // With falling odds, negodds takes 20 percent off the stability: 0.8 times 7.07 is about
        // 5.66, which rounds to 6.
        QTest::newRow("50 40 30, negodds 20") << Serie{50, 40, 30} << 20.0 << 0.8 * std::sqrt(50.0) << -0.01 << 6;
        QTest::newRow("steady") << Serie{50, 50, 50} << 20.0 << 0.0 << 0.0 << 0;
        QTest::newRow("rising: not lowered") << Serie{30, 40, 50} << 20.0 << std::sqrt(50.0) << 0.01 << 7;
        // The 0 is skipped, leaving one step of 20 from 50 to 30, so the divisor is 2 and the
        // result about 14.14. The slope still spans 1000 to 3000 kr.
        QTest::newRow("no odds in the middle: the two others") << Serie{50, 0, 30} << 0.0 << std::sqrt(400.0 / 2) << -0.01
                                                                << 14;
    }
    void stability()
    {
        QFETCH(Serie, serie);
        QFETCH(double, negodds);
        QFETCH(double, stab);
        QFETCH(double, stabb);
        QFETCH(int, v56);
        auto t = stablopp({1000, 2000, 3000}, {serie}, {serie.last() > 0 ? serie.last() : 30});
        Stabparm p;
        p.negodds = negodds;
        // The return value lists the indexes of the computed starters; the figures themselves are
        // written into the race.
        QCOMPARE(beraknaStabilitet(*t, p), std::vector<int>{0});
        const Tprogoa &s = *t->progoas.GetObject(0);
        QVERIFY2(qAbs(s.stabilitet - stab) < 1e-9, qPrintable(QString::number(s.stabilitet)));
        QVERIFY2(qAbs(s.stabb - stabb) < 1e-12, qPrintable(QString::number(s.stabb)));
        QCOMPARE(avrundaJamn(s.stabilitet), v56);
    }

    // The removal marks of one race: starter i has post i + 1, current odds
    // `v25[i]`, start odds `odds1[i]` and the odds series `serier[i]` over
    // snapshots of 1000, 2000, ... kr.
    void marks_data()
    {
        // The limit is ten times the stability it is compared with, so 50.0 means 5.0. A mark
        // requires a value strictly above it: steps 6 and 8 give exactly 5.0 and stay, steps 9 and
        // 5 give about 5.15 and go.
        QTest::addColumn<double>("limit"); // parm.stabilitet
        QTest::addColumn<QList<Serie>>("serier");
        QTest::addColumn<Serie>("v25");
        QTest::addColumn<Serie>("odds1");
        QTest::addColumn<double>("posodds");
        QTest::addColumn<int>("stabmaxodds");
        QTest::addColumn<QStringList>("bort");
        // Three snapshots: stability = sqrt((d1² + d2²) / 4).
        QTest::newRow("limit 5.0: 5.0 stays, 5.15 gets X")
            << 50.0 << QList<Serie>{{30, 30, 30}, {40, 46, 54}, {40, 49, 54}} << Serie{30, 54, 54} << Serie{} << 0.0 << 0
            << QStringList{"", "", "X"};
        // Post 1 has the lowest current odds, 3.0, and is spared although its steps of 80 and 20
        // give a stability of about 41.
        QTest::newRow("the favourite never, whatever its stability")
            << 50.0 << QList<Serie>{{90, 10, 30}, {50, 51, 52}} << Serie{30, 52} << Serie{} << 0.0 << 0
            << QStringList{"", ""};
        QTest::newRow("odds 99.5 go even when steady") << 50.0 << QList<Serie>{{30, 30}, {995, 995}} << Serie{30, 995}
                                                       << Serie{} << 0.0 << 0 << QStringList{"", "X"};
        // A limit of 0 turns marking off completely, including the rule for odds of 99.5.
        QTest::newRow("limit 0: no marks") << 0.0 << QList<Serie>{{30, 30}, {995, 995}, {10, 90}} << Serie{30, 995, 90}
                                           << Serie{} << 0.0 << 0 << QStringList{"", "", ""};
        // Both horses are far above the limit of 1.0 and have fallen 25 percent, more than
        // posodds. That fall spares post 2, whose 80 and 60 lie under the ceiling of 100, but not
        // post 3 with 160 and 120.
        QTest::newRow("fall rule: 80 -> 60 below 100 stays, 160 -> 120 not below 100 goes")
            << 10.0 << QList<Serie>{{30, 30}, {80, 60}, {160, 120}} << Serie{30, 60, 120} << Serie{0, 80, 160} << 20.0
            << 100 << QStringList{"", "", "X"};
        // With stabmaxodds 0 the fall spares a horse at any odds, so post 3 now stays too.
        QTest::newRow("fall rule with no ceiling") << 10.0 << QList<Serie>{{30, 30}, {80, 60}, {160, 120}} << Serie{30, 60, 120}
                                                   << Serie{0, 80, 160} << 20.0 << 0 << QStringList{"", "", ""};
    }
    void marks()
    {
        QFETCH(double, limit);
        QFETCH(QList<Serie>, serier);
        QFETCH(Serie, v25);
        QFETCH(Serie, odds1);
        QFETCH(double, posodds);
        QFETCH(int, stabmaxodds);
        QFETCH(QStringList, bort);
        Kr kr;
        for (int k = 0; k < serier.first().size(); ++k)
            kr.push_back(1000 * (k + 1));
        auto t = stablopp(kr, serier, v25, odds1);
        Stabparm p;
        p.stabilitet = limit;
        p.posodds = posodds;
        p.stabmaxodds = stabmaxodds;
        beraknaStabilitet(*t, p);
        QStringList got;
        for (int i = 0; i < t->progoas.Count(); ++i)
            got << t->progoas.GetObject(i)->bort;
        QCOMPARE(got, bort);
    }

    // All sixteen starters have odds in both snapshots, so only the cap of fifteen can leave one
    // out.
    void sixteenthNotComputed()
    {
        QList<Serie> serier;
        Serie v25;
        for (int i = 0; i < 16; ++i) {
            serier << Serie{50 + i, 60 + i};
            v25 << 60 + i;
        }
        auto t = stablopp({1000, 2000}, serier, v25);
        QCOMPARE(beraknaStabilitet(*t, Stabparm{}).size(), std::size_t(15));
        // A single snapshot has no step between odds, so no starter is computed and the list is
        // empty.
        auto en = stablopp({1000}, {{50}}, {50});
        QVERIFY(beraknaStabilitet(*en, Stabparm{}).empty());
    }

    // A new alarm needs a fall of at least p_grans percent and new odds no higher than o_grans,
    // where 0 means no ceiling. From 60 to 50 is about 17 percent and passes 10; 60 to 57 is 5
    // percent and does not. A stored alarm is updated instead of raised again, and also when the
    // odds rise, as from 50 to 55.
    void alarmRule_data()
    {
        QTest::addColumn<int>("p_grans");
        QTest::addColumn<int>("o_grans");
        QTest::addColumn<QString>("spelform");
        QTest::addColumn<bool>("finns");
        QTest::addColumn<bool>("avdelning");
        QTest::addColumn<int>("gamla");
        QTest::addColumn<int>("nya");
        QTest::addColumn<Larmbeslut>("beslut");
        const QString alla = QStringLiteral("Alla"), typ = QStringLiteral("=Typ");
        QTest::newRow("p 10: 60 -> 50 raises") << 10 << 0 << alla << false << false << 60 << 50 << Larmbeslut::Nytt;
        QTest::newRow("p 10: 50 -> 55 updates") << 10 << 0 << alla << true << false << 50 << 55 << Larmbeslut::Uppdatera;
        QTest::newRow("p 10: 60 -> 57 nothing") << 10 << 0 << alla << false << false << 60 << 57 << Larmbeslut::Inget;
        QTest::newRow("o 100: 150 -> 120 above the ceiling") << 10 << 100 << alla << false << false << 150 << 120
                                                              << Larmbeslut::Inget;
        QTest::newRow("o 100: 120 -> 90 raises") << 10 << 100 << alla << false << false << 120 << 90 << Larmbeslut::Nytt;
        QTest::newRow("o 100: 110 -> 100 at the ceiling raises") << 5 << 100 << alla << false << false << 110 << 100
                                                                  << Larmbeslut::Nytt;
        // With =Typ, a new alarm also requires the race to be a leg. An alarm already stored is
        // updated without that condition.
        QTest::newRow("=Typ: no leg, no new alarm") << 10 << 0 << typ << false << false << 60 << 50 << Larmbeslut::Inget;
        QTest::newRow("=Typ: a leg raises") << 10 << 0 << typ << false << true << 60 << 50 << Larmbeslut::Nytt;
        QTest::newRow("=Typ: an existing alarm off the legs updates") << 10 << 0 << typ << true << false << 60 << 50
                                                                       << Larmbeslut::Uppdatera;
        // A zero limit counts no change as enough, while a rise from 60 to 61 still falls short.
        QTest::newRow("p 0: unchanged odds raise") << 0 << 0 << alla << false << false << 60 << 60 << Larmbeslut::Nytt;
        QTest::newRow("p 0: rising odds do not") << 0 << 0 << alla << false << false << 60 << 61 << Larmbeslut::Inget;
        QTest::newRow("no odds before: nothing") << 0 << 0 << alla << false << false << 0 << 50 << Larmbeslut::Inget;
        // With no earlier odds there is no change to judge, so even a stored alarm is left alone.
        QTest::newRow("no odds before, alarm stored: nothing") << 0 << 0 << alla << true << false << 0 << 50
                                                               << Larmbeslut::Inget;
    }
    void alarmRule()
    {
        QFETCH(int, p_grans);
        QFETCH(int, o_grans);
        QFETCH(QString, spelform);
        QFETCH(bool, finns);
        QFETCH(bool, avdelning);
        QFETCH(int, gamla);
        QFETCH(int, nya);
        QFETCH(Larmbeslut, beslut);
        Oddsbevak w;
        w.p_grans = p_grans;
        w.o_grans = o_grans;
        w.spelform = spelform;
        // The arguments do not follow the column order: avdelning comes last, after the old and
        // new odds.
        QCOMPARE(larmbeslut(w, finns, gamla, nya, avdelning), beslut);
    }

    // Each horse is given as odds, stability and mark, and the functions return an index, or -1
    // when no horse qualifies. laggTillHast picks the marked horse with the lowest stability,
    // passing over odds of 99.5; taBortHast picks the unmarked one with the highest, passing over
    // the favourite.
    void handMarks()
    {
        // Left out at 12.0 (odds 15.0) and 8.5 (odds 99.5): the one at 12.0 comes back.
        QCOMPARE(laggTillHast({{150, 12.0, "X"}, {995, 8.5, "X"}, {50, 3.0, ""}}), 0);
        // The only marked horse stands at 99.5, so there is none to bring back.
        QCOMPARE(laggTillHast({{150, 12.0, ""}, {995, 8.5, "X"}}), -1);
        // Equal stability: the earlier horse is taken.
        QCOMPARE(laggTillHast({{150, 4.0, "X"}, {160, 4.0, "X"}}), 0);
        // -2 is neither an index nor the value for none, so the check below proves that fav was
        // written.
        int fav = -2;
        // The favourite (odds 2.0) keeps its place however unstable.
        QCOMPARE(taBortHast({{60, 5.0, ""}, {20, 30.0, ""}, {80, 7.0, ""}}, &fav), 2);
        QCOMPARE(fav, 1);
        // Equal values: the earlier post.
        QCOMPARE(taBortHast({{20, 1.0, ""}, {60, 7.0, ""}, {80, 7.0, ""}}), 1);
        // The favourite is protected, the second horse is already out and the third has stability
        // 0, so no candidate remains.
        QCOMPARE(taBortHast({{20, 1.0, ""}, {60, 7.0, "X"}, {80, 0.0, ""}}), -1);
    }

    // The text uses a decimal comma and the result is ten times the number, the scale
    // parm.stabilitet uses: 5,5 becomes 55. A point, a second comma, a sign or a text without
    // digits is refused.
    void stabilityLimitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("varde"); // -1: "Enbart tal kan anges"
        QTest::newRow("5,5") << "5,5" << 55;
        QTest::newRow("5.5") << "5.5" << -1;
        QTest::newRow("5") << "5" << 50;
        // 0.25 times ten is 2.5, which rounds to the even 2.
        QTest::newRow(",25 halves to even") << ",25" << 2;
        QTest::newRow("two commas") << "5,5,5" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("a lone comma") << "," << -1;
        QTest::newRow("minus") << "-5" << -1;
    }
    void stabilityLimitText()
    {
        QFETCH(QString, text);
        QFETCH(int, varde);
        QCOMPARE(tolkaStabilitetsgrans(text).value_or(-1), varde);
    }

    // Snapshots 0, 2 and 4 belong to race 7 and the others to race 8, so filtering on the race
    // leaves three points in order.
    void history()
    {
        Toddsoas l;
        for (int k = 0; k < 5; ++k) {
            Toddsoa *o = l.Add();
            o->tvlid = k % 2 == 0 ? 7 : 8;
            o->tid = QStringLiteral("12:0%1").arg(k);
            // Snapshot 2 has no odds for post 7. It must still appear in the history, as a point
            // with odds 0.
            o->n[7] = qint16(k == 2 ? 0 : 50 + k);
        }
        const QList<Oddspunkt> p = oddshistorik(l, 7, 7, 1001);
        QCOMPARE(p.size(), 3);
        QCOMPARE(p.at(1).tid, QStringLiteral("12:02"));
        QCOMPARE(p.at(1).odds, 0);
        // A maximum of 2 keeps the latest points: the last one is snapshot 4 with odds 54. Keeping
        // the first two would have ended on the 0.
        const QList<Oddspunkt> kort = oddshistorik(l, 7, 7, 2);
        QCOMPARE(kort.size(), 2);
        QCOMPARE(kort.last().odds, 54);
        QVERIFY(oddshistorik(l, 9, 7, 101).isEmpty());
    }
};

// The generated main creates no application object, which is enough since no test needs an event
// loop. The moc output is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_APPLESS_MAIN(TestOddsrorelse)
#include "tst_oddsrorelse.moc"
