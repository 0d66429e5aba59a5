#include "TableCompare.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

// Every row of a table, one list of texts per row keyed by its first column.
QMap<QString, QStringList> rows(const Db &db, const char *table, QStringList &columns)
{
    QMap<QString, QStringList> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
    columns.clear();
    for (int i = 0; i < q.record().count(); ++i)
        columns << q.record().fieldName(i);
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < columns.size(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out.insert(v.at(0), v);
    }
    return out;
}

} // namespace

QString firstTableDifference(const Db &a, const Db &b, std::initializer_list<const char *> tables, const QString &nameA,
                             const QString &nameB)
{
    for (const char *t : tables) {
        QStringList ka, kb;
        const QMap<QString, QStringList> ra = rows(a, t, ka);
        const QMap<QString, QStringList> rb = rows(b, t, kb);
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
