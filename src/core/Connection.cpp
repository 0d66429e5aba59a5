#include "Connection.h"
#include "Db.h"
#include "DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace Connection {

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
    if (!db.open()) {
        QSqlError e = db.lastError();
        QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        throw DbError(text);
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                               "NO_ZERO_IN_DATE,NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION'"))
        || !q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_swedish_ci")))
        throw DbError(q.lastError().databaseText());
}

void close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    Db::forgetStatements(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$]{1,64}$"));
    return re.match(name).hasMatch();
}

} // namespace Connection
