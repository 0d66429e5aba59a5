#pragma once

#include <QString>
#include <QUrl>
#include <QString>

#include <vector>

// The maker's bet-suggestion page of a race day: its address and the reading
// of its suggestion table.

// The page `sida` (e.g. https://host/spelf.php) asked for the day: datum,
// bana, bannamn and typ as encoded query values, then the fixed stake and
// ranking keys and a maximum of 15 horses for each leg of the game (GS75
// like V75). Empty for a page that is not http(s) with a host.
QUrl spelsidaAdress(const QUrl &sida, const QString &datum, const QString &bana, const QString &bannamn,
                    const QString &typ);

struct SpelsidaHast
{
    int leg = 0;
    int spar = 0;
    QString namn;
};

struct Spelforslagssida
{
    bool ok = false;
    QString fel; // why the page does not read, for the user
    std::vector<SpelsidaHast> hastar;
};

// The suggestion table, the first table after the button "Ny ranking",
// read as a tree like the operator's pages: a heading row (heading cells,
// or cells none of which is a post; a table without one begins with its
// horses), then up to 15 rows, each with one cell per leg 1..`antlopp` ("7
// Namn", or "&nbsp;" for none). The horses in row order; a cell of "&nbsp;"
// leaves only that leg out of its row, a cell with a post and no name adds
// nothing, a whole row with an empty first cell ends the table. A page not read to its end (HtmlPage), without
// the table, whose table is not closed by its own end tag, holds a table in
// a cell or has rows of horses in another table, with a row of other than
// `antlopp` cells or a cell that is no post and name does not read: `ok`
// false and `fel` says why.
Spelforslagssida lasSpelforslagssida(const QString &sida, int antlopp);

class HttpClient;
class HttpError;
struct HttpRequest;
struct HttpResponse;
// The page's request (http or https with a host only; redirects not
// followed, at most a few megabytes), the user's message for a transfer
// that failed, and the page's text from the answer: the steps of a fetch
// that does not hold the UI thread. The request and the answer throw
// std::runtime_error with a message for the user.
HttpRequest spelsidaBegaran(const QUrl &url);
QString spelsidaFel(const HttpError &e);
QString spelsidaSvar(const HttpResponse &svar);
// The three in one, holding the calling thread.
QString hamtaSpelsida(HttpClient &http, const QUrl &url);
// Saves the page as "plvsqlspel.html" in `mapp` (made when missing), under a
// temporary name renamed when complete. Throws std::runtime_error.
void sparaSpelsida(const QString &mapp, const QString &sida);
