#pragma once

#include "UnansweredInsert.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

class ClientDataSet;
class Tdm;
class Tstartls;

// A save found starts that someone else (a job ranking the race, the odds
// import, another window or program copy) has written since the race was
// shown, in the very cells the user changed, or starts that are gone from
// the table; the same for the columns of the race day and its races the user
// changed. Nothing was written.
class StartersChangedMeanwhile : public std::runtime_error
{
public:
    StartersChangedMeanwhile(QStringList changed, QStringList gone, bool raceOrDay = false);
    // "spår 1 Örnfjäll: Ranktal (nu 6,09)", one line per start.
    const QStringList &changed() const { return m_changed; }
    // "spår 4 Bellman", one per start that is no longer in the table.
    const QStringList &gone() const { return m_gone; }
    // Whether a column of the race day or of a race is among them (then the
    // answer No shows the whole day as the database holds it).
    bool raceOrDay() const { return m_raceOrDay; }
    // What the window asks the user, in Swedish.
    QString question() const;

private:
    QStringList m_changed;
    QStringList m_gone;
    bool m_raceOrDay = false;
};

// What the start-list window "StartLista" does, without its widgets: the shown
// race day, its races and the starters of the current race, the edits the user
// has made, saving them, removing starts and the scratched starts of a race.
//
// The window binds its controls and grids to the datasets here and reacts to
// the signals; it never reads or writes the database itself.
//
// Edits stay in memory until save(). A save is one transaction: the race
// day's double legs and type, every changed or deleted race of the day (a
// deleted race takes its starts with it) and every starter of the current
// race are written together or not at all. A save that fails leaves every
// edit pending, so the user can correct it and save again.
class StartListEditor : public QObject
{
    Q_OBJECT

public:
    enum DoubleEdit { DD1, DD2, LD1, LD2 };
    static constexpr int StarterFieldCount = 116;

    explicit StartListEditor(Tdm &dm, QObject *parent = nullptr);
    ~StartListEditor() override;

    Tdm &dm() const { return m_dm; }

    // The race day shown (one row of tvldag, with the calculated track name
    // `bannamn`), the races of that day by id, the starters of the current
    // race by "tvlid;spar", and the day's scratched starts filtered to the race.
    ClientDataSet *dsTvldag() const { return m_dsTvldag.get(); }
    ClientDataSet *dsTvl() const { return m_dsTvl.get(); }
    ClientDataSet *dsprogobj() const { return m_dsprogobj.get(); }
    ClientDataSet *dsStrukna() const { return m_dsStrukna.get(); }
    // The loaded starts of the current race; rows removed from the grid keep
    // their entry until the next load.
    Tstartls *startls() const { return m_startls.get(); }

    bool dayShown() const;
    int shownDay() const { return dayShown() ? m_shownDay : 0; }
    int currentRace() const;
    const QString &datum() const { return m_datum; }
    const QString &bana() const { return m_bana; }
    const QString &typ() const { return m_typ; }
    QString bannamn() const;
    int first() const { return m_first; }
    int avd1() const { return m_avd1; }

    // ---- choosing and following the race day ----
    // Closes the race day and its races; pending edits are dropped, the
    // starters stay as they are.
    void closeDay();
    // Shows the race day `dagid` (the picker's choice): its races by id, leg 1
    // of its bet type current. Sets curdagid and curtvlid. False when the day
    // does not exist. Throws DbError.
    bool openChosenDay(int dagid);
    // The window became active: follows the data module's curdagid and
    // curtvlid. Throws DbError.
    void activate();

    // ---- starters ----
    // Loads the current race's starters again; pending state is not touched.
    void reloadStarters();
    // The starter dataset's fields, in the order Tstartl::andra numbers them.
    static const QStringList &starterFields();
    // The grid title of variable n (1..91).
    static QString variableTitle(int n);
    // The titles the catalogue gives variables 59 and 60, or empty when the
    // defaults stay (variable 59 still named "Egen1").
    const QStringList &userVariableTitles() const { return m_userTitles; }
    // The background of a starter row: the winner colour, else the colour
    // band of its ranking value.
    void rowColour(int row, quint8 &r, quint8 &g, quint8 &b) const;
    // The text of a starter field as the save hands it to Tstartl::andra.
    QString starterText(int row, int field) const;

