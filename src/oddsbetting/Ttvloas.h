#pragma once

#include "Toddsoas.h"

#include <QStringList>

#include <optional>
#include <vector>

class Tdm;

// Which two stored snapshots of a race the odds analysis compares: the first
// after `startproc` percent of the final turnover was bet, and the last.
// `kr` holds the race's turnovers in storage order; the positions refer to
// it. None when the race has no snapshot to take.
struct Snapshotpar
{
    int start = -1;
    int sista = -1;
    bool finns() const { return start >= 0; }
};
Snapshotpar valjStartSnapshots(const std::vector<int> &kr, int startproc);

// The odds class 1..6 of last odds `o` (ten times the odds), one class up
// when the odds lengthened (`diff` < 0); −1 for none.
int oddsklass(int o, int diff);
// The odds movement in percent, −100..100: a shortening against the start
// odds, a lengthening against the last odds.
double oddsprocent(int odds1, int odds);

// Money bet on a starter, from the pool's turnover S at the last and S1 at
// the start snapshot (the pool pays out 80 %). Nothing when it had no last
// odds; no `nu` when it had no start odds (the money at the start is unknown).
struct Spelatperhast
{
    std::optional<qint64> totalt;
    std::optional<qint64> nu;
};
Spelatperhast spelatperhast(qint64 S, qint64 S1, int odds, int odds1);

// The bar of one starter's odds movement in the odds-analysis chart: from x1
// to x2 (x2 > x1 unless empty), blue for a shortening or no move, red for a lengthening.
struct Oddsstapel
{
    int x1 = 0, x2 = 0;
    bool bla = true;
};
Oddsstapel oddsstapel(double procchg);
constexpr int OddsstapelNoll = 235;

// The odds analysis of a race day: every race with its starters, its start
// and last snapshot and each starter's odds movement and odds class; the
// class and the start odds are written into the starts (`v26`, `odds1`).
class Ttvloas : public Tobjektlista<Ttvloa>
{
public:
    // Reads the races, starters and snapshots of the day once, analyses each
    // race and writes its classified starts in one transaction. A race whose
    // write is refused keeps its stored values and is named in `fel`; the
    // others are written. Throws DbError when the day cannot be read.
    void lastvl(Tdm &dm, const QString &datum, const QString &bana);
    // The same on a day already read: `odds` every snapshot of the day
    // (fetchodds), the race list filled with races and starters, no snapshots.
    void analysera(int startproc, const Toddsoas &odds);
    // Writes the classified starts, one transaction per race.
    void skriv(Tdm &dm);

    QStringList fel;
};
