#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class Tdm;

// What the prints of the bet-suggestion and random-system windows show, as
// rows: the frame with two reserves per leg, the ranking of the legs' starts,
// the bet suggestions at four stakes, the comment hits, the leg grid with its
// drivers and the odds distribution of the frame. The windows lay them out.

struct UtskriftSpelRad
{
    int kupnr = 0;
    int avd = 0;
    QString info;   // the leg's posts, ", " between
    QString reserv; // "r1-r2", each empty when there is none
    QString pris;
};

// "Ram": one row per leg. `poster` holds each leg's posts in grid order,
// `rankordning` each leg's starts best first; the reserves are the first two
// of those that are not in the leg.
std::vector<UtskriftSpelRad> ramRader(const std::vector<std::vector<int>> &poster,
                                      const std::vector<std::vector<int>> &rankordning, const QString &pris);

// The starts of each race best first: by ranking value (`tid`: the time
// model's value), and with `minstEtt` only values of 1 or more. Throws DbError.
std::vector<std::vector<int>> rankordning(const Tdm &dm, const std::vector<int> &tvlid, bool tid, bool minstEtt);

// "Spelförslag": the price-capped suggestions at 100, 500, 1000 and 2500 kr,
// coupons 1 to 4. Throws DbError.
std::vector<UtskriftSpelRad> forslagRader(Tdm &dm, const QString &datum, const QString &bana, const QString &typ,
                                          int antlopp);

struct UtskriftProgRad
{
    int tvlid = 0; // the leg or race ordinal: race id - first + 1
    int spar = 0;
    int horseid = 0;
    QString horse;
    QString tillagg;
    int maskintid = 0;
    int rank = 0;
    double pvalue = 0;
    QString odds;
    QString streck; // v40 followed by "%"
    QString plac;
    QString atgkod;
    QString distans;
};
enum class RankOrdning { Nr, Ranking };
struct RankVal
{
    RankOrdning ordning = RankOrdning::Ranking;
    bool tid = false;      // the time model's value instead of the ranking value
    bool vinnare = false;  // "Ranking alla lopp": plac "1" for the winner only, distance on each race's first start
    bool slump = false;    // the random-system window: no handicap, no placing
    QString typ;           // for the distance text (the division on V75 days)
};
// The starts of races first .. last. Throws DbError.
std::vector<UtskriftProgRad> rankRader(const Tdm &dm, int first, int last, const RankVal &val);

struct UtskriftKommentarRad
{
    int avd = 0; // race id - first + 1
    int spar = 0;
    QString horse;
    QString kommentar;
};
// "Kommentarer": the comment hits of races first .. last. Throws DbError.
std::vector<UtskriftKommentarRad> kommentarRader(const Tdm &dm, int first, int last);

// "Spelförslag II": the leg grid row by row with each horse's driver. Rows
// run to the longest leg; a leg with fewer horses adds nothing to the later
// rows, a gap in a leg gives an empty cell.
struct UtskriftGridRad
{
    int rank = 0;
    QStringList hast; // [leg - 1]
    QStringList kusk;
};
// `celler` holds each leg's cells of rows 1..15; `tvlid` each leg's race.
// Throws DbError.
std::vector<UtskriftGridRad> gridRader(const Tdm &dm, const std::vector<QStringList> &celler,
                                       const std::vector<int> &tvlid);

// The odds distribution: twelve buckets of odds in tenths, "50" (0..49) up to
// ">600" (600..9999); -1 for odds outside 0..9999.
int oddsFack(int odds);
const QStringList &oddsEtiketter();

class TspelFs;
// "Oddsfördelning i systemet": the frame's horses counted by the odds of
// their ranking-list entry; horses without an entry or without odds count nowhere.
std::array<int, 12> oddsfordelning(const TspelFs &ranking, const std::vector<std::vector<int>> &poster);
