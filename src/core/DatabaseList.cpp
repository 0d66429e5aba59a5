/*
 * Lists the databases on a server, keeps the user's own list in a text file and switches the
 * program to another database. The switch makes its checks first, then rewrites plvdb.txt, and
 * only after that closes the connection and sets the data module up again. A refusal comes back as
 * a text for the user, and an empty text means the switch went through.
 */
#include "DatabaseList.h"

#include "ConfigFiles.h"
#include "Db.h"
#include "DbError.h"
#include "SafeSave.h"
#include "Tdm.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace DatabaseList {

namespace {
const QString Lista = QStringLiteral("plvbaser.txt");
}

bool serverOwn(const QString &name)
{
    // Compared without regard to case or outer spaces, so " MySQL " counts as the server's own.
    static const QStringList egna{QStringLiteral("information_schema"), QStringLiteral("mysql"),
                                  QStringLiteral("performance_schema"), QStringLiteral("sys"), QStringLiteral("test")};
    return egna.contains(name.trimmed(), Qt::CaseInsensitive);
}

QStringList programDatabases(const Db &db)
{
    QStringList namn;
    QSqlQuery q = db.execDirect(QStringLiteral("SHOW DATABASES"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (!serverOwn(n))
            namn << n;
    }
    return namn;
}

QStringList readOwnList(const QString &programDir)
{
    QFile f(QDir(programDir).filePath(Lista));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList namn;
    // Blank lines, such as the empty piece after the last line break, are dropped.
    for (const QString &rad : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString n = rad.trimmed();
        if (!n.isEmpty())
            namn << n;
    }
    return namn;
}

QString writeOwnList(const QString &programDir, const QStringList &names)
{
    QByteArray text;
    for (const QString &n : names)
        if (!n.trimmed().isEmpty())
            text += n.trimmed().toUtf8() + '\n';
    return SafeSave::saveBytes(QDir(programDir).filePath(Lista), text);
}

QString switchTo(Tdm &dm, const QString &name)
{
    const QString namn = name.trimmed();
    // Ends each refusal by naming the database still in use; empty when none is active.
    const QString kvar = dm.aktivdb.isEmpty() ? QString() : QStringLiteral(" Programmet är kvar på databasen %1.").arg(dm.aktivdb);
    if (namn.isEmpty())
        return QStringLiteral("Ingen databas är vald.") + kvar;
    // Tested before the server is asked: programDatabases leaves these names out, so they would
    // otherwise be reported as missing.
    if (serverOwn(namn))
        return QStringLiteral("%1 är en av databasserverns egna databaser och kan inte användas.").arg(namn) + kvar;
    // plvdb.txt reads a comma as the start of a password, a line break as the end of the name.
    if (namn.contains(u',') || namn.contains(u'\n') || namn.contains(u'\r'))
        return QStringLiteral("Databasnamnet \"%1\" kan inte användas.").arg(namn) + kvar;
    // Unconnected, the server cannot be asked: the set-up then says what is wrong.
    if (dm.connected()) {
        QStringList finns;
        try {
            finns = programDatabases(dm.db());
        } catch (const DbError &e) {
            return QStringLiteral("Databasservern kunde inte lista sina databaser: ") + e.text() + kvar;
        }
        // This comparison is case-sensitive, unlike serverOwn: "Lopp" is refused when the server
        // lists "lopp".
        if (!finns.contains(namn))
            return QStringLiteral("Databasen %1 finns inte på databasservern.").arg(namn) + kvar;
    }
    // Written while the old connection is still open, so a failed write returns with the program's
    // connection untouched.
    if (const QString fel = ConfigFiles::writeDbFile(QDir(dm.programDir()).filePath(QStringLiteral("plvdb.txt")), namn);
        !fel.isEmpty())
        return fel + QLatin1Char('.') + kvar;
    dm.closeConnection();
    dm.initieradm();
    dm.progloaded = true;
    return QString();
}

} // namespace DatabaseList
