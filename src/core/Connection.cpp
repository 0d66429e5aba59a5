#include "Connection.h"
#include "CredentialStore.h"
#include "Db.h"
#include "DbError.h"
#include "PreparedStatements.h"
#include "UnitEnds.h"
#include "MysqlHandles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <dlfcn.h>
#include <errmsg.h>
#include <mysql.h>

// Qt 6.4's QMYSQL driver hands a CA file to the client library through
// mysql_ssl_set and offers no way to ask for the server's certificate to be
// checked: with only a CA the library goes on in plain text when the server
// offers no TLS, and never compares the server's name with its certificate.
// The driver calls mysql_ssl_set on its fresh handle just before it connects,
// so the program's own mysql_ssl_set (this one, found before the client
// library's) passes the settings on and, when a CA is named, turns on the
// library's check of the server's certificate and name, which also refuses a
// server without TLS before anything of the login is sent.
//
// The client library answers a server that asks for the password as it is
// (mysql_clear_password, or PAM's dialog) without a word. Over TCP with no CA
// named nothing stands between the password and whoever sits on the way (TLS
// without a checked certificate is what a man in the middle offers too), so
// such a login is told which methods it may use: those that never send the
// password itself.
namespace {
// Set by Connection while it opens a connection over TCP with no CA named.
thread_local bool t_noClearPassword = false;
constexpr const char *kMethodsWithoutClearPassword =
    "mysql_native_password,client_ed25519,caching_sha2_password,sha256_password,auth_gssapi_client";

using SslSet = int(STDCALL *)(MYSQL *, const char *, const char *, const char *, const char *, const char *);
// The client library's own mysql_ssl_set, behind the program's.
SslSet librarySslSet()
{
    static const auto library = reinterpret_cast<SslSet>(dlsym(RTLD_NEXT, "mysql_ssl_set"));
    return library;
}
} // namespace

