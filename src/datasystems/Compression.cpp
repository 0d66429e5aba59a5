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
// again, that is when their horse sets agree in every leg but one. The next
// partner of a growing coupon is therefore the first later live item that
// shares its sets on all legs but some leg k: one hash index per leg k on
// the sets of the other legs finds it without scanning the list.
struct Item
{
    std::array<std::uint16_t, kMaxLegs> mask{};
    std::array<std::uint8_t, kMaxLegs> count{};
    std::array<std::array<std::uint8_t, kMaxHorses>, kMaxLegs> order{};
    std::uint64_t firstRow = 0;
    int rsum = 0;
    bool merged = false;
};

struct Key
{
    std::uint64_t a, b; // left unset in empty slots of the index
    bool operator==(const Key &o) const { return a == o.a && b == o.b; }
};

struct KeyHash
{
    std::size_t operator()(const Key &k) const
    {
        std::uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull + (k.a >> 29));
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }
};

Key keyWithout(const Item &it, int leg)
{
    Key k{0, 0};
    for (int l = 0; l < kMaxLegs; ++l) {
        const std::uint64_t m = l == leg ? 0 : it.mask[l];
        if (l < 4)
            k.a |= m << (16 * l);
        else
            k.b |= m << (16 * (l - 4));
    }
    return k;
}

// Per leg: an open-addressing table from the other legs' sets to the first
// item of a bucket, and per item a link to the next item of its bucket in
// list order. A bucket holds items that are pairwise disjoint in that leg,
// so never more than 16 of them.
class Index
{
public:
    Index(int legs, int items) : m_legs(legs), m_next(static_cast<std::size_t>(legs) * items, -1)
    {
        std::size_t cap = 16;
        while (cap * 2 < static_cast<std::size_t>(items) * 3)
            cap <<= 1;
        m_tables.resize(static_cast<std::size_t>(legs));
        for (Table &t : m_tables) {
            t.keys.reset(new Key[cap]);
            t.cap = cap;
            t.head.assign(cap, kFree);
        }
    }

    // `keep`: a leg whose entry stays as it is (-1: none).
    void add(const Item &it, int i, int keep = -1)
    {
        for (int l = 0; l < m_legs; ++l) {
            if (l == keep)
                continue;
            int &head = slot(l, keyWithout(it, l), true);
            int *link = &head;
            while (*link >= 0 && *link < i)
                link = &next(l, *link);
            next(l, i) = *link;
            *link = i;
        }
    }
    void remove(const Item &it, int i, int keep = -1)
    {
        for (int l = 0; l < m_legs; ++l) {
            if (l == keep)
                continue;
            int *link = &slot(l, keyWithout(it, l), false);
            while (*link != i)
                link = &next(l, *link);
            *link = next(l, i);
        }
    }
    // The first item after `pos` that shares t's sets on all legs but one.
    int first(const Item &t, int pos)
    {
        int best = -1;
        for (int l = 0; l < m_legs; ++l) {
            int c = find(l, keyWithout(t, l));
            while (c >= 0 && c <= pos)
                c = next(l, c);
            if (c >= 0 && (best < 0 || c < best))
                best = c;
        }
        return best;
    }

private:
    static constexpr int kFree = -2; // never used; -1 is an empty bucket
    struct Table
    {
        std::unique_ptr<Key[]> keys; // only slots whose head is not kFree are set
        std::size_t cap = 0;
        std::vector<int> head;
        std::size_t used = 0;
    };

    int &next(int l, int i) { return m_next[static_cast<std::size_t>(i) * m_legs + l]; }

    int find(int l, const Key &k) const
    {
        const Table &t = m_tables[l];
        const std::size_t mask = t.cap - 1;
        for (std::size_t s = KeyHash{}(k) & mask;; s = (s + 1) & mask) {
            if (t.head[s] == kFree)
                return -1;
            if (t.keys[s] == k)
                return t.head[s];
        }
    }

