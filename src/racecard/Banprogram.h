#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

class Progress;
class Tdm;

// The printed race program of a race day: the print tables `tvlutskr`
// (races), `progutskr` (starts) and `lopputskr` (the past races under each
// start), emptied and filled again by each run.
namespace Banprogram {

struct Val
{
    QString datum, bana, typ;
    bool baraAvdelningar = false; // "V75/V64/V65/V5" instead of "Alla Lopp"
    QString enbartLopp;           // "Enbart lopp nr"
    QString antalStarter = QStringLiteral("3");
    bool aktuellDistans = false;
    QString sparlista;            // "3,7": only these posts
};

// "Antal starter" that is not a whole number: the run stops before writing a row.
class AntalFel : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

struct Utfall
{
    int lopp = 0;
    int starter = 0;
    int tidigare = 0; // past-race lines
};

// Fills the print tables in one transaction. Throws AntalFel, DbError.
Utfall fyll(Tdm &dm, const Val &val, Progress &progress);

// ---- the pieces of the tables, each as the program prints it ----
// The race's leg mark on a day of bet type `typ`: "Trio", "V75-3", "V5-2"... or empty.
QString loppmarke(const QString &typ, int v75, int v5);
// A past race's post and distance: "4/2140" for M; a distance code that is
// no class letter shows as it is; no distance: the post alone.
QString spardist(const QString &spar, const QString &distans);
// Last year's two digits ("00" before "01", "99" before "00").
QString forraAret(const QString &yy);

// The colour bands of the table `color`.
struct Fargband
{
    unsigned rubrik = 0, vinnare = 0;
    unsigned farg[5] = {0, 0, 0, 0, 0}; // 1..4 used
    double lb[5] = {0, 0, 0, 0, 0};
    double ub[5] = {0, 0, 0, 0, 0};
};
Fargband lasFargband(Tdm &dm);
// The colour (r + g*256 + b*65536) of a start's lines.
unsigned radfarg(const Fargband &f, const QString &plac, double pvalue);

// What the report prints: one row per printed line, in print order.
struct Rad
{
    int tvlid = 0;
    // race heading (first line of a race)
    QString rubrik;       // "Lopp 3  V5-2  Klass ...  2140 m voltstart  Odds 13:45 12000 Kr"
    QString anm;          // the race's heading text
    // start line
    bool start = false;
    QString spar, horse, rank, pvalue, intakt, intaktii, tillagg, maskintid, tidbesta, odds, streck;
    // past-race line
    bool tidigare = false;
    QString beskrivning, kusk, bana, datum, spardist, placering, tid, loppodds;
    int beskrivningsrad = 0; // 1..3, the driver, the owner, the age and sire
    unsigned farg = 0;
};
// Reads the print tables back: starts by race and then `pvalue` with
// `rankingordning`, else by race and post. Throws DbError.
QList<Rad> rader(Tdm &dm, bool rankingordning);

} // namespace Banprogram
