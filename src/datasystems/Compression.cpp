#include "Compression.h"

#include "Progress.h"
#include "Reduction.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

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
// a sequential walk. Building the buckets of rows in enumeration order reads
// the list as a few sequential streams (RunBuckets), so the cost per row
// stays the same as the rows grow; rows in any other order use hash tables
// whose slots are fetched ahead of their use (Buckets).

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

// Rows in any other order than the enumeration's: per leg one hash table
// from the other legs' sets to the first item of the bucket, and per item and
// leg the next item of its bucket (-1 at the end).
class Buckets
{
public:
    Buckets(int legs, int items) : m_legs(legs), m_next(static_cast<std::size_t>(legs) * items, -1)
    {
        m_tables.resize(static_cast<std::size_t>(legs));
    }

    // Links every live item. The table of a leg is laid out in runs of list
    // positions; rows in no known order make one run per leg.
    void build(const std::vector<Masks> &mask, const std::vector<std::uint8_t> &merged)
    {
        const auto prefix = [](int, int) { return std::uint64_t(0); };
        const int n = static_cast<int>(mask.size());
        for (int l = 0; l < m_legs; ++l) {
            Table &t = m_tables[l];
            t.start.clear();
            t.offset.clear();
            std::size_t room = 0;
            std::uint64_t current = 0;
            int count = 0;
            const auto close = [&] {
                if (count > 0) {
                    t.offset.push_back(room);
                    room += static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 2 + 1;
                }
            };
            for (int i = 0; i < n; ++i) {
                if (merged[i])
                    continue;
                const std::uint64_t p = prefix(l, i);
                if (count == 0 || p != current) {
                    close();
                    t.start.push_back(i);
                    current = p;
                    count = 0;
                }
                ++count;
            }
            close();
            t.offset.push_back(room);
            if (t.slots.size() < room || t.slots.size() > 4 * room + 64)
                std::vector<Slot>(room).swap(t.slots);
            else
                std::fill(t.slots.begin(), t.slots.begin() + static_cast<std::ptrdiff_t>(room), Slot{});
            t.run = static_cast<int>(t.start.size()) - 1;
        }
        // Walking the list from its end and putting each item first in its
        // buckets leaves every bucket in list order. The items' slots are
        // fetched some items ahead.
        constexpr int D = 8;
        std::array<std::array<std::size_t, kMaxLegs>, D> home{};
        std::array<int, kMaxLegs> ahead{};
        for (int l = 0; l < m_legs; ++l)
            ahead[l] = m_tables[l].run;
        const auto fetchHome = [&](int j) {
            auto &h = home[static_cast<std::size_t>(j % D)];
            for (int l = 0; l < m_legs; ++l) {
                const Table &t = m_tables[l];
                while (t.start[static_cast<std::size_t>(ahead[l])] > j)
                    --ahead[l];
                h[l] = t.home(ahead[l], hashOf(keyWithout(mask[j], l)));
                prefetch(&t.slots[h[l]]);
            }
        };
        int fetched = n;
        const auto fetchTo = [&](int j) {
            while (fetched > j && fetched > 0) {
                --fetched;
                if (!merged[fetched])
                    fetchHome(fetched);
            }
        };
        fetchTo(std::max(0, n - D));
        for (int i = n - 1; i >= 0; --i) {
            if (!merged[i]) {
                const auto &h = home[static_cast<std::size_t>(i % D)];
                for (int l = 0; l < m_legs; ++l) {
                    Table &t = m_tables[l];
                    while (t.start[static_cast<std::size_t>(t.run)] > i)
                        --t.run;
                    Slot &x = t.slot(t.run, keyWithout(mask[i], l), h[l]);
                    next(l, i) = x.head;
                    x.head = i;
                }
            }
            // Into the ring entry item i has just left.
            fetchTo(std::max(0, i - D));
        }
    }

    int &next(int l, int i) { return m_next[static_cast<std::size_t>(i) * m_legs + l]; }

    // The first live item after `at` that shares the sets of t (item i,
    // grown) on every leg but l; -1 when there is none.
    int partner(int l, int i, const Masks &t, int at, const std::vector<std::uint8_t> &merged)
    {
        int c = head(l, i, keyWithout(t, l));
        while (c >= 0 && (c <= at || merged[c]))
            c = next(l, c);
        return c;
    }

private:
    int head(int l, int i, const Key &k) const
    {
        const Table &t = m_tables[l];
        const auto it = std::upper_bound(t.start.begin(), t.start.end(), i);
        const int run = static_cast<int>(it - t.start.begin()) - 1;
        const std::uint32_t w[4] = {std::uint32_t(k.a), std::uint32_t(k.a >> 32), std::uint32_t(k.b),
                                    std::uint32_t(k.b >> 32)};
        const std::size_t lo = t.offset[static_cast<std::size_t>(run)], hi = t.offset[static_cast<std::size_t>(run) + 1];
        for (std::size_t s = t.home(run, hashOf(k));; s = s + 1 == hi ? lo : s + 1) {
            const Slot &x = t.slots[s];
            if (x.head < 0)
                return -1;
            if (x.is(w))
                return x.head;
        }
    }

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
        std::vector<int> start;          // first item of each run
        std::vector<std::size_t> offset; // first slot of each run's table, and the end
        int run = 0;                     // the run being built

