/*
 * Reads the small text files that tell the program which server and database to use, and moves a
 * password out of the database file into a credential store. Server settings sit one per line,
 * while the database file's first line holds a name with an optional password after a comma. The
 * readers share one line splitter, but the password move works on raw bytes so that later lines
 * survive. File writes go through SafeSave, whose returned text is empty on success.
 */
#include "ConfigFiles.h"

#include "CredentialStore.h"
#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <stdexcept>

namespace ConfigFiles {

namespace {
// Returns at most `count` lines, fewer when the file ends early; nullopt means only that the file
// could not be opened.
std::optional<QStringList> readLines(const QString &path, int count)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines;
    while (lines.size() < count && !f.atEnd()) {
        QByteArray raw = f.readLine();
        // Strips a CRLF pair as well as a single line end.
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        lines << QString::fromUtf8(raw);
    }
    return lines;
}
} // namespace

std::optional<QString> firstLine(const QString &path)
{
    auto lines = readLines(path, 1);
    if (!lines)
        return std::nullopt;
    // An empty file gives an empty string, which callers can tell from the nullopt of an unopened
    // one.
    return lines->isEmpty() ? QString() : lines->first();
}

// Port 0 means that none was given: "db:3307" gives "db" and 3307, while "::1" has two colons and
// is taken whole as the host.
std::optional<HostPort> parseHostLine(const QString &line)
{
    const QString t = line.trimmed();
    QString host = t;
    QString port;
    if (t.startsWith(QLatin1Char('['))) {
        // An IPv6 address with a port is written in brackets, as in a web address.
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        // For "[::1]:3307" the bracket closes at index 4, so three characters make the host and
        // ":3307" is left for the port.
        host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return std::nullopt;
            port = rest.mid(1);
            if (port.isEmpty())
                return std::nullopt;
        }
    } else if (t.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = t.indexOf(QLatin1Char(':'));
        host = t.left(colon);
        port = t.mid(colon + 1);
        if (port.isEmpty())
            return std::nullopt;
    }
    // More than one colon without brackets is an IPv6 address alone.
    if (port.isEmpty())
        return HostPort{host, 0};
    // toInt alone would also accept a sign or surrounding blanks, as in "+3307".
    for (const QChar c : port)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const int n = port.toInt(&ok);
    if (!ok || n < 1 || n > 65535)
        return std::nullopt;
    return HostPort{host, n};
}

HostSettings readHostFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {QStringLiteral("localhost"), QStringLiteral("root"), 0, QString()};
    auto lines = readLines(path, 3);
    if (!lines)
        throw std::runtime_error(QStringLiteral("Kan inte läsa filen %1").arg(path).toStdString());
    HostSettings s;
    const std::optional<HostPort> hp = parseHostLine(lines->value(0));
    if (!hp)
        throw std::runtime_error(QStringLiteral("Rad 1 i %1 ska vara en server, eventuellt med port "
                                                "(\"server:port\", portnummer 1–65535): \"%2\"")
                                     .arg(path, lines->value(0))
                                     .toStdString());
    s.host = hp->host;
    s.port = hp->port;
    // Blanks around the name are no part of it: an editor leaves them
    // unseen, and the server would take them for another account.
    s.user = lines->value(1).trimmed();
    const QString ca = lines->value(2).trimmed();
    // A relative certificate path counts from the settings file's folder, not the working
    // directory; an absolute one is kept.
    if (!ca.isEmpty())
        s.sslCa = QFileInfo(QFileInfo(path).absoluteDir(), ca).absoluteFilePath();
    return s;
}

// Only the first comma separates, so "plv,a,b" gives the password "a,b", and "plv," gives an empty
// password rather than none. A backslash before the comma makes the whole line the name.
DbLine parseDbLine(const QString &line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0 || line.left(comma).contains(QLatin1Char('\\')))
        return {line, std::nullopt};
    return {line.left(comma), line.mid(comma + 1)};
}

QString writeDbFile(const QString &path, const QString &database)
{
    // Under a temporary name first: a failed write never leaves the program
    // without the name of its database.
    return SafeSave::saveBytes(path, database.toUtf8() + '\n');
}

// The flag in the result is true when the default name was just written to the file.
DbFileResult readDbFile(const QString &path)
{
    const std::optional<QString> line = firstLine(path);
    if (line && !line->isEmpty())
        return {parseDbLine(*line), false};
    if (const QString fel = writeDbFile(path, QStringLiteral("plv")); !fel.isEmpty())
        throw SaveError(fel);
    return {{QStringLiteral("plv"), std::nullopt}, true};
}

std::optional<QString> plainTextPassword(const QString &path)
{
    const std::optional<QString> line = firstLine(path);
    if (!line)
        return std::nullopt;
    return parseDbLine(*line).password;
}

// The order matters: the password is stored, read back and compared before the file loses its
// copy. On FileFailed the store therefore already holds it.
PasswordMove movePasswordToStore(const QString &path, CredentialStore &store, const QString &key)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = in.readAll();
    in.close();
    // Finds the line end by hand, since the bytes from there on are written back unchanged,
    // whether LF or CRLF.
    qsizetype end = 0;
    while (end < all.size() && all[end] != '\n' && all[end] != '\r')
        ++end;
    const DbLine line = parseDbLine(QString::fromUtf8(all.left(end)));
    if (!line.password)
        return {};

    if (!store.write(key, *line.password))
        return {PasswordMove::StoreFailed, store.lastErrorText()};
    // A failed read gives nullopt, which never equals the password, so it counts as a mismatch
    // too.
    const std::optional<QString> back = store.read(key);
    if (back != line.password)
        return {PasswordMove::StoreFailed,
                back ? QStringLiteral("Nyckelringen gav tillbaka ett annat lösenord än det som sparades")
                     : store.lastErrorText()};

    // Line 1 becomes the name alone; its line end and every later line stay as they were.
    QByteArray rest = all.mid(end);
    // A single line without a line end gains one: "plv,x" becomes "plv" and a newline.
    if (rest.isEmpty())
        rest = "\n";
    if (const QString fel = SafeSave::saveBytes(path, line.database.toUtf8() + rest); !fel.isEmpty())
        return {PasswordMove::FileFailed, fel};
    return {PasswordMove::Moved, QString()};
}

} // namespace ConfigFiles
