#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class Db;
class Progress;
class Tdm;

// "Ranksumma-Statistik": for each past race day of a pool bet type, the
// all-correct frame a bettor would have had by taking the starters of all
// legs in ranking order (best pvalue first, across the legs) until every leg
// held its winner: the winners' rank sum, the frame's rows, price and payout,
// one `rsumstat` row per day, with the period per type in `rshuv`.

// A bet type of the window, in the order of its choice "Tävlingsform".
struct RsTyp
{
    QString namn;
    int antlopp = 0;
    double radpris = 1.0;
    int rshuvid = 0;     // key of its period row in `rshuv`
    int rsumstattyp = 0; // `typ` of its `rsumstat` rows
    // The period start when `rshuv` has no row: a fixed date, or days before today.
    QString standardfrom;
    int dagarbakat = 0;
};
const QList<RsTyp> &rstyper();
// The type named `namn`; null for a type the window does not offer.
const RsTyp *rstyp(const QString &namn);

// The period start stored for the type, or its default.
QDate rsperiodstart(const Db &db, const RsTyp &t, const QDate &idag);
// Stores the period of the type (edits its `rshuv` row or makes it).
void sparaperiod(const Db &db, const RsTyp &t, const QString &from, const QString &tom);
// Race days of the type from `from` on.
int antaldagar(const Db &db, const QString &typ, const QString &from);

struct RsResultat
{
    int dagar = 0;    // race days of the type in the period
    int skrivna = 0;  // rows written
    int jackpot = 0;  // days without an all-correct payout ("Borttagana jackpot")
    bool avbruten = false;
};

// Rebuilds the type's rows from its race days `from` .. `tom` in one
// transaction, and stores the period. A jackpot day (no payout for all
// correct) is counted and left out; a V86 day without eight V86 legs at the
// track, and a day with a leg without winner, are left out uncounted. Starts
// of equal pvalue are taken in start-id order. Escape stops before anything
// is written. Throws DbError.
RsResultat berakna2(Tdm &dm, const RsTyp &t, const QString &from, const QString &tom, Progress &progress);

// One `rsumstat` row as the analyses read it.
struct RsRad
{
    int id = 0;
    int ranksum = 0;
    qint64 rader = 0;
    qint64 pris = 0;
    qint64 vinst = 0;
};
// The id of the first race day on or after `datum`, of any type when `typ`
// is empty; 0 when none follows.
int startid(const Db &db, const QString &datum, const QString &typ = QString());
// The type's rows from race day `fromid` on, in id order.
QList<RsRad> rsrader(const Db &db, const RsTyp &t, int fromid);

// The all-correct distribution: per rank sum 0 .. 100 the days, the days that
// paid anything and those that paid more than the frame cost.
struct RsFordelning
{
    struct Stapel
    {
        int totalt = 0, vinst = 0, merAnPris = 0;
    };
    QMap<int, Stapel> perSumma;
    int rader = 0;
    int minsta = 100, storsta = 0;
};
RsFordelning ranksummaallaratt(const QList<RsRad> &rader);

// "För <pris> kr alla rätt i k av n spel  =x,y%": the share of days whose
// all-correct frame cost at most `pris`.
QString prisandel(const QList<RsRad> &rader, int pris, const QString &pristext);

// ---- the per-price and net-win analyses ----

struct RsVillkor;
struct RsListrad
{
    int id = 0;
    QString datum, bana, typ;
    int ram = 0, ratt = 0, rs = 0;
    double pris = 0, vinst = 0, netto = 0, ack = 0;
    qint64 ut = 0;
    QString spik;
    int ramranksumma = 0; // the frame's own rank sum
};

struct RsAnalys
{
    double prisgrans = 0;
    int maxhastar = 0;
    int spikar = 0; // banker legs asked for: 0, 1 or 2
    std::optional<double> segrar, procent, v75segrar, v75procent;
    // "Ranksumma" a-b: only the frame's rows whose rank sum lies within.
    bool intervall = false;
    int t1 = 0, t2 = 0;
};

// The interval text a-b as its bounds; false when it is not one.
bool lasintervall(const QString &text, int &t1, int &t2);

// For every `rsumstat` row of the type from the first race day of the type on
// or after `from`, in id order: the frame the price buys and what it (or its
// rows within the interval) paid. Escape stops after the day under way.
QList<RsListrad> ranksummaperpris(Tdm &dm, const RsTyp &t, const QString &from, const RsAnalys &a, Progress &progress,
                                  bool *avbruten = nullptr);

// The list summed for its chart: per all-correct rank sum 1 .. 100 the days,
// those that paid, those that paid at least their price, those among the
// chosen sums, and the net win.
struct RsListsumma
{
    struct Stapel
    {
        int totalt = 0, vinst = 0, vinstpris = 0, vald = 0;
        double netto = 0;
    };
    QMap<int, Stapel> perSumma;
    int n = 0, vinstspel = 0;
    double summaVinst = 0, kostnad = 0, ack = 0;
};
RsListsumma summeralista(const QList<RsListrad> &lista, const RsAnalys &a);
