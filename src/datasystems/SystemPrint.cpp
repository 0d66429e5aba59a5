/*
 * Turns a finished system into text rows for printing: the limits, the frame with two reserves per
 * leg, the coupons two by two, and the frame view's horse and driver cells. systemPrint is the
 * main path; it takes the limit lines from garantiRader and uses one reserve rule for both the
 * frame and the coupons. ramPrint and parPerSida stand apart from it. Everything is built from the
 * arguments, and nothing is kept between calls.
 */
#include "SystemPrint.h"

#include <algorithm>

namespace ds {

QStringList garantiRader(const PrintLimits &lim, int loppant)
{
    QStringList out;
    const QString rs = lim.ranksummin > 0 ? QStringLiteral("Ranksumma %1 - %2").arg(lim.ranksummin).arg(lim.ranksummax)
                                          : QString();
    bool allaOppna = true;
    for (int g = 0; g < 4; ++g)
        allaOppna = allaOppna && lim.garmax[std::size_t(g)] >= loppant;
    if (allaOppna) {
        if (!rs.isEmpty())
            out << QStringLiteral("Garranti") << QStringLiteral("Alla rätt om") << rs;
        return out;
    }
    out << QStringLiteral("Garranti") << QStringLiteral("Alla rätt om");
    for (int g = 0; g < 4; ++g) {
        const std::size_t i = std::size_t(g);
        // A group whose limits leave all legs open is left out. With 7 legs, 0 to 3 for the first
        // group prints "A = 0 - 3", while 0 to 8 for the second prints nothing.
        if (lim.garmax[i] < loppant || lim.garmin[i] >= 1)
            out << QString(QChar(u'A' + g)) + QStringLiteral(" = %1 - %2").arg(lim.garmin[i]).arg(lim.garmax[i]);
    }
    if (!rs.isEmpty())
        out << rs;
    return out;
}

namespace {

bool finns(const std::vector<int> &lista, int post) { return std::find(lista.begin(), lista.end(), post) != lista.end(); }

// The first two starters by ranking order that are not in `lista`.
std::vector<int> reserver(const std::array<int, kMaxHorses> &ordning, const std::vector<int> &lista)
{
    std::vector<int> out;
    for (int post : ordning) {
        if (out.size() == 2)
            break;
        // A 0 in the order is an empty place, not a starter. With the order 4, 7, 0, 2 and 4
        // already in the list, the reserves are 7 and 2. Fewer than two come back when the order
        // runs out.
        if (post > 0 && !finns(lista, post))
            out.push_back(post);
    }
    return out;
}

QString join(const std::vector<int> &v, const QString &sep)
{
    QStringList t;
    for (int p : v)
        t << QString::number(p);
    return t.join(sep);
}

} // namespace

SystemPrint systemPrint(int loppant, const std::vector<GridRow> &ramrader, const std::vector<Coupon> &kuponger,
                        const std::array<std::array<int, kMaxHorses>, kMaxLegs> &systrank, const PrintLimits &lim)
{
    SystemPrint sp;
    sp.garanti = garantiRader(lim, loppant);
    // Pointers are sorted instead of the rows, so the caller's frame keeps its order. They point
    // into ramrader and are used only during this call.
    std::vector<const GridRow *> rader;
    for (const GridRow &r : ramrader)
        rader.push_back(&r);
    std::stable_sort(rader.begin(), rader.end(), [](const GridRow *a, const GridRow *b) { return a->key < b->key; });
    sp.ram << QStringLiteral("Avd  RAM");
    sp.reserver << QStringLiteral("Reserver");
    for (int l = 0; l < loppant && l < kMaxLegs; ++l) {
        std::vector<int> lista;
        for (const GridRow *r : rader)
            if (r->post[std::size_t(l)] > 0 && lista.size() < std::size_t(kMaxHorses))
                lista.push_back(r->post[std::size_t(l)]);
        // Both lists get a line for each leg, even an empty one, so that line l + 1 means the same
        // leg in ram and reserver.
        sp.ram << QString::number(l + 1) + QString(7, u' ') + join(lista, QStringLiteral(", "));
        // The best-ranked starters outside the frame.
        sp.reserver << join(reserver(systrank[std::size_t(l)], lista), QStringLiteral(", "));
    }
    for (std::size_t k = 0; k < kuponger.size(); k += 2) {
        const Coupon &a = kuponger[k];
        // An odd last coupon has no neighbour and leaves kup2 at 0. Five coupons of 7 legs give
        // three pairs and 21 rows, the last 7 with only the left half filled.
        const Coupon *b = k + 1 < kuponger.size() ? &kuponger[k + 1] : nullptr;
        for (int l = 0; l < loppant && l < kMaxLegs; ++l) {
            SystemPrintRad r;
            r.kup1 = a.kup;
            r.avd = l + 1;
            // Reserves are chosen per coupon: only the posts of this coupon's leg are excluded, so
            // a frame horse that the coupon lacks can be its reserve.
            auto fyll = [&](const Coupon &c, QString &info, QString &res) {
                std::vector<int> poster(c.post[std::size_t(l)].begin(),
                                        c.post[std::size_t(l)].begin() + c.count[std::size_t(l)]);
                info = join(poster, QStringLiteral(", "));
                res = join(reserver(systrank[std::size_t(l)], poster), QStringLiteral(", "));
            };
            fyll(a, r.info1, r.reserv1);
            if (b) {
                r.kup2 = b->kup;
                fyll(*b, r.info2, r.reserv2);
            }
            sp.rader.push_back(r);
        }
    }
    return sp;
}

// The fewer legs a pair takes, the more pairs share a page: 5 pairs of V75 make 35 leg rows and 9
// pairs of V4 make 36.
int parPerSida(const QString &typ)
{
    if (typ == u"V75" || typ == u"V86")
        return 5;
    if (typ == u"V65" || typ == u"V64")
        return 6;
    if (typ == u"V5")
        return 7;
    if (typ == u"V4")
        return 9;
    return 0;
}

std::vector<RamPrintRad> ramPrint(const std::array<std::array<QString, 2 * kMaxHorses>, kMaxLegs> &cells, int legs)
{
    std::vector<RamPrintRad> out;
    for (int l = 0; l < legs && l < kMaxLegs; ++l) {
        int p = 0;
        // Cells come in twos, the horse on the even row and its driver on the row below, hence the
        // step of 2 and r + 1 for the driver.
        for (int r = 0; r < 2 * kMaxHorses; r += 2) {
            const QString &hast = cells[std::size_t(l)][std::size_t(r)];
            if (hast.trimmed().isEmpty())
                continue;
            // p counts only the filled horses of this leg, so gaps close up: horses on rows 0 and
            // 4 land on positions 1 and 2. The list grows by at most one row per horse, and a leg
            // with fewer horses leaves its cells empty in the later rows.
            if (std::size_t(p) == out.size()) {
                RamPrintRad ny;
                ny.rank = p + 1;
                out.push_back(ny);
            }
            out[std::size_t(p)].hast[std::size_t(l)] = hast;
            out[std::size_t(p)].kusk[std::size_t(l)] = cells[std::size_t(l)][std::size_t(r + 1)];
            ++p;
        }
    }
    return out;
}

} // namespace ds
