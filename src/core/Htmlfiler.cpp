/*
 * Lists the html pages of a folder and prunes them by the date in their names. The file name alone
 * decides a page's age: gallra takes the names from filer, reads each through datum and never
 * looks at the file's own time stamps.
 */
#include "Htmlfiler.h"

#include <QDir>
#include <QFile>

namespace Htmlfiler {

QString datum(const QString &filnamn)
{
    const qsizetype a = filnamn.indexOf(QLatin1Char('_'));
    if (a < 0)
        return {};
    const qsizetype b = filnamn.indexOf(QLatin1Char('_'), a + 1);
    if (b < 0)
        return {};
    const QString d = filnamn.mid(a + 1, b - a - 1);
    for (QChar c : d)
        if (!c.isDigit() || c.unicode() > 127)
            return {};
    if (d.size() == 8)
        return d.left(4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6, 2);
    // "991231" gives 1999-12-31 and "250102" gives 2025-01-02; "80" itself falls in 2080.
    if (d.size() == 6)
        return (d.left(2) > QLatin1String("80") ? QStringLiteral("19") : QStringLiteral("20")) + d.left(2)
            + QLatin1Char('-') + d.mid(2, 2) + QLatin1Char('-') + d.mid(4, 2);
    return {};
}

QStringList filer(const QString &mapp)
{
    return QDir(mapp).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

int gallra(const QString &mapp, const QString &fore, QStringList *ejRaderade)
{
    const QStringList namn = filer(mapp);
    int antal = 0;
    for (qsizetype i = namn.size() - 1; i >= 0; --i) {
        const QString d = datum(namn[i]);
        // The empty test is needed because an empty text sorts before every date. Year-first dates
        // of fixed width sort as text in date order.
        if (d.isEmpty() || !(d < fore))
            continue;
        if (!QFile::remove(QDir(mapp).filePath(namn[i])) && ejRaderade)
            *ejRaderade << namn[i];
        ++antal;
    }
    return antal;
}

} // namespace Htmlfiler
