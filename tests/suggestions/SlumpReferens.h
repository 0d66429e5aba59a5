/*
 * Builds one system by weighted draws: each leg first gets one post, own picks are completed, and
 * more posts are then added while the price stays below grans. dra runs these phases in order on
 * one Resultat, and its lambdas share that result and the last drawn leg and post. An early stop
 * returns what was placed so far with stopp set.
 */
#pragma once

// The drawing of a random system written out step by step as the window's
// drawing is described, on plain arrays: the reference the engine is held to.
// Two mends are part of what "right" means here: a draw takes the first
// running sum strictly above x = unit() * total (so a post without a start
// is never drawn), and a leg without starts stops the drawing at once.

#include "Random.h"

#include <QString>

#include <cmath>
#include <vector>

namespace SlumpReferens {

struct Start
{
    int spar;
    bool vinnare;
    int v25;
};

struct Resultat
{
    // A chosen post holds its own number, 0 means not chosen; index 0 is unused for both leg and
    // post.
    int x[9][16] = {};  // system[leg][post]
    int gard[9] = {};
    // Becomes 1 when the leg's winner is chosen, so n counts a leg once at most.
    int miss[9] = {};
    int n = 0;
    int drag = 0;
    bool stopp = false;
    std::vector<std::vector<int>> ordning = std::vector<std::vector<int>>(9); // posts per leg in drawn order
};

inline Resultat dra(int legs, const double w[9][16], const std::vector<Start> starter[9], const int spikar[9],
                    const int sparlopp[9][3], int kriterium, double grans, double radpris, Random &rnd)
{
    Resultat r;
    double tot = 0;
    for (int l = 1; l <= legs; ++l)
        for (int p = 1; p <= 15; ++p)
            tot += w[l][p];
    auto finns = [&](int l, int p) -> const Start * {
        for (const Start &s : starter[l])
            if (s.spar == p)
                return &s;
        return nullptr;
    };
    // Must come before the first draw: a leg without weight could never be drawn, and phase 1
    // would wait for it for ever.
    for (int l = 1; l <= legs; ++l) {
        double lw = 0;
        for (int p = 1; p <= 15; ++p)
            lw += w[l][p];
        if (lw <= 0) {
            r.stopp = true;
            return r;
        }
    }
    int fl = 0, fp = 0;
    auto draw = [&]() {
        ++r.drag;
        const double x = rnd.unit() * tot;
        double sum = 0;
        for (int l = 1; l <= legs; ++l)
            for (int p = 1; p <= 15; ++p) {
                if (w[l][p] <= 0)
                    continue;
                // With weights 2, 0, 3 and x = 2, the sum 2 is not above x, the empty post is
                // skipped, and 5 selects the third post.
                sum += w[l][p];
                fl = l, fp = p;
                if (sum > x)
                    return;
            }
    };
    auto vinnartest = [&](int l, const Start *s) {
        if (s->vinnare) {
            if (r.miss[l] == 0)
                ++r.n;
            r.miss[l] = 1;
        }
    };
    auto pris = [&]() {
        double rows = 1;
        for (int l = 1; l <= legs; ++l)
            rows *= r.gard[l];
        return rows * radpris;
    };
    // Phase 1.
    for (;;) {
        bool alla = true;
        for (int l = 1; l <= legs; ++l)
            alla = alla && r.gard[l] > 0;
        if (alla)
            break;
        draw();
        // A draw on a filled leg is discarded but still counts in drag and uses up a random
        // number.
        if (r.gard[fl] > 0)
            continue;
        r.gard[fl] = 1;
        int p = fp;
        // The draw decides only which leg is filled next; a banker, or else the first own horse,
        // replaces the drawn post.
        if (spikar[fl] > 0)
            p = spikar[fl];
        else if (sparlopp[fl][0] > 0)
            p = sparlopp[fl][0];
        r.x[fl][p] = p;
        const Start *s = finns(fl, p);
        if (!s) {
            r.stopp = true;
            return r;
        }
        vinnartest(fl, s);
        r.ordning[fl].push_back(p);
    }
    // Phase 2.
    for (int l = 1; l <= legs; ++l) {
        if (sparlopp[l][0] <= 0 || spikar[l] > 0)
            continue;
        for (int i = 1; i < 3; ++i) {
            const int p = sparlopp[l][i];
            if (p <= 0 || r.x[l][p] == p)
                continue;
            const Start *s = finns(l, p);
            if (!s) {
                r.stopp = true;
                return r;
            }
            ++r.gard[l];
            r.x[l][p] = p;
            vinnartest(l, s);
            r.ordning[l].push_back(p);
        }
    }
    // Carried from phase 3 into phase 4, so a price that reached grans in the first also keeps the
    // second from starting.
    double p = 0;
    auto fast = [&](int l) { return spikar[l] > 0 || sparlopp[l][0] > 0; };
    // Phase 3.
    if (kriterium == 5) {
        int u = 0;
        for (int d = 0; p < grans && u < 3 && d < 1000; ++d) {
            draw();
            if (fast(fl))
                continue;
            // Counted before pricing so that p includes the candidate; a rejection takes the count
            // back but leaves p as it was.
            ++r.gard[fl];
            p = pris();
            const Start *s = finns(fl, fp);
            if (r.x[fl][fp] == fp || p >= grans || !s || s->v25 <= 200) {
                --r.gard[fl];
                continue;
            }
            vinnartest(fl, s);
            r.x[fl][fp] = fp;
            ++u;
            r.ordning[fl].push_back(fp);
        }
    }
    // Phase 4.
    for (int d = 0; p < grans && d < 1000; ++d) {
        draw();
        if (fast(fl))
            continue;
        ++r.gard[fl];
        // With gard 2 and 1, radpris 1 and grans 4, a draw on the second leg gives p = 4: the post
        // is refused and the loop ends.
        p = pris();
        if (r.x[fl][fp] == fp || p >= grans) {
            --r.gard[fl];
            continue;
        }
        const Start *s = finns(fl, fp);
        r.x[fl][fp] = fp;
        vinnartest(fl, s);
        r.ordning[fl].push_back(fp);
    }
    return r;
}

} // namespace SlumpReferens
