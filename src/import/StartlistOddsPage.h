#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// The operator's start-list pages with odds: a V-game leg's page (win odds
// and bet shares) and a single race's page (win odds and place odds). Read
// whole before anything is stored; stored in one transaction.

struct SpelsidaStart
{
    int spar = 0;
    QString namn;         // the horse's name as the page writes it
    bool struken = false; // the odds cell reads "EJ"
    int odds = 0;         // tenths; 0: none
    QString streck;       // bet share, digits (V-game page)
    int platsodds = 0;    // the high place odds (single-race page), 0: none
};

struct Spelsida
{
    bool ok = false;
    QString fel;
    bool vp = false; // a single-race page (its place odds make it one)
    QString avd;     // the leg a V-game page names in its heading
    QString lopp;    // the race number a single-race page names
    QString bannamn; // the track whose race the page is (of a day run at two, the one its heading names)
    QString tid;     // "hh:mm"
    QString oms;     // turnover, digits
    QList<SpelsidaStart> starter;
};

// Reads a page opened for bet type `typ` ("V75", ...) on race day `datum`
// ("yyyy-mm-dd") at the track named `bannamn`. A page of another bet type,
// or whose heading names another day or track, one cut off or not read to
// its end, one with two tables of starts or a post twice, or one with a
// cell that is not what its column holds gives `ok` false and says why.
// `banor` are the track register's names (`HtmlPage`).
Spelsida lasSpelsida(const QString &sida, const QString &typ, const QString &datum, const QString &bannamn,
                     const QStringList &banor = {});
// The same on a race day run at two tracks (`bannamn`: the day's tracks,
// dagensBannamn): the heading names the one whose race the page is.
Spelsida lasSpelsida(const QString &sida, const QString &typ, const QString &datum, const QStringList &bannamn,
                     const QStringList &banor);

struct SpelsidaLagring
{
    QString lopp;      // the race the page was stored on
    int starter = 0;   // starts given odds
    int strukna = 0;   // starts scratched
    int saknade = 0;   // posts of the page that the race does not have
    int redanStrukna = 0; // scratched posts already recorded and removed
    bool snapshot = false; // an odds snapshot was stored
};

// Stores a page read whole on race day `datum`, `bana` in one transaction:
// scratched starts recorded and removed, odds and bet shares (and the
// bet-share ranks) or odds and place odds (and one odds snapshot per
// turnover). Throws DbError after rolling back; std::runtime_error when the
// page's race is not in the database.
SpelsidaLagring sparaSpelsida(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, const Spelsida &s);

// The name a read page is kept under: "streck_" (V-game) or "odds_" (single
// race), the date as yymmdd, the track and the race.
QString spelsidaFilnamn(const Spelsida &s, const QString &datum, const QString &bana, const QString &lopp);
