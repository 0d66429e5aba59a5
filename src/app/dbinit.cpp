// Creates the database named in plvdb.txt, with its tables and first rows,
// when it is missing, and the account its own scripts run as. Used by the
// setup script; reads the same files as the program.
#include "ConfigFiles.h"
#include "Connection.h"
#include "CredentialStore.h"
#include "Db.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QDir dir(QCoreApplication::applicationDirPath());
    try {
        const auto hs = ConfigFiles::readHostFile(dir.filePath(QStringLiteral("plvhost.txt")));
        const auto dbf = ConfigFiles::readDbFile(dir.filePath(QStringLiteral("plvdb.txt")));
        Connection::Params p{hs.host, hs.user, {}, {}, hs.port, hs.sslCa};
        const QString key = CredentialStore::databaseKey(hs.host, hs.user, hs.port);
        p.password = dbf.line.password ? *dbf.line.password : CredentialStore::readKept(key).value_or(QString());
        Connection::open(QStringLiteral("init"), p);
        const bool created = Schema::createIfMissing(Db(QStringLiteral("init")), dbf.line.database);
        std::printf("%s: %s\n", qPrintable(dbf.line.database), created ? "skapad" : "finns");
        // On the program's own server the user's own scripts run as an account
        // with rights in this database alone; the program remakes it when needed.
        if (Connection::onPrivateServer(QStringLiteral("init"))) {
            const Connection::Params script = Connection::prepareScriptAccount(QStringLiteral("init"), dbf.line.database);
            std::printf("%s: egna script körs som %s\n", qPrintable(dbf.line.database), qPrintable(script.user));
        }
        Connection::close(QStringLiteral("init"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
