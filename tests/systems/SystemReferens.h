#pragma once

// The literal reference of the coupon expansion: what a template means on a
// frame, written out the plain way, and every coupon expanded into its single
// rows with the correct legs counted one row at a time. It decides what
// "right" means for the builder and its pricing path.

#include "SystemExpansion.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace referens {

inline int legs(const QString &typ)
{
    static const std::pair<const char *, int> t[] = {{"V86", 8}, {"V75", 7}, {"GS75", 7}, {"V65", 6},
                                                     {"V64", 6}, {"V5", 5},  {"V4", 4}};
    for (const auto &[namn, n] : t)
        if (typ == QLatin1String(namn))
            return n;
    return 0;
}

// Öre per row, so that prices stay whole numbers until the end.
inline qint64 orePerRad(const QString &typ)
{
    if (typ == QLatin1String("V86"))
        return 25;
    if (typ == QLatin1String("V75"))
        return 50;
    if (typ == QLatin1String("V4"))
        return 200;
    return legs(typ) > 0 ? 100 : 0;
}

// Which numbers of correct legs pay for the bet type.
inline bool betalar(const QString &typ, int ratt)
{
    const int n = legs(typ);
    if (n == 5 || n == 4)
        return ratt == n;
    return n > 0 && ratt <= n && ratt >= n - 2;
}

// The operator's hand-in fee of a coupon price in öre, band by band.
inline double avgift(qint64 ore)
{
    if (ore <= 5000)
        return 2.0;
    if (ore < 10000)
        return 3.5;
    static const double band[] = {5.0, 6.5, 8.0, 9.5, 11.0, 13.5, 15.0, 16.5, 18.0, 19.5, 21.0, 22.5};
    const qint64 i = (ore - 10000) / 5000;
    return i < 12 ? band[i] : 24.0;
}

// Whole kr from öre: below one krona costs one, halves go to the even krona.
inline qint64 kronor(qint64 ore)
{
    if (ore <= 0)
        return 0;
    if (ore < 100)
        return 1;
    const qint64 hela = ore / 100;
    const qint64 rest = ore % 100;
    if (rest > 50 || (rest == 50 && hela % 2 == 1))
        return hela + 1;
    return hela;
}

struct Kupong
{
    int kupnr = 0;
    std::array<std::vector<int>, 9> hastar;
    qint64 rader = 0;
    qint64 pris = 0;
    double avgift = 0;
    qint64 vinst = 0;
    std::array<qint64, 9> medRatt{}; // single rows with k correct legs, for k = 4..8
};

struct Resultat
{
    bool giltig = false;
    std::vector<Kupong> kuponger; // those that cost anything
    qint64 pris = 0;
    qint64 vinst = 0;
    double avgift = 0;
    std::array<qint64, 9> tot{};
};

inline Resultat expandera(const Systemram &ram, const Systemmall &mall)
{
    Resultat res;
    const int n = legs(ram.typ);
    if (mall.garderade > n)
        return res;
    res.giltig = true;

    auto horses = [&](int leg) {
        std::vector<int> h = ram.hastar[leg];
        if (h.size() > 15)
            h.resize(15);
        return h;
    };

    // Legs by their number of horses, fewest first, the lower leg on ties: the
    // first are played in full, the next osym are the asymmetric legs, the rest
    // the symmetric ones.
    std::vector<int> ordning;
    for (int leg = 1; leg <= n; ++leg)
        ordning.push_back(leg);
    std::stable_sort(ordning.begin(), ordning.end(),
                     [&](int a, int b) { return horses(a).size() < horses(b).size(); });
    const int fulla = n - mall.garderade;
    const int osym = std::min(mall.osym, mall.garderade);
    std::array<char, 9> slag{};
    for (int i = 0; i < n; ++i)
        slag[ordning[i]] = i < fulla ? 'M' : i < fulla + osym ? 'E' : 'G';
    // Symmetric legs in leg order take columns 1, 2, ...; asymmetric legs in leg
    // order the last osym columns.
    std::array<int, 9> kolumn{};
    int g = 0;
    int e = 0;
    for (int leg = 1; leg <= n; ++leg) {
        if (slag[leg] == 'G')
            kolumn[leg] = ++g;
        else if (slag[leg] == 'E')
            kolumn[leg] = mall.garderade - osym + ++e;
    }

    for (const Kupmonster &k : mall.kuponger) {
        Kupong kup;
        kup.kupnr = k.kupnr;
        for (int leg = 1; leg <= n; ++leg) {
            const std::vector<int> h = horses(leg);
            std::vector<int> &ut = kup.hastar[leg];
            auto lagg = [&](int spar) {
                if (std::find(ut.begin(), ut.end(), spar) == ut.end())
                    ut.push_back(spar);
            };
            if (slag[leg] == 'M') {
                for (int s : h)
                    lagg(s);
                continue;
            }
            const QString text = kolumn[leg] >= 1 && kolumn[leg] <= 7 ? k.gard[kolumn[leg]] : QString();
            // Positions 1..A are group A, the next B positions group B, and so on.
            int pos = 0;
            for (int grupp = 0; grupp < 6; ++grupp) {
                const QChar bokstav(u'A' + grupp);
                for (int i = 0; i < mall.ant[grupp]; ++i, ++pos)
                    if (pos < int(h.size()) && text.contains(bokstav))
                        lagg(h[pos]);
            }
        }
        // Every single row of the coupon, its correct legs counted.
        std::array<int, 9> val{};
        std::function<void(int)> rad = [&](int leg) {
            if (leg > n) {
                int ratt = 0;
                for (int l = 1; l <= n; ++l)
                    ratt += val[l] == ram.vinnare[l] && ram.vinnare[l] != 0;
                ++kup.rader;
                if (betalar(ram.typ, ratt)) {
                    ++kup.medRatt[ratt];
                    kup.vinst += ram.ratt[ratt];
                }
                return;
            }
            for (int s : kup.hastar[leg]) {
                val[leg] = s;
                rad(leg + 1);
            }
        };
        rad(1);
        const qint64 ore = kup.rader * orePerRad(ram.typ);
        kup.pris = kronor(ore);
        if (kup.pris == 0)
            continue;
        kup.avgift = avgift(ore);
        res.pris += kup.pris;
        res.vinst += kup.vinst;
        res.avgift += kup.avgift;
        for (int r = 4; r <= 8; ++r)
            res.tot[r] += kup.medRatt[r];
        res.kuponger.push_back(kup);
    }
    return res;
}

} // namespace referens
