/*
 * Holds a frame's horses as one ordered list per leg and derives rows, price, correct legs and
 * payout from them. lagg and satt keep the lists free of repeats and of numbers below 1, and
 * within maxHastar, and the counts build on that. Nothing is cached: legs() follows typ, so a
 * changed bet type changes which legs are counted while horses in the other legs remain stored.
 * rakna adds a result to these counts and leaves the split into winning tiers to
 * beraknavinstrader.
 */
#include "Spelram.h"

#include "BetTypes.h"
#include "UnitLib.h"

#include <algorithm>

namespace {
// hastar returns a reference, so its answer for a leg outside 1 to 8 needs an empty list that
// outlives the call.
const std::vector<int> ingen;
}

int Spelram::legs() const { return betLegs(typ); }

const std::vector<int> &Spelram::hastar(int leg) const
{
    return leg >= 1 && leg <= 8 ? m_hastar[std::size_t(leg)] : ingen;
}

bool Spelram::finns(int leg, int spar) const
{
    const auto &h = hastar(leg);
    return std::find(h.begin(), h.end(), spar) != h.end();
}

bool Spelram::tomt() const
{
    // Looks at every slot, also legs outside the bet type, so a frame can be non-empty here and
    // still have 0 rows.
    return std::all_of(m_hastar.begin(), m_hastar.end(), [](const auto &h) { return h.empty(); });
}

Spelram::Tillagg Spelram::lagg(int leg, int spar)
{
    if (leg < 1 || leg > legs() || spar < 1)
        return Tillagg::Ogiltig;
    // Tested before the full check: repeating a horse in a full leg answers Finns, not Full.
    if (finns(leg, spar))
        return Tillagg::Finns;
    if (full(leg))
        return Tillagg::Full;
    m_hastar[std::size_t(leg)].push_back(spar);
    return Tillagg::Ok;
}

bool Spelram::taBortSista(int leg)
{
    // The limit is 8 and not legs(), so horses left in a leg outside the current bet type can
    // still be removed.
    if (leg < 1 || leg > 8 || m_hastar[std::size_t(leg)].empty())
        return false;
    m_hastar[std::size_t(leg)].pop_back();
    return true;
}

void Spelram::satt(int leg, const std::vector<int> &spar)
{
    if (leg < 1 || leg > 8)
        return;
    auto &h = m_hastar[std::size_t(leg)];
    // The leg is cleared before spar is read, so spar must not be this leg's own list as returned
    // by hastar.
    h.clear();
    // 5, 0, 3, 5 becomes 5, 3: the first occurrence decides the position.
    for (int s : spar)
        if (s > 0 && std::find(h.begin(), h.end(), s) == h.end() && h.size() < std::size_t(maxHastar))
            h.push_back(s);
}

void Spelram::tomLeg(int leg)
{
    if (leg >= 1 && leg <= 8)
        m_hastar[std::size_t(leg)].clear();
}

void Spelram::tom()
{
    for (auto &h : m_hastar)
        h.clear();
}

bool Spelram::sammaHastar(const Spelram &o) const { return m_hastar == o.m_hastar; }

int Spelram::spikar() const
{
    int n = 0;
    for (int leg = 1; leg <= legs(); ++leg)
        n += antal(leg) == 1;
    return n;
}

int Spelram::garderade() const
{
    int n = 0;
    for (int leg = 1; leg <= legs(); ++leg)
        n += antal(leg) > 1;
    return n;
}

qint64 Spelram::rader() const
{
    const int n = legs();
    // Without this an unknown bet type would give the empty product, 1 row instead of 0.
    if (n == 0)
        return 0;
    qint64 r = 1;
    // Legs with 2, 1, 3 and 1 horses give 6 rows; one empty leg makes the product 0.
    for (int leg = 1; leg <= n; ++leg)
        r *= antal(leg);
    return r;
}

double Spelram::pris() const { return rowsPrice(typ, rader()); }

Ramrakning Spelram::rakna(const Ramutfall &utfall) const
{
    Ramrakning r;
    r.rader = rader();
    r.pris = pris();
    if (!utfall.finns)
        return r;
    r.utfall = true;
    const int n = legs();
    // These arrays count from 0 while legs count from 1, hence leg - 1 below. The local antal
    // hides the method, which is why that is called through this.
    int antal[8] = {};
    int traff[8] = {};
    for (int leg = 1; leg <= n; ++leg) {
        antal[leg - 1] = this->antal(leg);
        const int v = utfall.vinnare[std::size_t(leg)];
        // A leg counts once, however its horses were typed.
        traff[leg - 1] = v > 0 && finns(leg, v) ? 1 : 0;
        r.ratt += traff[leg - 1];
    }
    beraknavinstrader(typ, r.ratt, std::span<const int>(antal, std::size_t(n)),
                      std::span<const int>(traff, std::size_t(n)), r.r8, r.r7, r.r6, r.r5, r.r4);
    // One row with five correct paying 1000 and two with four correct paying 50 give 1100. A tier
    // without payout adds 0.
    r.vinst = r.r8 * utfall.ratt[8] + r.r7 * utfall.ratt[7] + r.r6 * utfall.ratt[6] + r.r5 * utfall.ratt[5] +
              r.r4 * utfall.ratt[4];
    return r;
}

Systemram Spelram::systemram() const
{
    Systemram s;
    s.typ = typ;
    for (int leg = 1; leg <= 8; ++leg)
        s.hastar[std::size_t(leg)] = m_hastar[std::size_t(leg)];
    return s;
}
