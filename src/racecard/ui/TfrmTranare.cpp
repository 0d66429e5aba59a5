/*
 * Shows the trainer register and starts the work that belongs to it. The constructor hands the
 * base window a register model, and the buttons either run the trainers' statistics or open child
 * windows on the same data module. The horses window is filled from the key and name of the
 * current row.
 */
#include "TfrmTranare.h"
#include "Berakdatum.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "RegisterWalks.h"
#include "Registers.h"
#include "Tdm.h"
#include "TfrmHastar.h"
#include "Tfrmtranarstat.h"
#include "Webbplats.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

TfrmTranare::TfrmTranare(QMdiArea *mdi, Tdm &dm)
    : TfrmMall(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmTranare"));
    ToolBtnHastar = laggTillKnapp("ToolBtnHastar", QStringLiteral("Hästar/Tränare"));
    ToolButton1 = laggTillKnapp("ToolButton1", QStringLiteral("Aktuell statistik för tränare"));
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmTranare::ToolBtnBlixtClick);
    connect(ToolBtnHastar, &QToolButton::clicked, this, &TfrmTranare::ToolBtnHastarClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmTranare::ToolButton1Click);
    // A double click on a row takes the same path as the horses button, so both obey the same row
    // checks.
    connect(this, &TfrmMall::radDubbelklick, this, &TfrmTranare::ToolBtnHastarClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("tranare2.htm"))); });
    laddaformpos(this, 20, 40, 590, 480, QStringLiteral("Tränare"));
    setRegister(new RegisterModel(dm.db(), tranareRegister(), this), QStringLiteral(" Antal: "));
}

void TfrmTranare::ToolBtnBlixtClick()
{
    // The text returned here comes from g, which tranarberak2 fills, so it must be built after the
    // run. The order is reset only when berakna reports true.
    if (berakna([this](Progress &p) {
        Resultatgrans g;
        tranarberak2(m_dm, p, &g);
        return vantarText(g);
    }))
        valjOrdning(0);
}

QWidget *TfrmTranare::ToolBtnHastarClick()
{
    const int rad = currentRow();
    // A row still being added gives nullptr too, just like no current row, so no horses window is
    // built for it.
    if (rad < 0 || registerModel()->isNew(rad))
        return nullptr;
    // Outside an MDI area the cast gives null, and the new window then gets no area.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new TfrmHastar(sub ? sub->mdiArea() : nullptr, m_dm, HastarAv::Tranare,
                             registerModel()->key(rad).toInt(),
                             QStringLiteral("Hästar tränade av ") + registerModel()->value(rad, QStringLiteral("namn")).toString());
    w->StatusBar1->setText(0, QStringLiteral(" Antal ") + QString::number(w->registerModel()->count()));
    visaBarn(w);
    return w;
}

QWidget *TfrmTranare::ToolButton1Click()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new Tfrmtranarstat(sub ? sub->mdiArea() : nullptr, m_dm);
    visaBarn(w);
    return w;
}

#include "moc_TfrmTranare.cpp"
