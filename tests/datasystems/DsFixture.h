/*
 * Builds the input of the engine's tests: plain frames with predictable posts and ranks, random
 * frames, and random filters fitted to a given frame. The random builders draw from the caller's
 * generator by reference, so each call moves it on and the order of calls decides what a seed
 * gives. A frame has to be built before its filters, since condition posts and band values are
 * taken from horses that stand in it.
 */
#pragma once

#include "DsTypes.h"

#include <algorithm>
#include <initializer_list>
#include <random>

// Frames for the engine's tests: posts 1..n per leg in frame order, the
// rank-sum value equal to the post unless given, reserves from the posts
// above the frame's.
inline ds::Frame makeFrame(std::initializer_list<int> gard, double radpris = 1.0, int starters = 15)
{
    ds::Frame f;
    f.legs = static_cast<int>(gard.size());
    f.radpris = radpris;
    int l = 0;
    for (int g : gard) {
        f.gard[l] = g;
        for (int k = 0; k < g; ++k) {
            ds::FrameHorse &h = f.horse[l][k];
            h.post = k + 1;
            h.streck = k + 1;
            h.group = 1;
            h.spar = k % 2 ? 'B' : 'F';
        }
        // Both orders list posts 1 to starters, so a coupon marking posts 1, 2 and 3 gets 4 and 5
        // as its reserves.
        for (int s = 0; s < starters; ++s)
            f.systrank[l][s] = f.rankorder[l][s] = s + 1;
        ++l;
    }
    return f;
}

// A random frame: legs with 1..maxHorses horses drawn from 15 posts, groups
// ascending within the leg, random rank values, sides and starter orders.
inline ds::Frame randomFrame(std::mt19937 &rng, int legs, int maxHorses)
{
    ds::Frame f;
    f.legs = legs;
    f.radpris = 0.5;
    for (int l = 0; l < legs; ++l) {
        std::array<int, 15> posts{};
        for (int i = 0; i < 15; ++i)
            posts[i] = i + 1;
        // Fifteen different numbers are shuffled, so the first n give the leg's posts without a
        // duplicate.
        std::shuffle(posts.begin(), posts.end(), rng);
        const int n = std::uniform_int_distribution<int>(1, maxHorses)(rng);
        f.gard[l] = n;
        int group = 1;
        for (int k = 0; k < n; ++k) {
            // Groups only stay or rise, and the check for 4 also keeps the draw valid: from group
            // 4 its range would be 1 to 0.
            if (k > 0 && std::uniform_int_distribution<int>(0, 2)(rng) == 0 && group < 4)
                group += std::uniform_int_distribution<int>(1, 4 - group)(rng);
            ds::FrameHorse &h = f.horse[l][k];
            h.post = posts[k];
            h.streck = std::uniform_int_distribution<int>(1, 15)(rng);
            h.group = group;
            const int side = std::uniform_int_distribution<int>(0, 4)(rng);
            h.spar = side == 0 ? 0 : (side <= 2 ? 'F' : 'B');
            // Shares in whole percents as the race data has them; leg 1's
            // remaining-systems factor is a bet count, later legs' the share.
            h.sh = std::uniform_int_distribution<int>(0, 60)(rng) / 100.0;
            h.kvar = l == 0 ? double(std::uniform_int_distribution<int>(0, 40000)(rng)) : h.sh;
        }
        // There are at least n starters and only that front part is shuffled again, so the frame's
        // own horses are among the starters in both orders.
        const int starters = std::uniform_int_distribution<int>(n, 15)(rng);
        std::shuffle(posts.begin(), posts.begin() + starters, rng);
        for (int s = 0; s < starters; ++s)
            f.rankorder[l][s] = posts[s];
        std::shuffle(posts.begin(), posts.begin() + starters, rng);
        for (int s = 0; s < starters; ++s)
            f.systrank[l][s] = posts[s];
    }
    return f;
}

inline ds::Filters randomFilters(std::mt19937 &rng, const ds::Frame &f)
{
    ds::Filters flt;
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int L = f.legs;
    const int heads = pick(0, 3) == 0 ? pick(1, 3) : 0;
    for (int h = 0; h < heads; ++h) {
        ds::Condition c;
        c.min = pick(0, 2);
        c.max = pick(0, 3);
        // About one condition in seven gets no rows. The reference counts such a condition as not
        // passed, so it rejects the whole frame.
        const int rows = pick(0, 6) == 0 ? 0 : pick(1, 4);
        for (int r = 0; r < rows; ++r) {
            std::array<int, ds::kMaxLegs> row{};
            const int l = pick(0, L - 1);
            row[l] = f.horse[l][pick(0, f.gard[l] - 1)].post;
            if (pick(0, 3) == 0) {
                // The second post may land on the same leg and replace the first, or be a post the
                // leg lacks, which no row can hit.
                const int l2 = pick(0, L - 1);
                row[l2] = pick(1, 15);
            }
            c.rows.push_back(row);
        }
        flt.conditions.push_back(c);
    }
    if (pick(0, 1)) {
        flt.ranksummin = pick(0, 1) ? pick(1, 8 * L) : 0;
        flt.ranksummax = pick(0, 1) ? pick(1, 10 * L) : 0;
    }
    if (pick(0, 3) == 0) {
        const int n = pick(1, 2);
        for (int i = 0; i < n; ++i) {
            ds::PointsRow p;
            for (int l = 0; l < L; ++l)
                p.leg[l] = pick(0, 1);
            p.pmin = pick(0, 10);
            // Built on pmin, so this range is never inverted, unlike the rank-sum bounds above,
            // which are drawn apart.
            p.pmax = p.pmin + pick(0, 30);
            flt.points.push_back(p);
        }
        for (int l = 0; l < L; ++l)
            flt.poengintervall[l] = pick(0, 4) == 0;
    }
    if (pick(0, 1))
        for (int g = 0; g < 4; ++g) {
            flt.garmin[g] = pick(0, 2) == 0 ? pick(0, 3) : 0;
            // The 8 sets no limit on a frame of up to 8 legs, while a drawn 0 forbids the group.
            flt.garmax[g] = pick(0, 2) == 0 ? pick(0, L) : 8;
        }
    if (pick(0, 2) == 0) {
        flt.frontmin = pick(0, 2);
        flt.frontmax = pick(0, 1) ? pick(0, L) : 8;
        flt.backmin = pick(0, 2);
        flt.backmax = pick(0, 1) ? pick(0, L) : 8;
    }
    // The bands, often exactly on some row's value so that equal values are met.
    const auto someRow = [&] {
        std::array<int, ds::kMaxLegs> pos{};
        for (int l = 0; l < L; ++l)
            pos[l] = pick(0, f.gard[l] - 1);
        return pos;
    };
    if (pick(0, 2) == 0) {
        const auto band = [&](bool kvar) {
            const int how = pick(0, 2);
            if (how == 0)
                return 0.0;
            if (how == 1)
                return kvar ? ds::kvarFigure(f, someRow()) : ds::shareSum(f, someRow());
            return kvar ? pick(1, 4000) * 1.0 : pick(1, 300) / 100.0;
        };
        // slh1 is the upper bound on the share sum and slh2 the lower one; 0 leaves a bound off.
        // Drawn independently, they can exclude every row.
        flt.slh1 = band(false);
        flt.slh2 = band(false);
        if (pick(0, 1)) {
            flt.radmin = band(true);
            flt.radmax = band(true);
        }
    }
    return flt;
}
