#pragma once

#include <QString>

#include <vector>

class Db;

// The drivers of a race day's legs and their starts, for "Hästar per kusk".

struct KuskPaDagen
{
    int nr = 0;
    QString namn;
};

// The distinct drivers of the starts in the races first .. last, by the
// starts' driver figure, highest first (v20 for V75, v18 otherwise); at most
// 81, the most the list holds. Throws DbError.
std::vector<KuskPaDagen> kuskarPaDagen(const Db &db, const QString &typ, int first, int last);

struct KuskStart
{
    int avd = 0; // race id - first + 1
    int spar = 0;
    QString hast; // at most 20 characters
    int kusk = 0;
    int odds = 0;     // v25
    int streck = 0;   // v40
    double ranktal = 0; // pvalue
    int rank = 0;
    int mtidrank = 0; // v68
    int mtid = 0;     // v21
    QString vald;     // "X" when marked
};

// The starts of driver `kusk` in the races first .. last, by race and post,
// unmarked. Throws DbError.
std::vector<KuskStart> kuskensStarter(const Db &db, int kusk, int first, int last);
