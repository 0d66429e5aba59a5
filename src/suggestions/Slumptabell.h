#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

class Db;
class Progress;

// The winner distributions random systems are drawn from: how many winners of
// past pool-bet legs fell into each class of five measures, counted per
// group of bet types. A start's weight in a drawing is the count of its class.

// One row of `slump`: a measure letter ("P" prognosis value, "O" odds, "L"
// place odds, "R" rank, "S" bet-share rank), a class number and the winner
// counts of V75, of V65/V5/V4 and of V86 days.
struct SlumpRad
{
    char typ = 'P';
    int nr = 0;
    double v75 = 0, v5 = 0, v86 = 0;
};

class Slumptabell
{
public:
    static constexpr int antalRader = 170;
    // 170 rows of zeros in table order: P 1..40, O 1..50, L 1..50, R 1..15, S 1..15.
    Slumptabell();

    std::vector<SlumpRad> rader;

    // Classes of a measure (40, 50 or 15); 0 for another letter.
    static int klasser(char typ);
    // The row of a class; nullptr outside the table.
    SlumpRad *rad(char typ, int nr);
    const SlumpRad *rad(char typ, int nr) const;

    // Which count a bet type reads and adds to: 0 V75, 1 V5 (V65, V5, V4),
    // 2 V86; empty for the types the table does not keep (V64, GS75, others).
    static std::optional<int> kolumnBygg(const QString &typ);
    // The drawing's column: V86 days V86, V75 days V75, every other type V5.
    static int kolumnDragning(const QString &typ);
    static double varde(const SlumpRad &r, int kolumn);

    // The count of a class in the drawing's column for `typ`; 0 when the
    // class has no row.
    double antal(char typ, int nr, const QString &bettyp) const;
};

// The class a winner's value is counted in when the table is built; 0 when
// the value falls outside every class (P below 0 or from 11.0, O below 10 or
// from 1010, L below 10 or from 510, R and S below 1 or above 15).
// Odds and place odds are in tenths.
int slumpklassBygg(char typ, double v);
// The class of a start's value when its weight is looked up (`getnr`): a
// prognosis value of 0 or less and values beyond the P, O and L classes go to
// the last class; ranks are rounded.
int getnr(char typ, double tal);

// What the build reads of one payout row and its race day.
struct SlumpUtfall
{
    int id = 0;
    QString datum;
    QString typ;     // the race day's bet type
    bool ratt = false; // one of ratt8..ratt4 is filled
    std::array<std::optional<double>, 9> progv, odds, plats; // legs 1..8
    std::array<int, 9> rank{}, streck{};
    // odds1..odds4 all above 0
    bool oddsFyllda() const;
};

// Adds the winners of one payout row to the table; false when the row does
// not count (no payout filled, odds of the first four legs missing, or a bet
// type the table does not keep).
bool slumpRakna(Slumptabell &t, const SlumpUtfall &u);

// "Beräkna": the payout rows dated on or after `from` ("yyyy-mm-dd") whose
// race day exists, counted in order, and `slump` rewritten whole with the
// 170 rows in one transaction. `progress` may be null; Escape stops before
// the table is touched (false). Throws DbError.
bool slutabeller(const Db &db, const QString &from, Progress *progress, Slumptabell *resultat = nullptr);

// The table as stored (missing rows count 0). Throws DbError.
Slumptabell lasSlumptabell(const Db &db);

// The drawing's settings of the settings row `parm`.
struct SlumpInstallning
{
    QString slumptyp = QStringLiteral("1"); // "1".."6"
    int slumprader = 0;                     // price limit in kr
    bool favoritspel = false;
};
SlumpInstallning lasSlumpInstallning(const Db &db);
void sparaSlumpInstallning(const Db &db, const SlumpInstallning &s);
