// Random systems on a V75 day of 15 starters per leg: the day's load (legs,
// starts, winners) and the weights from a filled class table, then 1000
// systems drawn within 200 kr and priced with their payout, and for scale the
// same drawings by the tests' step-by-step reference (which must agree).
//
//   bench_slumpspel [systems, default 1000]

#include "BenchSupport.h"
#include "Random.h"
#include "SlumpReferens.h"
#include "Slumpspel.h"
#include "Slumptabell.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    TestDb t(QStringLiteral("bench_slumpspel"));
    auto dm = t.attachDataModule();
    SuggestionFixture f(t.db());
    f.tom();
    f.dag(1, "V75", 101, 15);
    f.resultat(1, "2026-12-12", "S", "V75", {3, 1, 7, 15, 2, 9, 4}, {0, 250000, 1200, 80, 0});
    t.db().execDirect("UPDATE prog SET v25 = 20 + 37 * spar, plac = IF(spar = 3, '1', '0')");
    sparaSlumpInstallning(t.db(), {QStringLiteral("1"), 200, false});
    // A class table as a season fills it: most winners among the low prognosis values.
    Slumptabell tab;
    for (SlumpRad &r : tab.rader)
        r.v75 = r.v5 = r.v86 = r.typ == 'P' ? std::max(0, 60 - 3 * r.nr) : 10;
    t.db().execDirect("DELETE FROM slump");
    for (const SlumpRad &r : tab.rader)
        t.db().exec("INSERT INTO slump (typ, nr, v75, v5, v86) VALUES (?, ?, ?, ?, ?)",
                    {QString(QChar::fromLatin1(r.typ)), r.nr, r.v75, r.v5, r.v86});

    QElapsedTimer tm;
    tm.start();
    const Statements fore = status(t.db());
    Slumpspel s(*dm);
    s.laddaDag(1);
    SeededRandom forsta(1);
    s.nyRanking(forsta); // the weights are computed here, once
    const qint64 laddning = tm.nsecsElapsed();
    const Statements efter = status(t.db());

    tm.restart();
    qint64 rader = 0, vinst = 0, drag = 0;
    for (int i = 0; i < n; ++i) {
        SeededRandom r(quint32(i + 1));
        const SlumpSystem &sys = s.nyRanking(r);
        rader += sys.rader();
        vinst += s.vinst();
        drag += sys.drag;
    }
    const qint64 dragning = tm.nsecsElapsed();

    // The engine alone, without the settings row the window reads before each drawing.
    tm.restart();
    qint64 motorRader = 0, motorVinst = 0;
    for (int i = 0; i < n; ++i) {
        SeededRandom r(quint32(i + 1));
        const SlumpSystem sys = slumpa(s.dag(), s.vikter(), {}, 1, 200, r);
        motorRader += sys.rader();
        motorVinst += slumpVinst(sys, s.utfall());
    }
    const qint64 motor = tm.nsecsElapsed();

    // The reference on the same weights and seeds.
    std::vector<SlumpReferens::Start> st[9];
    double w[9][16] = {};
    for (int l = 1; l <= 7; ++l) {
        for (const SlumpStart &x : s.dag().starter[std::size_t(l)])
            st[l].push_back({x.spar, x.vinnare, x.v25});
        for (int p = 1; p <= 15; ++p)
            w[l][p] = s.vikter().area[std::size_t(l)][std::size_t(p)];
    }
    const int inga[9] = {}, ingaSpar[9][3] = {};
    tm.restart();
    qint64 refRader = 0;
    for (int i = 0; i < n; ++i) {
        SeededRandom r(quint32(i + 1));
        const SlumpReferens::Resultat ref = SlumpReferens::dra(7, w, st, inga, ingaSpar, 1, 200, 0.5, r);
        qint64 p = 1;
        for (int l = 1; l <= 7; ++l)
            p *= ref.gard[l];
        refRader += p;
    }
    const qint64 referens = tm.nsecsElapsed();

    std::printf("load of the day and weights: %.2f ms, %lld statements\n", laddning / 1e6,
                efter.total() - fore.total());
    std::printf("%d systems drawn and priced: %.1f ms, %.0f systems/s, %.1f draws per system, "
                "%.1f rows per system, payout %lld kr in all\n",
                n, dragning / 1e6, n / (dragning / 1e9), double(drag) / n, double(rader) / n, vinst);
    std::printf("engine alone (drawing and payout): %.1f ms, %.0f systems/s, rows %s\n", motor / 1e6,
                n / (motor / 1e9), motorRader == rader && motorVinst == vinst ? "equal" : "DIFFER");
    std::printf("reference: %.1f ms, %.0f systems/s, rows %s\n", referens / 1e6, n / (referens / 1e9),
                refRader == rader ? "equal" : "DIFFER");
    std::printf("peak memory: %ld MB\n", peakMegabytes());
    return refRader == rader ? 0 : 1;
}