extern "C" int STDCALL mysql_ssl_set(MYSQL *mysql, const char *key, const char *cert, const char *ca,
                                     const char *capath, const char *cipher)
{
    const SslSet library = librarySslSet();
    if (!library)
        return 1;
    int fel = library(mysql, key, cert, ca, capath, cipher);
    if (ca) {
        const my_bool on = 1;
        fel |= mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    } else if (t_noClearPassword) {
        fel |= mysql_optionsv(mysql, MARIADB_OPT_RESTRICTED_AUTH, kMethodsWithoutClearPassword);
    }
    return fel;
}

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
// Why each lost connection was lost, or why it could not be opened again.
QHash<QString, DbError> &lostReasons()
{
    static auto *l = new QHash<QString, DbError>;
    return *l;
}
QSet<QString> &reopeningNow()
{
    static auto *l = new QSet<QString>;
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

QString serverText(const QSqlDatabase &db)
{
    const QString host = db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName();
    if (db.port() <= 0)
        return host;
    const QString form = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2");
    return form.arg(host).arg(db.port());
}

QString caFileOf(const QSqlDatabase &db)
{
    for (const QString &opt : db.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (opt.trimmed().startsWith(QLatin1String("SSL_CA=")))
            return opt.trimmed().mid(7);
    return {};
}

bool overTcp(const QSqlDatabase &db)
{
    // The client library takes no host, or "localhost", for its socket.
    return !db.hostName().isEmpty() && db.hostName() != QLatin1String("localhost");
}

// Whether the program's mysql_ssl_set stands in front of the client library's.
bool sslSetInFront()
{
    return dlsym(RTLD_DEFAULT, "mysql_ssl_set") == reinterpret_cast<void *>(&mysql_ssl_set) && librarySslSet();
}

// Opens the connection with the login methods its way to the server allows.
bool login(QSqlDatabase &db)
{
    t_noClearPassword = overTcp(db) && caFileOf(db).isEmpty();
    const bool ok = db.open();
    t_noClearPassword = false;
    return ok;
}

// Why an open failed, in words that say what to do, then the driver's own text.
// The numbers are the server's (10xx) and the client library's (20xx).
DbError openError(const QSqlDatabase &db)
{
    const QString driver = openErrorText(db);
    const int code = db.lastError().nativeErrorCode().toInt();
    const QString server = serverText(db);
    QString what;
    switch (code) {
    case 1045: // access denied
        what = db.password().isEmpty()
            ? QStringLiteral("Servern %1 nekade inloggningen som \"%2\": inget lösenord är angivet för användaren.")
            : QStringLiteral("Servern %1 nekade inloggningen som \"%2\": lösenordet är fel, användaren får inte "
                             "logga in från den här datorn, eller kontot kräver en krypterad förbindelse (TLS) "
                             "som servern inte erbjuder.");
        what = what.arg(server, db.userName())
            + QStringLiteral("\nAnge databasens lösenord under Inställningar → Databaslösenord.");
        break;
    case 2026: { // TLS could not be set up
        const QString ca = QDir::toNativeSeparators(caFileOf(db));
        what = QStringLiteral("Den krypterade förbindelsen (TLS) med servern %1 kunde inte upprättas").arg(server);
        // The client library's own words tell its refusals apart.
        if (driver.contains(QLatin1String("server does not support it")))
            what += QStringLiteral(": servern erbjuder ingen kryptering. Rad 3 i plvhost.txt anger CA-filen %1, så "
                                   "förbindelsen måste vara krypterad; inloggningen avbröts innan lösenordet skickades.")
                        .arg(ca);
        else if (driver.contains(QLatin1String("Validation of SSL server certificate failed")))
            what += QStringLiteral(": serverns certifikat gäller inte namnet \"%1\" (rad 1 i plvhost.txt). "
                                   "Ange servern med det namn som står i dess certifikat.")
                        .arg(db.hostName());
        else if (!ca.isEmpty())
            what += QStringLiteral(". Serverns certifikat ska vara utfärdat av CA-filen %1 (rad 3 i plvhost.txt).").arg(ca);
        else
            what += QLatin1Char('.');
        break;
    }
    case CR_PLUGIN_NOT_ALLOWED: // a login method the connection was told not to use
        what = QStringLiteral("Servern %1 bad om lösenordet i klartext över en okrypterad förbindelse, så programmet "
                              "skickade det inte: vem som helst på vägen till servern kunde ha läst det. Ange "
                              "serverns CA-fil på rad 3 i plvhost.txt; då går förbindelsen krypterad till en server "
                              "vars certifikat är kontrollerat, och lösenordet kan skickas säkert.")
                   .arg(server);
        break;
    case 2005: // unknown host
        what = QStringLiteral("Databasservern \"%1\" hittades inte. Rad 1 i plvhost.txt ska ange servern, "
                              "eventuellt med port: \"server:port\".")
                   .arg(db.hostName());
        break;
    case 2002: // no server on the socket or the port
    case 2003:
        what = QStringLiteral("Databasservern %1 svarar inte. Kontrollera att den körs och att plvhost.txt anger "
                              "rätt server och port.")
                   .arg(server);
        break;
    case 1044: // the account may not use the database
        what = QStringLiteral("Servern %1 godtog inloggningen som \"%2\", men kontot har inga rättigheter i databasen "
                              "\"%3\". Rad 2 i plvhost.txt anger användaren, rad 1 i plvdb.txt databasen; serverns "
                              "administratör ger kontot rättigheter i databasen.")
                   .arg(server, db.userName(), db.databaseName());
        break;
    case 1698: // the account logs in another way (the system's user name, a plug-in)
        what = QStringLiteral("Servern %1 nekade inloggningen som \"%2\": kontot loggar in på ett annat sätt än med "
                              "lösenord, till exempel bara som systemanvändaren med samma namn. Ange en annan användare "
                              "på rad 2 i plvhost.txt.")
                   .arg(server, db.userName());
        break;
    case 4151: // the account is locked
        what = QStringLiteral("Servern %1 nekade inloggningen som \"%2\": kontot är låst. Serverns administratör låser "
                              "upp det.")
                   .arg(server, db.userName());
        break;
    case 1049: // unknown database
        what = QStringLiteral("Databasen \"%1\" finns inte på servern %2. Den skapas, med tabeller och grunddata, av "
                              "programmet pelmoran-dbinit bredvid programfilen, som läser samma plvhost.txt och "
                              "plvdb.txt; scripts/run.sh skapar den och startar sedan programmet. Databasens namn står "
                              "på rad 1 i plvdb.txt.")
                   .arg(db.databaseName(), server);
        break;
    default:
        // Any other refusal still says in the user's words what failed.
        what = QStringLiteral("Förbindelsen med databasservern %1 kunde inte öppnas som \"%2\".").arg(server, db.userName());
        break;
    }
    return DbError(what + QStringLiteral("\n\nServerns svar: ") + driver, code);
}

// The client library refuses a server without TLS once a CA is named (see
// mysql_ssl_set above); the session is asked as well, so that a connection in
// plain text can never pass as encrypted.
void requireTls(QSqlDatabase &db)
{
    const QString ca = caFileOf(db);
    if (ca.isEmpty())
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")))
        throw DbError(q.lastError());
    if (!q.next() || q.value(1).toString().isEmpty()) {
        const QString server = serverText(db);
        q = QSqlQuery();
        db.close();
        throw DbError(QStringLiteral("Den krypterade förbindelsen (TLS) med servern %1 kunde inte upprättas: servern "
                                     "erbjuder ingen kryptering. Rad 3 i plvhost.txt anger CA-filen %2, så "
                                     "förbindelsen måste vara krypterad. Förbindelsen stängdes.")
                          .arg(server, QDir::toNativeSeparators(ca)),
                      2026);
    }
}

// The client library lets a prepared statement's handle outlive the session
// it belongs to, and a fetch on it after the session is closed reaches for
// the connection it no longer has and brings the program down. A loop that
// reads one query while its body's statements find the connection lost and
// open it again would do just that. So before a session is closed every
// statement of it is marked as never executed: a next() on an old query then
// ends with an error and reads nothing of a session that is gone.
void endStatements(const QSqlDatabase &db)
{
    MYSQL *m = db.isOpen() ? MysqlHandles::connection(db) : nullptr;
    if (!m)
        return;
    for (LIST *l = m->stmts; l; l = l->next)
        if (auto *statement = static_cast<MYSQL_STMT *>(l->data))
            statement->state = MYSQL_STMT_INITTED;
}

void startSession(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                               "NO_ZERO_IN_DATE,NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION'"))
        || !q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_swedish_ci")))
        throw DbError(q.lastError());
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
    const bool local = p.host.isEmpty() || p.host == QLatin1String("localhost");
    // The client library takes "localhost" for its socket and drops the port: a named port means TCP.
    db.setHostName(local ? (p.port > 0 ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost")) : p.host);
    if (p.port > 0)
        db.setPort(p.port);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setDatabaseName(p.database);
    // A statement after a lost connection tries the server again: a host that
    // does not answer at all holds the window no longer than this.
    QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10")};
    if (local && p.port <= 0 && qgetenv("MYSQL_UNIX_PORT").isEmpty()) {
        const QString sock = privateSocketPath();
        if (QFileInfo::exists(sock))
            options << QStringLiteral("UNIX_SOCKET=") + sock;
    }
    if (!p.sslCa.isEmpty()) {
        // The driver splits its options at ";" and trims each value.
        if (p.sslCa.contains(QLatin1Char(';')) || p.sslCa != p.sslCa.trimmed())
            throw DbError(QStringLiteral("CA-filens namn får inte innehålla \";\" eller börja eller sluta med "
                                         "blanksteg: %1")
                              .arg(p.sslCa));
        if (!QFileInfo(p.sslCa).isReadable())
            throw DbError(QStringLiteral("CA-filen %1 (rad 3 i plvhost.txt) finns inte eller kan inte läsas.")
                              .arg(QDir::toNativeSeparators(p.sslCa)));
        // Without the program's mysql_ssl_set in front of the client library's
        // the password could go to a server that offers no TLS: refuse first.
        if (!sslSetInFront())
            throw DbError(QStringLiteral("Programmet kan inte kräva en krypterad förbindelse (TLS) av "
                                         "MySQL-drivrutinen, så det ansluter inte till servern när plvhost.txt "
                                         "anger en CA-fil."));
        options << QStringLiteral("SSL_CA=") + p.sslCa;
    } else {
        // Nor could the library be kept from sending the password as it is.
        if (overTcp(db) && !sslSetInFront())
            throw DbError(QStringLiteral("Programmet kan inte hindra MySQL-drivrutinen från att skicka lösenordet i "
                                         "klartext, så det ansluter inte till servern över nätverket utan en CA-fil "
                                         "på rad 3 i plvhost.txt."));
        // Any TLS option turns encryption on when the server offers it and
        // leaves it off when it does not; without a CA the certificate is not checked.
        options << QStringLiteral("SSL_CIPHER=HIGH");
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!login(db))
        throw openError(db);
    requireTls(db);
    startSession(db);
}

void close(const QString &connectionName)
{
    lostConnections().remove(connectionName);
    lostReasons().remove(connectionName);
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // Closed before its statements are let go: the client library then
        // frees their handles without asking a server that may be gone.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        endStatements(db);
        db.close();
    }
    Db::forgetStatements(connectionName);
    QSqlDatabase::removeDatabase(connectionName);
}

namespace {
quint64 &reopenCount()
{
    static quint64 n = 0;
    return n;
}
} // namespace

void reopen(const QString &connectionName, const QString &chosenSchema)
{
    if (!QSqlDatabase::contains(connectionName))
        throw DbError(DbError::noConnectionText());
    const QString schema = chosenSchema.isEmpty() ? lostConnections().value(connectionName) : chosenSchema;
    // The same connection object keeps its settings, and the driver its
    // statements' handles, which the client library has marked as gone.
    lostConnections().insert(connectionName, schema);
    reopeningNow().insert(connectionName);
    const auto done = qScopeGuard([&connectionName] { reopeningNow().remove(connectionName); });
    ++generations()[connectionName];
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // Closed first, so that letting the statements go asks nothing of the lost server.
    endStatements(db);
    db.close();
    Db::forgetStatements(connectionName);
    if (!login(db)) {
        const DbError e = openError(db);
        lostReasons().insert(connectionName, e);
        throw e;
    }
    requireTls(db);
    startSession(db);
    if (!schema.isEmpty() && schema != db.databaseName()) {
        if (!isPlainIdentifier(schema))
            throw DbError(QStringLiteral("Ogiltigt databasnamn: ") + schema);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("USE `%1`").arg(schema)))
            throw DbError(q.lastError());
    }
    try {
        // What the connection held comes back before the program's first
        // statement; without it the connection is not the program's to use.
        UnitEnds::connectionReopened(connectionName);
    } catch (...) {
        endStatements(db);
        db.close();
        throw;
    }
    lostConnections().remove(connectionName);
    lostReasons().remove(connectionName);
    ++reopenCount();
    if (const ReopenListener l = listeners().value(connectionName))
        l();
}

