/*
 * Counts rows per rank sum without listing them, for a whole frame or for a set of coupons. Both
 * entry points collect the bet-share ranks leg by leg and let falta build the distribution, then
 * filter the sums into a Fordelning. They treat a missing interval differently: ramFordelning then
 * leaves `valt` empty, while systemFordelning counts everything and never fills `valt`.
 */
#include "RanksummaFordelning.h"

namespace ds {

// With nothing counted the range runs from 0 to -1, so the list is empty.
std::vector<int> Fordelning::summor() const
{
    std::vector<int> out;
    for (int r = minsta(); r <= storsta(); ++r)
        out.push_back(r);
    return out;
}

std::uint64_t Fordelning::antal(int summa, bool urval) const
{
    const auto &m = urval ? valt : totalt;
    const auto it = m.find(summa);
    return it == m.end() ? 0 : it->second;
}

namespace {

// Rows per rank sum of the legs' figures: figurer[l] the rank figures of leg l's horses.
std::vector<std::uint64_t> falta(const std::vector<std::vector<int>> &figurer)
{
    // dist[s] is the number of partial rows with sum s, starting from one empty row with sum 0.
    // Legs {1, 2} and {1, 3} give first one row each for 1 and 2, then one row each for 2, 3, 4
    // and 5.
    std::vector<std::uint64_t> dist{1};
    for (const std::vector<int> &leg : figurer) {
        int hogst = 0;
        for (int v : leg)
            hogst = std::max(hogst, v);
        // The highest new index is the old highest plus the leg's largest figure. Negative figures
        // count as 0 both here and in the index, so no sum falls outside.
        std::vector<std::uint64_t> ny(dist.size() + std::size_t(hogst), 0);
        for (std::size_t s = 0; s < dist.size(); ++s)
            if (dist[s])
                for (int v : leg)
                    ny[s + std::size_t(std::max(v, 0))] += dist[s];
        dist = std::move(ny);
    }
    return dist;
}

bool inom(int r, int min, int max)
{
    if (min > 0 && r < min)
        return false;
    if (max > 0 && r > max)
        return false;
    return true;
}

} // namespace

Fordelning ramFordelning(const Frame &f, int ranksummin, int ranksummax)
{
    Fordelning out;
    std::vector<std::vector<int>> figurer;
    for (int l = 0; l < f.legs; ++l) {
        std::vector<int> leg;
        for (int k = 0; k < f.gard[std::size_t(l)]; ++k)
            leg.push_back(f.horse[std::size_t(l)][std::size_t(k)].streck);
        // A leg without horses means the frame has no rows at all.
        if (leg.empty())
            return out;
        figurer.push_back(leg);
    }
    const std::vector<std::uint64_t> dist = falta(figurer);
    const bool urval = ranksummin > 0 || ranksummax > 0;
    for (std::size_t r = 0; r < dist.size(); ++r) {
        // In a frame of five legs, the row of five horses ranked 1 has sum 5 and is left out of
        // `rader` as well, which can therefore be lower than the frame's row count.
        if (!dist[r] || int(r) <= f.legs)
            continue;
        out.totalt[int(r)] = dist[r];
        out.rader += dist[r];
        // Both bounds as the user chose them; no interval chooses nothing.
        if (urval && int(r) >= ranksummin && (ranksummax <= 0 || int(r) <= ranksummax))
            out.valt[int(r)] = dist[r];
    }
    return out;
}

Fordelning systemFordelning(const std::vector<Coupon> &coupons, const Frame &f, int ranksummin, int ranksummax)
{
    Fordelning out;
    for (const Coupon &c : coupons) {
        std::vector<std::vector<int>> figurer;
        bool tom = false;
        for (int l = 0; l < f.legs; ++l) {
            std::vector<int> leg;
            for (int i = 0; i < c.count[std::size_t(l)]; ++i) {
                const int post = c.post[std::size_t(l)][std::size_t(i)];
                int v = 0;
                for (int k = 0; k < f.gard[std::size_t(l)]; ++k)
                    if (f.horse[std::size_t(l)][std::size_t(k)].post == post) {
                        v = f.horse[std::size_t(l)][std::size_t(k)].streck;
                        break;
                    }
                leg.push_back(v);
            }
            tom = tom || leg.empty();
            figurer.push_back(leg);
        }
        // Only this coupon is passed over; the others still count.
        if (tom)
            continue;
        const std::vector<std::uint64_t> dist = falta(figurer);
        for (std::size_t r = 0; r < dist.size(); ++r)
            if (dist[r] && inom(int(r), ranksummin, ranksummax)) {
                // Adds up over the coupons, so a row found on two coupons counts twice.
                out.totalt[int(r)] += dist[r];
                out.rader += dist[r];
            }
    }
    return out;
}

} // namespace ds
