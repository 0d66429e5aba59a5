/*
 * Builds the site's addresses from one base setting, read anew at each call, so nothing is cached
 * here. The page functions resolve a relative path against adress(), and oppna() hands a finished
 * address to the desktop.
 */
#include "Webbplats.h"

#include "ErrorBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace Webbplats {

QString installning(const QString &nyckel, const QString &standard)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QSettings s(base + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
    // A value of only blanks trims to nothing, so it falls back to `standard` like a missing key.
    const QString v = s.value(nyckel, standard).toString().trimmed();
    return v.isEmpty() ? standard : v;
}

QUrl adress()
{
    QString a = installning(QStringLiteral("Webbplats"), QString::fromLatin1(StandardAdress));
    // resolved() drops what follows the last slash of the base: "help/x.htm" against the path "/a"
    // gives "/help/x.htm", but against "/a/" it gives "/a/help/x.htm".
    if (!a.endsWith(QLatin1Char('/')))
        a += QLatin1Char('/');
    return QUrl(a);
}

QString namn()
{
    return adress().host();
}

QUrl hjalpsida(const QString &sida)
{
    return adress().resolved(QUrl(QStringLiteral("help/") + sida));
}

QUrl hjalpindex()
{
    return hjalpsida(QStringLiteral("index.html"));
}

QUrl manual()
{
    return adress().resolved(QUrl(QStringLiteral("manual/Pelmoran.pdf")));
}

bool oppna(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    ErrorBox::show(QApplication::activeWindow(),
                   QStringLiteral("Sidan kunde inte öppnas: ingen webbläsare är inställd som standard.\n"
                                  "Öppna adressen i en webbläsare:\n")
                       + url.toString());
    return false;
}

} // namespace Webbplats
