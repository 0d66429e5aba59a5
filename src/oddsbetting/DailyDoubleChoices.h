#pragma once

#include "DailyDoubleRows.h"
#include "DailyDoubleStarters.h"
#include "DdVal.h"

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

// The chosen horses, candidates and chosen single rows of the window's choice.
using DdHorse = DdForsta;
using DdCandidate = DdKandidat;
using DdSingleRow = DdEnkelrad;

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

// The choices of one daily-double window with what the buttons do to them:
// the next horse or single row, removing the latest, the candidate single
// rows, the coupons and the play dialog. The window holds one and hands it
// the grids and starts of the double shown.
class DailyDoubleChoices : public DdVal
{
public:
    QList<DdKupRow> dsKup;

    // Not owned; set by the window after each set-up of a double.
    const DdGrids *grids = nullptr;
    const DailyDoubleStarters *starters = nullptr;

    // ---- candidate single rows and coupons ----
    // Rebuilds the candidates: every cell, or with `enbartGrona` only green
    // cells; with a rank interval (item indexes as the boxes give them) only
    // cells whose two bet-share ranks sum inside it, bounds included.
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
    bool ddspelOppen() const { return m_nastaStart >= 0; }

    // A chosen horse from the starts held (name and ranking value), with the next running number.
    void valjHast(int avd, int spar);

private:
    QString horseName(int leg, int spar) const;
    double horsePv(int leg, int spar) const;
    DdSingleRow singleRow(int id, int avd1, int avd2) const;
    int m_nastaStart = -1; // -1: the starts are not open
};
