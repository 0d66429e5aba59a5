/*
 * Reads whole tables as text and compares them, between two databases or two moments of one.
 * tableRows() keys rows by their first column, and firstTableDifference() and changedColumns()
 * work on such readings. tableLines() and tableDigest() query for themselves and settle the row
 * order, by the caller's ORDER BY or by sorting.
 */
#include "TableCompare.h"

#include <QCryptographicHash>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

TableRows tableRows(const Db &db, const char *table)
{
    TableRows out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
    for (int i = 0; i < q.record().count(); ++i)
        out.columns << q.record().fieldName(i);
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < out.columns.size(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        // A later row with the same first column replaces the earlier one, so that column has to
        // be unique in the table.
        out.rows.insert(v.at(0), v);
    }
    return out;
}

QStringList tableLines(const Db &db, const char *table, const QString &orderBy)
{
    QStringList lines;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table), orderBy));
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        lines << QLatin1String(table) + u':' + v.join(u'|');
    }
    return lines;
}

QSet<QString> changedColumns(const TableRows &before, const TableRows &after)
{
    QSet<QString> out;
    // QMap gives its keys sorted, so the order in which the server returned the rows plays no
    // part.
    if (before.rows.keys() != after.rows.keys())
        out << QStringLiteral("(rows)");
    for (auto it = before.rows.cbegin(); it != before.rows.cend(); ++it) {
        const auto other = after.rows.constFind(it.key());
        if (other == after.rows.cend())
            continue;
        for (int i = 0; i < it.value().size() && i < other.value().size(); ++i)
            if (it.value().at(i) != other.value().at(i))
                out << before.columns.value(i);
    }
    return out;
}

QString firstTableDifference(const Db &a, const Db &b, std::initializer_list<const char *> tables, const QString &nameA,
                             const QString &nameB)
{
    for (const char *t : tables) {
        const TableRows ta = tableRows(a, t);
        const TableRows tb = tableRows(b, t);
        const QStringList &ka = ta.columns;
        const QMap<QString, QStringList> &ra = ta.rows;
        const QMap<QString, QStringList> &rb = tb.rows;
        // The keys are compared, not the counts: ids 1, 2, 3 against 1, 2, 4 gives "3 rows against
        // 3". Past this test each key of `ra` is also in `rb`.
        if (ra.keys() != rb.keys())
            return QStringLiteral("%1: %2 rows against %3").arg(QLatin1String(t)).arg(ra.size()).arg(rb.size());
        for (auto it = ra.cbegin(); it != ra.cend(); ++it) {
            const QStringList &vb = rb.value(it.key());
            for (int i = 0; i < it.value().size(); ++i)
                if (it.value().at(i) != vb.at(i))
                    return QStringLiteral("%1 id %2, %3: %4 %5, %6 %7")
                        .arg(QLatin1String(t), it.key(), ka.at(i), nameA, it.value().at(i), nameB, vb.at(i));
        }
    }
    return {};
}

QString tableDigest(const Db &db, std::initializer_list<const char *> tables)
{
    QStringList out;
    for (const char *t : tables) {
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
        const int n = q.record().count();
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < n; ++i)
                v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            // The separator keeps column borders apart: "a", "bc" and "ab", "c" give different
            // lines.
            rows << v.join(QChar(0x1f));
        }
        // A SELECT without ORDER BY promises no order, and the digest depends on it.
        rows.sort();
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const QString &r : std::as_const(rows)) {
            h.addData(r.toUtf8());
            h.addData(QByteArrayView("\n"));
        }
        // The first 12 hex digits are 48 bits of the SHA-1, enough to tell readings apart at a
        // glance; the row count stands beside them.
        out << QStringLiteral("%1 %2 %3").arg(QLatin1String(t)).arg(rows.size()).arg(QString::fromLatin1(h.result().toHex().left(12)));
    }
    return out.join(u'\n');
}
