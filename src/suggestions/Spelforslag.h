#pragma once

#include "Ramlager.h"
#include "Spelram.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class Progress;
class Tdm;
class TspelF;
class TspelFs;

// What the bet-suggestion window "Spelförslag" does, without its widgets: the
// loaded race day and its legs, the day's starters in ranking order with the
// cursor of how many are taken, the frame the grid shows, the result of the
// day, and the stored frames. The window shows the frame and the texts made
// here; it counts nothing itself.
class Spelforslag
{
public:
    explicit Spelforslag(Tdm &dm);
    ~Spelforslag();
    Spelforslag(const Spelforslag &) = delete;
    Spelforslag &operator=(const Spelforslag &) = delete;

    Tdm &dm() const { return m_dm; }

    // ---- the race day ----
    enum class Laddning { Ok, Saknas, FelTyp, TomRanking };
    // Loads the day, its legs and its starters in ranking order (ranktyp 0
    // placing, 1 time), places the first-ranked horses and reads the day's
    // winners. `typ` empty: the day's own bet type; otherwise the bet type
    // played (a V5 on a V75 day). The frame of the previous day is let go:
    // a frame belongs to its day. Throws DbError.
    Laddning laddaDag(int dagid, const QString &typ, int ranktyp, bool spelstoppat = false);
    // "Töm bilden": the day is closed and the frame emptied; the ranking list,
    // its cursor, the bet type and the system number stay.
    void tom();
    bool dagLaddad() const { return m_laddad; }
    int dagid() const { return m_dagid; }
    const QString &datum() const { return m_datum; }
    const QString &bana() const { return m_bana; }
    const QString &dagtyp() const { return m_dagtyp; }
    const QString &typ() const { return m_typ; }
    int antlopp() const { return m_antlopp; }
    int first() const { return m_first; }
    int last() const { return m_last; }
    int avd1() const { return m_avd1; }
    double oms() const { return m_oms; }
    QString bannamn() const;
    // The heading of leg 1..8: "AVD 1 AK", with "  [division]" for V86, V75 and GS75.
    QString rubrik(int leg) const;

    // ---- the ranking list and the frame ----
    const TspelFs *ranking() const { return m_ranking.get(); }
    int ranknr() const { return m_ranknr; }
    Spelram &ram() { return m_ram; }
    const Spelram &ram() const { return m_ram; }
    int systemnr() const { return m_systemnr; }
    void setStopp(int leg, bool stopp);
    bool stoppatlopp(int leg) const;

    // "Nästa häst": the next untaken starter of a leg that is not stopped and
    // does not hold it yet. A full leg takes no more: the starter stays untaken.
    struct Steg
    {
        enum Utfall { Tagen, Slut, Full } utfall = Slut;
        int leg = 0;
        double pvalue = 0;
    };
    Steg nestahast();
    // "Alla hästar": every untaken starter into its leg; the legs that were
    // full are given back, each once.
    QList<int> allaHastar(double &sistaPvalue);
    // "Ta bort häst": gives back the starter taken last to a leg with more than
    // one horse; false when nothing was given back. The first-ranked stay.
    bool taBortHast(double &pvalue);

    // The grid cell of the frame's horse in row 1..15 of the leg:
    // " 7  Namn", "12  Namn"; empty when the leg has no horse there.
    QString celltext(int leg, int rad) const;
    static QString celltext(int spar, const QString &namn);
    // The start number of a cell: its first two characters, trimmed; 0 when no number.
    static int cellspar(const QString &cell);
    // "Hämta hästnamn": the frame becomes what the grid's cells say, leg by
    // leg from row 1 down; an empty row is passed over, so no horse below it
    // is lost. Gives the largest ranking value among the horses.
    double lasCeller(const std::array<QStringList, 9> &celler);
    double pvalue(int leg, int spar) const;
    QString namn(int leg, int spar) const;

    // The dependent variable of the ranking, 1 placing, 2 time: kept for the
    // run and in the settings row (a refusal there throws DbError).
    void setBeroende(int beroende);

    // ---- counting and status ----
    // Reloads the day's winners and payout (a V5 on a V75 day takes the
    // winners of its first two legs from those races' results). Throws DbError.
    void kollavinnare();
    const Ramutfall &utfall() const { return m_utfall; }
    int winnerNo(int leg) const { return leg >= 1 && leg <= 8 ? m_utfall.vinnare[std::size_t(leg)] : 0; }
    Ramrakning rakna() const { return m_ram.rakna(m_utfall); }
    struct Status
    {
        QString rader;     // panel 1
        QString pris;      // panel 2
        QString omsattning; // panel 3
    };
    Status status() const;
    QString omsattningText() const;
    static QString ranktalText(double pvalue, bool tid = false);

    // ---- stored frames ----
    Ramlager &lager() { return m_lager; }
    // Writes the frame as frame `nr` of the day (none: a new number) and makes
    // it the current frame. Throws DbError.
    void sparaRam(std::optional<int> nr = std::nullopt);
    // Fetches frame `ramid` into the grid; horses the ranking list no longer
    // holds (scratched) are left out. The largest ranking value in `maxpvalue`.
    bool hamtaRam(int ramid, double &maxpvalue);
    // Deletes the frame (from the fetch dialog with its settings rows); the
    // current frame, when it was that one, is no longer stored.
    void taBortRam(int ramid, bool medInstallningar);
    // The text of status panel 4 for the current frame.
    QString ramText() const;

