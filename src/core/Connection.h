#pragma once

#include "DbError.h"

#include <QString>

#include <functional>

// Opening the one MySQL/MariaDB connection and finding the private server.
namespace Connection {

struct Params
{
    QString host;
    QString user;
    QString password;
    QString database; // empty: connect to the server without choosing a database
    int port = 0;     // 0: the default port; a port makes "localhost" a TCP connection to 127.0.0.1
    // A CA file: the connection must be encrypted (TLS) and the server's
    // certificate signed by this CA. Empty: encrypted whenever the server offers it.
    QString sslCa;
};

// The socket of the private server the setup script starts: PEL_DB_SOCKET, else
// the per-user data folder's mariadb/mysqld.sock.
QString privateSocketPath();

// Adds (or replaces) the named QMYSQL connection and opens it. On "localhost"
// without a port and with no MYSQL_UNIX_PORT set, the private server's socket is
// used when it exists. Every session runs in strict mode with utf8mb4 and the
// Swedish collation. Throws DbError when the server refuses or cannot be
// reached: what is wrong and what to do, in the user's words, then the driver's
// message; the error's code is the server's or the client library's number.
void open(const QString &connectionName, const Params &p);

void close(const QString &connectionName);

// Opens a connection again, with the settings and session it was opened with,
// after its server stopped answering it (a restarted server, a killed
// connection), in `schema` when it is given (the database it had chosen with
// USE since it was opened). The statements kept for it are let go. Throws
// DbError with the driver's message when the server refuses; the connection
// then counts as lost and the next reopen tries again. Db::reconnectIfLost
// decides when.
void reopen(const QString &connectionName, const QString &schema = {});
// Whether the connection was open once and a reopen of it has not got through,
// or a statement on it met a server that had let it go (markLost).
bool isLost(const QString &connectionName);
// Called when a statement met a connection the server no longer holds
// (`reason`, the client library's text): the next statement outside a unit
// of work opens it again (Db), in `schema` when it is given.
void markLost(const QString &connectionName, const QString &schema, const QString &reason);
// True while reopen() sets the connection's session up again.
bool reopening(const QString &connectionName);
// What a statement on a connection that is not open meets: the program's
// words, with the reason the connection was lost or could not be opened
// again as the error's text when there is one.
DbError notOpenError(const QString &connectionName);
// Counts the opens of a connection: statements prepared under another count
// belong to a connection that is gone.
quint64 generation(const QString &connectionName);

// The reopens that got through, of every connection, since the program
// started: a run that finished compares it with the count it began with.
quint64 reopens();

// Told after a reopen got through, so that the program can say so.
using ReopenListener = std::function<void()>;
void setReopenListener(const QString &connectionName, ReopenListener listener);

// From now on the server takes one statement per request on the open
// connection: text after a ";" is refused, not run (the driver asks for
// several when it connects). False for a connection that is not QMYSQL's or
// when the server does not agree.
bool oneStatementPerRequest(const QString &connectionName);

// Opens `connectionName` as a copy of the open connection `from`: the same
// server, account, database and settings, and a session of its own.
// Throws DbError as open does.
void openCopy(const QString &from, const QString &connectionName);

// A reading connection of a thread of its own: opens `connectionName` in the
// calling thread as a copy of the open connection `from` (same server,
// account and session settings) on database `schema` (the one `from` uses,
// which its owner tells: Db::currentSchema()), without the program's register
// of connections, which belongs to the main thread; closeReader() closes it in
// the same thread. It is used for reads only and is never opened again.
// Throws DbError as open does.
void openReader(const QString &from, const QString &connectionName, const QString &schema);
void closeReader(const QString &connectionName);

// ---- the account of the user's own scripts ----

// Whether the connection reaches the program's own server: the private one
// the setup script starts, over its socket.
bool onPrivateServer(const QString &connectionName);
// The account that runs the user's own scripts on the program's own server,
// one for each database, with rights in that database and nowhere else.
QString scriptAccount(const QString &database);
// Makes the script account of `database` through `adminConnection` (an
// account of the program's own server that may make accounts): created when
// missing, its rights set to exactly the data and the tables, views,
// routines and triggers of `database` (nothing that reaches files, accounts,
// the server's settings or its life, and nothing it may pass on), and its
// password a new random one when the protected store holds none. Returns the
// parameters that log in as it. The statements commit on `adminConnection`.
// Throws DbError.
Params prepareScriptAccount(const QString &adminConnection, const QString &database);

// A database name may be used as an identifier only when it is plain letters,
// digits, "_" and "$"; anything else is refused before it reaches SQL.
bool isPlainIdentifier(const QString &name);

} // namespace Connection
