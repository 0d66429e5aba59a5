#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class HttpClient;
class QUrl;
class Tdm;

// The operator's track-information page: the tracks racing today, each with
// its next race, the minutes until that race starts and the first race's
// start time. It is read whole into the start times to store; only a page
// read whole is written, in one transaction.

// The largest page taken, in bytes; the page lists a handful of tracks.
constexpr qint64 MaxStarttidssidaBytes = 2 * 1024 * 1024;

// The page's address on the operator's classic web host `bas`.
QUrl starttidAdress(const QUrl &bas);

// Fetches the page (http or https only, the certificate checked, redirects
// not followed, at most MaxStarttidssidaBytes) and saves it as
// "starttid.txt" in `folder`. Throws std::runtime_error with a message for
// the user; the saved page is then left as it was.
QString hamtaStarttidssida(HttpClient &http, const QUrl &url, const QString &folder);

// One track row of the page, as read and as worked out at the reading time.
struct StarttidBana
{
    QString namn;     // the track's name as the page writes it
    QString lopp;     // the next race's number
    QString minuter;  // the minutes cell as it stands
    QString forsta;   // the first race's cell as it stands
    QString tid;      // the next race's start time "hh:mm"; empty when the cell gives no minutes
    QString forstaTid; // the first race's start time "hh:mm"; empty when the cell gives none
};

struct StarttidSida
{
    bool ok = false;
    QString fel; // why nothing is stored, for the user
    QList<StarttidBana> banor;
    QString klocka; // the reading time "hh:mm"
};

// Reads the page text as it stands at `nu`. A page without the start-time
// table, cut off, of another day, or with a cell that is not what its column
// holds gives `ok` false and says why in `fel`; `banor` is then empty.
StarttidSida lasStarttidssida(const QString &sida, const QDateTime &nu);

// The log "nutid.txt": the date, then per track its name, the clock time,
// the race number, the minutes cell and the first race's cell, one a line.
QStringList starttidLogg(const StarttidSida &s, const QDate &idag);
// Writes the log as "nutid.txt" in `folder`, under a temporary name renamed
// when complete; an empty text when saved, otherwise why it was not.
QString sparaStarttidLogg(const QString &folder, const QStringList &rader);

struct StarttidLagring
{
    int andrade = 0;         // start times stored (a race and its followers count once)
    QStringList okandaBanor; // track names the track register does not know
};

// Stores the start times of a page read whole, for the races of `idag`, in
// one transaction: the next race's time (the races after it 20 minutes
// apart) where the stored time differs, and race 1's time where the first
// race's cell differs. Throws DbError (after rolling back) when a statement fails.
StarttidLagring sparaStarttider(Tdm &dm, const StarttidSida &s, const QDate &idag);
