#pragma once

#include <QString>

class QObject;
class QSqlQueryModel;
class Tdm;

// The lists of starts that the race list "Lopp" and "Utländskt lopp" show,
// read by the grid as it scrolls (a driver's or a horse's starts may be
// thousands). Every value is bound. Each throws DbError.
//
// Race-list columns: datum, bana, lopp, namn (the horse), spar, distans,
// v25, v40, pvalue, tid, plac, atgkod; the first three are the race's.
namespace StartLists {

enum Kolumn { Datum, Bana, Lopp, Namn, Spar, Distans, Odds, Streck, Ranktal, Tid, Plac, Kusk };

// Every start of one race, by post.
QSqlQueryModel *loppet(Tdm &dm, int tvlid, QObject *parent);
// Every start of one horse, newest first.
QSqlQueryModel *hasten(Tdm &dm, int horseid, QObject *parent);
// One driver's starts from `franProgId` on, newest first.
QSqlQueryModel *kusken(Tdm &dm, int kusknr, int franProgId, QObject *parent);
// The past-race lines of a race not stored as a race (another country's),
// by post: datum, bana, lopp, horse (the name), spar, distans, tid,
// placering, odds, kusk.
QSqlQueryModel *utlandskt(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, QObject *parent);

// "Solvalla  2026-03-01  Lopp 3"
QString loppTitel(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp);
// "2026-03-01  S  Lopp 3"
QString utlTitel(const QString &datum, const QString &bana, const QString &lopp);

// Makes the race the data module's current race day and race, for the
// ranking window; false when no stored race has that date, track and number.
bool valjLopp(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp);

} // namespace StartLists
