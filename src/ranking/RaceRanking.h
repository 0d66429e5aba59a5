#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <utility>

class ClientDataSet;
class Tdm;

// Ranking a race with the stored equations of the active group, the program's
// own odds and the odds classes. Every function works through the data
// module's one connection and shows nothing; database errors come as DbError.

// How ranka2 ranked the race.
enum RankResultat : int
{
    RankadEgenEkvation = 0, // an equation that fits the race
    RankadTotalekvation = 2, // no fitting equation: the total equation "ZZZZ"
    IngenEkvation = 3,       // neither: nothing ranked or stored
};

// Under the placing model a winner and an unplaced horse must have values of
// their own ("Placering oplacerad häst", "Placeringsvärde vinnare"); a new
// database has neither, and a fit then treats them alike. The message naming
// what is missing and where it is set; empty when both are set or the model
// is the time model. A placing fit, ranking and own odds are refused while it
// is not empty.
QString placeringSaknas(const Tdm &dm);

// Ranks the starts of race `tvlid` under the data module's `beroende`:
// `dstvldag` stands on the race's day (datum, typ), `dstvl` on the race
// (startsatt, distans, division, bana), `dsprog` holds exactly its starts
// (id, spar, v1..v99, v25, v65, v91; only read). Scores, shifts (the best
// start gets 1), numbers and stores every start; under the placing model the
// win-chance steps follow. Returns a RankResultat value; IngenEkvation, with
// nothing stored, under the placing model while placeringSaknas says so.
int ranka2(Tdm &dm, int tvlid, ClientDataSet &dstvldag, ClientDataSet &dstvl, ClientDataSet &dsprog);

// The id (as text) of the equation of the active group and dependent variable
// that fits these race keys under the model mask; empty when none.
QString getmlrid(Tdm &dm, const QString &starts, const QString &dist, const QString &divi, const QString &bana);

// Summary of the equation that fits the race `p_tvl` stands on; an empty
// `modell` means the mask of the settings row `parm`.
void getekvationsinfo(Tdm &dm, const ClientDataSet &p_tvl, const QString &modell, QString &ekv, QString &ant,
                      QString &datum, QString &vinnare, QString &plats, QString &mlrid);

// The id of the equation whose key text is given; -1 when none, 0 for a text
// shorter than four characters.
int getEkvnr(Tdm &dm, const QString &modell);

// Own odds (v65) of the race's starts from the win-estimate table of equation
// `mlrid`; an empty `mlrid` writes nothing.
void skapaplvodds(Tdm &dm, const QString &tvlid, const QString &mlrid);

// Odds class 1..6 of pool odds in tenths, one class higher when the odds have
// drifted above `oldodds`.
int getoddsanalys(int odds, int oldodds);

// The main track and bet type of a date.
void mostimportant(Tdm &dm, const QString &datum, QString &bana, QString &typ);

// One race as the imports and the period run rank it: loads its day, race and
// starts, ranks it (ranka2), gives it its own odds from its own equation
// (getekvationsinfo + skapaplvodds), all in one unit of work: stored whole or,
// on an error, left as it was and the DbError thrown. `beroende` 0 means the
// data module's current dependent variable; 1 or 2 ranks under that one for
// this race only. Returns the ranka2 result.
int rankaLopp(Tdm &dm, int tvlid, int beroende = 0);

// The same, step by step as ranka2 and skapaplvodds store: each step reads
// what the one before wrote. The reference that rankaLopp's result is held to.
int rankaLoppStegvis(Tdm &dm, int tvlid, int beroende = 0);

// A run over many races (the period run, an import's races): what every race
// asks again and does not change while the run lasts (the model mask, the
// equation of each set of race keys, its terms and win estimate, the race
// days) is read once. Each race is one unit of work as with rankaLopp, and is
// stored as rankaLopp stores it: each start row once, its numbers, win-chance
// figures and own odds in one statement for the race. Equations changed
// during the run are not seen by it.
class Rankningskorning
{
public:
    explicit Rankningskorning(Tdm &dm);
    ~Rankningskorning();
    Rankningskorning(const Rankningskorning &) = delete;
    Rankningskorning &operator=(const Rankningskorning &) = delete;

    int rankaLopp(int tvlid, int beroende = 0);
    // The same for race `tvlid` on which `dstvl` stands (every `tvl` column),
    // whose starts `dsprog` holds with every `prog` column, by post, and no
    // other race's (a run reads a race day's at once and filters them). The
    // loaded starts take what is stored.
    int rankaLopp(int tvlid, ClientDataSet &dstvl, ClientDataSet &dsprog, int beroende = 0);
    // Whether the loaded starts of the last race ranked stand as the table
    // holds them: every value the ranking stored went in by the race's one
    // write and was taken into them. False when a step wrote past them (the
    // earnings ranks, a statement that decided what the program could not)
    // or a write was refused: then only the table tells.
    bool laddadeSomLagrade() const { return m_laddadeSomLagrade; }

    // The caller holds each race in a transaction of its own that it rolls
    // back whole when a DbError comes out of rankaLopp: inside it the race
    // opens no savepoint. Outside a transaction a race still is its own unit.
    void setInomAnroparensEnhet(bool inom) { m_inomAnroparensEnhet = inom; }

    // The caller's own writes to the starts of the next race ranked (columns
    // and values by start id; names from the code), which the loaded starts
    // hold already: they go in the ranking's one statement for the race.
    // Taken by the next rankaLopp of loaded starts, however it ends.
    void setMedskrivningar(QHash<int, std::pair<QStringList, QVariantList>> skrivningar)
    {
        m_medskrivningar = std::move(skrivningar);
    }

    // A race that is its own unit of work sends its commit without waiting for
    // the answer where the connection allows it (Db::sendCommit): the caller
    // goes on with the next race while the server stores this one, and reads
    // the answer (Db::takeLateRefusal) before it counts the race as stored.
    void setSkickaCommit(bool skicka) { m_skickaCommit = skicka; }
    // Whether the commit of the last race ranked went without its answer.
    bool commitVantar() const { return m_commitVantar; }

    struct Cache;

private:
    Tdm &m_dm;
    std::unique_ptr<Cache> m_cache;
    bool m_inomAnroparensEnhet = false;
    bool m_laddadeSomLagrade = false;
    bool m_skickaCommit = false;
    bool m_commitVantar = false;
    QHash<int, std::pair<QStringList, QVariantList>> m_medskrivningar;
};
