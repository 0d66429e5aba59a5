/*
 * Removes a term from a stored equation and reads the races and starts shown when a regression's
 * selection is checked. The race query grows with the choices made, and each value is bound in the
 * order its condition is appended. For the starts grid, regkollkolumner first turns a column list
 * into names the start table really has, and regkollstarter then reads those columns for one race.
 */
#include "EquationSideData.h"
#include "DbError.h"
#include "DivisionExclusion.h"
#include "Providers.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace EquationSideData {

// Rows are matched on mlrid and varid alone, so the raw and the percent term of a variable go
// together.
bool taBortTerm(Tdm &dm, int mlrid, int varid, QString *fel)
{
    QStringList fels;
    for (const QString &sql : {QStringLiteral("DELETE FROM optval WHERE mlrid = ? AND varid = ?"),
                               QStringLiteral("DELETE FROM mlrrad WHERE mlrid = ? AND varid = ?")}) {
        // Caught inside the loop, so a failed first delete does not keep the second from being
        // tried. One table may therefore have changed even though the result is false.
        try {
            dm.db().exec(sql, {mlrid, varid});
        } catch (const DbError &e) {
            fels << e.text();
        }
    }
    if (fel)
        *fel = fels.join(QLatin1Char('\n'));
    return fels.isEmpty();
}

namespace {
// An empty choice counts like "Z": the caller then adds no condition for that column.
bool alla(const QString &s)
{
    return s.isEmpty() || s == QLatin1String("Z");
}
} // namespace

QList<Lopp> regkolllopp(Tdm &dm, const QString &starts, const QString &dist, const QString &divi,
                        const QString &dat1, const QString &dat2, const QString &bort)
{
    QString sql = QStringLiteral("SELECT id, datum, bana, lopp, startsatt, distans, division FROM tvl "
                                 "WHERE datum >= ? AND datum <= ?");
    QVariantList v{dat1, dat2};
    if (!alla(starts)) {
        sql += QStringLiteral(" AND startsatt = ?");
        v << starts;
    }
    if (!alla(dist)) {
        sql += QStringLiteral(" AND distans = ?");
        v << dist;
    }
    // Excluded codes take precedence over `divi`, which is looked at only when there are none. Two
    // codes give a condition built for two placeholders and two values appended to `v`, so both
    // must follow the same list.
    const QStringList koder = DivisionExclusion::letters(bort);
    if (!koder.isEmpty()) {
        sql += QStringLiteral(" AND ") + DivisionExclusion::condition(QStringLiteral("division"), koder.size());
        for (const QString &k : koder)
            v << k;
    } else if (!alla(divi)) {
        sql += QStringLiteral(" AND division = ?");
        v << divi;
    }
    sql += QStringLiteral(" ORDER BY datum, bana, lopp");
    QList<Lopp> ut;
    QSqlQuery q = dm.db().exec(sql, v);
    while (q.next()) {
        Lopp l;
        l.id = q.value(0).toInt();
        l.datum = isoText(q.value(1).toDate());
        l.bana = q.value(2).toString();
        l.lopp = q.value(3).toString();
        l.startsatt = q.value(4).toString();
        l.distans = q.value(5).toString();
        l.division = q.value(6).toString();
        ut << l;
    }
    return ut;
}

QList<Kolumn> regkollkolumner(Tdm &dm, const QString &pvar)
{
    const TableInfo prog = Providers::tableInfo(dm.db(), QStringLiteral("prog"));
    static const QRegularExpression som(QStringLiteral("\\s+as\\s+"), QRegularExpression::CaseInsensitiveOption);
    QList<Kolumn> ut;
    for (const QString &del : pvar.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString post = del.trimmed();
        if (post.isEmpty())
            continue;
        const QStringList delar = post.split(som);
        QString kolumn = delar.first().trimmed();
        // The table prefix is cut before the backticks: "prog.`v12`" becomes "`v12`" and then
        // "v12".
        if (kolumn.startsWith(QLatin1String("prog."), Qt::CaseInsensitive))
            kolumn = kolumn.mid(5);
        kolumn.remove(QLatin1Char('`'));
        // The table's own spelling of the name is what reaches the statement.
        QString kand;
        for (const QString &c : prog.columns)
            if (c.compare(kolumn, Qt::CaseInsensitive) == 0)
                kand = c;
        if (kand.isEmpty())
            throw std::invalid_argument(QStringLiteral("Okänd kolumn: %1").arg(kolumn).toStdString());
        // Pieces after the first "as" are joined again by a space, so "v12 as A as B" is captioned
        // "A B".
        QString rubrik = delar.size() > 1 ? delar.mid(1).join(QLatin1Char(' ')).trimmed() : kand;
        for (QChar q : {QLatin1Char('\''), QLatin1Char('"'), QLatin1Char('`')})
            if (rubrik.size() >= 2 && rubrik.startsWith(q) && rubrik.endsWith(q))
                rubrik = rubrik.mid(1, rubrik.size() - 2);
        ut << Kolumn{kand, rubrik};
    }
    return ut;
}

// Column names cannot be bound as parameters and go into the statement text, so `kolumner` must
// come from regkollkolumner, which lets through only the table's own names.
QList<QStringList> regkollstarter(Tdm &dm, int tvlid, const QList<Kolumn> &kolumner)
{
    QString sql = QStringLiteral("SELECT horse.namn, prog.spar");
    for (const Kolumn &k : kolumner)
        sql += QStringLiteral(", prog.`") + k.kolumn + QLatin1Char('`');
    // The inner join leaves out a start whose horseid has no row in horse.
    sql += QStringLiteral(" FROM prog JOIN horse ON horse.id = prog.horseid WHERE prog.tvlid = ? ORDER BY prog.spar");
    QList<QStringList> ut;
    QSqlQuery q = dm.db().exec(sql, {tvlid});
    while (q.next()) {
        QStringList rad;
        // Name and post take positions 0 and 1, so extra column k stands at 2 + k.
        for (int i = 0; i < 2 + kolumner.size(); ++i)
            rad << q.value(i).toString();
        ut << rad;
    }
    return ut;
}

} // namespace EquationSideData
