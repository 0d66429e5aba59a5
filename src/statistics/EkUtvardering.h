#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class Db;
class Progress;
class Tdm;

// "Ekonomisk utvärdering": a back-test of playing, every race day of a pool
// type, the full system of the best-ranked horses a stake allows, with up to
// three bankers; one `ek` row per race day.

struct EkStart
{
    int ben = 0;
    int spar = 0;
    double varde = 0; // the ranking value of the dependent variable
    bool harVarde = false;
    QString plac;
    double v25 = 0, v40 = 0;
    bool harV25 = false, harV40 = false;
};

enum class Spiktyp { Ranktal, Odds, Streck };

struct EkVal
{
    QString typ = QStringLiteral("V75"); // "V75", "V65" (V65 and V64 days), "V5", "V4"
    QString from;                        // first race day, "yyyy-mm-dd"
    QString bankod;                      // empty: every track
    double insats = 0;
    int spikar = 0;
    Spiktyp spiktyp = Spiktyp::Ranktal;
    int maxhastar = 0; // 0: no limit per leg
};

struct EkDag
{
    std::array<int, 9> gard{};  // horses per leg [1..8]
    std::array<int, 9> traff{}; // 1 when the leg's winner is in the frame
    std::array<int, 9> spik{};  // the banker's post, 0 = none
    int ratt = 0, spikvinnare = 0;
    double insats = 0;
};

// The legs of the type.
int eklopp(const QString &typ);
// The frame of one day from its starters in ranking order: the bankers, then
// horses in order while the full system's price stays within the stake.
EkDag ekram(const QList<EkStart> &starter, const EkVal &val);

struct EkResultat
{
    int dagar = 0; // race days of the choice
    int rader = 0; // rows written
    bool avbruten = false;
};
// Replaces the rows of `ek` with the back-test of the choice, in one
// transaction; the starters of every day are read in one query. Escape stops
// before anything is written. Throws DbError.
EkResultat skapaekutv(Tdm &dm, const EkVal &val, Progress &progress);

struct EkRad
{
    QString datum, bana;
    double insats = 0, ackinsats = 0;
    int ratt = 0, vinst = 0, resultat = 0, utdelning = 0, spikwinner = 0;
};
QList<EkRad> laddaek(const Db &db);

// The tracks of the window's choice.
const QStringList &ekbanor();
