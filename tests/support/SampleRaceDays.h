#pragma once

// Race days put in a test database by the program's own race-day import
// from the sample member files under tests/data/import, edited where a test
// needs a name or a value the samples do not have. For test programs that
// link the import library.

#include "HttpClient.h"
#include "ImportStatus.h"
#include "MemberFiles.h"
#include "Progress.h"
#include "RaceDayImport.h"

#include <QFile>
#include <QHash>

namespace SampleRaceDays {

inline QByteArray file(const QString &name)
{
    QFile f(qEnvironmentVariable("PEL_SOURCE_DIR", QStringLiteral(PEL_SOURCE_DIR)) + QStringLiteral("/tests/data/import/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(name));
    return f.readAll();
}

// Text as the maker writes member files: Windows-1252 (Latin-1 letters only here).
inline QByteArray ansi(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            qFatal("not a Latin-1 letter: U+%04X", c.unicode());
    return text.toLatin1();
}

// A sample file with `from` replaced by `to` throughout; a `from` that matches nothing is a broken test.
inline QByteArray edited(const QByteArray &fil, const QString &from, const QString &to)
{
    QByteArray b = fil;
    if (!b.contains(ansi(from)))
        qFatal("test file edit matches nothing: %s", qPrintable(from));
    return b.replace(ansi(from), ansi(to));
}

// The member folder as a map of file names to their bytes.
class Files : public MemberFiles
{
public:
    QHash<QString, QByteArray> files;
    QString download(const QString &fileName) override
    {
        if (!files.contains(fileName))
            throw HttpError(QStringLiteral("HTTP/1.1 404 Not Found"), HttpError::Status, 404);
        return decodeMemberText(files.value(fileName));
    }
    QString host() const override { return QStringLiteral("prov"); }
};

// Imports the race day of week-list line `entry` ("2025-06-05 BO Bollnäs
// V64") from `bytes`, served under `fileName`; the run's message, empty when
// the day was imported whole.
inline QString import(Tdm &dm, const QString &entry, const QString &fileName, const QByteArray &bytes)
{
    Files f;
    f.files.insert(fileName, bytes);
    NullImportStatus status;
    NullProgress dagar, rader;
    const RaceDayImportResult r = RaceDayImport(dm, f, status).run({entry}, dagar, rader);
    if (r.outcome != RaceDayImportResult::Klar)
        return r.message.isEmpty() ? QStringLiteral("the import stopped") : r.message;
    return r.message;
}

} // namespace SampleRaceDays
