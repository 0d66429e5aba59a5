#include "Compression.h"

#include "Progress.h"
#include "Reduction.h"

#include <algorithm>
#include <memory>

namespace ds {

std::string formatGrouped(std::uint64_t v)
{
    std::string d = std::to_string(v), out;
    const int n = static_cast<int>(d.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ' ';
        out += d[i];
    }
    return out;
}

void setReserves(Coupon &c, int legs, const std::array<std::array<int, kMaxHorses>, kMaxLegs> &order)
{
    for (int l = 0; l < legs; ++l) {
        c.r1[l] = c.r2[l] = 0;
        if (c.count[l] == 0)
            continue;
        int found = 0;
        for (int k = 0; k < kMaxHorses && found < 2; ++k) {
            const int post = order[l][k];
            if (post <= 0)
                continue;
            bool on = false;
            for (int i = 0; i < c.count[l]; ++i)
                on |= c.post[l][i] == post;
            if (on)
                continue;
            (found == 0 ? c.r1[l] : c.r2[l]) = post;
            ++found;
        }
    }
}

namespace {

// Two coupons of disjoint rows merge exactly when their union is a coupon
// again, that is when their horse sets agree in every leg but one. So the
// items sharing their sets on every leg but leg l form a bucket, and the
// partners of a coupon t are the later items of its own buckets.
//
// Each pass starts from buckets built afresh: per leg, every live item links
// to the next item of its bucket in list order, so finding the next partner
// of an item that has not grown reads its own links and nothing else. The
// buckets are not updated while the pass runs: a merged item is flagged and
// skipped, and the items behind the one being grown are never read again in
// that pass. Only a coupon that has grown must look up buckets by its new
// sets, and it does so only when every other leg's new set is still held by
// some later live item (a count per leg and set), which in the common case
// (a set just made by merging) it is not. The work per item and pass is thus
// a sequential walk; the random reads of building the buckets are fetched
// ahead of their use, so the cost per row stays the same as the rows grow.

using Masks = std::array<std::uint16_t, kMaxLegs>;

struct Horses
{
    std::array<std::uint8_t, kMaxLegs> count{};
    std::array<std::array<std::uint8_t, kMaxHorses>, kMaxLegs> order{};
};

struct Key
{
    std::uint64_t a = 0, b = 0;
    bool operator==(const Key &o) const { return a == o.a && b == o.b; }
};

inline Key keyWithout(const Masks &m, int leg)
{
    Key k;
    for (int l = 0; l < kMaxLegs; ++l) {
        const std::uint64_t v = l == leg ? 0 : m[l];
        if (l < 4)
            k.a |= v << (16 * l);
        else
            k.b |= v << (16 * (l - 4));
    }
    return k;
}

inline std::size_t hashOf(const Key &k)
{
    std::uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull + (k.a >> 29));
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

inline void prefetch(const void *p) { __builtin_prefetch(p, 1, 1); }

// The buckets of one pass: per leg an open-addressing table from the other
// legs' sets to the first item of the bucket, and per item and leg the next
// item of its bucket (-1 at the end).
class Buckets
{
public:
    Buckets(int legs, int items) : m_legs(legs), m_next(static_cast<std::size_t>(legs) * items, -1)
    {
        m_tables.resize(static_cast<std::size_t>(legs));
    }

