#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class Db;
class Tdm;

// "Svårighetsgrad" of one race day: past days of a bet type relate the
// payout for all correct to the day's rank sum (the ranking values of the
// starters ranked second in the legs, less the number of legs) by a straight
// line; the current day's rank sum placed on the past days' scale gives its
// grade, 100 hardest and 0 easiest, stored in `tvldag.grad`.
namespace svarighet {

// The bet types of the choice "Tävlingsform", in its order.
struct Form
{
    const char *typ;
    int legs;
    const char *ratt;  // payout column of `utd`
    bool utdtyp;       // the payout row must be of this bet type
};
const std::vector<Form> &former();
// The choice of a day's bet type: V86 0, V75 and GS75 1, V65 2, V64 3, V5 4, V4 5; -1 for another.
int formIndex(const QString &typ);
// Where the period starts when the bet type is chosen.
QDate periodStart(int form, const QDate &today);

struct Dag
{
    double rs = 0;
    double skat = 0;
    double utd = 0;
    QString datum, bana;
    std::optional<double> grad; // the stored grade, none when never computed
};

struct Resultat
{
    std::vector<Dag> dagar; // the usable past days, in ascending rank sum
    bool fvarde0 = true;    // no line: fewer than three usable days, or a singular system
    double a = 0, b = 0, xm = 0;
    double min = 10000, max = 0, diff = 0;
    double tick = 0;
    double p = 0;           // share of the scale below the day, percent
    double svarighet = 0;
    bool graderad = false;  // the grade was formed and stored
    std::optional<double> dagensUtd; // the day's own payout for all correct, when stored
};

// The computation for the race day (`datum`, `bana`) against the past days of
// form `form` from `fran` to before `today`. `beroende` 1 ranks by placing,
// anything else by time. Stores the day's grade unless the line or the scale
// is missing. Throws DbError.
Resultat berakna(const Db &db, int form, const QDate &fran, const QString &datum, const QString &bana, int beroende,
                 const QDate &today);

// ---- average win near the day ----

struct Stapel
{
    QString etikett;
    double varde = 0;
};
// Average payout of past days whose stored grade lies within 5 of g (90 to
// 100 for g of 95 or more), in 20 bars; nullopt when no day lies there.
std::optional<std::vector<Stapel>> snittPerGrad(const std::vector<Dag> &dagar, double g);
// Average payout of past days whose rank sum lies within 0.5 of t, in 10 bars.
std::optional<std::vector<Stapel>> snittPerRanksumma(const std::vector<Dag> &dagar, double t);

// The orders of the rank-sum table.
enum class Sortering { Ranksumma, Utdelning, Svarighetsgrad, Datum };
void sortera(std::vector<Dag> &dagar, Sortering s);

// The dependent variable chosen in the window: the data module's and the
// settings row's. Throws DbError when the row refuses it (the data module keeps it).
void sattBeroende(Tdm &dm, int beroende);

} // namespace svarighet
