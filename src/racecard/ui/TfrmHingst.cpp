/*
 * Shows the stallion register in the list window inherited from TfrmMall, with a statistics run
 * and two lists of horses for the current stallion. Both lists come from visaHastar: a double
 * click asks for the offspring, the button for the horses that have the stallion as dam sire.
 */
#include "TfrmHingst.h"
#include "Berakdatum.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "RegisterWalks.h"
#include "Registers.h"
#include "Tdm.h"
#include "TfrmHastar.h"
#include "Webbplats.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

TfrmHingst::TfrmHingst(QMdiArea *mdi, Tdm &dm)
    : TfrmMall(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmHingst"));
    ToolBtnSearch->setToolTip(QStringLiteral("Sök hingst"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna statistik"));
    ToolBtnMorfar = laggTillKnapp("ToolBtnMorfar", QStringLiteral("Morfar för"));
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmHingst::ToolBtnBlixtClick);
    connect(ToolBtnMorfar, &QToolButton::clicked, this, [this] { visaHastar(true); });
    connect(this, &TfrmMall::radDubbelklick, this, [this] { visaHastar(false); });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("avelshingstar2.htm"))); });
    laddaformpos(this, 50, 50, 570, 450, QStringLiteral("Hingst"));
    setRegister(new RegisterModel(dm.db(), hingstRegister(), this));
}

void TfrmHingst::ToolBtnBlixtClick()
{
    // arvberak fills the Resultatgrans during the run, and only then is it turned into the text
    // returned to berakna.
    berakna([this](Progress &p) {
        Resultatgrans g;
        arvberak(m_dm, p, &g);
        return vantarText(g);
    });
}

QWidget *TfrmHingst::visaHastar(bool morfar)
{
    // The row is always the grid's current one, also on a double click, whose own row argument is
    // not used. With no row, or a new one that has no key, nothing opens and the result is null.
    const int rad = currentRow();
    if (rad < 0 || registerModel()->isNew(rad))
        return nullptr;
    const QString namn = registerModel()->value(rad, QStringLiteral("namn")).toString();
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The flag must choose the relation and the caption alike, or the window would name one list
    // and show the other.
    auto *w = new TfrmHastar(sub ? sub->mdiArea() : nullptr, m_dm, morfar ? HastarAv::Morfar : HastarAv::Hingst,
                             registerModel()->key(rad).toInt(),
                             (morfar ? QStringLiteral("Hästar med morfar ") : QStringLiteral("Hästar efter ")) + namn);
    w->StatusBar1->setText(0, QStringLiteral(" Antal ") + QString::number(w->registerModel()->count()));
    visaBarn(w);
    return w;
}

#include "moc_TfrmHingst.cpp"
