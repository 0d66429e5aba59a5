#include "Schema.h"
#include "Connection.h"
#include "Db.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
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

// Columns widened since the first databases were made: the name columns a
// race-day file fills, and the money and row-count columns whose sums pass
// 2,147,483,647. Only these are ever altered on an open; their definitions
// come from the schema files.
struct NameColumn
{
    const char *table;
    const char *column;
};
constexpr NameColumn NameColumns[] = {
    {"horse", "namn"},      {"kelly", "horse"}, {"progutskr", "horse"}, {"inbmoten", "horse"},
    {"sqlurvegna", "namn"}, {"kusk", "namn"},   {"kusk", "kortnamn"},   {"lopputskr", "kusk"},
    {"tranare", "namn"},    {"agare", "namn"},  {"hingst", "namn"},     {"tranare2", "namn"},
    {"bonghuv", "pris"},    {"bonghuv", "vinst"}, {"bong", "pris"},     {"bong", "vinst"},
    {"system", "maxrader"}, {"systhuv", "rad"},
};

// The bytes of an integer type as information_schema names it (DATA_TYPE), or
// as a definition starts; 0 for any other type.
int integerBytes(const QString &type)
{
    static const QRegularExpression re(QStringLiteral("^(TINYINT|SMALLINT|MEDIUMINT|INTEGER|INT|BIGINT)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(type.trimmed());
    if (!m.hasMatch())
        return 0;
    const QString t = m.captured(1).toUpper();
    if (t == u"TINYINT")
        return 1;
    if (t == u"SMALLINT")
        return 2;
    if (t == u"MEDIUMINT")
        return 3;
    if (t == u"BIGINT")
        return 8;
    return 4;
}

// A column's definition in a CREATE TABLE statement of splitStatements: one line
// per column, "name definition," with the comma left off.
QString columnDefinition(const QString &createTable, const QString &column)
{
    const QStringList lines = createTable.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space <= 0)
            continue;
        QString name = line.left(space);
        if (name.size() > 2 && name.startsWith(QLatin1Char('`')) && name.endsWith(QLatin1Char('`')))
            name = name.mid(1, name.size() - 2);
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return line.mid(space + 1).trimmed();
    }
    return {};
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

int fillConversionFactors(const Db &db)
{
    int added = 0;
    QFile f(QStringLiteral(":/db/seed/05_conversion_factors.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Omräkningstalens rader saknas i programmet"));
    for (const QString &s : splitStatements(f.fileName(), QString::fromUtf8(f.readAll()))) {
        // Another copy of the program opening the database at the same moment
        // may add the same rows: its ids are then taken, or the two meet in a
        // deadlock. The statement is run again, and finds the rows there.
        for (int forsok = 1;; ++forsok) {
            try {
                added += db.exec(s).numRowsAffected();
                break;
            } catch (const DbError &e) {
                const bool mote = e.code() == 1062 || e.code() == 1213 || e.code() == 1205;
                if (!mote || forsok == 3)
                    throw;
            }
        }
    }
    return added;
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
    else {
        widenColumns(db);
        keyMachineTimeRows(db);
        fillConversionFactors(db);
    }
    return fresh;
}

QList<WiderColumn> widerColumns()
{
    static const QList<WiderColumn> columns = [] {
        QHash<QString, QString> creates; // table name in lower case -> its statement
        static const QRegularExpression head(QStringLiteral("^CREATE TABLE IF NOT EXISTS\\s+`?(\\w+)`?"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (const SqlFile &f : readFiles(QStringLiteral(":/db/schema")))
            for (const QString &s : splitStatements(f.name, f.text)) {
                const QRegularExpressionMatch m = head.match(s);
                if (m.hasMatch())
                    creates.insert(m.captured(1).toLower(), s);
            }
        static const QRegularExpression width(QStringLiteral("^(?:VAR)?CHAR\\s*\\((\\d+)\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
        QList<WiderColumn> out;
        for (const NameColumn &c : NameColumns) {
            const QString table = QString::fromLatin1(c.table);
            const QString column = QString::fromLatin1(c.column);
            const QString definition = columnDefinition(creates.value(table), column);
            const QRegularExpressionMatch m = width.match(definition);
            if (m.hasMatch())
                out.append({table, column, definition, m.captured(1).toInt(), false});
            else if (const int bytes = integerBytes(definition); bytes > 0)
                out.append({table, column, definition, bytes, true});
        }
        return out;
    }();
    return columns;
}

namespace {
// Whether a column of `table` among `wider` is still narrower than the schema has it.
bool narrower(const Db &db, const QList<WiderColumn> &wider, const QString &table)
{
    for (const WiderColumn &c : wider) {
        if (c.table != table)
            continue;
        QSqlQuery q = db.exec(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH, DATA_TYPE FROM information_schema.COLUMNS "
                                             "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                              {c.table, c.column});
        if (!q.next())
            continue;
        const qint64 now = c.integer ? integerBytes(q.value(1).toString()) : (q.value(0).isNull() ? -1 : q.value(0).toLongLong());
        if (now > 0 && now < c.width)
            return true;
    }
    return false;
}
} // namespace

QStringList widenColumns(const Db &db)
{
    const QList<WiderColumn> wider = widerColumns();
    if (wider.isEmpty())
        return {};
    QStringList tables;
    QStringList columns;
    for (const WiderColumn &c : wider) {
        if (!tables.contains(c.table))
            tables << c.table;
        if (!columns.contains(c.column))
            columns << c.column;
    }
    QVariantList values;
    for (const QString &t : std::as_const(tables))
        values << t;
    for (const QString &c : std::as_const(columns))
        values << c;
    struct Now
    {
        qint64 characters = -1; // -1: not text
        int bytes = 0;          // 0: not an integer
    };
    QHash<QString, Now> current; // "table.column" in lower case -> what it is now
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE "
                                             "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                             "AND TABLE_NAME IN (%1) AND COLUMN_NAME IN (%2)")
                                  .arg(Db::placeholders(tables.size()), Db::placeholders(columns.size())),
                              values);
        while (q.next())
            current.insert((q.value(0).toString() + QLatin1Char('.') + q.value(1).toString()).toLower(),
                           {q.value(2).isNull() ? -1 : q.value(2).toLongLong(), integerBytes(q.value(3).toString())});
    }

    // One ALTER per table, holding every column of it that is too narrow.
    QStringList widened;
    QStringList failures;
    for (const QString &table : std::as_const(tables)) {
        QStringList modify;
        QStringList names;
        for (const WiderColumn &c : wider) {
            if (c.table != table)
                continue;
            const auto it = current.constFind((c.table + QLatin1Char('.') + c.column).toLower());
            // A column that is missing, of another kind than the schema's, or already wide
            // enough is not ours to change.
            if (it == current.constEnd())
                continue;
            const qint64 now = c.integer ? it->bytes : it->characters;
            if (now <= 0 || now >= c.width)
                continue;
            modify << QStringLiteral("MODIFY COLUMN `%1` %2").arg(c.column, c.definition);
            names << c.table + QLatin1Char('.') + c.column;
        }
        if (modify.isEmpty())
            continue;
        for (int forsok = 1;; ++forsok) {
            try {
                // A table held open by another session would otherwise keep the open waiting for as
                // long as the server lets a statement wait for its lock.
                db.execDirect(QStringLiteral("ALTER TABLE `%1` WAIT 10 %2").arg(table, modify.join(QStringLiteral(", "))));
                widened << names;
                break;
            } catch (const DbError &e) {
                // Another copy opening the database at the same moment widens the
                // same table: its change may outlast the wait. Once it is done
                // the columns are wide enough, and there is nothing left to do.
                if (e.code() == 1205 && forsok < 3) {
                    if (!narrower(db, wider, table))
                        break;
                    continue;
                }
                failures << e.text();
                break;
            }
        }
    }
    failures.removeDuplicates();
    if (!failures.isEmpty())
        throw DbError(failures.join(QLatin1Char('\n')));
    return widened;
}

int keyMachineTimeRows(const Db &db)
{
    const QVariant unik = db.scalar(QStringLiteral("SELECT MIN(NON_UNIQUE) FROM information_schema.STATISTICS WHERE "
                                                   "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'mtid' AND "
                                                   "INDEX_NAME = 'ix_datum_bana_lopp'"));
    if (!unik.isNull() && unik.toInt() == 0)
        return -1;
    if (unik.isNull()
        && db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                    "AND TABLE_NAME = 'mtid'"))
                   .toInt()
               == 0)
        return -1;
    // The row a race's look-up reads: the first with a latest time, else the
    // first (a NULL time after a 0). A row written meanwhile by a client that
    // does not know the key yet is merged at a second try.
    const QString klass = QStringLiteral("IF(%1.senaste IS NULL, -1, %1.senaste > 0)");
    const QString ta = QStringLiteral("DELETE m FROM mtid m JOIN mtid k ON k.datum = m.datum AND k.bana = m.bana AND k.lopp = m.lopp "
                                      "AND k.id <> m.id AND (%1 > %2 OR (%1 = %2 AND k.id < m.id))")
                           .arg(klass.arg(QLatin1String("k")), klass.arg(QLatin1String("m")));
    const QString nyckel = unik.isNull() ? QStringLiteral("ALTER TABLE mtid WAIT 10 ADD UNIQUE KEY ix_datum_bana_lopp (datum, bana, lopp)")
                                         : QStringLiteral("ALTER TABLE mtid WAIT 10 DROP INDEX ix_datum_bana_lopp, "
                                                          "ADD UNIQUE KEY ix_datum_bana_lopp (datum, bana, lopp)");
    int borta = 0;
    for (int forsok = 1;; ++forsok) {
        try {
            borta += db.exec(ta).numRowsAffected();
        } catch (const DbError &e) {
            // Another copy opening the database at the same moment merges the
            // same rows: the two may meet in a deadlock or a lock wait.
            if ((e.code() != 1213 && e.code() != 1205) || forsok == 3)
                throw;
            continue;
        }
        try {
            db.execDirect(nyckel);
            return borta;
        } catch (const DbError &e) {
            // Another copy opening the database at the same moment made the key first.
            if (e.code() == 1061 || e.code() == 1091 || e.code() == 1205) {
                const QVariant nu = db.scalar(QStringLiteral("SELECT MIN(NON_UNIQUE) FROM information_schema.STATISTICS WHERE "
                                                             "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'mtid' AND "
                                                             "INDEX_NAME = 'ix_datum_bana_lopp'"));
                if (!nu.isNull() && nu.toInt() == 0)
                    return borta;
            }
            // A row written meanwhile (1062) is merged at the next try; another
            // copy's change of the table that outlasts the wait is waited for again.
            if ((e.code() != 1062 && e.code() != 1205) || forsok == 3)
                throw;
        }
    }
}

QStringList addMissingTables(const Db &db)
{
    static const QSet<QString> later{QStringLiteral("job_holder")};
    QSet<QString> there;
    QSqlQuery q = db.exec(QStringLiteral("SELECT LOWER(TABLE_NAME) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"));
    while (q.next())
        there.insert(q.value(0).toString());
    QStringList made;
    static const QRegularExpression head(QStringLiteral("^CREATE TABLE IF NOT EXISTS\\s+`?(\\w+)`?"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const SqlFile &f : readFiles(QStringLiteral(":/db/schema")))
        for (const QString &s : splitStatements(f.name, f.text)) {
            const QRegularExpressionMatch m = head.match(s);
            if (!m.hasMatch() || !later.contains(m.captured(1).toLower()) || there.contains(m.captured(1).toLower()))
                continue;
            db.execDirect(s);
            made << m.captured(1);
        }
    return made;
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
