#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>

class HttpClient;

// The pool operator's odds pages: the page is fetched over HTTP(S), kept as
// "oddstemp.html" in the html folder and read back as tables. A page laid
// out otherwise gives no odds.

constexpr int OddssidaPoster = 15;
// The largest page taken, in bytes; an odds page is a few hundred kilobytes.
constexpr qint64 MaxOddssidaBytes = 5 * 1024 * 1024;

// Fetches `url` (http or https only, the certificate checked, redirects not
// followed) and saves it as "oddstemp.html" in `folder` (created when
// missing; written under a temporary name and renamed when complete).
// Returns the page as text. Throws std::runtime_error with a message for
// the user on any failure; the saved file is then left as it was.
QString hamtaOddssida(HttpClient &http, const QUrl &url, const QString &folder);

// The same for any of the operator's pages: saved as `filnamn` in `folder`,
// at most `maxBytes`; `vad` names the page in the messages ("Oddssidan").
QString hamtaSida(HttpClient &http, const QUrl &url, const QString &folder, const QString &filnamn, qint64 maxBytes,
                  const QString &vad);

// The bytes of a page as text: UTF-8 when they are valid UTF-8, otherwise
// Windows-1252 (the operator's older pages).
QString oddssidaText(const QByteArray &bytes);

// The reading of a daily-double odds page.
struct DdOddssida
{
    bool ok = false;
    QString fel;     // why nothing was read, for the user
    QString tid;     // "hh:mm", empty when the page gives none
    QString oms;     // turnover, digits (and commas)
    // Odds in tenths, [leg-1 post][leg-2 post], 1..15; 0: no odds.
    std::array<std::array<int, OddssidaPoster + 1>, OddssidaPoster + 1> odds{};
    int antal() const; // combinations with odds
};

// Reads a daily-double odds page of `dd1ant` × `dd2ant` starters of race
// day `datum` ("yyyy-mm-dd") at the track named `bannamn`. The page must
// name that day and track in its heading, hold the odds table, read to its
// end and give at least one odds, and its time and turnover must read as
// such; otherwise `ok` is false and `fel` says what is wrong.
// `banor` are the track register's names (`HtmlPage`).
DdOddssida lasDdOddssida(const QString &sida, int dd1ant, int dd2ant, const QString &datum, const QString &bannamn,
                         const QStringList &banor = {});
// The same on a race day run at two tracks (`bannamn`: the day's tracks, dagensBannamn).
DdOddssida lasDdOddssida(const QString &sida, int dd1ant, int dd2ant, const QString &datum, const QStringList &bannamn,
                         const QStringList &banor);
