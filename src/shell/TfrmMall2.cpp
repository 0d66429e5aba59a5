#include "TfrmMall2.h"
#include "Verktygsknapp.h"
#include "DBNavigator.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TfrmMall2::TfrmMall2(QMdiArea *mdi, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMall2"));
    setWindowTitle(QStringLiteral("frmMall2"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    // As high as the tool bar and the navigator panel: a window that hides
    // the navigator gets no empty band under its tool bar.
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(40);
    ToolBtnEmpty = verktygsknapp(ToolBar1, "ToolBtnEmpty", QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnSearch = verktygsknapp(ToolBar1, "ToolBtnSearch", QStringLiteral("Sök "), QStyle::SP_FileDialogContentsView);
    ToolBtnBlixt = verktygsknapp(ToolBar1, "ToolBtnBlixt", QStringLiteral("Beräkna"), QStyle::SP_MediaPlay);
    ToolBtnHelp = verktygsknapp(ToolBar1, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion);

    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setFixedHeight(34);
    DBNavigator1 = new DBNavigator(Panel3);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setFixedWidth(240);
    auto *p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(1, 1, 1, 1);
    p3->addWidget(DBNavigator1);
    p3->addStretch();

    auto *p1 = new QVBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->setSpacing(0);
    p1->addWidget(ToolBar1);
    p1->addWidget(Panel3);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    StatusBar1 = new PanelStatusBar({160, 160, 160, 50}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *p2 = new QVBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->setSpacing(0);
    // The derived window's content; it takes the height the status bar leaves.
    auto *innehall = new QWidget(Panel2);
    innehall->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_innehall = new QVBoxLayout(innehall);
    m_innehall->setContentsMargins(0, 0, 0, 0);
    p2->addWidget(innehall, 1);
    p2->addWidget(StatusBar1);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(Panel1);
    lay->addWidget(Panel2, 1);

    resize(680, 441);
    // Until the derived window places it with laddaformpos, the frame is the
    // template's size.
    if (mdi)
        laggTillMdi(mdi, this)->resize(680, 441);
}

void TfrmMall2::showEvent(QShowEvent *e)
{
    // A window that hid the navigator and put nothing else beside it would
    // keep the navigator's panel as an empty band under the tool bar.
    if (!Panel3->isHidden()) {
        const QList<QWidget *> inne = Panel3->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (std::all_of(inne.cbegin(), inne.cend(), [](const QWidget *w) { return w->isHidden(); }))
            Panel3->hide();
    }
    QWidget::showEvent(e);
    // At its first showing the frame is made wide enough for every tool
    // button: an overflowing tool bar hides its last buttons behind ">>".
    // Queued, since the frame gives the window its width when it shows.
    if (!m_verktygPlacerat) {
        m_verktygPlacerat = true;
        QTimer::singleShot(0, this, [this] {
            QWidget *ram = parentWidget() ? parentWidget() : this;
            if (ram->isMaximized() || ram->isFullScreen() || !ToolBar1->isVisible())
                return;
            vidgaRam(this, ToolBar1->sizeHint().width() - ToolBar1->width());
        });
    }
}

void TfrmMall2::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}

#include "moc_TfrmMall2.cpp"
