#pragma once

#include "Ramlager.h"
#include "Slumpdragning.h"
#include "Slumptabell.h"

#include <QString>

#include <array>
#include <vector>

class Random;
class Tdm;

// What the random-system window "Slumpspel" does, without its widgets: the
// loaded race day with its legs and starts, the weights of the drawing, the
// bankers and chosen horses, the drawn system and the counting of the grid.
class Slumpspel
{
public:
    explicit Slumpspel(Tdm &dm);

    Tdm &dm() const { return m_dm; }

    enum class Laddning { Ok, Saknas, FelTyp };
    // Loads the race day: its legs (the day's races with a leg number of its
    // bet type), their starts and the day's winners. A type that does not
    // begin with "V" is refused. The weights are computed again at the next
    // drawing. Throws DbError.
    Laddning laddaDag(int dagid);
    void tom();
    bool dagLaddad() const { return m_laddad; }

    int dagid() const { return m_dagid; }
    const QString &datum() const { return m_datum; }
    const QString &bana() const { return m_bana; }
    QString bannamn() const;
    const QString &typ() const { return m_dag.typ; }
    int antlopp() const { return m_dag.legs; }
    int first() const { return m_first; }
    int last() const { return m_last; }
    double radpris() const;
    int tvlid(int leg) const { return leg >= 1 && leg <= 8 ? m_tvlid[std::size_t(leg)] : 0; }
    // Row 0 of the grid: "AVD 1 AK", "AVD 2  AK", with " [div]" on V75 days.
    QString rubrik(int leg) const;
    const SlumpDag &dag() const { return m_dag; }

    // `kollavinnare`: the payout row of the day by date and track.
    void kollavinnare();
    const Ramutfall &utfall() const { return m_utfall; }
    int winnerNo(int leg) const { return leg >= 1 && leg <= 8 ? m_utfall.vinnare[std::size_t(leg)] : 0; }

    // ---- the drawing ----
    SlumpVal val;
    // "Inställningar" answered OK, another day, the window activated.
    void vikterInaktuella() { m_slumpberaknad = false; }
    bool slumpberaknad() const { return m_slumpberaknad; }
    const SlumpVikter &vikter() const { return m_vikter; }
    // The settings as read at the last drawing.
    const SlumpInstallning &installning() const { return m_inst; }
    // "Ny ranking": settings read anew, weights computed when stale, one
    // system drawn. Throws DbError.
    const SlumpSystem &nyRanking(Random &random);
    const SlumpSystem &system() const { return m_system; }
    qint64 vinst() const { return slumpVinst(m_system, m_utfall); }

    // ---- the grid ----
    // The cells of the drawn system (the drawing's own form, "5   Namn").
    SlumpCeller systemceller() const;
    // "Hämta hästnamn": the posts typed in the cells, closed up from row 1,
    // as " 5  Namn"; numbers without a start are dropped. The largest ranking
    // value among them in `maxpvalue`.
    SlumpCeller hemtanamn(const SlumpCeller &celler, double &maxpvalue) const;
    // The frame the cells hold.
    Spelram ram(const SlumpCeller &celler) const;
    // The cells of a stored frame, horses without a start on this day left out.
    SlumpCeller celler(const Spelram &ram, double &maxpvalue) const;

    // ---- stored frames ----
    Ramlager &lager() { return m_lager; }
    // Writes the cells as frame `nr` of the day (none: a new number), without a
    // reduced-system number. Gives the frame written. Throws DbError.
    Spelram sparaRam(const SlumpCeller &celler, std::optional<int> nr = std::nullopt);

private:
    Tdm &m_dm;
    Ramlager m_lager;
    bool m_laddad = false;
    int m_dagid = 0;
    QString m_datum, m_bana;
    int m_first = 0, m_last = 0;
    std::array<int, 9> m_tvlid{};
    std::array<QString, 9> m_rubrik;
    SlumpDag m_dag;
    Ramutfall m_utfall;
    bool m_slumpberaknad = false;
    SlumpVikter m_vikter;
    SlumpInstallning m_inst;
    SlumpSystem m_system;
};
