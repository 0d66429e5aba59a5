#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>

class Progress;
class Tdm;

// "Bästa spel": for each V-game race day of a period, the full system of the
// best-ranked horses within a maximum stake that would have paid best.
namespace BestBets {

struct Typ
{
    int legs = 0;
    double radpris = 0;
    std::array<bool, 9> betald{}; // by the number correct
};
// The type's legs, row price and paid classes; "TRI"/"Trio" and unknown types pay nothing.
Typ typ(const QString &typ);

// Winning rows of a full system with `g[i]` horses in leg i (i = 0..legs-1)
// when the legs marked in `vunnen` were won: the counts by number correct
// (index 4..8), only the classes the type pays.
std::array<qint64, 9> totvinst(const QString &typ, const QList<int> &g, const QList<bool> &vunnen);

struct Rad
{
    QString datum, bana, typ;
    int ratt = 0;
    double insats = 0;
    qint64 vinst = 0;
    QString anm; // the pool's payout for all legs correct
};

// The evaluation of the period. `foreSpelstopp` ranks by the bet-stop
// snapshot; a day without one ends the run with `fel` = "Ranking före
// spelstopp saknas" (the lines so far are kept). Throws DbError.
QList<Rad> starta(Tdm &dm, const QDate &fran, const QDate &till, double maxinsats, bool foreSpelstopp, Progress &progress,
                  QString &fel);

} // namespace BestBets
