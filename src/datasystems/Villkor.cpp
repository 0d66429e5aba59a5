/*
 * Keeps a system's conditions and points rows, and turns them into reduction filters, pick lists
 * and a printed listing. Heads and their rows are created with free numbers; kompilera then
 * translates horse and driver numbers into posts of the current frame, and fyllFilter copies those
 * posts, so it has to run after kompilera. For the points, forberedPoeng or nyBerakning splits the
 * legs into a short and a long group, and poengKontroll checks the rows against the sums they
 * returned. All state lives in the VillkorData that the caller passes in.
 */
#include "Villkor.h"

#include <algorithm>
#include <map>

namespace ds {

bool kandTyp(char typ) { return typ == kHast || typ == kKusk || typ == kNoll; }

// Empty, not null: the column takes no NULL.
QString typText(char typ) { return typ == '\0' ? QStringLiteral("") : QString(QChar::fromLatin1(typ)); }

// Reads back what typText wrote: empty text becomes '\0', and otherwise only the first character
// counts.
char typFranText(const QString &text)
{
    return text.isEmpty() ? '\0' : text.at(0).toLatin1();
}

// The pointers lead into v.villkor and stop being valid when heads are added or removed, for
// instance by nyttHuvud.
std::vector<const Villkor *> huvuden(const VillkorData &v, char typ)
{
    std::vector<const Villkor *> out;
    for (const Villkor &h : v.villkor)
        if (h.typ == typ)
            out.push_back(&h);
    return out;
}

int antalHuvuden(const VillkorData &v, char typ) { return int(huvuden(v, typ).size()); }

Villkor *finnHuvud(VillkorData &v, char typ, int id)
{
    for (Villkor &h : v.villkor)
        if (h.typ == typ && h.id == id)
            return &h;
    return nullptr;
}

// Numbers run separately for each kind and continue from the highest in use, so gaps are not
// filled: heads 1 and 3 are followed by 4. The returned reference points into the vector and lasts
// only until the list changes again.
Villkor &nyttHuvud(VillkorData &v, char typ)
{
    int id = 0;
    for (const Villkor &h : v.villkor)
        if (h.typ == typ)
            id = std::max(id, h.id);
    Villkor h;
    h.typ = typ;
    h.id = id + 1;
    h.min = 1;
    // Kept in kind and number order, as the reduction and storage take them.
    auto at = std::find_if(v.villkor.begin(), v.villkor.end(), [&](const Villkor &o) {
        // Finds the right place only if the list is already in order. As the new number is the
        // highest of its kind, the head lands after its own kind and before the next one.
        return o.typ > typ || (o.typ == typ && o.id > h.id);
    });
    return *v.villkor.insert(at, h);
}

VillkorRad &nyRad(Villkor &h)
{
    int subid = 0;
    for (const VillkorRad &r : h.rader)
        subid = std::max(subid, r.subid);
    VillkorRad r;
    r.subid = subid + 1;
    h.rader.push_back(r);
    return h.rader.back();
}

// A maximum of 0 counts as not filled in and becomes the number of legs, which is no upper limit.
void postaHuvud(Villkor &h, int loppant)
{
    if (h.max == 0)
        h.max = loppant;
}

// Run again whenever the frame, the day's starters or the rows change, since fyllFilter uses the
// posts stored here and looks nothing up itself.
void kompilera(VillkorData &v, const std::vector<DagStart> &dag, const Frame &f)
{
    for (Villkor &h : v.villkor) {
        const bool kusk = h.typ == kKusk;
        for (VillkorRad &r : h.rader) {
            // Old posts are cleared first, so a starter no longer in the frame leaves 0 in its
            // leg. The name is replaced only on a match and otherwise stays.
            r.avd = {};
            for (const DagStart &s : dag) {
                // Drivers are matched by driver number and the other kinds by horse id. Number 0
                // means none chosen and must not match starters that lack a number.
                if ((kusk ? s.kusknr : s.horseid) != r.nr || r.nr == 0)
                    continue;
                const int l = s.leg - 1;
                if (l < 0 || l >= f.legs)
                    continue;
                for (int k = 0; k < f.gard[std::size_t(l)]; ++k)
                    if (f.horse[std::size_t(l)][std::size_t(k)].post == s.post) {
                        // The search goes on after a hit because a driver can start in several
                        // legs. If one driver has two frame horses in the same leg, the later
                        // starter in dag is the one kept.
                        r.avd[std::size_t(l)] = s.post;
                        r.namn = kusk ? s.kusk : s.hast;
                        break;
                    }
            }
        }
    }
}

// Replaces the conditions, the points and the leg flags, and leaves the other bounds in flt as
// they were.
void fyllFilter(const VillkorData &v, Filters &flt)
{
    flt.conditions.clear();
    std::vector<const Villkor *> ordning;
    for (const Villkor &h : v.villkor)
        ordning.push_back(&h);
    // This order is fixed by kind and does not follow the character codes that nyttHuvud and
    // villkorUtskrift sort by. Unknown kinds come last.
    const auto rang = [](char t) { return t == kHast ? 0 : t == kKusk ? 1 : t == kNoll ? 2 : 3; };
    std::stable_sort(ordning.begin(), ordning.end(), [&](const Villkor *a, const Villkor *b) {
        return rang(a->typ) != rang(b->typ) ? rang(a->typ) < rang(b->typ) : a->id < b->id;
    });
    for (const Villkor *h : ordning) {
        Condition c;
        c.min = h->min;
        c.max = h->max;
        // Such a head still counts among the heads every row must pass, but
        // none of its posts is ever looked at.
        if (kandTyp(h->typ))
            for (const VillkorRad &r : h->rader)
                c.rows.push_back(r.avd);
        flt.conditions.push_back(std::move(c));
    }
    flt.points.clear();
    for (const PoengRad &p : v.poeng)
        flt.points.push_back({p.avd, p.pmin, p.pmax});
    flt.poengintervall = v.poengintervall;
}

// One entry per filled frame cell, in grid row order and then by leg. A post without a starter in
// dag is left out.
std::vector<Val> hastLista(const std::vector<DagStart> &dag, const std::vector<GridRow> &grid, int loppant)
{
    std::vector<Val> out;
    for (const GridRow &row : grid)
        for (int l = 1; l <= loppant && l <= kMaxLegs; ++l) {
            const int post = row.post[std::size_t(l - 1)];
            if (post == 0)
                continue;
            for (const DagStart &s : dag)
                if (s.leg == l && s.post == post) {
                    out.push_back({s.hast, s.horseid, l, post});
                    break;
                }
        }
    return out;
}

std::vector<Val> kuskLista(const std::vector<DagStart> &dag)
{
    struct Bast { int varde; QString namn; };
    // A driver with several starts gets one entry: figures 12 and 30 under the same number become
    // 30, with the name from the first start.
    std::map<int, Bast> per; // driver number -> highest figure
    for (const DagStart &s : dag) {
        if (s.kusknr == 0)
            continue;
        auto it = per.find(s.kusknr);
        if (it == per.end())
            per.emplace(s.kusknr, Bast{s.kuskvarde, s.kusk});
        else
            it->second.varde = std::max(it->second.varde, s.kuskvarde);
    }
    std::vector<std::pair<int, Bast>> v(per.begin(), per.end());
    // The map hands the drivers over by number, and the stable sort keeps that order among equal
    // figures.
    std::stable_sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.second.varde > b.second.varde; });
    std::vector<Val> out;
    for (const auto &[nr, b] : v)
        out.push_back({b.namn, nr, 0, 0});
    // Leg and post are 0 here because a driver is not tied to a single start.
    return out;
}

