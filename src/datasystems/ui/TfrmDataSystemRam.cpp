// The data-system window's frame view "Visa Ramen".
#include "TfrmDataSystem.h"

#include "DbError.h"
#include "Formpositioner.h"
#include "FrameView.h"
#include "Tdm.h"
#include "Tfrmdsram.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

void TfrmDataSystem::kopplaRam()
{
    kommando("ToolBtnRam", [this] { ToolBtnRamClick(); });
}

Tfrmdsram *TfrmDataSystem::ToolBtnRamClick()
{
    if (typ.isEmpty() || loppant == 0) {
        meddela(QStringLiteral("Inget system har valts"));
        return nullptr;
    }
    std::array<QString, ds::kMaxLegs> notes;
    try {
        notes = ds::readLegNotes(m_dm.db(), datum, bana, typ);
    } catch (const DbError &e) {
        report(e.text());
        return nullptr;
    }
    auto *w = new Tfrmdsram(m_dm, *this);
    w->realtid = realtid;
    w->RadioGroup1->setVisible(realtid);
    w->typ = Edittyp->text();
    w->antlopp = loppant;
    const QString titel = w->typ + QLatin1Char(' ') + Editdatum->text() + QLatin1Char(' ') + Editbana->text();
    w->setWindowTitle(titel);
    w->initiera();
    w->rub = notes;
    w->RadioGroup1Click(0);
    QMdiArea *mdi = nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        mdi = sub->mdiArea();
    QMdiSubWindow *sub = nullptr;
    if (mdi) {
        sub = mdi->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The frame opens where the user left it, inside what the screen shows;
    // its title is always the day's own, never one kept from another day.
    laddaformpos(w, 112, 166, 936, 622, titel);
    w->setWindowTitle(titel);
    if (sub)
        sub->show();
    w->show();
    return w;
}
