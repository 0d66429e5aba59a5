// The data-system window's grading and bet-file commands.
#include "TfrmDataSystem.h"

#include "BetFile.h"
#include "BetFileCommands.h"
#include "Clock.h"
#include "DbError.h"
#include "DsBetFile.h"
#include "PanelStatusBar.h"
#include "PlayedSystemBetFile.h"
#include "Sokvagar.h"
#include "TDlgXML.h"
#include "Tdm.h"
#include "Tfrmpengar.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "Talfel.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

// ToolBtnATGClick and skapaspelfil call oppna and fraga, which get their values here, so this must
// run before either command is used. fraga is true for Yes only; closing the box counts as No.
void TfrmDataSystem::kopplaGradering()
{
    kommando("ToolBtnRattning", [this] { ToolBtnPengarClick(); });
    kommando("ToolBtnXml", [this] { skapaspelfil(); });
    kommando("ToolBtnAtg", [this] { ToolBtnATGClick(); });
    fraga = [this](const QString &t) {
        return QMessageBox::question(this, QStringLiteral("DataSystem"), t, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    oppna = [](const QUrl &u) { return Webbplats::oppna(u); };
}

// Allows one grading window at a time. Returns nullptr, after a message, when one is open already
// or no system is chosen, so a caller must test the result.
Tfrmpengar *TfrmDataSystem::ToolBtnPengarClick()
{
    if (frmpengaropen()) {
        meddela(QStringLiteral("Formuläret Rättning är redan öppnat"));
        return nullptr;
    }
    if (typ.isEmpty()) {
        meddela(QStringLiteral("Inget system har valts"));
        return nullptr;
    }
    // Stays null when this window does not sit in an MDI subwindow, and the new window is then
    // built without an area.
    QMdiArea *mdi = nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        mdi = sub->mdiArea();
    auto *w = new Tfrmpengar(mdi, m_dm, *this);
    frmpengar = w;
    w->initiera();
    // A child widget stays invisible until its parent is shown, so the subwindow needs its own
    // show() besides the one below.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
    return w;
}

// The path is added straight after the setting's value and begins with a slash, so the setting
// must hold the host part without a closing slash.
void TfrmDataSystem::ToolBtnATGClick()
{
    const QString vard = Webbplats::installning(QStringLiteral("AtgInloggning"), QStringLiteral("https://www.atg.se"));
    oppna(QUrl(vard + QStringLiteral("/kundweb/jsp/login/login.jsp")));
}

// Takes the chosen system from checks through the dialog to a written file. Every early return
// leaves spelfil as it was, and a BetFileError or DbError thrown on the way ends as a message
// here.
void TfrmDataSystem::skapaspelfil()
{
    if (typ.isEmpty()) {
        meddela(QStringLiteral("Inget system har valts"));
        return;
    }
    try {
        // The name shown in the window is the fallback for when getbana gives an empty name.
        QString bannamn = Editbana->text();
        const QString namn = m_dm.getbana(bana);
        if (!namn.isEmpty())
            bannamn = namn;
        // The name and the issuer tell the same moment of writing.
        const QDateTime nu = Clock::instance().now();
        const QString filnamn = BetFile::fileName(typ, datum, bannamn, nu);

        // Nothing to send is said before the dialog asks anything.
        if (kuponger.empty()) {
            meddela(BetFile::noCoupons());
            return;
        }
        TDlgXML dlg(m_dm, this);
        dlg.filename = filnamn;
        dlg.kupongantal = int(kuponger.size());
        // The path row's bet-file folder; without one the program's own folder.
        const QString spel = Sokvagar::load(m_dm.db()).spel.trimmed();
        dlg.EditAtgpath->setText(spel.isEmpty() ? Sokvagar::withTrailingSeparator(m_dm.programDir()) : spel);
        // korXmlDialog, when set, stands in for the modal exec(). Its result is judged the same
        // way: anything but Accepted ends the command with no file.
        const int svar = korXmlDialog ? korXmlDialog(dlg) : dlg.exec();
        if (svar != QDialog::Accepted)
            return;
        // An accepted dialog can also carry a page to show instead of an order to write. That page
        // is opened and no file is made.
        if (!dlg.vald.isEmpty()) {
            visaSida(dlg.vald);
            return;
        }

        ds::DsBetFileChoice val;
        val.betmultiplier = dlg.betmultiplier();
        val.reserves = dlg.reserves();
        val.schemaLocation = Webbplats::installning(QStringLiteral("AtgSchemaDatasystem"),
                                                    ds::schemaLocation(BetFileCommands::schemaHost()));
        val.from = dlg.franKupong();
        // The file goes where the dialog said it would.
        const QString mapp = dlg.EditAtgpath->text().trimmed();
        // A folder typed that is not there yet is made, as the other bet files' folders are.
        if (!mapp.isEmpty() && !QDir().mkpath(mapp))
            throw BetFileError(QStringLiteral("Kan inte skapa katalog ") + mapp);
        // An emptied path field falls back to the ready folder of the played systems. A typed
        // folder gets its closing separator here, because the file name is simply appended.
        const QString fil = (mapp.isEmpty() ? PlayedSystemBetFile::readyFolder(m_dm)
                                            : Sokvagar::withTrailingSeparator(mapp))
                            + filnamn;
        // The question comes only when the file exists. Answering No keeps the old file and leaves
        // spelfil and the status bar untouched.
        if (QFileInfo::exists(fil) && !fraga(QStringLiteral("Filen ") + fil + QStringLiteral(" finns redan. Vill du ersätta den?")))
            return;
        const BetFileIssuer issuer{BetFileCommands::schemaHost(), m_dm.version, nu};
        // An exception here skips the two steps below, so spelfil and the status text change only
        // after the write has returned. The count shown is the one the writer reports, not the
        // size of kuponger.
        const int antal = ds::writeBetFile(kuponger, typ, loppant, bana, datum, val, issuer, fil);
        spelfil = fil;
        StatusBar1->setText(2, QStringLiteral(" XML-fil till ATG skapad. ") + QString::number(antal)
                                   + QStringLiteral(" kuponger."));
    } catch (const BetFileError &e) {
        meddela(e.text());
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
    }
}