        std::size_t home(int r, std::size_t h) const
        {
            const std::size_t lo = offset[static_cast<std::size_t>(r)];
            const std::size_t size = offset[static_cast<std::size_t>(r) + 1] - lo;
            return lo + static_cast<std::size_t>((static_cast<unsigned __int128>(h) * size) >> 64);
        }
        Slot &slot(int r, const Key &k, std::size_t s)
        {
            const std::size_t lo = offset[static_cast<std::size_t>(r)], hi = offset[static_cast<std::size_t>(r) + 1];
            const std::uint32_t w[4] = {std::uint32_t(k.a), std::uint32_t(k.a >> 32), std::uint32_t(k.b),
                                        std::uint32_t(k.b >> 32)};
            for (;; s = s + 1 == hi ? lo : s + 1) {
                Slot &x = slots[s];
                if (x.head < 0) {
                    std::copy(w, w + 4, x.key);
                    return x;
                }
                if (x.is(w))
                    return x;
            }
        }
    };

    int m_legs;
    std::vector<Table> m_tables;
    std::vector<int> m_next;
};

// Rows in enumeration order (as the reduction gives them). A coupon's first
// row is then its row of each leg's earliest horse, and the list stays
// ordered by first rows. Items that can share a bucket of leg l have equal
// sets, hence equal first-row digits, on every other leg: they form a run of
// at most 15 items (one per horse of leg l). Within a block of equal digits
// on the legs before l the list is ordered by leg l's digit and then by the
// later legs', so merging the block's parts of each leg-l digit by the later
// legs' digits yields the runs one after the other. Building the buckets is
// thus a merge of a few sequential streams per leg, with no table at all,
// and a grown coupon finds its partners of leg l by walking its own run.
class RunBuckets
{
public:
    RunBuckets(int legs, std::vector<std::uint64_t> digits)
        : m_legs(legs), m_n(static_cast<int>(digits.size())), m_digits(std::move(digits)),
          m_next(static_cast<std::size_t>(legs) * m_digits.size(), -1),
          m_run(static_cast<std::size_t>(legs) * m_digits.size(), -1)
    {
    }

    void build(const std::vector<Masks> &mask, const std::vector<std::uint8_t> &merged)
    {
        std::vector<int> items;
        items.reserve(m_digits.size());
        for (int i = 0; i < m_n; ++i)
            if (!merged[i])
                items.push_back(i);
        for (int l = 0; l < m_legs; ++l)
            buildLeg(l, items, mask);
    }

    int &next(int l, int i) { return m_next[static_cast<std::size_t>(l) * m_n + i]; }

    int partner(int l, int i, const Masks &t, int at, const std::vector<std::uint8_t> &merged)
    {
        for (int c = run(l, i); c >= 0; c = run(l, c))
            if (c > at && !merged[c] && sameBut((*m_mask)[static_cast<std::size_t>(c)], t, l))
                return c;
        return -1;
    }

private:
    int &run(int l, int i) { return m_run[static_cast<std::size_t>(l) * m_n + i]; }

    static bool sameBut(const Masks &a, const Masks &b, int l)
    {
        for (int j = 0; j < kMaxLegs; ++j)
            if (j != l && a[j] != b[j])
                return false;
        return true;
    }

    // Digit of leg l, and the digits of the legs before and after it, of an
    // item's first row (leg 0 in the most significant byte).
    int digit(int l, int i) const { return static_cast<int>((m_digits[i] >> (8 * (m_legs - 1 - l))) & 0xFF); }
    std::uint64_t before(int l, int i) const { return l == 0 ? 0 : m_digits[i] >> (8 * (m_legs - l)); }
    std::uint64_t after(int l, int i) const
    {
        const int bits = 8 * (m_legs - 1 - l);
        return bits == 0 ? 0 : m_digits[i] & ((std::uint64_t(1) << bits) - 1);
    }

