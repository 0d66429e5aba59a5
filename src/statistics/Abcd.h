#pragma once

#include <QList>
#include <QString>

class Db;
class Tdm;

// "Statistik per ABCD": how the starts and the winners of a period fall in
// the user's four ranking bands A to D, and over the rank positions, grouped
// by division, by pool-bet leg or by the equation key; one `abcd` row per group.

struct AbcdVal
{
    bool v75 = true, v65 = false, v5 = false, alla = false;
    QChar typ = u'D'; // "D" division, "A" leg, "E" equation key
    QString from, tom; // "yyyy-mm-dd"
    bool utanDatum = false; // the whole history: no date condition
    QString modell;         // the equation mask, for "E"
};

struct AbcdRad
{
    int id = 0;
    QString modell;
    int startera = 0, segrara = 0, proca = 0, starterb = 0, segrarb = 0, procb = 0;
    int starterc = 0, segrarc = 0, procc = 0, starterd = 0, segrard = 0, procd = 0;
    int rank = 0, ranktal = 0, rank1 = 0, rank2 = 0, rank3 = 0, rank4 = 0, rank5 = 0, rankovriga = 0;
    int totalt() const { return segrara + segrarb + segrarc + segrard; }
};

// Replaces the rows of the grouping with a fresh count, in one transaction,
// on the server: the ranking value and rank of the data module's dependent
// variable, the bands of its ranking colours. New ids continue from the
// table's highest once the grouping's own rows are gone, so that a rerun gives
// the same rows. Returns the groups written. Throws DbError.
int berakabcd(Tdm &dm, const AbcdVal &val);
// The rows of a grouping, by key.
QList<AbcdRad> laddaabcd(const Db &db, QChar typ);
// Stores the dependent variable (1 placing, 2 time) for the whole program.
// Throws DbError when the settings row refuses it; the value holds for this
// run all the same, and the window says it was not stored.
void sparaberoende(Tdm &dm, int beroende);
