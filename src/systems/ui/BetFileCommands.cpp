/*
 * Runs the two bet-file commands from the user's choice to the finished file or the desktop's
 * handler. Writing goes from frame lookup through the dialog to reading the played system and
 * writing it, and errors of the bet file or the database end in the error box. Each dialog and the
 * opener can be replaced through a function held here for the whole process.
 */
#include "BetFileCommands.h"

#include "BetFile.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PlayedSystemBetFile.h"
#include "TDlgXML.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace BetFileCommands {

namespace {
// An empty std::function tests as false, which is how the callers below fall back to the real
// dialog or opener.
std::function<int(TDlgXML &)> g_run;
std::function<QString(QWidget *, const QString &)> g_choose;
std::function<bool(const QUrl &)> g_open;
} // namespace

void setDialogRunner(std::function<int(TDlgXML &)> run)
{
    g_run = std::move(run);
}
void setFileChooser(std::function<QString(QWidget *, const QString &)> choose)
{
    g_choose = std::move(choose);
}
void setOpener(std::function<bool(const QUrl &)> open)
{
    g_open = std::move(open);
}

QString valjXmlFil(QWidget *parent, const QString &folder)
{
    if (g_choose)
        return g_choose(parent, folder);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Öppna Xml-fil"), folder,
                                        QStringLiteral("Xml-filer (*.xml);;Alla filer (*)"));
}

QString schemaHost()
{
    return Webbplats::installning(QStringLiteral("AtgWebservice"), QStringLiteral("http://www.atg.se"));
}

QString skapaXmlFil(QWidget *parent, Tdm &dm, int ramid, QString *path)
{
    try {
        QString datum, bana, typ, bannamn;
        // A ramid of 0 or less skips the lookup; typ then stays empty and gives the message below.
        if (ramid > 0)
            dm.datumbanafromramid(ramid, datum, bana, typ, bannamn);
        if (typ.isEmpty()) {
            ErrorBox::show(parent, QStringLiteral("Inget system har valts"));
            return {};
        }

        TDlgXML dlg(dm, parent);
        // This name is only what the dialog starts with; the file's real name is built again after
        // OK.
        dlg.filename = BetFile::fileName(typ, datum, bannamn, Clock::instance().now());
        dlg.EditAtgpath->setText(PlayedSystemBetFile::folder(dm));
        const int svar = g_run ? g_run(dlg) : dlg.exec();
        if (svar != QDialog::Accepted)
            return {};

        // The name carries the moment of writing, not of opening the dialog.
        const BetFileIssuer issuer{schemaHost(), dm.version, Clock::instance().now()};
        const PlayedSystem system = PlayedSystemBetFile::read(dm, ramid);
        // The name uses issuer.created rather than a new clock reading, so the name and the issuer
        // data handed to write agree on the time.
        const QString fil = PlayedSystemBetFile::readyFolder(dm)
                            + BetFile::fileName(system.typ, system.datum, system.bannamn, issuer.created);
        const int antal =
            PlayedSystemBetFile::write(system, BetFileChoice{dlg.betmultiplier(), dlg.reserves()}, issuer, fil);
        // Reached only when write has returned, so after a cancel or an error the caller's path is
        // unchanged.
        if (path)
            *path = fil;
        return QStringLiteral(" XML-fil till ATG skapad. ") + QString::number(antal) + QStringLiteral(" kuponger.");
    } catch (const BetFileError &e) {
        ErrorBox::show(parent, e.text());
    } catch (const DbError &e) {
        ErrorBox::show(parent, e.text());
    }
    return {};
}

bool oppnaXmlFil(QWidget *parent, const QString &folder)
{
    const QString fil = valjXmlFil(parent, folder);
    if (fil.isEmpty())
        return false;
    if (!BetFile::isXmlFileName(fil)) {
        ErrorBox::show(parent, QStringLiteral("Ingen Xml-fil vald"));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(fil);
    return g_open ? g_open(url) : QDesktopServices::openUrl(url);
}

} // namespace BetFileCommands