quint64 reopens()
{
    return reopenCount();
}

bool isLost(const QString &connectionName)
{
    return lostConnections().contains(connectionName);
}

void markLost(const QString &connectionName, const QString &schema, const QString &reason)
{
    if (!QSqlDatabase::contains(connectionName) || reopeningNow().contains(connectionName))
        return;
    if (!lostConnections().contains(connectionName))
        lostConnections().insert(connectionName, schema);
    lostReasons().insert(connectionName, DbError(reason, 2006));
}

bool reopening(const QString &connectionName)
{
    return reopeningNow().contains(connectionName);
}

DbError notOpenError(const QString &connectionName)
{
    return lostReasons().value(connectionName, DbError(DbError::noConnectionText()));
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

bool oneStatementPerRequest(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    MYSQL *m = db.isOpen() ? MysqlHandles::connection(db) : nullptr;
    return m && mysql_set_server_option(m, MYSQL_OPTION_MULTI_STATEMENTS_OFF) == 0;
}

void openCopy(const QString &from, const QString &connectionName)
{
    close(connectionName);
    ++generations()[connectionName];
    QSqlDatabase db = QSqlDatabase::cloneDatabase(from, connectionName);
    if (!db.isValid())
        throw DbError(DbError::noConnectionText());
    if (!login(db)) {
        const DbError fel = openError(db);
        close(connectionName);
        throw fel;
    }
    try {
        requireTls(db);
        startSession(db);
    } catch (...) {
        close(connectionName);
        throw;
    }
}

void openReader(const QString &from, const QString &connectionName, const QString &schema)
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(from, connectionName);
    if (!db.isValid())
        throw DbError(DbError::noConnectionText());
    if (!schema.isEmpty())
        db.setDatabaseName(schema);
    try {
        if (!login(db))
            throw openError(db);
        requireTls(db);
        startSession(db);
    } catch (...) {
        closeReader(connectionName);
        throw;
    }
}

