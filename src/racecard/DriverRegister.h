#pragma once

#include "RegisterModel.h"

#include <QString>
#include <QUrl>
#include <functional>

class HttpClient;
class Tdm;

// The driver register's model, search, statistics and licence look-up. The
// window holds no SQL and reads no page itself.
namespace DriverRegister {

// Orders "Namn", "Seger%", "V75%", "Segrar"; the key `nr` is typed (or given
// the lowest free number).
RegisterDef kuskRegister();

// The boxes of "Sök kusk". The last filled box, in the order namn, atgkod,
// nr, licens, hembana, decides alone.
struct Sok
{
    QString namn, atgkod, nr, licens, hembana;
};
// The restriction for the search, values bound; false with `fel` set for a
// number that is not one. Nothing filled: no restriction.
bool restriktion(const Sok &s, QString &where, QVariantList &values, QString &fel);
// A searched name of 7 or more letters that found nobody is registered with
// the lowest free driver number; returns that number, or 0 when nothing was added.
int registreraOmSaknas(Tdm &dm, const QString &namn, int antalFunna);
// The home tracks offered by the search dialog, an empty choice first.
QStringList hembanor(Tdm &dm);

// The statistics of the last `dgr` days: every driver's starts, wins and
// percent, and the same for V75 legs, counted on the server; every other
// driver gets zeros. One transaction. Returns the date counted from.
// `status` hears " Beräknar statistik from " and the date before the count,
// and " Sparar i databasen" before the figures are written.
QString kuskstatistik2(Tdm &dm, int dgr, const std::function<void(const QString &)> &status = {});

// The first start of a driver's list of the last `dgr` days: its prog id
// (see the starts window) and the date.
int starterFran(Tdm &dm, int dgr, QString &datum);

// ---- the licence pages ----
struct Namn
{
    QString efternamn; // as searched: "von"/"Di" kept with the last name, letters escaped
    QString fornamn;
};
Namn soknamn(const QString &namn);
// "Lundgren Erik" -> "Lundgren E"; "von Platen Carl-Johan" -> "Platen C-J".
QString kortnamn(const QString &namn);
// The driver code made from the names: three letters of the last name, a
// blank and two of the first names.
QString kodAvNamn(const Namn &n);

struct Traff
{
    bool licenssida = false; // the page names a licence
    QString licens;
    QString atgkod;
};
// The licence search page: the licence number after "licensid=", and the
// driver code four tags further on.
Traff lasLicenssok(const QString &html);
// The detail page: the track name after "Hemmabana:".
QString lasHemmabana(const QString &html);

QUrl sokAdress(const QUrl &bas, const Namn &n);
QUrl detaljAdress(const QUrl &bas, const QString &licens);
// The operator's pages; a setting of its own with this default.
QUrl licensBas();

// Fetches a licence page: http or https only, the certificate checked, at
// most 2 MB. Throws std::runtime_error with the reason in words.
QString hamtaSida(HttpClient &http, const QUrl &url);

// "Visa kusk hos ATG" for the driver `nr`: fills in the licence number,
// driver code, short name and home track from the licence pages where they
// are missing (each store one statement), and gives the detail page to open.
// `fel` is the error box's text when the look-up stops; `status` what the
// second status panel says. Throws DbError.
struct Uppslag
{
    QString fel;
    QString status;
    QUrl detalj;
};
Uppslag licensuppslag(Tdm &dm, HttpClient &http, int nr, const QUrl &bas);

} // namespace DriverRegister
