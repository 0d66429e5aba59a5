#pragma once

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>

class Tdm;

// A bet whose legs run at two tracks on one day, built as one race day at
// the two-track code (such as "S/J"): its races copy the leg races of both
// tracks in leg order with their starts, so every betting window works on it
// as on a one-track day. Odds and bet shares, and later the results, are
// copied from the tracks' starts to the combined starts.
namespace V86XPress {

// The two tracks of a combined code: at its "_" when it has one, else at its
// "/"; a second part "A" is "Å". Empty parts when the code has neither.
QPair<QString, QString> banor(const QString &kod);

struct Resultat
{
    QString fel;     // for the user; empty when the step ran
    bool gjort = false;
    int lopp = 0;    // races made
    int starter = 0; // starts made or updated
};

// Makes the combined race day of `typ` ("V86" or "V65") at `kod` on `datum`,
// in one transaction, from the races whose leg column (betLegColumn: V65's
// legs are in v5, as the race-day import stores them) numbers a leg. A
// combined day that exists already is left as it is (gjort false, no
// message); when no race of the date carries a leg, nothing is stored and
// `fel` says so. Throws DbError after rolling back.
Resultat skapa(Tdm &dm, const QDate &datum, const QString &kod, const QString &typ);

// The combined codes to offer for `datum`: the two tracks whose races carry
// the bet type's legs, first-leg track first, and combined days made
// already. Throws DbError.
QStringList forslag(Tdm &dm, const QDate &datum, const QString &typ);

// Copies the turnover, odds and bet shares (v25, v28, v39, v40, v76) of the
// two tracks' leg starts to the combined starts of the same leg and post.
// `starter` counts the combined starts copied to; `gjort` is false when
// there was none.
Resultat kopieraOdds(Tdm &dm, const QDate &datum, const QString &kod, const QString &typ);

// Copies placing and time of the two tracks' leg starts to the combined starts.
Resultat kopieraResultat(Tdm &dm, const QDate &datum, const QString &kod, const QString &typ);

} // namespace V86XPress