namespace {
// A limit is active when it can exclude something. With 7 legs, 0 to 7 and 0 to 8 are both open,
// while 0 to 6 and 1 to 7 are active.
bool aktiv(int min, int max, int loppant) { return min > 0 || max < loppant; }
} // namespace

// The array holds pairs of minimum and maximum: places 0 to 7 for groups A to D, 8 and 9 for the
// front posts, 10 and 11 for the back posts.
int gruppantal(const SystGar &g, int loppant)
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += aktiv(g[std::size_t(2 * i)], g[std::size_t(2 * i + 1)], loppant) ? 1 : 0;
    return n;
}

int frambakantal(const SystGar &g, int loppant)
{
    return (aktiv(g[8], g[9], loppant) ? 1 : 0) + (aktiv(g[10], g[11], loppant) ? 1 : 0);
}

namespace {

// Legs with at most sparlopp horses go to the short group and the rest to the long one; flagged
// legs belong to neither. The lowest sum is one point per leg and the highest is the sum of the
// horse counts. With sparlopp 4 and 3, 8, 5, 2, 9 and 4 horses, the short group has 3 legs and
// sums 3 to 9, the long one 3 legs and sums 3 to 22.
PoengGrupper grupper(const std::array<int, kMaxLegs> &pgard, const std::array<int, kMaxLegs> &flagga, int loppant,
                     int sparlopp, bool utanEnkla)
{
    PoengGrupper g;
    for (int l = 0; l < loppant && l < kMaxLegs; ++l) {
        if (flagga[std::size_t(l)] != 0)
            continue;
        const int n = pgard[std::size_t(l)];
        if (utanEnkla && n <= 1)
            continue;
        if (n <= sparlopp) {
            g.kort[std::size_t(l)] = true;
            ++g.orgkortmin;
            g.orgkortmax += n;
        } else {
            g.lang[std::size_t(l)] = true;
            ++g.orglongmin;
            g.orglongmax += n;
        }
    }
    return g;
}

// Leaves id and subid alone, so a row keeps its identity when it is recalculated.
void skrivRad(PoengRad &r, const std::array<bool, kMaxLegs> &legs, int pmin, int pmax)
{
    r.avd = legs;
    r.pmin = pmin;
    r.pmax = pmax;
}

} // namespace

