/*
 * Claims the http and https schemes from QDesktopServices on construction and gives them back on
 * destruction; in between, an opened address is appended to urls instead of reaching a browser.
 */
#include "UrlCatcher.h"

#include <QDesktopServices>

UrlCatcher::UrlCatcher()
{
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const char *scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

QStringList UrlCatcher::pages() const
{
    QStringList p;
    for (const QUrl &u : urls)
        p << u.path().section(QLatin1Char('/'), -1);
    return p;
}

void UrlCatcher::open(const QUrl &url) { urls << url; }