void closeReader(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        endStatements(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool onPrivateServer(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen() || overTcp(db))
        return false;
    // The socket named to the driver, else the one the client library is told of.
    QString socket = QString::fromLocal8Bit(qgetenv("MYSQL_UNIX_PORT"));
    for (const QString &opt : db.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (opt.trimmed().startsWith(QLatin1String("UNIX_SOCKET=")))
            socket = opt.trimmed().mid(12);
    const QString own = QFileInfo(privateSocketPath()).canonicalFilePath();
    return !socket.isEmpty() && !own.isEmpty() && QFileInfo(socket).canonicalFilePath() == own;
}

QString scriptAccount(const QString &database)
{
    return QStringLiteral("pelscript_") + database;
}

namespace {
// A password no one needs to remember: the system's cryptographic source,
// letters and digits only, so that no character has a meaning anywhere.
QString randomPassword()
{
    static const QString tecken = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString r;
    for (int i = 0; i < 40; ++i)
        r += tecken.at(int(QRandomGenerator::system()->bounded(quint32(tecken.size()))));
    return r;
}

// The server's form of a native password, so that the password itself never stands in SQL text.
QString nativePasswordHash(const QString &password)
{
    const QByteArray once = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1);
    return QLatin1Char('*') + QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Sha1).toHex().toUpper());
}
} // namespace

