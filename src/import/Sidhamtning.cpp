/*
 * Turns a page address into a request, a failed transfer into a message for the user, and an
 * answer into a saved file and its text. hamta runs begaran, the transfer and tag in that order; a
 * window that must not block can call the same steps around a transfer of its own. The object
 * holds no state between calls, just the file name, size limit and page name that its maker gave
 * it.
 */
#include "Sidhamtning.h"

#include "OperatorOddsPage.h"
#include "OperatorResultPage.h"
#include "SafeSave.h"
#include "StartTimePage.h"

#include <QDir>
#include <QUrl>
#include <stdexcept>

HttpRequest Sidhamtning::begaran(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw std::runtime_error(("Sidans adress är inte en webbadress: " + url.toString()).toStdString());
    HttpRequest r;
    // Fully encoded, so an "å" in the query is sent as %C3%A5.
    r.url = url.toString(QUrl::FullyEncoded);
    // tag depends on this: the redirect answer itself must arrive for its 3xx status to be seen
    // and refused. Followed redirects would also leave the check above covering just the first
    // address.
    r.followRedirects = false;
    r.maxBytes = maxBytes;
    return r;
}

QString Sidhamtning::fel(const HttpError &e) const
{
    // Handled before the switch because a cancelled transfer needs no technical detail after the
    // message.
    if (e.kind() == HttpError::Cancelled)
        return vad + QStringLiteral(" hämtades inte: hämtningen avbröts.");
    // The reason in the user's words; the transfer's own text, often the
    // network library's English, follows as the detail.
    QString text;
    switch (e.kind()) {
    case HttpError::Status:
        text = vad + QStringLiteral(" kunde inte hämtas: servern svarade med fel.");
        break;
    case HttpError::TooLarge:
        text = vad + QStringLiteral(" är för stor för att vara en sådan sida.");
        break;
    case HttpError::Certificate:
        // The "s" is a genitive ending: "Oddssidan" becomes "Oddssidans server", so vad must be a
        // word that takes it.
        text = vad + QStringLiteral("s server har ett certifikat som inte godtas.");
        break;
    case HttpError::HostNotFound:
        text = vad + QStringLiteral(" kunde inte hämtas: servern hittades inte. Kontrollera datorns förbindelse med "
                                    "Internet.");
        break;
    case HttpError::NoConnection:
        text = vad + QStringLiteral(" kunde inte hämtas: ingen kontakt med servern. Kontrollera datorns "
                                    "förbindelse med Internet.");
        break;
    case HttpError::Timeout:
        text = vad + QStringLiteral(" kunde inte hämtas: servern svarade inte i tid. Försök igen senare.");
        break;
    default:
        text = vad + QStringLiteral(" kunde inte hämtas.");
        break;
    }
    return text + QStringLiteral("\n\n") + e.text();
}

QString Sidhamtning::tag(const HttpResponse &svar, const QString &folder) const
{
    // Tested before the empty body, since a redirect often has none and would otherwise be
    // reported as an empty page.
    if (svar.status >= 300 && svar.status < 400)
        throw std::runtime_error(
            (vad + " kunde inte hämtas: servern hänvisar till en annan adress (" + svar.location + ").").toStdString());
    if (svar.body.isEmpty())
        throw std::runtime_error((vad + " är tom.").toStdString());
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("Kan inte skapa katalog " + folder).toStdString());
    // Throws when the save fails, so the text is returned only once the file is in place.
    SafeSave::saveBytesOrThrow(QDir(folder).filePath(filnamn), svar.body);
    return oddssidaText(svar.body);
}

QString Sidhamtning::hamta(HttpClient &http, const QUrl &url, const QString &folder) const
{
    const HttpRequest r = begaran(url);
    HttpResponse svar;
    try {
        svar = http.get(r);
    } catch (const HttpError &e) {
        throw std::runtime_error(fel(e).toStdString());
    }
    return tag(svar, folder);
}

Sidhamtning Sidhamtning::oddssidan()
{
    // The values fill filnamn, maxBytes and vad in the order the struct declares them.
    return {QStringLiteral("oddstemp.html"), MaxOddssidaBytes, QStringLiteral("Oddssidan")};
}

Sidhamtning Sidhamtning::resultatsidan()
{
    return {QStringLiteral("RESTemp.html"), MaxResultatsidaBytes, QStringLiteral("Resultatsidan")};
}

Sidhamtning Sidhamtning::starttidssidan()
{
    return {QStringLiteral("starttid.txt"), MaxStarttidssidaBytes, QStringLiteral("Starttidssidan")};
}