    // Links every live item. Walking the list from its end and putting each
    // item first in its buckets leaves every bucket in list order, and the
    // only reads that are not sequential are the items' own slots, which are
    // fetched some items ahead.
    void build(const std::vector<Masks> &mask, const std::vector<std::uint8_t> &merged, int live)
    {
        std::size_t cap = 16;
        while (cap * 2 < static_cast<std::size_t>(live) * 3)
            cap <<= 1;
        for (Table &t : m_tables) {
            if (t.slots.size() != cap)
                std::vector<Slot>(cap).swap(t.slots);
            else
                std::fill(t.slots.begin(), t.slots.end(), Slot{});
            t.mask = cap - 1;
        }
        const int n = static_cast<int>(mask.size());
        constexpr int D = 8;
        std::array<std::array<std::size_t, kMaxLegs>, D> home{};
        const auto fetchHome = [&](int j) {
            auto &h = home[static_cast<std::size_t>(j % D)];
            for (int l = 0; l < m_legs; ++l) {
                h[l] = hashOf(keyWithout(mask[j], l)) & m_tables[l].mask;
                prefetch(&m_tables[l].slots[h[l]]);
            }
        };
        for (int j = n - 1; j >= std::max(0, n - D); --j)
            if (!merged[j])
                fetchHome(j);
        for (int i = n - 1; i >= 0; --i) {
            if (!merged[i]) {
                const auto &h = home[static_cast<std::size_t>(i % D)];
                for (int l = 0; l < m_legs; ++l) {
                    Slot &s = slot(l, keyWithout(mask[i], l), h[l]);
                    next(l, i) = s.head;
                    s.head = i;
                }
            }
            // Into the ring entry item i has just left.
            if (i - D >= 0 && !merged[i - D])
                fetchHome(i - D);
        }
    }

    int &next(int l, int i) { return m_next[static_cast<std::size_t>(i) * m_legs + l]; }

    // The first item of the bucket of `k` in leg l, -1 when there is none.
    int head(int l, const Key &k) const
    {
        const Table &t = m_tables[l];
        const std::uint32_t w[4] = {std::uint32_t(k.a), std::uint32_t(k.a >> 32), std::uint32_t(k.b),
                                    std::uint32_t(k.b >> 32)};
        for (std::size_t s = hashOf(k) & t.mask;; s = (s + 1) & t.mask) {
            const Slot &x = t.slots[s];
            if (x.head < 0)
                return -1;
            if (x.is(w))
                return x.head;
        }
    }

private:
    // 20 bytes: the key in four words keeps the slot from being padded.
    struct Slot
    {
        std::uint32_t key[4] = {};
        int head = -1; // -1: a free slot
        bool is(const std::uint32_t *w) const
        {
            return key[0] == w[0] && key[1] == w[1] && key[2] == w[2] && key[3] == w[3];
        }
    };
    struct Table
    {
        std::vector<Slot> slots;
        std::size_t mask = 0;
    };

    Slot &slot(int l, const Key &k, std::size_t s)
    {
        Table &t = m_tables[l];
        const std::uint32_t w[4] = {std::uint32_t(k.a), std::uint32_t(k.a >> 32), std::uint32_t(k.b),
                                    std::uint32_t(k.b >> 32)};
        for (;; s = (s + 1) & t.mask) {
            Slot &x = t.slots[s];
            if (x.head < 0) {
                std::copy(w, w + 4, x.key);
                return x;
            }
            if (x.is(w))
                return x;
        }
    }

