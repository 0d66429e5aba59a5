#pragma once

#include "DailyDoubleRows.h"
#include "DailyDoubleStarters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// What the daily-double window shows that the choices read: the post counts,
// the own odds and the operator's odds texts, [leg-2 post][leg-1 post].
struct DdGrids
{
    int ant1 = 0;
    int ant2 = 0;
    DdMatrix sharr{};
    std::array<std::array<QString, DdMaxPost + 1>, DdMaxPost + 1> operatorText{};

    // The own grid's whole number.
    int ownOdds(int avd1, int avd2) const;
    // The operator grid's whole number; 0 when the cell holds none.
    int operatorOdds(int avd1, int avd2) const;
};

// A chosen horse (dsFirst).
struct DdHorse
{
    int id = 0;
    int avd = 0;
    int spar = 0;
    double pv = 0;
    QString horse;
};

// A candidate single row (dsdd).
struct DdCandidate
{
    int id = 0;
    int avd1 = 0;
    int avd2 = 0;
    int vald = 0;
};

// A chosen single row (dsddgreen).
struct DdSingleRow
{
    int id = 0;
    int avd1 = 0;
    QString horse1;
    int avd2 = 0;
    QString horse2;
    double pvalue = 0;
    int odds = 0;
    int ddodds = 0;
    QString streck;
};

// A coupon as the coupon window and the bet file read it (dsKup): the posts
// and names of each leg in their slots 1..k; the rest are empty.
struct DdKupRow
{
    int id = 0;
    QList<int> n;      // leg-1 posts
    QStringList a;     // their names
    QList<int> m;      // leg-2 posts
    QStringList b;     // their names
};

// The choices of one daily-double window: chosen horses in horse mode, the
// candidate and chosen single rows in single-row mode, and the coupons. The
// window holds one and hands it the grids and starts of the double shown.
class DailyDoubleChoices
{
public:
    QList<DdHorse> dsFirst;
    QList<DdCandidate> dsdd;
    QList<DdSingleRow> dsddgreen;
    QList<DdKupRow> dsKup;
    int ddlopnr = 0;
    int rader = 0;

    // Not owned; set by the window after each set-up of a double.
    const DdGrids *grids = nullptr;
    const DailyDoubleStarters *starters = nullptr;

    // ---- candidate single rows and coupons ----
    // Rebuilds the candidates: every cell with enkel, else only green cells;
    // with a rank interval (item indexes as the boxes give them) only cells
    // whose two bet-share ranks sum inside it, bounds included.
    void skapagreenarr(bool enbartGrona, int rankIndex1, int rankIndex2);
    // Rebuilds the coupons from the chosen single rows.
    void skapakuponger(bool lunch);

    // ---- choosing ----
    // "Ny häst till DD" in single-row mode: takes the first candidate not yet
    // taken. Returns the error to show, or an empty text.
    QString nestahastEnkel(bool rankInterval);
    // "Ny häst till DD" in horse mode: the first press adds the two best
    // starts of the double in the rank method's order, each later press the
    // next one; at the end of the starts nothing more is added.
    void nestahastHast(int rankmetod);
    // "Ta bort senast valda".
    void foregaendehast(bool singleRowMode);
    // Horse mode click: the leg-1 horse at post `rad` and the leg-2 horse at `kol`
    // where not chosen yet. Whether anything was added.
    bool addera(int kol, int rad);
    void adderagreen(int kol, int rad);
    void tabortgreen(int kol, int rad);
    bool finnsidsfirst(int kol, int rad) const;
    bool finnsidsddgreen(int kol, int rad) const;
    void skapaFirst(int avd, int spar);
    void tabortdialog(int avd, int nr);

    // Rows of the bet: the chosen single rows, or horses of leg 1 x horses of leg 2.
    int beraknakostnad(bool singleRowMode);
    int gard(int leg) const;

    // ---- the play dialog ----
    // The column of a leg: "post  name" per chosen horse in choice order.
    QStringList speldialogkolumn(int leg) const;
    QList<double> speldialogpv(int leg) const;
    // "&Inför i DD bilden": the chosen horses become the posts of the two
    // columns; a cell longer than five characters is read up to its first
    // blank. Throws std::invalid_argument for a cell that is no post number;
    // the horses read before it stay.
    void fromSpeldialog(const QStringList &leg1, const QStringList &leg2);

    // Starts of the double in the order "Ny häst till DD" adds them.
    QList<DdRunner> startordning(int rankmetod) const;

    // Everything back to the state of an empty window.
    void tombilden();
    // The horse-mode start order begins again (the double was switched or cleared).
    void stangddspel() { m_nastaStart = -1; }

private:
    QString horseName(int leg, int spar) const;
    double horsePv(int leg, int spar) const;
    DdSingleRow singleRow(int id, int avd1, int avd2) const;
    int m_nastaStart = -1; // -1: the starts are not open
};
