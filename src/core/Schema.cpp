#include "Schema.h"
#include "Connection.h"
#include "Db.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
struct SqlFile
{
    QString name;
    QString text;
};

QList<SqlFile> readFiles(const QString &dir)
{
    QList<SqlFile> files;
    QDir d(dir);
    const QStringList names = d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &n : names) {
        QFile f(d.filePath(n));
        if (f.open(QIODevice::ReadOnly))
            files.append({n, QString::fromUtf8(f.readAll())});
    }
    return files;
}

void run(const Db &db, const QString &dir)
{
    for (const SqlFile &f : readFiles(dir))
        for (const QString &s : Schema::splitStatements(f.name, f.text))
            db.execDirect(s);
}
} // namespace

namespace Schema {

QStringList splitStatements(const QString &fileName, const QString &text)
{
    QStringList out;
    if (fileName.startsWith(QLatin1String("proc_"))) {
        QString s = text.trimmed();
        while (s.endsWith(QLatin1Char(';')))
            s.chop(1);
        if (!s.isEmpty())
            out << s;
        return out;
    }
    QString current;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            current.chop(2);
            out << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

void apply(const Db &db)
{
    run(db, QStringLiteral(":/db/schema"));
}

void seed(const Db &db)
{
    run(db, QStringLiteral(":/db/seed"));
}

bool createIfMissing(const Db &db, const QString &name)
{
    if (!Connection::isPlainIdentifier(name))
        throw DbError(QStringLiteral("Ogiltigt databasnamn: %1").arg(name));
    const bool exists = db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                                  {name}).toInt() > 0;
    if (!exists)
        db.execDirect(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_swedish_ci").arg(name));
    db.execDirect(QStringLiteral("USE `%1`").arg(name));
    // A database left empty by an interrupted set-up is treated as new.
    const bool fresh = !exists
        || db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"), {name}).toInt() == 0;
    apply(db);
    if (fresh)
        seed(db);
    return fresh;
}

QStringList tableNames()
{
    QStringList names;
    static const QRegularExpression re(QStringLiteral("CREATE TABLE IF NOT EXISTS\\s+`?(\\w+)`?"),
                                       QRegularExpression::CaseInsensitiveOption);
    for (const SqlFile &f : readFiles(QStringLiteral(":/db/schema"))) {
        auto it = re.globalMatch(f.text);
        while (it.hasNext())
            names << it.next().captured(1);
    }
    return names;
}

} // namespace Schema