    // ---- the live betting day ----
    // How a re-ranking went. Legs that no equation fits keep the values they
    // had; a leg the database refused is named with the server's text; horses
    // of the frame that the new list does not hold are named too.
    struct Omrankning
    {
        int rankade = 0;
        QList<int> utanEkvation;
        QStringList fel;
        // Rows the table refused that a ranked leg's steps passed over: "Avd N: table id M: reason".
        QStringList avvisade;
        QList<QPair<int, int>> saknas; // (leg, start number)
        double hogsta = 0;             // largest ranking value in the frame
        bool felfri() const { return utanEkvation.isEmpty() && fel.isEmpty() && avvisade.isEmpty(); }
    };
    // "Ny ranking": ranks every leg race again under the data module's
    // dependent variable, reads the current ranking (also after the bet-stop
    // ranking was recalled) and puts the horses of each leg in the new order,
    // best first. A horse the new list does not hold stays, after the others.
    // The cursor is not moved. Each race is ranked alone: one that fails keeps
    // what it had. Throws DbError when the new list cannot be read; the frame
    // and the old list stay then; DatabaseBusy when another job holds the
    // database (nothing is ranked).
    Omrankning nyRanking(int ranktyp, Progress &progress);
    // "Borttag med stabilitetsvärde": the horses whose starts are marked for
    // removal (bort) leave the frame, stopped legs too; the others close up in
    // their order. Start numbers the list does not hold stay. Gives the
    // largest ranking value of the frame outside stopped legs.
    double stabilitetborttag();

    // "Skapa ram": what the dialog "Skapa System" asked for.
    struct Automatval
    {
        int spikant = 0;   // bankers to choose
        int spiktyp = 0;   // Automatram::Spiktyp
        int kostnad = 0;   // stake in kr, 0 none
        int maxhastar = 0; // horses per leg, 0 = 15
        int systemnr = 0;  // reduced system, 0 none
        std::array<int, 9> spikar{};                  // own bankers
        std::array<std::array<int, 3>, 9> sparlopp{}; // own horses
    };
    struct Automatresultat
    {
        bool okantSystem = false;  // the system number names no reduced system: nothing built
        bool berakningsfel = false; // a starter's value was no number: built as far as it came
        bool sparad = false;       // the frame was stored (frame 0 and a new numbered frame)
        qint64 pris = 0;           // the reduced system's price; 0 without one
        int ram0id = 0;
        QList<int> stoppade;       // banker legs stopped (no stake)
        double hogsta = 0;
    };
    // Builds the frame. With a stake it becomes the day's frame 0 and is saved
    // as a new frame as well; without one only the banker legs change (one
    // horse each) and are stopped. Throws DbError.
    Automatresultat skapaRam(const Automatval &val);
    // The last run's choices, offered again by the dialog; emptied with the window.
    Automatval utv;

    // The bands the frame windows hand back, passed on to a data system made
    // from the frame; 0 = not set. Emptying the window forgets the payout
    // band; the remaining-systems band stays until the next hand-over sets it.
    struct Band
    {
        double slh1 = 0, slh2 = 0;     // share-sum limits: upper, lower
        int slhbel1 = 0, slhbel2 = 0;  // the wanted payouts they came from, kr
        double radmin = 0, radmax = 0; // remaining-systems limits
    };
    Band band;

    // ---- picks ----
    // "Välj ranktal": horses are taken in ranking order while the one taken
    // last has a ranking value within the limit and the day's highest value;
    // the last one taken beyond the limit is given back again.
    struct Ranktalsval
    {
        double sista = 0;   // the last value within the limit
        bool slut = false;  // the ranking list ran out
    };
    Ranktalsval valjRanktal(double grans, double ovre);
    // "Ta med maskintidsrank": the starts of the day's legs whose machine-time
    // rank is one of `rankar` join their legs; gives how many were added. Throws DbError.
    int maskintidsrank(const QList<int> &rankar);
    // The starters of one leg for the race-program picker, by rank; `lopp` the race number.
    struct Loppstart
    {
        int rank = 0;
        int spar = 0;
        QString namn;
    };
    QList<Loppstart> avdelningsstarter(int leg, int &lopp) const;
    // The time of the day's ranking saved at bet stop ("HH:mm"), empty when none. Throws DbError.
    QString spelstoppTid() const;
    // The driver figures of a start for the driver card; nullopt when the race has no such start.
    struct Kusksiffror
    {
        int kusknr = 0, proc = 0, segrar = 0, v75proc = 0, v75segrar = 0, banproc = 0, bansegrar = 0;
    };
    std::optional<Kusksiffror> kusksiffror(int tvlid, int spar) const;
    // The operator's live-results page of the day ("ATG - Smygen"), relative
    // to the operator's address: V5 by date and track, every other type by bet type.
    static QString smygensida(const QString &typ, const QString &datum, const QString &bana);
    void sparaSpelstopp();

private:
    int skrivnyram0(const std::array<std::vector<int>, 9> &sysmat, int systemnr);

    Tdm &m_dm;
    Ramlager m_lager;
    bool m_laddad = false;
    int m_dagid = 0;
    QString m_datum, m_bana, m_dagtyp, m_typ;
    int m_antlopp = 0, m_first = 0, m_last = 0, m_avd1 = 0;
    double m_oms = 0;
    std::array<QString, 9> m_rubrik;
    std::unique_ptr<TspelFs> m_ranking;
    int m_ranknr = 0;
    std::array<bool, 9> m_stopp{};
    Spelram m_ram;
    int m_systemnr = 0;
    Ramutfall m_utfall;
};
