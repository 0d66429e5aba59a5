#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// While it lives, takes the web addresses the program hands to the desktop
// (help pages, the maker's site), so that no browser starts.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;

    QList<QUrl> urls;
    // The last part of each address's path: the help page's file name.
    QStringList pages() const;

public Q_SLOTS:
    void open(const QUrl &url);
};
