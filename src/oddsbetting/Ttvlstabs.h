#pragma once

#include "Toddsoas.h"

#include <QStringList>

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
