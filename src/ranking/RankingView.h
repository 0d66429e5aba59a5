#pragma once

#include "Tdm.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ClientDataSet;
class Trankings;

// What the ranking window "Ranking" does, without its widgets: the shown race
// day and its races, the rows of the current race's starts, the equation that
// fits the race, ranking it, the dependent-variable switch and saving the
// header. The window binds its controls to the datasets here and asks; it
// never reads or writes the database itself.
class RankingView
{
public:
    explicit RankingView(Tdm &dm);
    ~RankingView();
    RankingView(const RankingView &) = delete;
    RankingView &operator=(const RankingView &) = delete;

    Tdm &dm() const { return m_dm; }

    // The race day (one row of tvldag with the calculated track name
    // `bannamn`), its races by id, and the grid's rows of the current race.
    ClientDataSet *dsTvldag() const { return m_dsTvldag.get(); }
    ClientDataSet *dsTvl() const { return m_dsTvl.get(); }
    ClientDataSet *dsprogobj() const { return m_dsprogobj.get(); }
    Trankings *rankings() const { return m_rankings.get(); }

    bool dayShown() const;
    int currentRace() const;
    const QString &datum() const { return m_datum; }
    const QString &bana() const { return m_bana; }
    const QString &typ() const { return m_typ; }
    int first() const { return m_first; }
    int last() const { return m_last; }
    int avd1() const { return m_avd1; }
    QString bannamn() const;
    // The key of the equation shown for the current race, before the first race
    // the mask of `parm`; and that equation's id.
    const QString &modell() const { return m_modell; }
    const QString &mlrid() const { return m_mlrid; }
    // The model mask of the settings row `parm`.
    QString parmModell() const;

    // ---- the race day ----
    // Closes the races and the race day and empties the grid ("Töm", search).
    void closeDay();
    // The picker's choice: its races by id, leg 1 of its bet type current
    // (the first race when the type has none). Makes it the data module's
    // current day and race. False when the day does not exist. Throws DbError.
    bool openChosenDay(int dagid);
    // The window became active: follows the data module's curdagid and
    // curtvlid. Returns whether the grid was loaded afresh. Throws DbError.
    bool activate();
    // Another race became current: its rows are loaded and it becomes the
    // data module's current race. Throws DbError.
    void loadRace();
    // The window follows its races: set while it opens them, so that a move
    // during the opening does not load anything.
    bool opening() const { return m_opening; }

    // ---- the equation ----
    struct Ekvationsfakta
    {
        QString ekv, datum, ant, vinnare, plats;
    };
    // Reloads the settings and gives the facts of the current race's equation;
    // keeps its key in modell() and its id in mlrid(). Throws DbError.
    Ekvationsfakta nymodell();

    // ---- ranking ----
    // Ranks the current race with the active group's equation, as one unit of
    // work: stored whole, or (on a DbError, which is thrown) left as it was.
    // `status` tells the reopening of the per-race sums. The rows are
    // refreshed and ordered by the model's value. Returns the ranka2 result.
    // The rows the table refused that the ranking's steps passed over go to
    // `avvisade` ("table id N: reason") when it is given.
    int ranka(const Tdm::Summastatus &status, QStringList *avvisade = nullptr);

    // The dependent variable: 1 placing, 2 time. Written to the settings row
    // (a refusal throws DbError, the value kept); the current race is loaded again and ordered.
    void setBeroende(int beroende);

    // Saves the header: the day's type and turnover to tvldag; the race's
    // track condition, legs, distance and start method only into the window's
    // race list, where the next ranking here reads them. Throws DbError.
    struct Huvud
    {
        QString typ, oms, banforh, v5, v75, distans, startsatt;
    };
    void sparaHuvud(const Huvud &h);

    // ---- the grid ----
    // The named orders of the rows; ix_pvalue is the placing model's, ix_tidsrank the time model's.
    void ordna(const QString &indexName);
    void ordnaEfterModell();
    // What a double click on a column of `field` does: order the rows by the
    // returned index, or (empty index) open the notes, the driver or the horse.
    enum class Dubbelklick { Ordna, Notering, Kusk, Hast };
    static Dubbelklick dubbelklick(const QString &field, QString &indexName);
    // The colour of a row: 5 the winner, else band 1 to 4 of the model's value
    // (below ub1, below ub2, below ub3, the rest).
    static int fargband(const QString &plac, double pvalue, double tidsrank, int beroende, double ub1, double ub2,
                        double ub3);
    void radfarg(int row, quint8 &r, quint8 &g, quint8 &b) const;
    // Whether the last row loaded has a placing: the placing and time columns show then.
    bool visaPlacering() const { return m_visaPlac; }

    // ---- texts of the header ----
    // The race's start time, or, when it has none and the day has one, the
    // day's start time plus 20 minutes for every race after the first.
    QString starttid() const;
    static QString beraknadStarttid(const QString &dagstart, int lopp);
    // The time of the race's latest odds snapshot.
    QString oddstid() const;

private:
    bool loadDay(int dagid);
    void openRaces();
    void laddaprogobj(int lopp);
    void laddaobj();
    void upddsprogobj();
    void tomGrid();

    Tdm &m_dm;
    std::unique_ptr<ClientDataSet> m_dsTvldag;
    std::unique_ptr<ClientDataSet> m_dsTvl;
    std::unique_ptr<ClientDataSet> m_dsprogobj;
    std::unique_ptr<Trankings> m_rankings;
    int m_shownDay = 0;
    QString m_datum;
    QString m_bana;
    QString m_typ;
    QString m_modell;
    QString m_mlrid;
    int m_first = 0;
    int m_last = 0;
    int m_avd1 = 0;
    bool m_opening = false;
    bool m_visaPlac = false;
};
