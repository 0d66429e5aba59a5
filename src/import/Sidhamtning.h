#pragma once

#include "HttpClient.h"

#include <QString>

class QUrl;

// How one kind of the operator's pages is fetched and kept, in the steps a
// window needs to fetch it without holding the UI thread: the request (http
// or https only, the certificate checked, redirects not followed, at most
// `maxBytes`), the user's message for a transfer that failed, and the taking
// of the answer (saved as `filnamn` in the html folder under a temporary
// name renamed when complete, and returned as text).
struct Sidhamtning
{
    QString filnamn; // "oddstemp.html"
    qint64 maxBytes = 0;
    QString vad;     // names the page in the messages: "Oddssidan"

    // Throws std::runtime_error with a message for the user when `url` is
    // no web address.
    HttpRequest begaran(const QUrl &url) const;
    QString fel(const HttpError &e) const;
    // Throws std::runtime_error with a message for the user for a redirect,
    // an empty page, or a page that cannot be saved; the saved file is then
    // left as it was.
    QString tag(const HttpResponse &svar, const QString &folder) const;
    // The three steps in one, holding the calling thread.
    QString hamta(HttpClient &http, const QUrl &url, const QString &folder) const;

    static Sidhamtning oddssidan();
    static Sidhamtning resultatsidan();
    static Sidhamtning starttidssidan();
};
