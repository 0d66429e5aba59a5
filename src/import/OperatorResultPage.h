#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class HttpClient;
class QUrl;
class Tdm;

// The operator's result pages, read as tables: the payout page of a V-game
// day (the leg winners and the payouts for 8 down to 4 correct) and the
// result page of one race (each start's placing, odds and km time, and the
// winning margin). A page is read whole before anything is stored, and a
// page is stored in one transaction.

// The largest page taken, in bytes.
constexpr qint64 MaxResultatsidaBytes = 5 * 1024 * 1024;

// Fetches the page like hamtaOddssida and saves it as "RESTemp.html" in `folder`.
QString hamtaResultatsida(HttpClient &http, const QUrl &url, const QString &folder);

enum class Resultatsidtyp { Okand, Lopp, Utdelning };

// What kind of page `sida` is for bet type `typ`; a race result page also
// gives its race number.
Resultatsidtyp kannaResultatsida(const QString &sida, const QString &typ, QString *lopp = nullptr);

struct LoppresultatRad
{
    int spar = 0; // the start number
    QString plac;
    QString namn; // country mark cut, first "'" made "´"; looked up as sameHorseName compares
    QString odds; // tenths, digits; empty when the page gives none
    QString tid;  // km time, its first comma dropped ("14,5a" gives "145a")
};

struct Loppresultat
{
    bool ok = false;
    QString fel;
    QString lopp;
    QString bannamn; // the track whose race the page is (of a day run at two, the one its heading names)
    QList<LoppresultatRad> rader;
    QString marginal; // the winning margin text
};

// Reads a race result page of race day `datum` ("yyyy-mm-dd") at the track
// named `bannamn`; a page whose heading names another day or track, or that
// does not read to its end, is refused.
// `banor` are the track register's names (`HtmlPage`).
Loppresultat lasLoppresultat(const QString &sida, const QString &datum, const QString &bannamn, const QStringList &banor = {});
// The same on a race day run at two tracks (`bannamn`: the day's tracks,
// dagensBannamn): the heading names the one whose race the page is.
Loppresultat lasLoppresultat(const QString &sida, const QString &datum, const QStringList &bannamn, const QStringList &banor);

struct Utdelningssida
{
    bool ok = false;
    QString fel;
    std::array<QString, 9> vinnare; // [1..8], posts; empty where the type has no such leg
    std::array<QString, 9> vinnarnamn; // [1..8], the winners' names as the page writes them
    std::array<QString, 9> ratt;    // [4..8], kronor as digits; empty where the page gives none
    int avdelningar = 0;
};

// Reads a payout page of bet type `typ` for race day `datum` ("yyyy-mm-dd")
// at the track named `bannamn`; a page whose heading names another day or
// track is refused. GS75 reads as V75: seven legs, 7, 6 and 5 correct.
Utdelningssida lasUtdelningssida(const QString &sida, const QString &typ, const QString &datum, const QString &bannamn,
                                 const QStringList &banor = {});
// The same for a day run at several tracks: `bannamn` are all of its tracks
// (dagensBannamn), and a heading naming any of them is the day's.
Utdelningssida lasUtdelningssida(const QString &sida, const QString &typ, const QString &datum, const QStringList &bannamn,
                                 const QStringList &banor = {});


struct LoppresultatLagring
{
    int starter = 0;        // starts given placing, time and odds
    int okanda = 0;         // rows whose horse is not among the race's starts
    int nyaRader = 0;       // past-race lines added
    int noteringar = 0;     // winner's notes added
    QStringList utanResultat; // horses of the race the page gives no placing or time
};

// Stores a race result page read whole for race day `datum`, `bana`, in one
// transaction. Throws DbError after rolling back.
LoppresultatLagring sparaLoppresultat(Tdm &dm, const QString &datum, const QString &bana, const Loppresultat &r);

// Whether the payout page belongs to the day: one of the names of the
// day's first leg of `typ` stands in it.
bool utdelningssidanHorTillDagen(Tdm &dm, const QString &sida, const QString &datum, const QString &bana,
                                 const QString &typ);

// Stores a payout page read whole in the `utd` row `id` (empty or "0": the
// race day's id), the row created when missing, in one transaction. Returns
// the row's id; throws DbError after rolling back, std::runtime_error when
// there is no race day to store it on.
int sparaUtdelning(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, const QString &id,
                   const Utdelningssida &u);

// "yyyy-mm-dd" of a race date given as such or as yymmdd (the grading
// window's form); empty when it is neither.
QString resultatsidansDatum(const QString &datum);

// The names a read page is kept under in the html folder: a payout page
// under the opener's name, a race result page as "RES_yymmdd_<track>_<race>.html".
QString loppresultatFilnamn(const QString &datum, const QString &bana, const QString &lopp);

// Moves "RESTemp.html" of `folder` to `namn`; an existing file of that name
// is kept and nothing is moved. False when nothing was moved.
bool flyttaResultatsida(const QString &folder, const QString &namn);
