#pragma once

#include <QHash>
#include <QList>
#include <QVariantList>
#include <QString>

class Tdm;

// "PoängSnitt": each starter's points, the hardness of today's opposition
// (the mean points of the others) and of its last five races, a rank by
// hardness and a grade, kept in the start variables v93 to v97.
namespace Poengsnitt {

struct Start
{
    int startnr = 0;
    QString namn;
    // Texts, as the user edits them.
    QString poeng, hardhet, hardhet2, rank, betyg;
    int horseid = 0;
};

struct Tidigare
{
    int nr = 0; // today's start number
    QString datum, bana;
    int lopp = 0;
    int startnr = 0;
    QString plac;
    int p2 = 0;
    int tvlid = 0;
    double hardhet2 = 0;
    int antilopp = 0;
};

struct Vy
{
    QList<Start> starter;     // by hardness after initiera
    QList<Tidigare> tidigare;
    int summa = 0;            // "Poängsumma"
    // v93..v97 of each start (by start number) as the table held them when
    // initiera read them, or as the last save wrote them.
    QHash<int, QVariantList> lagrat;
};

// Computes the view for race `tvlid`. Rows already in `vy` are matched by
// their keys and updated, never removed. A race of one starter, or an earlier
// race of one starter, gives hardness 0 there. Throws DbError.
void initiera(Tdm &dm, int tvlid, Vy &vy);

// Saves each start's figures that differ from `lagrat` (what the table held
// when they were read): an empty text sets the column to null, a number sets
// it, any other text leaves it. A figure left as it was read is not written,
// so that what the update run wrote there since stays. `lagrat` then holds
// what was written. Throws DbError at the row that failed.
void spara(Tdm &dm, int tvlid, const QList<Start> &starter, QHash<int, QVariantList> &lagrat);

} // namespace Poengsnitt