Params prepareScriptAccount(const QString &adminConnection, const QString &database)
{
    if (!isPlainIdentifier(database))
        throw DbError(QStringLiteral("Ogiltigt databasnamn: ") + database);
    const QString user = scriptAccount(database);
    const QString key = CredentialStore::databaseKey(QStringLiteral("localhost"), user);
    std::optional<QString> password = CredentialStore::readKept(key);
    const bool fresh = !password || password->isEmpty();
    if (fresh)
        password = randomPassword();
    const QString account = QStringLiteral("'%1'@'localhost'").arg(user);
    // In a grant's database name "_" and "%" are patterns: the name stands for itself alone.
    QString pattern = database;
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    const QString hash = nativePasswordHash(*password);
    QSqlDatabase db = QSqlDatabase::database(adminConnection, false);
    QSqlQuery q(db);
    for (const QString &sql :
         {QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY PASSWORD '%2'").arg(account, hash),
          QStringLiteral("ALTER USER %1 IDENTIFIED BY PASSWORD '%2'").arg(account, hash),
          QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM %1").arg(account),
          QStringLiteral("SET DEFAULT ROLE NONE FOR %1").arg(account),
          // No FILE, PROCESS, SUPER, RELOAD, SHUTDOWN, CREATE USER, EVENT or GRANT OPTION, and nothing outside the database.
          QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, REFERENCES, "
                         "CREATE TEMPORARY TABLES, CREATE VIEW, SHOW VIEW, CREATE ROUTINE, ALTER ROUTINE, EXECUTE, "
                         "TRIGGER ON `%1`.* TO %2")
              .arg(pattern, account)}) {
        if (!q.exec(sql))
            throw DbError(QStringLiteral("Kontot %1, som egna script körs som, kunde inte göras i ordning: %2")
                              .arg(user, sqlErrorText(q.lastError())),
                          q.lastError().nativeErrorCode().toInt());
    }
    if (fresh)
        CredentialStore::keep(key, *password);
    Params p;
    p.host = QStringLiteral("localhost");
    p.user = user;
    p.password = *password;
    p.database = database;
    return p;
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$]{1,64}$"));
    return re.match(name).hasMatch();
}

} // namespace Connection
