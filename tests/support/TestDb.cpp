#include "TestDb.h"
#include "Connection.h"
#include "CredentialStore.h"
#include "Schema.h"
#include "Tdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// Qt Test counts a test function that lets an exception through as failed
// ("Caught unhandled exception") and then throws it on out of the program,
// which ends by abort: a crash in the test log, without the error's text. A
// DbError that got that far is the failure of that test function, said here
// in the server's words, and the program ends as a failed test does.
std::terminate_handler g_defaultTerminate = nullptr;

[[noreturn]] void failOnDbError()
{
    if (const std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const DbError &e) {
            std::fprintf(stderr, "FAIL!  : DbError kastades ut ur testet: %s\n", e.text().toLocal8Bit().constData());
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(1);
        } catch (...) {
        }
    }
    if (g_defaultTerminate)
        g_defaultTerminate();
    std::abort();
}

[[maybe_unused]] const bool g_failOnDbErrorSet = [] {
    g_defaultTerminate = std::set_terminate(failOnDbError);
    return true;
}();

} // namespace

TestDb::TestDb(const QString &name)
    : m_connection(QStringLiteral("test_") + name)
    , m_database(QStringLiteral("t_%1_%2").arg(name).arg(QCoreApplication::applicationPid()))
    , m_db(m_connection)
{
    try {
        Connection::open(m_connection, serverParams());
    } catch (const DbError &e) {
        Connection::close(m_connection);
        // Without the code: the text keeps the connection's own lead below ours.
        throw DbError(QStringLiteral("Testdatabasservern nås inte på %1.\n\n%2").arg(serverPlace(), e.text()));
    }
    m_db.execDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_database));
    Schema::createIfMissing(m_db, m_database);
    // The placing values a user gives in "Variabelinställning" before the first
    // placing fit; a new database has none, and refuses placing fits and
    // rankings until they are given. A test of that refusal empties them.
    m_db.exec(QStringLiteral("UPDATE installning SET plac = 9, placvinnare = 1 WHERE id = 1 AND plac IS NULL "
                             "AND placvinnare IS NULL"));
}

Connection::Params TestDb::serverParams(const QString &database)
{
    Connection::Params p;
    p.host = qEnvironmentVariable("PEL_DB_HOST");
    p.database = database;
    if (p.host.isEmpty()) {
        p.host = QStringLiteral("localhost");
        p.user = QStringLiteral("root");
        return p;
    }
    p.port = qEnvironmentVariableIntValue("PEL_DB_PORT");
    p.user = qEnvironmentVariable("PEL_DB_USER", QStringLiteral("root"));
    p.password = qEnvironmentVariable("PEL_DB_PASSWORD");
    p.sslCa = qEnvironmentVariable("PEL_DB_SSL_CA");
    return p;
}

QString TestDb::serverPlace()
{
    const Connection::Params p = serverParams();
    if (p.host != QLatin1String("localhost") || p.port > 0)
        return QStringLiteral("värden %1, port %2 (PEL_DB_HOST, PEL_DB_PORT)").arg(p.host).arg(p.port > 0 ? p.port : 3306);
    // The client library's own variable goes before the private server's socket.
    const QString library = qEnvironmentVariable("MYSQL_UNIX_PORT");
    if (!library.isEmpty())
        return QStringLiteral("uttaget %1 (MYSQL_UNIX_PORT)").arg(library);
    const QString socket = Connection::privateSocketPath();
    if (!QFileInfo::exists(socket))
        return QStringLiteral("uttaget %1 (PEL_DB_SOCKET), som inte finns; starta servern med scripts/db.sh start")
            .arg(socket);
    return QStringLiteral("uttaget %1 (PEL_DB_SOCKET)").arg(socket);
}

QString TestDb::setupFailure(const DbError &error)
{
    return QStringLiteral("Testdatabasen kunde inte göras i ordning: ") + error.text();
}

QString TestDb::passwordKey(const QString &user)
{
    const Connection::Params p = serverParams();
    return CredentialStore::databaseKey(p.host, user.isEmpty() ? p.user : user, p.port);
}

QByteArray TestDb::hostFile(const QString &user)
{
    const Connection::Params p = serverParams();
    QString host = p.host;
    if (p.port > 0)
        host = (host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2")).arg(host).arg(p.port);
    QByteArray text = host.toUtf8() + '\n' + (user.isEmpty() ? p.user : user).toUtf8() + '\n';
    if (!p.sslCa.isEmpty())
        text += p.sslCa.toUtf8() + '\n';
    if ((user.isEmpty() || user == p.user) && !p.password.isEmpty())
        CredentialStore::heldInMemory().write(passwordKey(), p.password);
    return text;
}

TestDb::~TestDb()
{
    try {
        m_db.execDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_database));
        // The account the database's own scripts ran as, when they ran.
        m_db.execDirect(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(Connection::scriptAccount(m_database)));
    } catch (const DbError &) {
    }
    Connection::close(m_connection);
}

std::unique_ptr<Tdm> TestDb::connectDataModule(const QString &programDir, TdmHost *host) const
{
    const QDir dir(programDir);
    QFile h(dir.filePath(QStringLiteral("plvhost.txt")));
    QFile d(dir.filePath(QStringLiteral("plvdb.txt")));
    if (!h.open(QIODevice::WriteOnly) || !d.open(QIODevice::WriteOnly))
        return nullptr;
    h.write(hostFile());
    d.write(m_database.toUtf8() + '\n');
    h.close();
    d.close();
    auto dm = std::make_unique<Tdm>(host, programDir);
    dm->DataModuleCreate();
    if (!dm->connected())
        return nullptr;
    return dm;
}

std::unique_ptr<Tdm> TestDb::attachDataModule() const
{
    auto dm = std::make_unique<Tdm>(nullptr, QString());
    dm->useConnection(m_connection);
    dm->installningglobala();
    return dm;
}
