#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Db;
class Progress;
class Tdm;

// "Vinster per rank": how often the start ranked 1, 2, 3 ... wins, per number
// of starters in the race, kept in `vpla` (win percent and fair odds per field
// size and rank) with its period in the one row of `vinsttid`. The per-start
// update reads `vpla` for each start's win chance (v85) and own odds (v65).

// The period of the last computation; empty texts when none was stored.
struct Vinsttid
{
    QString datum1, datum2; // "yyyy-mm-dd"
    int antal = 0;          // starts read
};
Vinsttid laddavinsttid(const Db &db);

// The end of a computation's period: never earlier than yesterday.
QDate vplaslut(const QDate &tom, const QDate &idag);

// Gives the races from `from` on whose number of starters is still 0 the
// count of their starts. Returns the races set.
int fyllantilopp(const Db &db, const QString &from);

// Rebuilds `vpla` from the winners of the pool-bet legs run from `from` on
// (the end of the period does not limit the starts read; it is stored with
// them), in one transaction with the period in `vinsttid`. Every field size
// between the smallest and the largest that had a counted winner gets its
// ranks 1 .. field size (0 winners: odds 999), and any higher rank that won.
// Returns the number of placed starts read. Throws DbError.
int berakvpla(Tdm &dm, const QString &from, const QString &tom);

struct Vinstchansskrivning
{
    int lopp = 0;     // races written
    int totalt = 0;   // races of the period
    bool avbruten = false;
    // Starts of written races whose values the table refused, passed over:
    // "lopp-id N: table id M: reason".
    QStringList avvisade;
};
// Writes every race of `from` .. `tom` its starts' win chance and own odds
// from the table as it now stands, race by race in id order, one unit of work
// each; Escape stops after the race under way. Throws DbError.
Vinstchansskrivning skrivvinstchans(Tdm &dm, const QString &from, const QString &tom, Progress &progress);

// The stored rows of one field size in rank order, for the chart.
struct VplaRad
{
    int rank = 0;
    int vinnare = 0;
    double proc = 0;
    int odds = 0;
};
QList<VplaRad> laddavpla(const Db &db, int antilopp);

// The chart's 15 bars: label and whole percent of the first 15 rows, the
// bars beyond the rows present with an empty label and 0.
struct Stapel
{
    QString etikett;
    int varde = 0;
};
QList<Stapel> vplastaplar(const QList<VplaRad> &rader);

class ClientDataSet;
// The whole table for the dialog, indexed on id;rank.
void oppnavpla(ClientDataSet &ds);
