/*
 * Reads and writes a horse's notes in the table notering, one statement per change. New notes go
 * through UnansweredInsert, which is handed three steps: pick an id, insert the row, and check
 * whether a row from an earlier try is there.
 */
#include "Noteringar.h"

#include "Db.h"
#include "DbError.h"
#include "Tdm.h"
#include "UnansweredInsert.h"

#include <QSqlQuery>
#include <QVariant>

namespace Noteringar {

QList<Rad> lista(Tdm &dm, int horseid)
{
    // A note with tvlid 0 skips the race look-up, so its datum, bana and lopp stay empty.
    QList<Rad> rader;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, tvlid, anm FROM notering WHERE horseid = ? ORDER BY id"), {horseid});
    while (q.next()) {
        Rad r;
        r.id = q.value(0).toInt();
        r.tvlid = q.value(1).toInt();
        r.anm = q.value(2).toString();
        rader << r;
    }
    // Each race's day is looked up once the notes are read, so no query stays open under the look-ups.
    for (Rad &r : rader)
        if (r.tvlid > 0)
            dm.datumbanafromtvlid(r.tvlid, r.datum, r.bana, r.lopp);
    return rader;
}

int ny(Tdm &dm, UnansweredInsert &osvarad, int horseid, int tvlid, const QString &anm)
{
    const Db &db = dm.db();
    const QString text = anm.left(80);
    // The id is computed inside a callback, so it comes from the table when asked for, not from a
    // number the caller holds.
    return osvarad.insert(
        db, [&dm] { return dm.getlastnoteringid() + 1; },
        [&](int id) {
            db.exec(QStringLiteral("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (?, ?, ?, ?)"), {id, horseid, tvlid, text});
        },
        [horseid, tvlid](const Db &d, int id) {
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM notering WHERE id = ? AND horseid = ? AND tvlid = ?"),
                            {id, horseid, tvlid})
                       .toInt()
                == 1;
        });
}

void andra(Tdm &dm, int id, const QString &anm)
{
    dm.db().exec(QStringLiteral("UPDATE notering SET anm = ? WHERE id = ?"), {anm.left(80), id});
}

void taBort(Tdm &dm, int id)
{
    dm.db().exec(QStringLiteral("DELETE FROM notering WHERE id = ?"), {id});
}

} // namespace Noteringar
