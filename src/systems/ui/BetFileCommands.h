#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;
class TDlgXML;
class Tdm;

// The bet-file commands of the played-systems window ("Skapa XML-fil till
// ATG", "Öppna XML-fil") and the file choice they share with TDlgXML.
namespace BetFileCommands {

// Writes the bet file of the played system of frame `ramid`: asks with
// TDlgXML, then writes into the bet-file folder (the path row's spel entry,
// else "spel/" below the program folder) under the name of the race day and
// the moment of writing. Returns the status text " XML-fil till ATG skapad. "
// followed by the number of coupons and " kuponger.", or an empty text when
// nothing was written (no system: "Inget system har valts"; cancelled; an
// error, shown in the error box). `path`, when given, gets the file written.
QString skapaXmlFil(QWidget *parent, Tdm &dm, int ramid, QString *path = nullptr);

// "Öppna XML-fil": lets the user choose a bet file in `folder` and opens it
// with the desktop's handler. Only an existing file whose name ends with
// ".xml" is opened; anything else chosen gives "Ingen Xml-fil vald".
// Cancelling does nothing. Returns whether a file was handed over.
bool oppnaXmlFil(QWidget *parent, const QString &folder);

// The open-file dialog "Öppna Xml-fil" in `folder`, filter "Xml-filer
// (*.xml)" first; the chosen file or an empty text.
QString valjXmlFil(QWidget *parent, const QString &folder);

// The operator's web-service host that names the schema in the issuer tag: the
// key "AtgWebservice" of the program's settings file, "http://www.atg.se" when unset.
QString schemaHost();

// Tests answer the dialogs and catch the opening themselves; empty functions
// restore the real ones.
void setDialogRunner(std::function<int(TDlgXML &)> run);
void setFileChooser(std::function<QString(QWidget *, const QString &)> choose);
void setOpener(std::function<bool(const QUrl &)> open);

} // namespace BetFileCommands
