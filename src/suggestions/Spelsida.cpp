/*
 * Builds the address of a bet-suggestion page, fetches the page, reads the horses of each leg out
 * of its table, and saves the page to disk. hamtaSpelsida() joins the request, the download and
 * the decoding; its text is what lasSpelforslagssida() takes. The functions share no state. Errors
 * travel in two ways: fetching and saving throw std::runtime_error with a text for the user, while
 * the reader returns a result whose `fel` says what was wrong.
 */
#include "Spelsida.h"
#include "BetLegs.h"
#include "Windows1252.h"

#include "HtmlPage.h"
#include "HttpClient.h"
#include "SafeSave.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <stdexcept>

// Gives an empty QUrl when `sida` is not a full http or https address; spelsidaBegaran() refuses
// such a URL. Any query `sida` already had is replaced.
QUrl spelsidaAdress(const QUrl &sida, const QString &datum, const QString &bana, const QString &bannamn,
                    const QString &typ)
{
    const QString scheme = sida.scheme().toLower();
    if (!sida.isValid() || sida.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    QUrlQuery q;
    // Every value is encoded: a track name with "&" or "=" stays one value.
    auto satt = [&q](const char *nyckel, const QString &varde) {
        // Encoded before it is added, so "A&B" goes in as "A%26B" and cannot begin a new
        // parameter.
        q.addQueryItem(QString::fromLatin1(nyckel), QString::fromUtf8(QUrl::toPercentEncoding(varde)));
    };
    satt("datum", datum);
    satt("bana", bana);
    satt("bannamn", bannamn);
    satt("typ", typ);
    q.addQueryItem(QStringLiteral("kr"), QStringLiteral("500"));
    q.addQueryItem(QStringLiteral("rnk"), QStringLiteral("Odds"));
    const QString t = typ.toUpper();
    // A type betLegs() does not know gets four legs. With five legs the loop adds mx1 to mx5 and
    // sx1 to sx5.
    const int legs = betLegs(t) > 0 ? betLegs(t) : 4;
    for (int l = 1; l <= legs; ++l) {
        q.addQueryItem(QStringLiteral("mx%1").arg(l), QStringLiteral("15"));
        q.addQueryItem(QStringLiteral("sx%1").arg(l), QStringLiteral("0"));
    }
    QUrl u = sida;
    // The query is already percent-encoded; strict mode takes it as it stands.
    u.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return u;
}

// All or nothing: a fault in any row returns a new result holding only the message, so horses read
// before it are not handed out. A cell's leg is known only by its place in the row, which is why
// the shape of the rows is checked so closely.
Spelforslagssida lasSpelforslagssida(const QString &sida, int antlopp)
{
    Spelforslagssida ut;
    const auto fel = [](const QString &vad) {
        Spelforslagssida f;
        f.fel = vad;
        return f;
    };
    const HtmlPage page(sida);
    if (!page.ok())
        return fel(page.fel());
    const QStringList &runs = page.runs();
    // Equals runs.size() when the text is not on the page; the test in the loop below then lets no
    // table through.
    const qsizetype ny = std::find_if(runs.cbegin(), runs.cend(),
                                      [](const QString &r) { return r.contains(QLatin1String("Ny ranking")); })
                         - runs.cbegin();
    int tabell = -1;
    for (int t = 0; t < page.tables().size(); ++t)
        if (page.tables().at(t).run >= ny && ny < runs.size()) {
            tabell = t;
            break;
        }
    if (tabell < 0 || page.tables().at(tabell).rows.isEmpty())
        return fel(QStringLiteral("Sidan har ingen spelförslagstabell (efter \"Ny ranking\")."));
    // "7 Namn" gives 7 and the name, and "7" alone matches without a name. "Avd 1" and "123 Namn"
    // do not match.
    static const QRegularExpression hastRe(QStringLiteral("^(\\d{1,2})(?: (.*))?$"));
    // A row of horses: a cell for each leg, each a post and a name or none, one at least with a horse.
    const QString tabellfel = page.tableFault(tabell, [antlopp](const PageRow &r) {
        // With two legs, "7 Namn" beside an empty cell is a horse row. "7" beside "3" is not, for
        // want of a name, nor is "7 Namn" beside "Avd 2".
        if (r.cells.size() != antlopp || r.heading())
            return false;
        bool medHast = false;
        for (const PageCell &c : r.cells) {
            const auto m = hastRe.match(c.text);
            if (m.hasMatch() && !m.captured(2).trimmed().isEmpty())
                medHast = true;
            else if (!c.text.isEmpty() && !m.hasMatch())
                return false;
        }
        return medHast;
    });
    if (!tabellfel.isEmpty())
        return fel(tabellfel);
    const QList<PageRow> &rader = page.tables().at(tabell).rows;
    // The heading row is known by what it is: heading cells, or cells none
    // of which is a post ("Avd 1" ...). A table without one begins with its
    // first horses, which are read as such.
    const PageRow &forsta = rader.first();
    const bool rubrikrad = forsta.heading() || std::none_of(forsta.cells.cbegin(), forsta.cells.cend(), [](const PageCell &c) {
                               return hastRe.match(c.text).hasMatch();
                           });
    // The heading row, then the horses.
    for (qsizetype i = rubrikrad ? 1 : 0, rad = 1; i < rader.size() && rad <= 15; ++i, ++rad) {
        const PageRow &r = rader.at(i);
        // A whole row whose first cell is empty ends the table; a row cut short ends nothing.
        if (r.cells.size() == antlopp && r.cells.first().empty)
            break;
        if (r.cells.size() != antlopp || r.columns() != antlopp || !r.loose.isEmpty())
            return fel(QStringLiteral("Rad %1 i spelförslagstabellen har inte en cell för var och en av de %2 avdelningarna.")
                           .arg(rad)
                           .arg(antlopp));
        for (int leg = 1; leg <= antlopp; ++leg) {
            const QString cell = r.cells.at(leg - 1).text;
            // A leg with fewer horses than the first has empty cells further down; they are passed
            // over and the row goes on.
            if (cell.isEmpty())
                continue;
            const auto m = hastRe.match(cell);
            // A cell that is no post becomes 0, so the range test refuses it together with numbers
            // such as 16.
            const int spar = m.hasMatch() ? m.captured(1).toInt() : 0;
            if (spar < 1 || spar > 15)
                return fel(QStringLiteral("Cellen '%1' i rad %2, avdelning %3 är inget startnummer och namn.")
                               .arg(cell.left(40))
                               .arg(rad)
                               .arg(leg));
            // A post without a name adds nothing.
            const QString namn = m.captured(2).trimmed();
            if (!namn.isEmpty())
                ut.hastar.push_back({leg, spar, namn});
        }
    }
    ut.ok = true;
    return ut;
}

// Checks the address itself, since the URL need not come from spelsidaAdress(), and throws before
// anything is sent. The answer is limited to 5 MiB.
HttpRequest spelsidaBegaran(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw std::runtime_error(("Sidans adress är inte en webbadress: " + url.toString()).toStdString());
    HttpRequest r;
    r.url = url.toString(QUrl::FullyEncoded);
    r.maxBytes = 5 * 1024 * 1024;
    return r;
}

QString spelsidaFel(const HttpError &e) { return QStringLiteral("Spelförslagssidan kunde inte hämtas.\n\n") + e.text(); }

QString spelsidaSvar(const HttpResponse &svar)
{
    // A redirect is reported with its target instead of being followed, so its body is not taken
    // for the page.
    if (svar.status >= 300 && svar.status < 400)
        throw std::runtime_error(
            ("Spelförslagssidan kunde inte hämtas: servern hänvisar till en annan adress (" + svar.location + ").")
                .toStdString());
    // The maker's pages are UTF-8; older ones Windows-1252.
    return Windows1252::decodeUtf8OrWindows1252(svar.body);
}

// HttpError is turned into std::runtime_error, the type the steps before and after it also throw,
// so a caller can handle them alike.
QString hamtaSpelsida(HttpClient &http, const QUrl &url)
{
    const HttpRequest r = spelsidaBegaran(url);
    HttpResponse svar;
    try {
        svar = http.get(r);
    } catch (const HttpError &e) {
        throw std::runtime_error(spelsidaFel(e).toStdString());
    }
    return spelsidaSvar(svar);
}

// mkpath() also creates missing parent folders and succeeds when the folder exists. The file name
// is fixed, so a new page takes the place of the last one in that folder, stored as UTF-8 whatever
// encoding it arrived in.
void sparaSpelsida(const QString &mapp, const QString &sida)
{
    if (!QDir().mkpath(mapp))
        throw std::runtime_error(("Kan inte skapa katalog" + mapp).toStdString());
    SafeSave::saveBytesOrThrow(QDir(mapp).filePath(QStringLiteral("plvsqlspel.html")), sida.toUtf8());
}
