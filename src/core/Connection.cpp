#include "Connection.h"
#include "Db.h"
#include "DbError.h"
#include "PreparedStatements.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace Connection {

namespace {
// Per connection name; kept for the life of the program, like the statements.
QHash<QString, quint64> &generations()
{
    static auto *g = new QHash<QString, quint64>;
    return *g;
}
// Lost connections, with the database each had chosen, for the next try.
QHash<QString, QString> &lostConnections()
{
    static auto *l = new QHash<QString, QString>;
    return *l;
}
QHash<QString, ReopenListener> &listeners()
{
    static auto *l = new QHash<QString, ReopenListener>;
    return *l;
}

QString openErrorText(const QSqlDatabase &db)
{
    const QSqlError e = db.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

void startSession(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                               "NO_ZERO_IN_DATE,NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION'"))
        || !q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_swedish_ci")))
        throw DbError(sqlErrorText(q.lastError()));
}
} // namespace

QString privateSocketPath()
{
    const QByteArray env = qgetenv("PEL_DB_SOCKET");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Pelmoran/mariadb/mysqld.sock");
}

void open(const QString &connectionName, const Params &p)
{
    close(connectionName);
    ++generations()[connectionName];
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    if (!db.isValid())
        throw DbError(QStringLiteral("MySQL-drivrutinen (QMYSQL) saknas"));
    db.setHostName(p.host.isEmpty() ? QStringLiteral("localhost") : p.host);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setDatabaseName(p.database);
    if ((p.host.isEmpty() || p.host == QLatin1String("localhost")) && qgetenv("MYSQL_UNIX_PORT").isEmpty()) {
        const QString sock = privateSocketPath();
        if (QFileInfo::exists(sock))
            db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + sock);
    }
    if (!db.open())
        throw DbError(openErrorText(db));
    startSession(db);
}

void close(const QString &connectionName)
{
    lostConnections().remove(connectionName);
    if (!QSqlDatabase::contains(connectionName))
        return;
    Db::forgetStatements(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void reopen(const QString &connectionName, const QString &chosenSchema)
{
    if (!QSqlDatabase::contains(connectionName))
        throw DbError(DbError::noConnectionText());
    const QString schema = chosenSchema.isEmpty() ? lostConnections().value(connectionName) : chosenSchema;
    // The same connection object keeps its settings, and the driver its
    // statements' handles, which the client library has marked as gone.
    lostConnections().insert(connectionName, schema);
    Db::forgetStatements(connectionName);
    ++generations()[connectionName];
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    db.close();
    if (!db.open())
        throw DbError(openErrorText(db));
    startSession(db);
    if (!schema.isEmpty() && schema != db.databaseName()) {
        if (!isPlainIdentifier(schema))
            throw DbError(QStringLiteral("Ogiltigt databasnamn: ") + schema);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("USE `%1`").arg(schema)))
            throw DbError(sqlErrorText(q.lastError()));
    }
    lostConnections().remove(connectionName);
    if (const ReopenListener l = listeners().value(connectionName))
        l();
}

bool isLost(const QString &connectionName)
{
    return lostConnections().contains(connectionName);
}

quint64 generation(const QString &connectionName)
{
    return generations().value(connectionName);
}

void setReopenListener(const QString &connectionName, ReopenListener listener)
{
    if (listener)
        listeners().insert(connectionName, std::move(listener));
    else
        listeners().remove(connectionName);
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$]{1,64}$"));
    return re.match(name).hasMatch();
}

} // namespace Connection
