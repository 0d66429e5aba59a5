/*
 * Runs the start-list queries and returns each result as a table model with Swedish headings. The
 * three race-list functions add their own WHERE and ORDER BY to one shared SELECT, the
 * foreign-race list brings its own, and all four pass through one helper that binds, runs and
 * titles. Choosing a race instead writes its day and id into the data module.
 */
#include "StartLists.h"
#include "DbError.h"
#include "Tdm.h"
#include "TrackRegister.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace StartLists {
namespace {
// The column order must match the enum Kolumn and the titles in rubriker, and the closing space
// lets a WHERE follow directly. The LEFT JOIN keeps a start whose horse row is missing, with no
// name.
const char *const lista =
    "SELECT DATE_FORMAT(t.datum, '%Y-%m-%d') AS datum, t.bana, t.lopp, h.namn, p.spar, t.distans, p.v25, p.v40, "
    "p.pvalue, p.tid, p.plac, p.atgkod FROM prog p JOIN tvl t ON t.id = p.tvlid LEFT JOIN horse h ON h.id = p.horseid ";

const char *const rubriker[] = {"Datum", "Bana", "Lopp", "Häst", "Spår", "Dist", "Odds", "Streck%", "Ranktal", "Tid",
                                "Placering", "Kusk"};

QSqlQueryModel *modell(Tdm &dm, const QString &sql, const QVariantList &values, QObject *parent,
                       const char *const *titlar, int antal)
{
    QSqlQuery q(dm.db().database());
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DbError(q.lastError());
    // Created only after the query has succeeded, so a throw leaves no model behind on the parent.
    auto *m = new QSqlQueryModel(parent);
    m->setQuery(std::move(q));
    // setHeaderData refuses a column the model does not have, so the titles must wait until the
    // query is set.
    for (int c = 0; c < antal; ++c)
        m->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titlar[c]));
    return m;
}
} // namespace

QSqlQueryModel *loppet(Tdm &dm, int tvlid, QObject *parent)
{
    return modell(dm, QLatin1String(lista) + QLatin1String("WHERE p.tvlid = ? ORDER BY p.spar"), {tvlid}, parent,
                  rubriker, 12);
}

QSqlQueryModel *hasten(Tdm &dm, int horseid, QObject *parent)
{
    return modell(dm, QLatin1String(lista) + QLatin1String("WHERE p.horseid = ? ORDER BY t.datum DESC, p.id DESC"),
                  {horseid}, parent, rubriker, 12);
}

QSqlQueryModel *kusken(Tdm &dm, int kusknr, int franProgId, QObject *parent)
{
    return modell(dm, QLatin1String(lista) + QLatin1String("WHERE p.kusk = ? AND p.id >= ? ORDER BY t.datum DESC, p.id DESC"),
                  {kusknr, franProgId}, parent, rubriker, 12);
}

QSqlQueryModel *utlandskt(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, QObject *parent)
{
    // Kolumn does not fit this list: column 6 is Tid here but Odds in the race lists.
    static const char *const titlar[] = {"Datum", "Bana", "Lopp", "Häst", "Spår", "Distans", "Tid", "Plac.", "Odds", "Kusk"};
    return modell(dm,
                  QStringLiteral("SELECT DATE_FORMAT(l.datum, '%Y-%m-%d') AS datum, l.bana, l.lopp, h.namn AS horse, l.spar, "
                                 "l.distans, l.tid, l.placering, l.odds, l.kusk FROM lopp l LEFT JOIN horse h ON h.id = l.horseid "
                                 "WHERE l.datum = ? AND l.bana = ? AND l.lopp = ? ORDER BY l.spar"),
                  {datum, bana, lopp.toInt()}, parent, titlar, 10);
}

QString loppTitel(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp)
{
    return bannamnellerkod(dm, bana) + QStringLiteral("  ") + datum + QStringLiteral("  Lopp ") + lopp;
}

QString utlTitel(const QString &datum, const QString &bana, const QString &lopp)
{
    return datum + QStringLiteral("  ") + bana + QStringLiteral("  Lopp ") + lopp;
}

bool valjLopp(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp)
{
    // When no race is found, curdagid and curtvlid keep their values.
    const int tvlid = dm.gettvlidfromdatumbanalopp(datum, bana, lopp);
    if (tvlid <= 0)
        return false;
    dm.curdagid = dm.gettvldagfromtvlid(tvlid);
    dm.curtvlid = tvlid;
    return true;
}

} // namespace StartLists
