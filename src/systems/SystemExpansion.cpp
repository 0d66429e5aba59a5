/*
 * Turns a saved frame plus a template of letter groups into coupons, or into their totals alone.
 * planera first gives the legs a kind, a template column and group sizes; expandera and prissatt
 * both start from that plan, so a change there moves both results. For each coupon the letters in
 * a leg's column pick groups of frame positions, the horse counts multiply into rows, and the rows
 * give price, fee and winnings. The two paths must keep the same rules for picking horses and
 * dropping repeats, since their totals are meant to agree.
 */
#include "SystemExpansion.h"

#include "BetTypes.h"
#include "UnitLib.h"

#include <algorithm>
#include <cmath>

quint8 bokstavsmask(const QString &gard)
{
    // Each letter sets one bit, so order and repeats do not matter: "AC" and "CAA" both give 1 + 4
    // = 5.
    quint8 m = 0;
    for (const QChar c : gard)
        if (c >= u'A' && c <= u'F')
            m |= quint8(1u << (c.unicode() - u'A'));
    return m;
}

Kupmonster kupmonster(int kupnr, const QStringList &gard)
{
    Kupmonster k;
    k.kupnr = kupnr;
    // The list counts from 0 and the columns from 1. Texts past the seventh are ignored, and
    // missing ones leave an empty text with mask 0, which plays no group.
    for (int c = 1; c <= 7 && c <= gard.size(); ++c) {
        k.gard[c] = gard[c - 1];
        k.mask[c] = bokstavsmask(k.gard[c]);
    }
    return k;
}

namespace {

// The cap of 15 is what lets prissatt collect a leg's horses in an array of 15.
int antalHastar(const Systemram &ram, int leg) { return int(std::min<std::size_t>(ram.hastar[leg].size(), 15)); }

// Among legs 1..legs without a kind, the one with the fewest horses, the lower
// leg on ties; 0 when every leg has its kind.
int farrastOmarkerade(const Systemram &ram, const Systemplan &p)
{
    int bast = 0;
    for (int leg = 1; leg <= p.legs; ++leg)
        if (p.ben[leg].slag == Benslag::Ingen && (bast == 0 || antalHastar(ram, leg) < antalHastar(ram, bast)))
            bast = leg;
    return bast;
}

void markera(const Systemram &ram, Systemplan &p, Benslag slag, int ganger)
{
    // Marking a leg takes it out of the next search, so repeated calls hand out kinds from the
    // fewest horses upwards. A zero or negative count marks nothing.
    for (int i = 0; i < ganger; ++i) {
        const int leg = farrastOmarkerade(ram, p);
        if (leg == 0)
            return;
        p.ben[leg].slag = slag;
    }
}

// Whether the frame position h (from 1) lies in a group the letters name.
bool tackt(const std::array<int, 6> &ant, quint8 mask, int h)
{
    // slut is the last position of group g. Sizes 1, 2, 12 end at 1, 3 and 15, so h = 3 falls in
    // B: mask 3 (AB) takes it, mask 5 (AC) does not. Positions past the last group are not taken.
    int slut = 0;
    for (int g = 0; g < 6; ++g) {
        slut += std::max(ant[g], 0);
        if (h <= slut)
            return (mask >> g) & 1u;
    }
    return false;
}

qint64 vinstAv(const Systemram &ram, const qint64 rader[9])
{
    qint64 v = 0;
    for (int k = 4; k <= 8; ++k)
        v += rader[k] * ram.ratt[k];
    return v;
}

} // namespace