    // ---- edits ----
    QString doubleText(DoubleEdit e) const { return m_doubles[size_t(e)]; }
    void setDoubleText(DoubleEdit e, const QString &text);
    const QString &typText() const { return m_typText; }
    void setTypText(const QString &text);
    // "Töm": empties the four double edits.
    void emptyDoubles();
    // The current race's field as the window shows it.
    QString raceText(const QString &field) const;
    // A user edit of one of the race's fields: lopp, startsatt, distans,
    // division, banforh, v5, v75, v86, forstapris (only its digits and commas
    // count), starttid. Throws std::invalid_argument for a number that is not one.
    void setRaceField(const QString &field, const QString &text);
    // The class codes the division list offers.
    QStringList divisionCodes() const;
    // The caption over the v5 field: the day's bet type on V65, V64, V5 and V4 days.
    QString v5Caption() const;
    // " Struken 7", " Strukna 3, 9" or empty, for the current race.
    QString struknaText() const;

    // Whether anything waits to be saved (the Save button).
    bool isChanged() const { return m_changed; }

    // ---- save and delete ----
    // What a save does with a cell the user changed that someone else has
    // written since the race was shown: refuses the save (Refuse), or writes
    // the user's value over it (Overwrite), as the user chose.
    enum class OthersChanges { Refuse, Overwrite };
    // Writes what the user changed and nothing else: of the starters only the
    // cells changed, so that a NULL stays NULL and what a job wrote meanwhile
    // in the other cells stays; then shows the starters as the table holds
    // them. Throws DbError (the server's text), std::invalid_argument (a value
    // that is not a number) or StartersChangedMeanwhile; nothing is written
    // then and every edit stays. When the commit's answer is lost, the races
    // it added are asked for at the next save before anything is added again.
    void save(OthersChanges others = OthersChanges::Refuse);
    // Drops the edits of the starters and shows them as the table holds them;
    // the edits of the race day and its races still wait.
    void dropStarterEdits();
    // Drops every edit and shows the race day, its races and the current
    // race's starters as the tables hold them. Throws DbError.
    void dropEdits();
    // Records the current starter row as scratched, removes its start and
    // the row. The entry stays in startls(). Throws DbError.
    void removeStart();

Q_SIGNALS:
    // The race day's fields were loaded, closed or emptied.
    void dayChanged();
    // Another race is current (or the races were opened); its starters are loaded.
    void raceMoved();
    // The races were read again after a save; the current race is the same.
    void raceReread();
    // The starters were loaded again on the same race.
    void startersReloaded();
    void scratchedChanged();
    void changedStateChanged(bool changed);
    // A failure while following a move of the races, where there is no caller to throw to.
    void failed(const QString &text);

private:
    bool loadDay(int dagid);
    void openRaces();
    void racesOpened(int raceId);
    void onRaceMoved(bool force);
    void loadStarters(int tvlid);
    void openScratched();
    void takeSnapshot();
    QVariantList rowValues(int row) const;
    void settleUnanswered();
    void reloadStartersKeepingRow();
    void rereadRaces(int id);
    bool racesPending() const;
    // Whether race `id` (0: one added and not yet saved) is among the day's races.
    bool raceShown(int id) const;
    void dropRefused(int raceId);
    bool dayPending() const;
    QString storedDouble(DoubleEdit e) const;
    void setChanged(bool changed);

    Tdm &m_dm;
    std::unique_ptr<ClientDataSet> m_dsTvldag;
    std::unique_ptr<ClientDataSet> m_dsTvl;
    std::unique_ptr<ClientDataSet> m_dsprogobj;
    std::unique_ptr<ClientDataSet> m_dsStrukna;
    std::unique_ptr<Tstartls> m_startls;

    int m_shownDay = 0;
    QString m_datum;
    QString m_bana;
    QString m_typ;
    int m_first = 0;
    int m_avd1 = 0;
    std::array<QString, 4> m_doubles;
    QString m_typText;
    QStringList m_userTitles;

    // The races as last read from the database, by id, for finding what changed.
    QHash<int, QVariantList> m_raceSnapshot;
    // The races added by a save whose commit went unanswered, by the id they
    // were given, with the values sent: held by the server or not, to be asked.
    QHash<int, QVariantList> m_unanswered;
    UnansweredInsert m_addedUnanswered;
    // Values typed into a race's controls that its fields could not hold, by
    // race and field, with the reason; they keep save() from writing.
    using RaceField = std::pair<int, QString>;
    QHash<RaceField, QString> m_refused;
    int m_tvlState = 0;
    int m_editedRace = 0; // the race of the edit in progress (0: one being added)
    int m_loadedRace = -1;
    int m_struknaRace = 0;
    bool m_opening = false;
    bool m_loading = false;
    bool m_changed = false;
};