// Rebuilds the leg flags from the ticks and overwrites the first two rows, but creates none.
// Unlike in forberedPoeng, a leg with one horse that is not ticked takes part in the grouping. A
// group without legs leaves its row as it was.
PoengGrupper nyBerakning(VillkorData &v, const std::array<int, kMaxLegs> &pgard,
                         const std::array<bool, kMaxLegs> &tickad, int loppant, int sparlopp)
{
    v.poengintervall = {};
    for (int l = 0; l < loppant && l < kMaxLegs; ++l)
        if (tickad[std::size_t(l)])
            v.poengintervall[std::size_t(l)] = 1;
    const PoengGrupper g = grupper(pgard, v.poengintervall, loppant, sparlopp, false);
    if (v.poeng.size() >= 1 && g.orgkortmin > 0)
        skrivRad(v.poeng[0], g.kort, g.orgkortmin, g.orgkortmax);
    if (v.poeng.size() >= 2 && g.orglongmin > 0)
        skrivRad(v.poeng[1], g.lang, g.orglongmin, g.orglongmax);
    return g;
}

PoengGrupper forberedPoeng(VillkorData &v, const std::array<int, kMaxLegs> &pgard, int loppant, int sparlopp,
                           int systemid, std::array<bool, kMaxLegs> &tickad)
{
    tickad = {};
    // Legs with a single horse are flagged and ticked here. Flags already set on other legs remain
    // and keep those legs out of both groups.
    for (int l = 0; l < loppant && l < kMaxLegs; ++l)
        if (pgard[std::size_t(l)] == 1) {
            v.poengintervall[std::size_t(l)] = 1;
            tickad[std::size_t(l)] = true;
        }
    const PoengGrupper g = grupper(pgard, v.poengintervall, loppant, sparlopp, true);
    if (g.orgkortmin > 0) {
        PoengRad r;
        r.id = systemid;
        // Gives 1 when the list is empty, the number poengKontroll ties to the short group.
        r.subid = int(v.poeng.size()) + 1;
        skrivRad(r, g.kort, g.orgkortmin, g.orgkortmax);
        v.poeng.push_back(r);
    }
    if (g.orglongmin > 0) {
        PoengRad r;
        r.id = systemid;
        // Fixed at 2 even when no short row was added before it, because poengKontroll finds the
        // long group's bounds by this number and not by position.
        r.subid = 2;
        skrivRad(r, g.lang, g.orglongmin, g.orglongmax);
        v.poeng.push_back(r);
    }
    return g;
}