Systemplan planera(const Systemram &ram, const Systemmall &mall)
{
    Systemplan p;
    p.legs = betLegs(ram.typ);
    if (mall.garderade > p.legs)
        return p;
    p.giltig = true;
    const int garderade = std::max(mall.garderade, 0);
    const int osym = std::max(mall.osym, 0);

    // Which guarded index's sizes and which template column each place gets.
    std::array<std::array<int, 6>, 9> storlek{};
    std::array<int, 9> kolumnForPlats{};
    for (int g = 1; g <= 8; ++g) {
        kolumnForPlats[g] = g;
        storlek[g] = mall.ant;
    }
    // Saved settings replace the template's sizes for the guarded indexes, and columns follow the
    // order of the saved legs: legs 5, 2, 7 for indexes 1, 2, 3 give columns 2, 1, 3.
    if (ram.ginstlage) {
        std::vector<int> index;
        for (int g = 1; g <= garderade; ++g) {
            for (int b = 0; b < 6; ++b)
                storlek[g][b] = ram.ginst[g][b];
            index.push_back(g);
        }
        std::stable_sort(index.begin(), index.end(), [&](int a, int b) { return ram.ginst[a][6] < ram.ginst[b][6]; });
        for (std::size_t k = 0; k < index.size(); ++k)
            kolumnForPlats[k + 1] = index[k];
    }

    // The order of the three calls decides the split. With 7 legs, 5 guarded and osym 2, the two
    // legs with fewest horses become M, the next two E and the last three G.
    if (!ram.ginstlage) {
        if (garderade < p.legs)
            markera(ram, p, Benslag::M, p.legs - garderade);
        markera(ram, p, Benslag::E, osym);
        markera(ram, p, Benslag::G, garderade - osym);
    } else {
        // This block leaves no leg without a kind, so the steps after it find work only when every
        // leg is guarded.
        if (garderade < p.legs) {
            for (int g = 1; g <= garderade; ++g) {
                const int leg = ram.ginst[g][6];
                if (leg >= 1 && leg <= p.legs)
                    p.ben[leg].slag = Benslag::G;
            }
            for (int leg = 1; leg <= p.legs; ++leg)
                if (p.ben[leg].slag == Benslag::Ingen)
                    p.ben[leg].slag = Benslag::M;
        }
        markera(ram, p, Benslag::E, osym);
        for (int leg = 1; leg <= p.legs; ++leg)
            if (p.ben[leg].slag == Benslag::Ingen && ram.ginst[leg][6] > 0)
                p.ben[leg].slag = Benslag::G;
    }

    int e = 0;
    int k = 0;
    // Kinds were chosen by horse count, but columns are dealt out in leg order. In the example of
    // 7 legs without saved settings, the G legs read columns 1 to 3 and the E legs 5 - 2 + 1 = 4
    // and 5.
    for (int leg = 1; leg <= p.legs; ++leg) {
        Benplan &b = p.ben[leg];
        if (b.slag == Benslag::E) {
            ++e;
            // The asymmetric legs read the last osym columns; with frame
            // settings they take no horses.
            b.kolumn = ram.ginstlage ? 0 : garderade - osym + e;
            b.ant = storlek[std::clamp(e, 1, 8)];
        } else if (b.slag == Benslag::G) {
            ++k;
            b.kolumn = kolumnForPlats[std::clamp(k, 1, 8)];
            b.ant = storlek[std::clamp(k, 1, 8)];
        }
        // Patterns hold columns 1 to 7, so anything else becomes 0, meaning no column, before it
        // can be used as an index.
        if (b.kolumn < 1 || b.kolumn > 7)
            b.kolumn = 0;
    }
    return p;
}

std::unique_ptr<Tbongs> expandera(const Systemram &ram, const Systemmall &mall, int &lastbongid, int &lastbongloppid,
                                  Systemsummor &summor)
{
    summor = {};
    const Systemplan plan = planera(ram, mall);
    if (!plan.giltig)
        return nullptr;
    const int lagsta = betLowestPaying(ram.typ);
    auto bongs = std::make_unique<Tbongs>();
    for (const Kupmonster &k : mall.kuponger) {
        auto b = std::make_unique<Tbong>();
        // The id is used up even if the coupon is dropped further down for costing nothing, so the
        // ids in the list can have gaps.
        b->id = ++lastbongid;
        b->kupnr = k.kupnr;
        int traffar = 0;
        int antal[9] = {};
        int traff[9] = {};
        for (int leg = 1; leg <= plan.legs; ++leg) {
            // Slot 0 of a leg holds the leg's id; the horses follow from slot 1.
            b->horseno[leg][0] = ++lastbongloppid;
            const Benplan &bp = plan.ben[leg];
            const int n = antalHastar(ram, leg);
            // A start number already on the leg is skipped, so a repeat in the frame neither
            // multiplies the rows nor counts the winner twice.
            auto ta = [&](int spar) {
                for (int j = 1; j <= antal[leg]; ++j)
                    if (b->horseno[leg][j] == spar)
                        return;
                b->horseno[leg][++antal[leg]] = spar;
                if (spar == ram.vinnare[leg]) {
                    ++traffar;
                    traff[leg] = 1;
                }
            };
            if (bp.slag == Benslag::M) {
                for (int h = 1; h <= n; ++h)
                    ta(ram.hastar[leg][h - 1]);
            } else if (bp.slag != Benslag::Ingen && bp.kolumn > 0) {
                const quint8 mask = bokstavsmask(k.gard[bp.kolumn]);
                for (int h = 1; h <= n; ++h)
                    if (tackt(bp.ant, mask, h))
                        ta(ram.hastar[leg][h - 1]);
            }
            // Reserves: the best-ranked starts of the leg's race not on the coupon.
            int r = 0;
            for (int spar : ram.reservordning[leg]) {
                if (r == 2)
                    break;
                bool upptagen = false;
                for (int j = 1; j <= antal[leg]; ++j)
                    upptagen = upptagen || b->horseno[leg][j] == spar;
                for (int j = 1; j <= r; ++j)
                    upptagen = upptagen || b->reserv[leg][j] == spar;
                if (!upptagen)
                    b->reserv[leg][++r] = qint16(spar);
            }
        }
        // Legs of 1, 2 and 3 horses give 6 rows; one leg without horses makes the product 0.
        qint64 rader = 1;
        for (int leg = 1; leg <= plan.legs; ++leg)
            rader *= antal[leg];
        const double opris = rowsPrice(ram.typ, rader);
        b->pris = couponPrice(opris);
        if (b->pris > 0) {
            summor.pris += b->pris;
            summor.avgift += getinlavg(opris);
        }
        if (lagsta > 0 && traffar >= lagsta) {
            qint64 r[9] = {};
            // Element 0 is not a leg, hence the + 1. Legs beyond the bet type's count stay 0 in
            // both arrays.
            beraknavinstrader(ram.typ, traffar, std::span<const int>(antal + 1, 8), std::span<const int>(traff + 1, 8),
                              r[8], r[7], r[6], r[5], r[4]);
            b->vinst = vinstAv(ram, r);
            b->ant8 = int(r[8]);
            b->ant7 = int(r[7]);
            b->ant6 = int(r[6]);
            b->ant5 = int(r[5]);
            b->ant4 = int(r[4]);
            summor.vinst += b->vinst;
            summor.tot8 += r[8];
            summor.tot7 += r[7];
            summor.tot6 += r[6];
            summor.tot5 += r[5];
            summor.tot4 += r[4];
        }
        if (b->pris > 0) {
            ++summor.kuponger;
            // The coupon is moved into the list, so b must not be read after this.
            bongs->Add(std::move(b));
        }
    }
    // Fees are summed unrounded and rounded once: three fees of 0.4 give 1, where rounding each
    // would give 0.
    summor.totavg = qint64(std::nearbyint(summor.avgift));
    return bongs;
}

