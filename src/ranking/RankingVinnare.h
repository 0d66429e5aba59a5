#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// The ranking-winners report: every placed winner of a period with the rank
// the active model gave it.
namespace RankingVinnare {

struct Urval
{
    QDate fran;
    QDate till;
    QString bortdivisioner; // division letters to leave out, any case
    QString startsatt = QStringLiteral("Z");
    QString distans = QStringLiteral("Z");
    QString division = QStringLiteral("Z");
    QString bana = QStringLiteral("Z");
};

// "ZZZZ" with the start method, distance and division letters put in where
// chosen, followed by the track code or "Z".
QString urvalskod(const Urval &u);

struct Rad
{
    int horseid = 0;
    QString atgkod;
    QString datum;
    QString bana;
    int lopp = 0;
    int spar = 0;
    QString startsatt;
    QString distans;
    QString division;
    double prognos = 0;
    QString odds;
    int ranking = 0;
    QString horse; // the horse's name; empty when the register has no row for it
};

// The winners (placing "1") of the period whose rank under the dependent
// variable `beroende` (1 placing, else time) is above 0, by date, track and
// race. Throws DbError.
QList<Rad> vinnare(Tdm &dm, const Urval &u, int beroende);

// The track codes a selection can name, in order.
QStringList bankoder(Tdm &dm);

} // namespace RankingVinnare
