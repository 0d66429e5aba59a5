/*
 * Builds a betting frame: a list of horse numbers for each leg, kept in m_sysmat. skapamatrisall
 * enters the user's own picks, chooses bankers and then takes horses in list order until the cost
 * reaches the budget. anpassa trims or extends that frame against a price function, going on from
 * the m_cursor that skapamatrisall left, so it has to come second. A leg with a banker or own
 * horses counts as closed, which keeps later steps of skapamatrisall away from it.
 */
#include "Automatram.h"

#include "TspelF.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The scans of odds, bet share and own odds look at the first forty
// starters; the first open leg met after them ends a scan.
constexpr int kSkanning = 40;

// Throws on text that is not a whole number; skapamatrisall catches it and returns false.
int tal(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("no number");
    return v;
}

// Unlike tal, an unreadable number gives 0 here and does not stop the work.
int spar(const TspelF &e)
{
    bool ok = false;
    const int v = e.spar.text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

// Legs are numbered from 1 and index the arrays directly. Holding the count to 8 keeps them within
// the nine slots, of which slot 0 is unused.
Automatram::Automatram(const TspelFs &lista, int antlopp, double radpris)
    : m_lista(lista), m_antlopp(std::clamp(antlopp, 0, 8)), m_radpris(radpris)
{
}

// The product of the horses per leg: 2, 3 and 1 give 6 rows. A leg still empty makes it 0, and no
// legs at all also give 0 instead of the empty product 1.
qint64 Automatram::raknarader() const
{
    if (m_antlopp == 0)
        return 0;
    qint64 r = 1;
    for (int leg = 1; leg <= m_antlopp; ++leg)
        r *= qint64(m_sysmat[std::size_t(leg)].size());
    return r;
}

bool Automatram::spikEllerEgna(int leg) const
{
    return spikar[std::size_t(leg)] > 0 || sparlopp[std::size_t(leg)][0] > 0;
}

// The range is tested first, so a starter with a leg number outside the frame never reaches the
// arrays.
bool Automatram::oppen(int leg) const { return leg >= 1 && leg <= m_antlopp && !spikEllerEgna(leg); }

// A leg holds at most 15 horses; a further one is dropped without notice.
void Automatram::lagg(int leg, int s)
{
    auto &h = m_sysmat[std::size_t(leg)];
    if (int(h.size()) < 15)
        h.push_back(s);
}

void Automatram::taBortSista(int leg)
{
    auto &h = m_sysmat[std::size_t(leg)];
    if (!h.empty())
        h.pop_back();
}

// Each round finds the first two horses of every open leg in list order and makes a banker of the
// first horse where the second is furthest behind. With pvalue 10 and 25 in leg 1, and 12 and 40
// in leg 2, the gaps are 15 and 28, so leg 2 gets the banker. If the list runs out before a round
// is complete, the bankers found so far stand.
bool Automatram::rankSpikar(int spikant)
{
    const int antal = m_lista.Count();
    std::array<bool, 9> harForsta{}, harAndra{};
    std::array<double, 9> forsta{};
    std::array<int, 9> forstaNr{};
    double storstaGap = 0;
    int kandidat = 0;
    int valda = 0;
    auto nollstall = [&] {
        harForsta = {};
        harAndra = {};
        forsta = {};
        forstaNr = {};
        storstaGap = 0;
        kandidat = 0;
    };
    int c = 0;
    while (valda < spikant && c < antal - 2) {
        const TspelF &e = *m_lista.GetObject(c++);
        const auto leg = std::size_t(e.avd);
        if (oppen(e.avd)) {
            if (!harForsta[leg]) {
                harForsta[leg] = true;
                forsta[leg] = e.pvalue;
                forstaNr[leg] = spar(e);
            } else if (!harAndra[leg]) {
                harAndra[leg] = true;
                // On equal gaps the leg whose second horse comes later wins.
                const double gap = e.pvalue - forsta[leg];
                if (gap >= storstaGap) {
                    storstaGap = gap;
                    kandidat = e.avd;
                }
            }
        }
        // A round can be decided once each leg is either closed or has shown two horses; until
        // then a larger gap may still turn up.
        bool klara = true;
        for (int l = 1; l <= m_antlopp && klara; ++l)
            klara = spikEllerEgna(l) || harAndra[std::size_t(l)];
        if (!klara)
            continue;
        // Every leg is closed by own picks and bankers: there is no leg left
        // to choose, and starting over would find none again.
        if (kandidat == 0)
            break;
        // Storing the banker closes the leg, so the next round, which starts from the top of the
        // list with cleared gaps, passes it over.
        spikar[std::size_t(kandidat)] = forstaNr[std::size_t(kandidat)];
        lagg(kandidat, forstaNr[std::size_t(kandidat)]);
        m_valda.push_back(kandidat);
        ++valda;
        nollstall();
        c = 0;
    }
    return true;
}

bool Automatram::kallSpikar(int spikant, int spiktyp)
{
    const int antal = m_lista.Count();
    // A bet share is best when high, odds when low, so the start values are the worst of each. The
    // comparison is strict: on equal values the earlier starter keeps its place.
    const int start = spiktyp == Streck ? 0 : 999;
    auto battre = [spiktyp](int v, int basta) { return spiktyp == Streck ? v > basta : v < basta; };
    int basta = start;
    int kandidat = 0, kandidatNr = 0;
    int valda = 0;
    int c = 0;
    while (valda < spikant && c < antal - 2) {
        const TspelF &e = *m_lista.GetObject(c);
        if (!oppen(e.avd)) {
            ++c;
            continue;
        }
        if (c >= kSkanning) {
            // A scan that found no starter better than the start value has
            // nothing to give; a new scan would find the same.
            if (kandidat == 0)
                break;
            spikar[std::size_t(kandidat)] = kandidatNr;
            lagg(kandidat, kandidatNr);
            m_valda.push_back(kandidat);
            ++valda;
            basta = start;
            kandidat = kandidatNr = 0;
            c = 0;
            continue;
        }
        const QString &text = spiktyp == Odds ? e.odds.text() : spiktyp == Streck ? e.streck.text() : e.unibet.text();
        const int v = tal(text);
        if (battre(v, basta)) {
            basta = v;
            kandidat = e.avd;
            kandidatNr = spar(e);
        }
        ++c;
    }
    return true;
}

// Returns false only when a figure needed for choosing bankers is not a number; the frame then
// holds just what had been entered so far.
bool Automatram::skapamatrisall(int kostnad, int maxhastar, int spikant, int spiktyp, int rf)
{
    m_sysmat = {};
    m_valda.clear();
    m_cursor = 0;
    m_spikant = spikant;
    // Zero or less means no limit of the user's own; the ceiling is 15 either way, the same as in
    // lagg.
    m_maxhastar = maxhastar > 0 ? std::min(maxhastar, 15) : 15;

    if (egnaspikar) {
        for (int leg = 1; leg <= m_antlopp; ++leg)
            if (spikar[std::size_t(leg)] > 0)
                lagg(leg, spikar[std::size_t(leg)]);
    } else {
        // Bankers chosen for an earlier frame would otherwise keep their legs closed in this one.
        spikar = {};
    }
    if (egnasparlopp) {
        for (int leg = 1; leg <= m_antlopp; ++leg)
            if (sparlopp[std::size_t(leg)][0] > 0)
                for (int s : sparlopp[std::size_t(leg)])
                    if (s > 0)
                        lagg(leg, s);
    } else {
        sparlopp = {};
    }

    try {
        if (spiktyp == Ranktal)
            rankSpikar(spikant);
        else if (spiktyp >= Odds && spiktyp <= Unibet)
            kallSpikar(spikant, spiktyp);
    } catch (const std::invalid_argument &) {
        return false;
    }

    // Without a sum the frame is left with bankers and own horses only.
    if (kostnad == 0)
        return true;
    // A positive rf scales the sum by 100 / rf: 300 with rf 75 gives 400. The wider type keeps the
    // multiplication from overflowing an int.
    const qint64 budget = rf > 0 ? qint64(kostnad) * 100 / rf : kostnad;
    const int antal = m_lista.Count();
    int senasteLeg = 0;
    m_cursor = 0;
    // The parameter hides the method of the same name, hence this->.
    while (double(budget) > this->kostnad() && m_cursor < antal - spikant - 1) {
        const TspelF &e = *m_lista.GetObject(m_cursor++);
        if (!oppen(e.avd) || gard(e.avd) >= m_maxhastar)
            continue;
        lagg(e.avd, spar(e));
        senasteLeg = e.avd;
    }
    if (senasteLeg > 0 && !(double(budget) > this->kostnad())) {
        // The horse that reached the sum goes: the frame stays below it.
        taBortSista(senasteLeg);
        // The cursor stands one past the removed horse, and anpassa begins at the cursor plus one.
        // Removed at 10, the cursor goes from 11 to 9, and 10 is the first one tried again.
        m_cursor -= 2;
    }
    return true;
}

// Returns the price of the frame as it stands at the end. A price of 0 from pris stops the work,
// as there is nothing to compare with the sum.
qint64 Automatram::anpassa(int kostnad, const Prisfunktion &pris)
{
    const int antal = m_lista.Count();
    qint64 p = pris(m_sysmat);
    if (p == 0)
        return 0;
    if (p > kostnad) {
        while (p > kostnad && m_cursor > m_antlopp) {
            const TspelF &e = *m_lista.GetObject(std::min(m_cursor, antal - 1));
            // The starter at the cursor names the leg that gives a horse back;
            // a banker, own horses and a leg's last horse are not given back,
            // or the frame would lose what the user chose or have no rows.
            const int leg = e.avd;
            --m_cursor;
            if (!oppen(leg) || gard(leg) <= 1)
                continue;
            // What goes is the horse last added to that leg, which need not be the starter at the
            // cursor.
            taBortSista(leg);
            p = pris(m_sysmat);
            if (p == 0)
                break;
        }
        return p;
    }
    int senasteLeg = 0;
    while (p < kostnad && m_cursor < antal - m_spikant - 1) {
        int c = m_cursor + 1;
        bool hittad = false;
        for (; c <= antal - 2; ++c) {
            const TspelF &e = *m_lista.GetObject(c);
            const int leg = e.avd;
            if (leg < 1 || leg > m_antlopp || spikar[std::size_t(leg)] > 0 || gard(leg) >= m_maxhastar)
                continue;
            const auto &h = m_sysmat[std::size_t(leg)];
            // A horse already in the leg is passed over; entered twice it would count as an extra
            // row.
            if (std::find(h.begin(), h.end(), spar(e)) != h.end())
                continue;
            hittad = true;
            break;
        }
        if (!hittad) {
            m_cursor = std::max(m_cursor, antal - 2);
            break;
        }
        m_cursor = c;
        const TspelF &e = *m_lista.GetObject(c);
        lagg(e.avd, spar(e));
        senasteLeg = e.avd;
        p = pris(m_sysmat);
        if (p == 0)
            break;
    }
    // The last horse added is taken back and the frame priced again, so that price and frame
    // agree. With a sum of 100 and prices 60, 90 and 130, the third step is undone and 90
    // returned.
    if (senasteLeg > 0) {
        taBortSista(senasteLeg);
        --m_cursor;
        p = pris(m_sysmat);
    }
    return p;
}