    int &slot(int l, const Key &k, bool create)
    {
        Table &t = m_tables[l];
        if (create && (t.used + 1) * 10 > t.cap * 7)
            grow(t);
        const std::size_t mask = t.cap - 1;
        for (std::size_t s = KeyHash{}(k) & mask;; s = (s + 1) & mask) {
            if (t.head[s] == kFree) {
                t.keys[s] = k;
                t.head[s] = -1;
                ++t.used;
                return t.head[s];
            }
            if (t.keys[s] == k)
                return t.head[s];
        }
    }

    // Twice the room, leaving out the buckets that became empty.
    static void grow(Table &t)
    {
        Table bigger;
        bigger.cap = t.cap * 2;
        bigger.keys.reset(new Key[bigger.cap]);
        bigger.head.assign(bigger.cap, kFree);
        const std::size_t mask = bigger.cap - 1;
        for (std::size_t s = 0; s < t.cap; ++s) {
            if (t.head[s] < 0)
                continue;
            std::size_t d = KeyHash{}(t.keys[s]) & mask;
            while (bigger.head[d] != kFree)
                d = (d + 1) & mask;
            bigger.keys[d] = t.keys[s];
            bigger.head[d] = t.head[s];
            ++bigger.used;
        }
        t = std::move(bigger);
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
    std::vector<Item> items(n);
    std::array<int, kMaxLegs> pos{};
    for (int i = 0; i < n; ++i) {
        rowPositions(f, rows[i], pos);
        Item &it = items[i];
        for (int l = 0; l < L; ++l) {
            const int post = f.horse[l][pos[l]].post;
            it.mask[l] = static_cast<std::uint16_t>(1u << post);
            it.count[l] = 1;
            it.order[l][0] = static_cast<std::uint8_t>(post);
        }
        it.firstRow = rows[i];
        it.rsum = rankSum(f, pos);
    }
    Index index(L, n);
    for (int i = 0; i < n; ++i)
        index.add(items[i], i);

    bool previousMergedNothing = false;
    for (int pass = 1; pass <= L - 1; ++pass) {
        res.passes = pass;
        const bool writing = pass == L - 1 || previousMergedNothing;
        if (progress)
            progress->start(writing ? QStringLiteral(" Skriver kuponger")
                                    : QStringLiteral(" Komprimering av kuponger steg  %1").arg(pass),
                            n);
        bool merged = false;
        int written = 0;
        for (int i = 0; i < n; ++i) {
            // Asked every 16384 items: a few times a second at the largest sizes.
            if (progress && (i & 0x3FFF) == 0x3FFF && !progress->advance(0x4000)) {
                progress->finish();
                res.status = Status::Cancelled;
                res.coupons.clear();
                return res;
            }
            Item &t = items[i];
            if (t.merged)
                continue;
            res.comparisons += static_cast<std::uint64_t>(n - 1 - i);
            int at = i;
            for (int c; (c = index.first(t, at)) >= 0; at = c) {
                Item &o = items[c];
                int leg = 0;
                while (o.mask[leg] == t.mask[leg])
                    ++leg;
                // Growing in one leg leaves t's entry of that leg where it is.
                index.remove(t, i, leg);
                index.remove(o, c);
                for (int k = 0; k < o.count[leg]; ++k)
                    t.order[leg][t.count[leg]++] = o.order[leg][k];
                t.mask[leg] |= o.mask[leg];
                o.merged = true;
                index.add(t, i, leg);
                merged = true;
            }
            if (writing) {
                Coupon cp;
                cp.kup = ++written;
                cp.firstRow = t.firstRow;
                cp.rows = 1;
                for (int l = 0; l < L; ++l) {
                    cp.count[l] = t.count[l];
                    for (int k = 0; k < t.count[l]; ++k)
                        cp.post[l][k] = t.order[l][k];
                    cp.rows *= static_cast<std::uint64_t>(t.count[l]);
                }
                cp.kr = static_cast<double>(cp.rows) * f.radpris;
                cp.rsum = t.rsum;
                setReserves(cp, L, f.rankorder);
                res.coupons.push_back(cp);
            }
        }
        if (writing)
            break;
        previousMergedNothing = !merged;
    }
    if (progress)
        progress->finish();
    return res;
}

} // namespace ds
