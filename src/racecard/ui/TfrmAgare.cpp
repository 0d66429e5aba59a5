/*
 * Shows the owner register in the list window inherited from TfrmMall, and adds a statistics run
 * and a list of one owner's horses. The run goes through berakna, which gets a function doing the
 * work and returning a closing text. The horse list opens from the button or a double click, both
 * for the current row.
 */
#include "TfrmAgare.h"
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

TfrmAgare::TfrmAgare(QMdiArea *mdi, Tdm &dm)
    : TfrmMall(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmAgare"));
    ToolBtnHastar = laggTillKnapp("ToolBtnHastar", QStringLiteral("Visa hästar"));
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmAgare::ToolBtnBlixtClick);
    connect(ToolBtnHastar, &QToolButton::clicked, this, &TfrmAgare::ToolBtnHastarClick);
    connect(this, &TfrmMall::radDubbelklick, this, &TfrmAgare::ToolBtnHastarClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("agare2.htm"))); });
    laddaformpos(this, 20, 60, 590, 480, QStringLiteral("Ägare"));
    setRegister(new RegisterModel(dm.db(), agareRegister(), this), QStringLiteral(" Antal: "));
}

void TfrmAgare::ToolBtnBlixtClick()
{
    // Order 0 is chosen before the run, and once more only when berakna returns true.
    valjOrdning(0);
    if (berakna([this](Progress &p) {
        Resultatgrans g;
        agarberak3(m_dm, p, &g);
        return vantarText(g);
    }))
        valjOrdning(0);
}

QWidget *TfrmAgare::ToolBtnHastarClick()
{
    const int rad = currentRow();
    // A new row has no stored key yet, so there is no owner to list horses for.
    if (rad < 0 || registerModel()->isNew(rad))
        return nullptr;
    // Inside an MDI area the parent is the subwindow; otherwise the cast gives null and the list
    // opens without an area.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new TfrmHastar(sub ? sub->mdiArea() : nullptr, m_dm, HastarAv::Agare, registerModel()->key(rad).toInt(),
                             QStringLiteral("Hästar ägare ") + registerModel()->value(rad, QStringLiteral("namn")).toString());
    w->StatusBar1->setText(0, QStringLiteral(" Antal ") + QString::number(w->registerModel()->count()));
    visaBarn(w);
    return w;
}

#include "moc_TfrmAgare.cpp"