int nyttPoengSubid(const VillkorData &v)
{
    // Starting from the row count and not only the highest number covers both cases: a single row
    // numbered 2 gives 3, and so do two rows both numbered 1.
    int subid = int(v.poeng.size());
    for (const PoengRad &r : v.poeng)
        subid = std::max(subid, r.subid);
    return subid + 1;
}

// A leg collision or an empty list ends the check at once with one message. Bounds outside the
// group's sums are collected over the rows until a row has a missing or reversed bound.
PoengFel poengKontroll(const VillkorData &v, const std::array<bool, kMaxLegs> &tickad, int loppant,
                       const PoengGrupper &org)
{
    PoengFel fel;
    const std::array<bool, kMaxLegs> ingen{};
    const auto &rad1 = v.poeng.size() >= 1 ? v.poeng[0].avd : ingen;
    const auto &rad2 = v.poeng.size() >= 2 ? v.poeng[1].avd : ingen;
    for (int l = 0; l < loppant && l < kMaxLegs; ++l) {
        const std::size_t i = std::size_t(l);
        if (tickad[i] && (rad1[i] || rad2[i])) {
            fel.meddelanden << QStringLiteral("Spikar kolliderar med garderad avdelning");
            fel.leg = l + 1;
            return fel;
        }
        if (rad1[i] && rad2[i]) {
            fel.meddelanden << QStringLiteral("Avdelnigarr kolliderar");
            fel.leg = l + 1;
            return fel;
        }
    }
    if (v.poeng.empty()) {
        fel.meddelanden << QStringLiteral("Villkor saknas");
        return fel;
    }
    // A bound of 0 is an empty field: no sum of ranks over a marked leg is 0.
    for (const PoengRad &r : v.poeng) {
        // A group without legs has the maximum 0 and sets no bounds. With sums 3 to 9, a row from
        // 2 to 10 gets both messages.
        if (r.subid == 1 && org.orgkortmax > 0) {
            if (r.pmin < org.orgkortmin)
                fel.meddelanden << QStringLiteral("Minvärdet i grupp 1 kan inte vara lägre än %1").arg(org.orgkortmin);
            if (r.pmax > org.orgkortmax)
                fel.meddelanden << QStringLiteral("Maxvärdet i grupp 1 kan inte vara högre än %1").arg(org.orgkortmax);
        }
        if (r.subid == 2 && org.orglongmax > 0) {
            if (r.pmin < org.orglongmin)
                fel.meddelanden << QStringLiteral("Minvärdet i grupp 2 kan inte vara lägre än %1").arg(org.orglongmin);
            if (r.pmax > org.orglongmax)
                fel.meddelanden << QStringLiteral("Maxvärdet i grupp 2 kan inte vara högre än %1").arg(org.orglongmax);
        }
        if (r.pmin <= 0) {
            fel.meddelanden << QStringLiteral("Min värde måste anges");
            return fel;
        }
        if (r.pmax < r.pmin) {
            fel.meddelanden << QStringLiteral("Max poäng måste vara större än min poäng");
            return fel;
        }
        if (r.pmax <= 0) {
            fel.meddelanden << QStringLiteral("Max värde måste anges");
            return fel;
        }
    }
    return fel;
}

