#pragma once

#include <QString>

// Opening the one MySQL/MariaDB connection and finding the private server.
namespace Connection {

struct Params
{
    QString host;
    QString user;
    QString password;
    QString database; // empty: connect to the server without choosing a database
};

// The socket of the private server the setup script starts: PEL_DB_SOCKET, else
// the per-user data folder's mariadb/mysqld.sock.
QString privateSocketPath();

// Adds (or replaces) the named QMYSQL connection and opens it. On "localhost"
// with no MYSQL_UNIX_PORT set, the private server's socket is used when it exists.
// Every session runs in strict mode with utf8mb4 and the Swedish collation.
// Throws DbError with the driver's message when the server refuses.
void open(const QString &connectionName, const Params &p);

void close(const QString &connectionName);

// A database name may be used as an identifier only when it is plain letters,
// digits, "_" and "$"; anything else is refused before it reaches SQL.
bool isPlainIdentifier(const QString &name);

} // namespace Connection