    int m_legs;
    std::vector<Table> m_tables;
    std::vector<int> m_next;
};

} // namespace

CompressionResult compress(const Frame &f, const std::vector<std::uint64_t> &rows, Progress *progress)
{
    CompressionResult res;
    const int L = f.legs;
    const int n = static_cast<int>(rows.size());
    std::vector<Masks> mask(static_cast<std::size_t>(n));
    std::vector<Horses> horses(static_cast<std::size_t>(n));
    std::vector<int> rsum(static_cast<std::size_t>(n));
    std::vector<std::uint8_t> merged(static_cast<std::size_t>(n), 0);
    std::array<int, kMaxLegs> pos{};
    for (int i = 0; i < n; ++i) {
        rowPositions(f, rows[i], pos);
        for (int l = 0; l < L; ++l) {
            const int post = f.horse[l][pos[l]].post;
            mask[i][l] = static_cast<std::uint16_t>(1u << post);
            horses[i].count[l] = 1;
            horses[i].order[l][0] = static_cast<std::uint8_t>(post);
        }
        rsum[i] = rankSum(f, pos);
    }
    Buckets buckets(L, n);
    // Per leg and set of posts: the live items after the one being grown that hold it.
    std::vector<std::uint32_t> holders(static_cast<std::size_t>(L) << 16);
    const auto held = [&](int l, std::uint16_t m) -> std::uint32_t & {
        return holders[(static_cast<std::size_t>(l) << 16) | m];
    };

    int live = n;
    bool previousMergedNothing = false;
    for (int pass = 1; pass <= L - 1; ++pass) {
        res.passes = pass;
        const bool writing = pass == L - 1 || previousMergedNothing;
        if (progress)
            progress->start(writing ? QStringLiteral(" Skriver kuponger")
                                    : QStringLiteral(" Komprimering av kuponger steg  %1").arg(pass),
                            n);
        // A pass after one that merged nothing finds the buckets as they were.
        if (!previousMergedNothing)
            buckets.build(mask, merged, live);
        std::fill(holders.begin(), holders.end(), 0);
        for (int i = 0; i < n; ++i)
            if (!merged[i])
                for (int l = 0; l < L; ++l)
                    ++held(l, mask[i][l]);
        bool mergedAny = false;
        int written = 0;
        if (writing)
            res.coupons.reserve(static_cast<std::size_t>(live));
        for (int i = 0; i < n; ++i) {
            // Asked every 16384 items: a few times a second at the largest sizes.
            if (progress && (i & 0x3FFF) == 0x3FFF && !progress->advance(0x4000)) {
                progress->finish();
                res.status = Status::Cancelled;
                res.coupons.clear();
                return res;
            }
            if (merged[i])
                continue;
            res.comparisons += static_cast<std::uint64_t>(n - 1 - i);
            Masks &t = mask[i];
            Horses &th = horses[i];
            for (int l = 0; l < L; ++l)
                --held(l, t[l]);
            // Where the walk of each unchanged bucket has come to.
            std::array<int, kMaxLegs> cursor{};
            for (int l = 0; l < L; ++l)
                cursor[l] = buckets.next(l, i);
            unsigned grown = 0; // legs t has grown in
            int at = i;
            for (;;) {
                int best = -1;
                for (int l = 0; l < L; ++l) {
                    int c;
                    if ((grown & ~(1u << l)) == 0) {
                        // t's sets on the other legs are those its bucket was built with.
                        c = cursor[l];
                        while (c >= 0 && (c <= at || merged[c]))
                            c = buckets.next(l, c);
                        cursor[l] = c;
                    } else {
                        bool possible = true;
                        for (int j = 0; j < L && possible; ++j)
                            possible = j == l || held(j, t[j]) > 0;
                        if (!possible)
                            continue;
                        c = buckets.head(l, keyWithout(t, l));
                        while (c >= 0 && (c <= at || merged[c]))
                            c = buckets.next(l, c);
                    }
                    if (c >= 0 && (best < 0 || c < best))
                        best = c;
                }
                if (best < 0)
                    break;
                const Masks &o = mask[best];
                int leg = 0;
                while (leg < L && o[leg] == t[leg])
                    ++leg;
                if (leg < L) {
                    const Horses &oh = horses[best];
                    for (int k = 0; k < oh.count[leg]; ++k)
                        th.order[leg][th.count[leg]++] = oh.order[leg][k];
                    t[leg] |= o[leg];
                    grown |= 1u << leg;
                }
                for (int l = 0; l < L; ++l)
                    --held(l, o[l]);
                merged[best] = 1;
                --live;
                mergedAny = true;
                at = best;
            }
            if (writing) {
                Coupon cp;
                cp.kup = ++written;
                cp.firstRow = rows[i];
                cp.rows = 1;
                for (int l = 0; l < L; ++l) {
                    cp.count[l] = th.count[l];
                    for (int k = 0; k < th.count[l]; ++k)
                        cp.post[l][k] = th.order[l][k];
                    cp.rows *= static_cast<std::uint64_t>(th.count[l]);
                }
                cp.kr = static_cast<double>(cp.rows) * f.radpris;
                cp.rsum = rsum[i];
                setReserves(cp, L, f.rankorder);
                res.coupons.push_back(cp);
            }
        }
        if (writing)
            break;
        previousMergedNothing = !mergedAny;
    }
    if (progress)
        progress->finish();
    return res;
}

} // namespace ds