    void buildLeg(int l, const std::vector<int> &items, const std::vector<Masks> &mask)
    {
        m_mask = &mask;
        const int n = static_cast<int>(items.size());
        std::array<int, kMaxHorses + 1> from{}, to{};
        std::array<int, kMaxHorses> members{};
        for (int b = 0; b < n;) {
            // One block of equal digits before l, in parts by leg l's digit.
            int e = b, parts = 0;
            const std::uint64_t block = before(l, items[b]);
            while (e < n && before(l, items[e]) == block) {
                if (e == b || digit(l, items[e]) != digit(l, items[e - 1])) {
                    from[parts] = e;
                    if (parts > 0)
                        to[parts - 1] = e;
                    ++parts;
                }
                ++e;
            }
            to[parts - 1] = e;
            // Merge the parts by the digits after l; equal ones make a run,
            // taken in part order, which is list order.
            for (;;) {
                std::uint64_t least = UINT64_MAX;
                bool any = false;
                for (int p = 0; p < parts; ++p)
                    if (from[p] < to[p]) {
                        const std::uint64_t a = after(l, items[from[p]]);
                        if (!any || a < least)
                            least = a;
                        any = true;
                    }
                if (!any)
                    break;
                int m = 0;
                for (int p = 0; p < parts; ++p)
                    if (from[p] < to[p] && after(l, items[from[p]]) == least)
                        members[m++] = items[from[p]++];
                for (int j = 0; j < m; ++j) {
                    const int a = members[j];
                    run(l, a) = j + 1 < m ? members[j + 1] : -1;
                    int nx = -1;
                    for (int k = j + 1; k < m && nx < 0; ++k)
                        if (sameBut(mask[members[k]], mask[a], l))
                            nx = members[k];
                    next(l, a) = nx;
                }
            }
            b = e;
        }
    }

    int m_legs, m_n;
    std::vector<std::uint64_t> m_digits;
    std::vector<int> m_next, m_run;
    const std::vector<Masks> *m_mask = nullptr;
};

template <class B>
void passes(const Frame &f, const std::vector<std::uint64_t> &rows, std::vector<Masks> &mask,
            std::vector<Horses> &horses, const std::vector<int> &rsum, B &buckets, Progress *progress,
            CompressionResult &res);

} // namespace

CompressionResult compress(const Frame &f, const std::vector<std::uint64_t> &rows, Progress *progress)
{
    CompressionResult res;
    const int L = f.legs;
    const int n = static_cast<int>(rows.size());
    std::vector<Masks> mask(static_cast<std::size_t>(n));
    std::vector<Horses> horses(static_cast<std::size_t>(n));
    std::vector<int> rsum(static_cast<std::size_t>(n));
    std::vector<std::uint64_t> digits(static_cast<std::size_t>(n));
    std::array<int, kMaxLegs> pos{};
    for (int i = 0; i < n; ++i) {
        rowPositions(f, rows[i], pos);
        for (int l = 0; l < L; ++l) {
            const int post = f.horse[l][pos[l]].post;
            mask[i][l] = static_cast<std::uint16_t>(1u << post);
            horses[i].count[l] = 1;
            horses[i].order[l][0] = static_cast<std::uint8_t>(post);
            digits[i] = (digits[i] << 8) | static_cast<std::uint64_t>(pos[l]);
        }
        rsum[i] = rankSum(f, pos);
    }
    if (std::is_sorted(rows.begin(), rows.end())) {
        RunBuckets buckets(L, std::move(digits));
        passes(f, rows, mask, horses, rsum, buckets, progress, res);
    } else {
        Buckets buckets(L, n);
        passes(f, rows, mask, horses, rsum, buckets, progress, res);
    }
    return res;
}

namespace {

template <class B>
void passes(const Frame &f, const std::vector<std::uint64_t> &rows, std::vector<Masks> &mask,
            std::vector<Horses> &horses, const std::vector<int> &rsum, B &buckets, Progress *progress,
            CompressionResult &res)
{
    const int L = f.legs;
    const int n = static_cast<int>(rows.size());
    std::vector<std::uint8_t> merged(static_cast<std::size_t>(n), 0);
    // Per leg and set of two or more posts: the live items after the one
    // being grown that hold it. A set just made by merging is held by no
    // later item, so a grown coupon rarely needs to look for partners on its
    // other legs at all. Single posts are not counted: nearly every one is held.
    // Every pass brings the counts back to 0 (each item is counted off when
    // it is grown or merged), so they are zeroed once, by pages given zeroed
    // and touched only where a set occurs.
    const std::unique_ptr<std::uint32_t, void (*)(void *)> holders(
        static_cast<std::uint32_t *>(std::calloc(static_cast<std::size_t>(L) << 16, sizeof(std::uint32_t))), std::free);
    if (!holders)
        throw std::bad_alloc();
    const auto multi = [](std::uint16_t m) { return (m & (m - 1)) != 0; };
    const auto held = [&](int l, std::uint16_t m) -> std::uint32_t & {
        return holders.get()[(static_cast<std::size_t>(l) << 16) | m];
    };
    const auto count = [&](const Masks &m, int by) {
        for (int l = 0; l < L; ++l)
            if (multi(m[l]))
                held(l, m[l]) += static_cast<std::uint32_t>(by);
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
            buckets.build(mask, merged);
        for (int i = 0; i < n; ++i)
            if (!merged[i])
                count(mask[i], 1);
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
                return;
            }
            if (merged[i])
                continue;
            res.comparisons += static_cast<std::uint64_t>(n - 1 - i);
            Masks &t = mask[i];
            Horses &th = horses[i];
            count(t, -1);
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
                            possible = j == l || !multi(t[j]) || held(j, t[j]) > 0;
                        if (!possible)
                            continue;
                        c = buckets.partner(l, i, t, at, merged);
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
                count(o, -1);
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
}

} // namespace

} // namespace ds
