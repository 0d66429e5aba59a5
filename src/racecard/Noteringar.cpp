#include "Noteringar.h"

#include "Db.h"
#include "DbError.h"
#include "Tdm.h"
#include "UnitErrors.h"

#include <QSqlQuery>
#include <QVariant>

namespace Noteringar {

QList<Rad> lista(Tdm &dm, int horseid)
{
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

int ny(Tdm &dm, int horseid, int tvlid, const QString &anm)
{
    const Db &db = dm.db();
    const int id = dm.getlastnoteringid() + 1;
    try {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (?, ?, ?, ?)"),
                {id, horseid, tvlid, anm.left(80)});
        t.commit();
    } catch (const DbError &e) {
        // The connection broke with the commit: the server may have stored the
        // note. It is asked, so that the user does not add the note twice.
        if (!UnitErrors::connectionLost(e))
            throw;
        bool lagrad = false;
        try {
            lagrad = db.scalar(QStringLiteral("SELECT COUNT(*) FROM notering WHERE id = ? AND horseid = ? AND tvlid = ?"),
                               {id, horseid, tvlid})
                         .toInt()
                     == 1;
        } catch (const DbError &) {
            // The server is still gone: the note is not known to be stored.
        }
        if (!lagrad)
            throw;
    }
    return id;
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
