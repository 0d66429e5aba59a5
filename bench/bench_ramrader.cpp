// The frame windows' enumeration ("Utdelningsram", "Kvarvarande system") on
// a V75 frame of 8, 7, 7, 6, 6, 6 and 5 ticked starters (423 360 rows, the
// largest frame users play by hand), the walk against the tests' plain
// nested loops, for the share sum and the remaining-systems product; then
// the band count and the 30 chart bars over the rows.
//
//   bench_ramrader [rounds, default 5]

#include "Ramrader.h"
#include "RamraderReferens.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::mt19937 gen(75);
    std::vector<std::vector<double>> f;
    for (int n : {8, 7, 7, 6, 6, 6, 5}) {
        std::vector<double> leg;
        for (int i = 0; i < n; ++i)
            leg.push_back((1 + gen() % 4000) / 10000.0);
        f.push_back(leg);
    }
    for (ramrader::Radtal satt : {ramrader::Radtal::Summa, ramrader::Radtal::Produkt}) {
        const char *namn = satt == ramrader::Radtal::Summa ? "share sum" : "remaining systems";
        qint64 tFast = 0, tRef = 0;
        bool lika = true;
        std::size_t rader = 0;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            const ramrader::Uppraknat a = ramrader::raknaUpp(f, satt, 100000, [](qint64) {});
            tFast += t.nsecsElapsed();
            t.restart();
            const ramrader::Uppraknat b = ref::raknaUpp(f, satt, 100000);
            tRef += t.nsecsElapsed();
            lika = lika && a.tal == b.tal && a.minst == b.minst && a.storst == b.storst;
            rader = a.tal.size();
        }
        std::printf("%-18s %zu rows: walk %.1f ms (%.0f Mrows/s), nested loops %.1f ms; equal: %s\n", namn, rader,
                    tFast / 1e6 / rounds, rader / (tFast / 1e3 / rounds), tRef / 1e6 / rounds, lika ? "yes" : "NO");
    }
    const ramrader::Uppraknat u = ramrader::raknaUpp(f, ramrader::Radtal::Summa, 10);
    QElapsedTimer t;
    t.start();
    const qint64 n = ramrader::antalInom(u.tal, 0.5, 1.2, ramrader::Radtal::Summa);
    const qint64 tBand = t.nsecsElapsed();
    t.restart();
    const auto s = ramrader::staplar(u.tal, u.minst, u.storst);
    const qint64 tFast = t.nsecsElapsed();
    t.restart();
    const auto r = ref::staplar(u.tal, u.minst, u.storst);
    const qint64 tRef = t.nsecsElapsed();
    bool lika = true;
    for (int i = 0; i < ramrader::kStaplar; ++i)
        lika = lika && s[std::size_t(i)].rader == r[std::size_t(i)].rader;
    std::printf("band count %.1f ms (%lld rows inside); chart bars %.1f ms, bar by bar %.1f ms; equal: %s\n",
                tBand / 1e6, static_cast<long long>(n), tFast / 1e6, tRef / 1e6, lika ? "yes" : "NO");
    return 0;
}
