#include "ConfigFiles.h"

#include "CredentialStore.h"

#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QStringList>
#include <stdexcept>

namespace ConfigFiles {

namespace {
std::optional<QStringList> readLines(const QString &path, int count)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines;
    while (lines.size() < count && !f.atEnd()) {
        QByteArray raw = f.readLine();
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
    return lines->isEmpty() ? QString() : lines->first();
}

HostSettings readHostFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {QStringLiteral("localhost"), QStringLiteral("root")};
    auto lines = readLines(path, 2);
    if (!lines)
        throw std::runtime_error(QStringLiteral("Kan inte läsa filen %1").arg(path).toStdString());
    HostSettings s;
    s.host = lines->value(0);
    s.user = lines->value(1);
    return s;
}

DbLine parseDbLine(const QString &line)
{
    if (line.contains(QLatin1Char('\\')))
        return {line, std::nullopt};
    const int comma = line.indexOf(QLatin1Char(','));
    if (comma >= 0)
        return {line.left(comma), line.mid(comma + 1)};
    return {line, std::nullopt};
}

bool writeDbFile(const QString &path, const QString &database)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const QByteArray data = database.toUtf8() + '\n';
    return f.write(data) == data.size();
}

DbFileResult readDbFile(const QString &path)
{
    const std::optional<QString> line = firstLine(path);
    if (line && !line->isEmpty())
        return {parseDbLine(*line), false};
    if (!writeDbFile(path, QStringLiteral("plv")))
        throw std::runtime_error(QStringLiteral("Kan inte skapa filen %1").arg(path).toStdString());
    return {{QStringLiteral("plv"), std::nullopt}, true};
}

std::optional<QString> plainTextPassword(const QString &path)
{
    const std::optional<QString> line = firstLine(path);
    if (!line)
        return std::nullopt;
    return parseDbLine(*line).password;
}

PasswordMove movePasswordToStore(const QString &path, CredentialStore &store, const QString &key)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = in.readAll();
    in.close();
    qsizetype end = 0;
    while (end < all.size() && all[end] != '\n' && all[end] != '\r')
        ++end;
    const DbLine line = parseDbLine(QString::fromUtf8(all.left(end)));
    if (!line.password)
        return {};

    if (!store.write(key, *line.password))
        return {PasswordMove::StoreFailed, store.lastErrorText()};
    const std::optional<QString> back = store.read(key);
    if (back != line.password)
        return {PasswordMove::StoreFailed,
                back ? QStringLiteral("Nyckelringen gav tillbaka ett annat lösenord än det som sparades")
                     : store.lastErrorText()};

    // Line 1 becomes the name alone; its line end and every later line stay as they were.
    QByteArray rest = all.mid(end);
    if (rest.isEmpty())
        rest = "\n";
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {PasswordMove::FileFailed, out.errorString()};
    const QByteArray data = line.database.toUtf8() + rest;
    if (out.write(data) != data.size() || !out.commit())
        return {PasswordMove::FileFailed, out.errorString()};
    return {PasswordMove::Moved, QString()};
}

} // namespace ConfigFiles
