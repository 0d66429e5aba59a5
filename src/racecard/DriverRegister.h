#pragma once

#include "RegisterModel.h"

#include <QString>
#include <QUrl>
#include <functional>

class HttpClient;
class HttpError;
struct HttpRequest;
struct HttpResponse;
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

// A licence page's request (http or https only, the certificate checked, at
// most 2 MB), the user's message for a transfer that failed, and the page's
// text from the answer (std::runtime_error for a redirect). The request
// throws std::runtime_error for an address that is no web address.
HttpRequest licenssidaBegaran(const QUrl &url);
QString licenssidaFel(const HttpError &e);
QString licenssidaSvar(const HttpResponse &svar);
// The three in one, holding the calling thread. Throws std::runtime_error
// with the reason in words.
QString hamtaSida(HttpClient &http, const QUrl &url);

// "Visa kusk hos ATG" for the driver `nr`: fills in the licence number,
// driver code, short name and home track from the licence pages where they
// are missing (each store one statement), and gives the detail page to open.
// `fel` is the error box's text when the look-up stops; `status` what the
// second status panel says.
struct Uppslag
{
    QString fel;
    QString status;
    QUrl detalj;
};

// The look-up in its steps, so that a window can fetch each page without
// holding the UI thread: the constructor reads the driver and names in
// `hamta` the first page to fetch; each page's text goes to svar(), a page
// that could not be fetched to misslyckades(), and `hamta` then names the
// next one. Done when `hamta` is empty; `u` holds the outcome. Every step
// throws DbError; a look-up given up between pages keeps what was stored.
class Licensuppslag
{
public:
    Licensuppslag(Tdm &dm, int nr, const QUrl &bas);

    QUrl hamta;
    Uppslag u;
    bool klar() const { return hamta.isEmpty(); }
    void svar(const QString &sida);
    void misslyckades(const QString &fel);

private:
    void sokSidan(const QString &sida);
    void detalj();
    void hemmabana(const QString &sida);

    enum class Steg { Klar, Sok, Detalj };
    Tdm &m_dm;
    int m_nr;
    QUrl m_bas;
    Steg m_steg = Steg::Klar;
    QString m_licens, m_kort, m_lagradKod, m_hembana, m_namn, m_nyttKort, m_nyKod;
    Namn m_n;
};

// The whole look-up, each page fetched on the calling thread. Throws DbError.
Uppslag licensuppslag(Tdm &dm, HttpClient &http, int nr, const QUrl &bas);

} // namespace DriverRegister
