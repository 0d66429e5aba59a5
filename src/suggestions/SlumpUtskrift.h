#pragma once

#include "Slumpdragning.h"

#include <QString>

#include <vector>

class Slumpspel;
class Tdm;

// What the prints of "Slumpspel" show, as rows: the frame with two reserves
// per leg, the ranking of the legs' starts, the bet suggestions at four
// stakes and the comment hits of the legs. The window lays them out.

struct SlumpSpelRad
{
    int kupnr = 0;
    int avd = 0;
    QString info;   // the leg's posts, ", " between
    QString reserv; // "5-1"; empty without reserves
    QString pris;
};

// "Ram": one row per leg of the grid. The reserves are the two best-ranked
// starts of the leg (ranking value 1 or more) that are not in the grid.
std::vector<SlumpSpelRad> slumpRamRader(const Slumpspel &s, const SlumpCeller &celler, const QString &pris);

// "Spelförslag": the price-capped suggestions at 100, 500, 1000 and 2500 kr,
// coupons 1 to 4. Throws DbError.
std::vector<SlumpSpelRad> slumpForslagRader(Tdm &dm, const Slumpspel &s);

struct SlumpProgRad
{
    int avd = 0; // leg
    int spar = 0;
    QString horse;
    int maskintid = 0; // v21
    int rank = 0;
    double pvalue = 0;
    QString odds;   // v25
    QString streck; // v40 followed by "%"
    QString atgkod;
};
// "Ranking i nrordning" (`nrordning`) lists each leg's starts by post, the
// other ranking by ranking value. Throws DbError.
std::vector<SlumpProgRad> slumpRankRader(const Tdm &dm, const Slumpspel &s, bool nrordning);

struct SlumpKommentarRad
{
    int avd = 0;
    int spar = 0;
    QString horse;
    QString kommentar;
};
// "Kommentarer": the comment hits of the legs' races in race and post order. Throws DbError.
std::vector<SlumpKommentarRad> slumpKommentarRader(const Tdm &dm, const Slumpspel &s);
