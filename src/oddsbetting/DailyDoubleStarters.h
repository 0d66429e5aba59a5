#pragma once

#include <QList>
#include <QString>

class Tdm;

// One start of a leg with the figures the choice of horses reads.
struct DdRunner
{
    int leg = 0; // 1 or 2
    int spar = 0;
    QString horse;
    double pvalue = 0; // ranking value (pvalue), as the chosen horses and rows keep it
    QString pvText;    // as the data module gives it, empty when NULL
    QString streck;    // bet-share rank (v39) as text
    double v86 = 0, v87 = 0, v65 = 0, v90 = 0, v85 = 0;
};

// The starts of both legs of the double shown, read once per set-up.
class DailyDoubleStarters
{
public:
    QList<DdRunner> starts;

    // Every start of the two races (an id of 0: no race). Throws DbError.
    static DailyDoubleStarters load(const Tdm &tdm, int tvlid1, int tvlid2);

    // nullptr when the leg has no start at the post.
    const DdRunner *find(int leg, int spar) const;
    // Bet-share rank as a number; 0 when there is no start.
    int v39(int leg, int spar) const;
};
