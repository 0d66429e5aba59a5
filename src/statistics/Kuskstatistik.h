#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Db;
class Tdm;

// "Kuskstatistik per bana": starts, wins and win percent of every driver at
// every track over the last days, rebuilt whole in `kuskban`.

// The tracks of the window's choice, in its order.
const QStringList &kuskbanor();

// Rebuilds `kuskban` from every start with a result from the first race of
// the last `dagar` days on (every start when no race lies there), in one
// transaction: one row per track and driver, numbered in the order their
// first start was stored; a start without a track is counted but not
// stored. Returns the rows written. Throws DbError.
int kuskstatistik(Tdm &dm, int dagar);

// Stores the days of driver statistics when they changed. Throws DbError when
// the settings row refuses them; the data module keeps them for this run.
void sparakuskdgr(Tdm &dm, int dagar);

// Why a number of days cannot be used, or empty when it can: `sedan` is the
// days since the first race in the database.
QString kontrolleradagar(const QString &text, int sedan);

struct KuskbanRad
{
    int kusk = 0;
    QString namn;
    int segrar = 0, starter = 0, proc = 0;
};
// The drivers of one track, most wins (or highest percent) first.
QList<KuskbanRad> laddakuskban(const Db &db, const QString &bankod, bool procentordning);
