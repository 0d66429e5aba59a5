#include "Compression.h"

#include "Progress.h"
#include "Reduction.h"

#include <algorithm>
#include <unordered_map>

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
    std::uint64_t a = 0, b = 0;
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
    Key k;
    for (int l = 0; l < kMaxLegs; ++l) {
        const std::uint64_t m = l == leg ? 0 : it.mask[l];
        if (l < 4)
            k.a |= m << (16 * l);
        else
            k.b |= m << (16 * (l - 4));
    }
    return k;
}

class Index
{
public:
    explicit Index(int legs) : m_legs(legs), m_map(legs) {}

    void add(const Item &it, int i)
    {
        for (int l = 0; l < m_legs; ++l) {
            auto &v = m_map[l][keyWithout(it, l)];
            v.insert(std::upper_bound(v.begin(), v.end(), i), i);
        }
    }
    void remove(const Item &it, int i)
    {
        for (int l = 0; l < m_legs; ++l) {
            auto found = m_map[l].find(keyWithout(it, l));
            auto &v = found->second;
            v.erase(std::lower_bound(v.begin(), v.end(), i));
            if (v.empty())
                m_map[l].erase(found);
        }
    }
    // The first item after `pos` that shares t's sets on all legs but one.
    int next(const Item &t, int pos) const
    {
        int best = -1;
        for (int l = 0; l < m_legs; ++l) {
            auto found = m_map[l].find(keyWithout(t, l));
            if (found == m_map[l].end())
                continue;
            const auto &v = found->second;
            auto it = std::upper_bound(v.begin(), v.end(), pos);
            if (it != v.end() && (best < 0 || *it < best))
                best = *it;
        }
        return best;
    }

private:
    int m_legs;
    std::vector<std::unordered_map<Key, std::vector<int>, KeyHash>> m_map;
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
    Index index(L);
    for (int i = 0; i < n; ++i)
        index.add(items[i], i);

    if (progress)
        progress->start(QStringLiteral(" Komprimering av kuponger steg  1"), n);
    bool previousMergedNothing = false;
    for (int pass = 1; pass <= L - 1; ++pass) {
        res.passes = pass;
        const bool writing = pass == L - 1 || previousMergedNothing;
        bool merged = false;
        int written = 0;
        for (int i = 0; i < n; ++i) {
            Item &t = items[i];
            if (t.merged)
                continue;
            res.comparisons += static_cast<std::uint64_t>(n - 1 - i);
            int at = i;
            for (int c; (c = index.next(t, at)) >= 0; at = c) {
                Item &o = items[c];
                int leg = 0;
                while (o.mask[leg] == t.mask[leg])
                    ++leg;
                index.remove(t, i);
                index.remove(o, c);
                for (int k = 0; k < o.count[leg]; ++k)
                    t.order[leg][t.count[leg]++] = o.order[leg][k];
                t.mask[leg] |= o.mask[leg];
                o.merged = true;
                index.add(t, i);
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
            if (progress && (i & 0x3FFF) == 0 && !progress->advance(0)) {
                progress->finish();
                res.status = Status::Cancelled;
                res.coupons.clear();
                return res;
            }
        }
        if (progress)
            progress->setText(QStringLiteral(" Skriver kuponger"));
        if (writing)
            break;
        previousMergedNothing = !merged;
    }
    if (progress)
        progress->finish();
    return res;
}

} // namespace ds
