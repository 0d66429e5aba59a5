/*
 * Finds saved pages by the date in their name and deletes the old ones. Each step builds on the
 * one before: list, filter by date, delete.
 */
#include "HtmlFiler.h"

#include "UnitLib.h"

#include <QDir>
#include <QRegularExpression>

namespace HtmlFiler {

QDate datumIFilnamn(const QString &namn)
{
    static const QRegularExpression siffror(QStringLiteral("^(\\d{6}|\\d{8})$"));
    // In "odds_261216_S_5.html" the underscores are at 4 and 11, so the six characters from 5 are
    // taken.
    const qsizetype a = namn.indexOf(u'_');
    const qsizetype b = a < 0 ? -1 : namn.indexOf(u'_', a + 1);
    if (b < 0)
        return {};
    const QString d = namn.mid(a + 1, b - a - 1);
    if (!siffror.match(d).hasMatch())
        return {};
    return QDate::fromString(datumtext(d), Qt::ISODate);
}

QStringList filer(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QStringList aldre(const QString &folder, const QDate &fore)
{
    QStringList r;
    for (const QString &f : filer(folder)) {
        // Undated pages and those dated exactly `fore` are kept.
        const QDate d = datumIFilnamn(f);
        if (d.isValid() && d < fore)
            r << f;
    }
    return r;
}

int gallra(const QString &folder, const QDate &fore, QStringList *kvar)
{
    QDir dir(folder);
    int n = 0;
    // `kvar` is appended to, not cleared.
    for (const QString &f : aldre(folder, fore)) {
        if (dir.remove(f))
            ++n;
        else if (kvar)
            *kvar << f;
    }
    return n;
}

} // namespace HtmlFiler
