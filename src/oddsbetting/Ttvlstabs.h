#pragma once

#include "Toddsoas.h"

#include <QStringList>

#include <optional>
#include <vector>

class Tdm;

// The limits of the stability values (settings row `parm`).
struct Stabparm
{
    int startproc = 0;
    double stabilitet = 0; // ten times the limit; 0 or less: no marking
    double negodds = 0;    // percent off the value when the odds trend is negative
    double posodds = 0;    // fall in percent that keeps a starter in play; 0 or less: off
    int stabmaxodds = 0;   // the fall rule only below these odds; 0: every odds
};

// The snapshots a race's stability values are taken over: those after
// `startproc` percent of the final turnover, or at least the two highest.
// Positions into `kr` (turnovers in storage order).
std::vector<int> valjStabSnapshots(const std::vector<int> &kr, int startproc);

// The values of one race item whose snapshots are chosen; fills the first 15
// starters' `stabilitet`, `stabb` and `bort` and gives their positions in the
// starter list. Nothing when the race has fewer than two snapshots.
std::vector<int> beraknaStabilitet(Ttvlstab &lopp, const Stabparm &p);

// The post of a race's favourite: the first starter with the lowest current
// odds of at least 1.0 and below `tak`; 0 when none.
int favoritspar(const Tprogoas &starter, int tak);

// The stability values of a race day (`v56`, `stabilitet`, `stabb`, `bort` of
// the starts), written one transaction per race.
class Ttvlstabs : public Tobjektlista<Ttvlstab>
{
public:
    // Reads the day once, computes every race with at least two snapshots and
    // writes it. A race whose write is refused keeps its stored values and is
    // named in `fel`. Throws DbError when the day cannot be read.
    void lastvl(Tdm &dm, const QString &datum, const QString &bana);
    // The same on a day already read (races and starters in the list, `odds`
    // every snapshot of the day); gives per race the starters computed.
    std::vector<std::vector<int>> berakna(const Stabparm &p, const Toddsoas &odds);
    void skriv(Tdm &dm, const std::vector<std::vector<int>> &beraknade);

    static Stabparm lasparm(const Tdm &dm);

    QStringList fel;
};

// The stability window's hand marks, over the starters of one race in post
// order. Each gives the position chosen, −1 when no starter qualifies.
struct Stabrad
{
    int odds = 0; // current odds, ten times the odds
    double stabilitet = 0;
    QString bort;
};
// "Lägg till häst": the left-out starter with the smallest stability whose
// odds are below 99.0; on equal values the earlier.
int laggTillHast(const std::vector<Stabrad> &rader);
// "Ta bort häst": the starter in play, not the favourite (lowest odds of at
// least 1.0 and below 99.9, given in `favorit` as a position, −1 none), with
// the largest stability above 0; on equal values the earlier.
int taBortHast(const std::vector<Stabrad> &rader, int *favorit = nullptr);

// Stores the hand mark of one start. Throws DbError when it is refused: the
// window then leaves the grid as it was.
void sattBort(const Tdm &dm, int progid, const QString &bort);

// "Inställning stabilitetsvärden": the limit as typed, with the decimal
// comma: digits and at most one comma. Ten times the value, halves to even;
// none when the text is no such number.
std::optional<int> tolkaStabilitetsgrans(const QString &text);
// Stores the settings of the dialog (negodds at most 100). Throws DbError.
void sparaStabparm(const Tdm &dm, const Stabparm &p);
// "Inställning startodds". Throws DbError.
void sparaStartproc(const Tdm &dm, int startproc);