Systemsummor prissatt(const Systemram &ram, const Systemmall &mall)
{
    Systemsummor summor;
    const Systemplan plan = planera(ram, mall);
    if (!plan.giltig)
        return summor;
    const int legs = plan.legs;
    const int lagsta = betLowestPaying(ram.typ);
    const double radpris = getradpris(ram.typ);

    // Per leg and set of letters: horses taken (each start number once) and
    // whether the winner is among them. Full legs and empty legs do not depend
    // on the letters.
    struct Ben
    {
        int kolumn = 0;
        bool fast = true;
        // Six letters make 64 possible sets, and the set itself is the index.
        int antal[64] = {};
        int traff[64] = {};
    };
    Ben ben[9];
    for (int leg = 1; leg <= legs; ++leg) {
        const Benplan &bp = plan.ben[leg];
        const int n = antalHastar(ram, leg);
        Ben &b = ben[leg];
        b.kolumn = bp.kolumn;
        // A fast leg has the same horses whatever the letters say, so only entry 0 is worked out
        // for it.
        b.fast = !(bp.slag == Benslag::E || bp.slag == Benslag::G) || bp.kolumn == 0;
        const int masker = b.fast ? 1 : 64;
        for (int m = 0; m < masker; ++m) {
            int tagna[15];
            int t = 0;
            for (int h = 1; h <= n; ++h) {
                // A leg that depends on letters skips horses outside the groups in m; a fast leg
                // takes every horse if it is M and none otherwise.
                if (!b.fast ? !tackt(bp.ant, quint8(m), h) : bp.slag != Benslag::M)
                    continue;
                const int spar = ram.hastar[leg][h - 1];
                if (std::find(tagna, tagna + t, spar) != tagna + t)
                    continue;
                tagna[t++] = spar;
                if (spar == ram.vinnare[leg])
                    b.traff[m] = 1;
            }
            b.antal[m] = t;
        }
    }

    for (const Kupmonster &k : mall.kuponger) {
        qint64 rader = 1;
        int traffar = 0;
        int antal[8];
        int traff[8];
        for (int leg = 1; leg <= legs; ++leg) {
            const Ben &b = ben[leg];
            // Fast legs must read entry 0, the one filled in above. For the others the coupon's
            // mask is the index, at most 63.
            const int m = b.fast ? 0 : k.mask[b.kolumn];
            antal[leg - 1] = b.antal[m];
            traff[leg - 1] = b.traff[m];
            rader *= b.antal[m];
            traffar += b.traff[m];
        }
        const double opris = double(rader) * radpris;
        const qint64 pris = couponPrice(opris);
        if (pris <= 0)
            continue; // an empty leg: costs nothing and wins nothing
        summor.pris += pris;
        summor.avgift += getinlavg(opris);
        ++summor.kuponger;
        if (lagsta > 0 && traffar >= lagsta) {
            qint64 r[9] = {};
            // These arrays start with leg 1 at element 0, unlike those in expandera, so no offset
            // is needed.
            beraknavinstrader(ram.typ, traffar, std::span<const int>(antal, std::size_t(legs)),
                              std::span<const int>(traff, std::size_t(legs)), r[8], r[7], r[6], r[5], r[4]);
            summor.vinst += vinstAv(ram, r);
            summor.tot8 += r[8];
            summor.tot7 += r[7];
            summor.tot6 += r[6];
            summor.tot5 += r[5];
            summor.tot4 += r[4];
        }
    }
    summor.totavg = qint64(std::nearbyint(summor.avgift));
    return summor;
}
