#pragma once

#include <QList>
#include <QString>

class Tdm;

// A chosen horse of the daily-double window (horse mode).
struct DdForsta
{
    int id = 0;   // running number of the choice; the highest is the latest
    int avd = 0;  // leg, 1 or 2
    int spar = 0; // post
    double pv = 0; // the start's ranking value
    QString horse;
};

// A candidate single row, numbered 1, 2, ... in ascending own odds.
struct DdKandidat
{
    int id = 0;
    int avd1 = 0; // leg-1 post
    int avd2 = 0; // leg-2 post
    int vald = 0; // 1 = taken into the chosen single rows
};

// A chosen single row.
struct DdEnkelrad
{
    int id = 0; // the candidate's id, or a new number for a row outside the candidates
    int avd1 = 0;
    QString horse1;
    int avd2 = 0;
    QString horse2;
    double pvalue = 0; // the larger of the two ranking values
    int odds = 0;      // own odds of the combination
    int ddodds = 0;    // operator odds of the combination
    int vald = 0;
    QString streck; // bet-share ranks
};

// The legs' races of the double shown.
struct DdLopp
{
    int tvlid1 = 0;
    int tvlid2 = 0;
    int ant1 = 0; // posts of leg 1
    int ant2 = 0;
    int tvlid(int avd) const { return avd == 1 ? tvlid1 : tvlid2; }
    int antal(int avd) const { return avd == 1 ? ant1 : ant2; }
};

// What the user has chosen in the daily-double window: horses (horse mode)
// or single combinations (single-row mode), and the candidates these are
// taken from. The window holds one and clears it with the window.
class DdVal
{
public:
    QList<DdForsta> dsFirst;
    QList<DdKandidat> dsdd;
    QList<DdEnkelrad> dsddgreen;
    int ddlopnr = 0;
    int gard[3] = {0, 0, 0}; // horses chosen in leg 1 and leg 2 (index 1, 2)
    int rader = 0;
    // Chosen combinations are marked only while this is true.
    bool spelplus = false;

    void rensa();

    // Leg-1 post `rad` and leg-2 post `kol` are both among the chosen horses.
    bool finnsidsfirst(int kol, int rad) const;
    // A chosen single row has these posts.
    bool finnsidsddgreen(int kol, int rad) const;
    bool harvald(int avd, int spar) const;

    // Appends a chosen horse with the next running number; name and ranking
    // value of the start (empty and 0 when no start runs at that post).
    void skapaFirst(const Tdm &dm, const DdLopp &lopp, int avd, int spar);
    // Removes the chosen horses at post `nr` of leg `avd`; returns how many.
    int tabortdialog(const DdLopp &lopp, int avd, int nr);

    // Horse mode, a click on a combination: adds the leg-1 horse at post
    // `rad` and the leg-2 horse at post `kol` where not chosen yet; returns
    // whether anything was added.
    bool addera(const Tdm &dm, const DdLopp &lopp, int kol, int rad);
    // Single-row mode: adds the combination as a chosen single row (as the
    // candidate when there is one); `egen` and `operatorodds` are the two
    // grids' cell texts. Returns whether a row was added.
    bool adderagreen(const Tdm &dm, const DdLopp &lopp, int kol, int rad, const QString &egen,
                     const QString &operatorodds);
    // Single-row mode: removes the chosen single row of these posts.
    void tabortgreen(int kol, int rad);

    // `gard` from the chosen horses.
    void raknagard();

    // Rows of the choice: single rows in single-row mode, else the product of
    // the horses per leg (kept in `rader`).
    int beraknarader(bool enkelrader);
};
