#include "TfrmHastar.h"
#include "Formpositioner.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QToolButton>

TfrmHastar::TfrmHastar(QMdiArea *mdi, Tdm &dm, HastarAv av, int id, const QString &caption)
    : TfrmMall(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmHastar"));
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("hastarefterhingst.htm"))); });
    laddaformpos(this, 20, 50, 500, 400, QStringLiteral("Hästar"));
    setWindowTitle(caption);
    setRegister(new RegisterModel(dm.db(), hastarRegister(av, id), this));
}

void TfrmHastar::closeEvent(QCloseEvent *e)
{
    // The opener's caption names one stallion or trainer: not kept for the next list.
    setWindowTitle(QStringLiteral("Hästar"));
    TfrmMall::closeEvent(e);
}

#include "moc_TfrmHastar.cpp"
