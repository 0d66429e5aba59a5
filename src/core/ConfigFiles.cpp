#include "ConfigFiles.h"

#include <QFile>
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

} // namespace ConfigFiles