// One character per leg, with its place giving the leg. The flags must therefore be single digits,
// or poengintFranText would read the later legs shifted.
QString poengintText(const std::array<int, kMaxLegs> &flaggor)
{
    QString t;
    for (int f : flaggor)
        t += QString::number(f);
    return t;
}

std::array<int, kMaxLegs> poengintFranText(const QString &text)
{
    std::array<int, kMaxLegs> f{};
    // Short text leaves the remaining legs at 0, and characters beyond kMaxLegs are ignored.
    for (int l = 0; l < kMaxLegs && l < text.size(); ++l)
        f[std::size_t(l)] = text.at(l).isDigit() ? text.at(l).digitValue() : 0;
    return f;
}

std::vector<UtskriftRad> villkorUtskrift(const VillkorData &v, int ranksummin, int ranksummax, const SystGar &g,
                                         int loppant)
{
    std::vector<UtskriftRad> out;
    int n = 0;
    std::vector<const Villkor *> ordning;
    for (const Villkor &h : v.villkor)
        ordning.push_back(&h);
    std::stable_sort(ordning.begin(), ordning.end(), [](const Villkor *a, const Villkor *b) {
        return a->typ != b->typ ? a->typ < b->typ : a->id < b->id;
    });
    // A line is printed per condition row, so a head without rows does not appear. The head's
    // minimum and maximum are repeated on each of its lines.
    for (const Villkor *h : ordning)
        for (const VillkorRad &r : h->rader) {
            UtskriftRad u;
            u.typ = typText(h->typ);
            u.id = QString::number(h->id);
            u.subid = QString::number(r.subid);
            u.namn = r.namn;
            u.min = QString::number(h->min);
            u.max = QString::number(h->max);
            for (int l = 0; l < kMaxLegs; ++l)
                if (r.avd[std::size_t(l)])
                    u.avd[std::size_t(l)] = QString::number(r.avd[std::size_t(l)]);
            out.push_back(u);
            ++n;
        }
    const auto extra = [&](const char *typ, const QString &namn, const QString &min, const QString &max) {
        UtskriftRad u;
        u.typ = QString::fromLatin1(typ);
        // Continues the count of condition rows: after three of them the first extra line is
        // number 4.
        u.id = QString::number(++n);
        u.subid = QStringLiteral("1");
        u.namn = namn;
        u.min = min;
        u.max = max;
        out.push_back(u);
    };
    // One bound is enough for the line, and the one that is 0 is printed as an empty field.
    if (ranksummin > 0 || ranksummax > 0)
        extra("R", QStringLiteral("Ranksumma"), ranksummin > 0 ? QString::number(ranksummin) : QString(),
              ranksummax > 0 ? QString::number(ranksummax) : QString());
    // The names contain ä and are read as UTF-8 below, while the kind letters are plain ASCII.
    const char *grupp[] = {"A hästar", "B hästar", "C hästar", "D hästar"};
    for (int i = 0; i < 4; ++i) {
        const int mn = g[std::size_t(2 * i)], mx = g[std::size_t(2 * i + 1)];
        // The same test as in aktiv, so the group lines printed here are as many as gruppantal
        // counts, and the two post lines below match frambakantal.
        if (mn > 0 || mx < loppant)
            extra("G", QString::fromUtf8(grupp[i]), QString::number(mn), QString::number(mx));
    }
    if (g[8] > 0 || g[9] < loppant)
        extra("S", QStringLiteral("Framspårshästar"), QString::number(g[8]), QString::number(g[9]));
    if (g[10] > 0 || g[11] < loppant)
        extra("S", QStringLiteral("Bakspårshästar"), QString::number(g[10]), QString::number(g[11]));
    return out;
}

} // namespace ds
