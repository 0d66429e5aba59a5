// The bet-suggestion window's recount after a change, on a V75 frame of 15
// horses in every leg (170 859 375 rows) with the day's result in: one horse
// given back and taken again in turn over the legs, then
// - the frame's count alone (rows, price, correct legs, winning rows per tier, payout),
// - the status texts the window shows (the count and the locale's number texts),
// - the window's whole refresh after a typed change: its 120 cells read back
//   into the frame, named from the ranking list, coloured by ranking band and
//   winner, and the status panels written (offscreen),
// - and, for scale, a save of the full frame (one transaction of 106 rows).
//
//   bench_suggestions [changes, default 2000]

#include "BenchSupport.h"
#include "CredentialStore.h"
#include "Ramlager.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmSpelObj.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {
double perChange(qint64 ns, int n) { return n > 0 ? ns / 1e6 / n : 0; }
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    QTemporaryDir dir, config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    MemoryCredentialStore store;
    CredentialStore::setInstance(&store);
    TestDb t(QStringLiteral("bench_suggestions"));
    auto dm = t.connectDataModule(dir.path());
    if (!dm) {
        std::fprintf(stderr, "no data module\n");
        return 1;
    }
    SuggestionFixture f(t.db());
    f.tom();
    f.dag(1, "V75", 101, 15);
    f.resultat(1, "2026-12-12", "S", "V75", {3, 1, 7, 15, 2, 9, 4}, {0, 250000, 1200, 80, 0});
    dm->curdagid = 1;
    dm->beroende = 1;

    Spelforslag v(*dm);
    v.laddaDag(1, QString(), 0);
    double pv = 0;
    v.allaHastar(pv);
    std::printf("frame: %lld rows, price %.1f kr\n", qint64(v.ram().rader()), v.ram().pris());

    // A change: a leg's last horse given back and taken again.
    auto andra = [&](int i) {
        const int leg = 1 + i % 7;
        const int sista = v.ram().hastar(leg).back();
        v.ram().taBortSista(leg);
        v.ram().lagg(leg, sista);
    };

    QElapsedTimer tm;
    qint64 sink = 0;
    tm.start();
    for (int i = 0; i < n; ++i) {
        andra(i);
        sink += v.rakna().vinst;
    }
    const qint64 rakna = tm.nsecsElapsed();

    tm.restart();
    for (int i = 0; i < n; ++i) {
        andra(i);
        sink += v.status().omsattning.size();
    }
    const qint64 texter = tm.nsecsElapsed();

    TfrmSpelObj w(nullptr, *dm);
    w.resize(1000, 590);
    w.show();
    w.valjDag(1);
    w.ToolBtnAllaClick();
    QApplication::processEvents();
    const int fonster = std::max(1, n / 10);
    tm.restart();
    for (int i = 0; i < fonster; ++i)
        w.ToolBtnHemtaClick(); // what a typed cell runs
    const qint64 hela = tm.nsecsElapsed();
    tm.restart();
    for (int i = 0; i < fonster; ++i) {
        w.ToolBtnHemtaClick();
        w.StringGrid3->viewport()->repaint(); // and the grid painted
    }
    const qint64 ritad = tm.nsecsElapsed();

    // Where the refresh goes: the cells read back into the frame and named.
    std::array<QStringList, 9> celler;
    for (int leg = 1; leg <= 8; ++leg)
        for (int r = 1; r <= 15; ++r)
            celler[std::size_t(leg)] << w.cell(leg, r);
    tm.restart();
    for (int i = 0; i < fonster; ++i)
        sink += qint64(v.lasCeller(celler));
    const qint64 lasa = tm.nsecsElapsed();
    tm.restart();
    for (int i = 0; i < fonster; ++i)
        for (int leg = 1; leg <= 7; ++leg)
            for (int r = 1; r <= 15; ++r)
                sink += v.celltext(leg, r).size() + qint64(v.pvalue(leg, r));
    const qint64 namn = tm.nsecsElapsed();

    const Statements fore = status(dm->db());
    tm.restart();
    const int sparningar = 20;
    for (int i = 0; i < sparningar; ++i)
        v.sparaRam();
    const qint64 spara = tm.nsecsElapsed();
    const Statements efter = status(dm->db()) - fore;

    std::printf("count of the frame:            %8.4f ms a change (%d changes)\n", perChange(rakna, n), n);
    std::printf("status texts (count included): %8.4f ms a change\n", perChange(texter, n));
    std::printf("window refresh, not painted:   %8.3f ms a change (%d)\n", perChange(hela, fonster), fonster);
    std::printf("window refresh and paint:      %8.3f ms a change\n", perChange(ritad, fonster));
    std::printf("  of which cells read back:    %8.3f ms\n", perChange(lasa, fonster));
    std::printf("  cell texts and band values:  %8.3f ms\n", perChange(namn, fonster));
    std::printf("save of the full frame:        %8.3f ms (%lld statements, %lld round trips each)\n",
                perChange(spara, sparningar), efter.total() / sparningar, efter.requests / sparningar);
    std::printf("peak memory %ld MB (%lld)\n", peakMegabytes(), sink % 2);
    CredentialStore::setInstance(nullptr);
    return 0;
}
