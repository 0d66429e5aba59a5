/*
 * Builds the expected result in two steps that share no state. The first lists the number of each
 * row, a sum or a product over the legs, together with the smallest and largest. The second takes
 * such a list and its bounds and counts the rows per equally wide bar.
 */
#pragma once

// The frame windows' enumeration and binning done the plain way: one nested
// loop per leg, each row's number joined afresh from its starters' factors,
// and every bar tried in turn. The fast walk is accepted where it gives this.

#include "Ramrader.h"

#include <array>
#include <vector>

namespace ref {

inline ramrader::Uppraknat raknaUpp(const std::vector<std::vector<double>> &f, ramrader::Radtal satt, double minst)
{
    ramrader::Uppraknat u;
    // The caller's value is a ceiling: it stays unless a row falls below it. With fewer than 4 or
    // more than 8 legs it is returned as is, with no rows.
    u.minst = minst;
    u.storst = 0;
    const int legs = int(f.size());
    if (legs < 4 || legs > 8)
        return u;
    std::array<std::size_t, 8> n{};
    // Unused legs get size 1, so their loops run once: sizes 2, 1, 3, 1 give 6 rows, the last leg
    // varying fastest.
    for (int l = 0; l < 8; ++l)
        n[std::size_t(l)] = l < legs ? f[std::size_t(l)].size() : 1;
    std::array<std::size_t, 8> p{};
    for (p[0] = 0; p[0] < n[0]; ++p[0])
        for (p[1] = 0; p[1] < n[1]; ++p[1])
            for (p[2] = 0; p[2] < n[2]; ++p[2])
                for (p[3] = 0; p[3] < n[3]; ++p[3])
                    for (p[4] = 0; p[4] < n[4]; ++p[4])
                        for (p[5] = 0; p[5] < n[5]; ++p[5])
                            for (p[6] = 0; p[6] < n[6]; ++p[6])
                                for (p[7] = 0; p[7] < n[7]; ++p[7]) {
                                    // Starts at the neutral value: factors 2, 0.5, 3, 1 give 6.5
                                    // as a sum, 3 as a product.
                                    double v = satt == ramrader::Radtal::Summa ? 0.0 : 1.0;
                                    for (int l = 0; l < legs; ++l) {
                                        const double x = f[std::size_t(l)][p[std::size_t(l)]];
                                        v = satt == ramrader::Radtal::Summa ? v + x : v * x;
                                    }
                                    if (v > u.storst)
                                        u.storst = v;
                                    if (v < u.minst)
                                        u.minst = v;
                                    u.tal.push_back(v);
                                }
    return u;
}

inline std::array<ramrader::Stapel, ramrader::kStaplar> staplar(const std::vector<double> &tal, double minst,
                                                                double storst)
{
    std::array<ramrader::Stapel, ramrader::kStaplar> s{};
    const double w = (storst - minst) / ramrader::kStaplar;
    for (int i = 0; i < ramrader::kStaplar; ++i)
        s[std::size_t(i)].nedre = minst + i * w;
    for (double x : tal)
        for (int i = 0; i < ramrader::kStaplar; ++i)
            if (minst + i * w <= x && x < minst + (i + 1) * w) {
                ++s[std::size_t(i)].rader;
                break;
            }
    return s;
}

} // namespace ref
