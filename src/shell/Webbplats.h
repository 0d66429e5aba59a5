#pragma once

#include <QString>
#include <QUrl>

// The maker's web site: home page, help pages and the manual. Its base
// address is a program setting (ours to choose): the key
// "Webbplats" of the per-user settings file <config>/Pelmoran/Pelmoran.ini,
// with the default below when the key is missing.
namespace Webbplats {

inline constexpr const char *StandardAdress = "https://www.pelmoran.se/";

// The base address, always ending with "/".
QUrl adress();
// Another setting of the same file (the addresses of other sites' pages);
// `standard` when the key is missing or empty.
QString installning(const QString &nyckel, const QString &standard);
// The site's name, shown as the caption of the main menu's web-site item.
QString namn();
// A page of the help folder, e.g. hjalpsida("soekvaegar.htm").
QUrl hjalpsida(const QString &sida);
// The help index, "index.html" of the help folder.
QUrl hjalpindex();
// The program's manual as a PDF file.
QUrl manual();

// Asks the desktop to open the address with its default handler. When no
// browser takes it, says so in the error box with the address, so that the
// user can open it by hand; returns whether it was handed over.
bool oppna(const QUrl &url);

} // namespace Webbplats
