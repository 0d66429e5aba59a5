#pragma once

#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

class TspelFs;

// "Skapa ram": a frame built from the day's ranking list without the user
// picking horses: own bankers and own horses first, then bankers chosen by
// a source, then the other legs filled in ranking order until the stake is
// used, and at last, with a reduced system, the frame adjusted until the
// system's real price meets the stake. Works on the list alone; reading the
// system and storing the frame is the caller's.
class Automatram
{
public:
    // Where bankers come from: the gap to the leg's second horse, or the
    // lowest odds, the highest bet share, the lowest own odds.
    enum Spiktyp { Ingen = 0, Ranktal = 1, Odds = 2, Streck = 3, Unibet = 4 };

    // `lista` in ranking order over all legs; `radpris` the price of one row.
    Automatram(const TspelFs &lista, int antlopp, double radpris);

    // Own picks from the dialog, legs 1..8: a banker, or up to three own
    // horses for a leg without an own banker.
    std::array<int, 9> spikar{};
    std::array<std::array<int, 3>, 9> sparlopp{};
    bool egnaspikar = false;
    bool egnasparlopp = false;

    // Places the own picks, chooses `spikant` more bankers from `spiktyp` and,
    // with a stake, fills the other legs up to `maxhastar` horses each while the
    // full system costs less than the stake (or, with a reduced system of
    // size `rf` percent, less than stake × 100 / rf). The horse that reached
    // that sum is taken out again. False when a starter's value of the source
    // is no number: what was placed until then stays.
    bool skapamatrisall(int kostnad, int maxhastar, int spikant, int spiktyp, int rf = 0);

    // The price of the frame with the reduced system, in whole kronor; 0 when
    // the system cannot be made for it.
    using Prisfunktion = std::function<qint64(const std::array<std::vector<int>, 9> &)>;
    // With a reduced system: takes horses out, latest first, while the real
    // price is above the stake, or adds the next ones in ranking order while it
    // is below it (the one that passed the stake is taken out again). Bankers,
    // own horses and a leg's only horse are never taken out. Gives the last price.
    qint64 anpassa(int kostnad, const Prisfunktion &pris);

    // Start numbers per leg, row 1 first.
    const std::array<std::vector<int>, 9> &sysmat() const { return m_sysmat; }
    int gard(int leg) const { return leg >= 1 && leg <= 8 ? int(m_sysmat[std::size_t(leg)].size()) : 0; }
    // Product of the horses per leg; 0 while a leg is empty.
    qint64 raknarader() const;
    double kostnad() const { return double(raknarader()) * m_radpris; }
    // The list position the fill stopped at.
    int cursor() const { return m_cursor; }
    // Legs given a banker by the search (the own bankers not counted).
    const std::vector<int> &valdaSpikar() const { return m_valda; }

private:
    bool oppen(int leg) const;
    bool spikEllerEgna(int leg) const;
    void lagg(int leg, int spar);
    void taBortSista(int leg);
    bool rankSpikar(int spikant);
    bool kallSpikar(int spikant, int spiktyp);

    const TspelFs &m_lista;
    int m_antlopp;
    double m_radpris;
    int m_maxhastar = 15;
    int m_spikant = 0;
    int m_cursor = 0;
    std::array<std::vector<int>, 9> m_sysmat;
    std::vector<int> m_valda;
};
