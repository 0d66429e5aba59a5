#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// "Ranking kontroll": the starts of a date's bet legs that are short-priced or
// heavily backed, and the legs where none of them is ranked first.
struct KollRad
{
    QString bana;
    int lopp = 0;
    QString horse;
    int spar = 0;
    int rank = 0;
    int tidsrank = 0;
    int streck = 0;
    int streckp = 0;
    int odds = 0;
    bool utanOdds = false;
};

struct Rankingkoll
{
    QList<KollRad> rader;
    QStringList memo; // the lines of "1:a rank saknas"
    QString caption;
    bool oddsSaknas = false; // "Odds måste finnas": the window closes
};

// `oddsgrans` in tenths (50: odds below 5.0), `streckgrans` in percent. Throws DbError.
Rankingkoll rankingkoll(Tdm &dm, const QString &datum, int oddsgrans, int streckgrans);
