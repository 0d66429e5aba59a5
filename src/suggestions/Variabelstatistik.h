#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Tdm;

// How the winners of a period spread over the range of one start variable (or
// the ranking value): at most 20 equal classes, starts and winners per class,
// and the limit that catches a wanted share of the winners from the good end.
namespace Variabelstatistik {

struct Klass
{
    int nr = 0;
    double grans1 = 0;
    double grans2 = 0;
    int win = 0;
    int tot = 0;
};

struct Resultat
{
    QVariant minimum, maximum; // as the database gives them
    QList<Klass> klasser;
    int vinnare = 0; // winners in all classes
    // The class's share of all winners, in percent (0 without winners).
    double andel(int i) const;
};

// C: 20 from a maximum of 20 on, else the maximum plus 0.5 rounded with
// halves to even (2 gives 2, 3 gives 4). 0 or less: no class.
int antalKlasser(double maximum);

struct Start
{
    double varde = 0;
    bool vinnare = false;
};
// The classes of [minimum, maximum): a start equal to the maximum lies beyond the last class.
Resultat klassa(const QList<Start> &starter, double minimum, double maximum);

// The limit for `procent` of the winners counted from the good end: from
// class 1 up when `plus` (low values good), from the top class down
// otherwise. The limit is the upper bound of the class where the running
// share reaches the wanted one; `g` its number. False when never reached.
bool grans(const Resultat &r, bool plus, int procent, double &granstal, int &g);
// "Ditt urval": the share of the classes the limit takes, 0 for the others.
QList<double> dittUrval(const Resultat &r, bool plus, int g);

// One item of the variable list: 0 is the ranking value.
struct Post
{
    int id = 0;
    QString text; // "0 Ranking", "<id> <namn>"
    bool plus = true; // the sign character is not "-"
};
QList<Post> variabler(const Tdm &dm);

// Race choices by position: 0 V75 legs, 1 V86 legs, 2..5 legs of the
// five-leg games (v5), anything else every race.
Resultat exekvera(const Tdm &dm, int varid, const QDate &from, const QDate &tom, int lopp);

} // namespace Variabelstatistik
