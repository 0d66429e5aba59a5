/*
 * Shows a list of starts that the opener supplies as a query model, and leads from a start to its
 * race in the ranking window. visa() takes over the model and selects the first row, and the
 * navigator buttons move through flytta(), which guards the range. oppnaLopp() chooses between the
 * stored race and the foreign one. Both windows share this code; m_utlandskt turns off the double
 * click, and the foreign window isn't given the fixed width on activation.
 */
#include "TfrmLopp.h"
#include "GridTabbing.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Verktygsknapp.h"
#include "PanelStatusBar.h"
#include "StartLists.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmLopp::TfrmLopp(QMdiArea *mdi, Tdm &dm)
    : TfrmLopp(mdi, dm, false)
{
}

TfrmLopp::TfrmLopp(QMdiArea *mdi, Tdm &dm, bool utlandskt)
    : TfrmMall2(mdi), m_dm(dm), m_utlandskt(utlandskt)
{
    setObjectName(utlandskt ? QStringLiteral("frmutlLopp") : QStringLiteral("frmLopp"));
    for (QToolButton *b : {ToolBtnEmpty, ToolBtnSearch, ToolBtnBlixt})
        visaVerktygsknapp(b, false);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        connect(DBNavigator1->button(DBNavigator::Button(b)), &QToolButton::clicked, this, [this, b] {
            const int rad = DBGrid1->currentIndex().row();
            const int n = m_model ? m_model->rowCount() : 0;
            switch (DBNavigator::Button(b)) {
            case DBNavigator::First:
                flytta(0);
                break;
            case DBNavigator::Prior:
                flytta(rad - 1);
                break;
            case DBNavigator::Next:
                flytta(rad + 1);
                break;
            case DBNavigator::Last:
                // The whole list is read only when asked for its end.
                while (m_model && m_model->canFetchMore())
                    m_model->fetchMore();
                // The row count is taken again here because n was read before the remaining rows
                // were fetched. Without a model n is 0, so flytta() gets -1 and does nothing.
                flytta(m_model ? m_model->rowCount() - 1 : n - 1);
                break;
            default:
                break;
            }
        });
    PanelTitel = new QLabel(this);
    PanelTitel->setObjectName(QStringLiteral("PanelTitel"));
    PanelTitel->setAlignment(Qt::AlignCenter);
    PanelTitel->setStyleSheet(QStringLiteral("font-weight: bold; padding: 3px;"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    panel2Layout()->addWidget(PanelTitel);
    panel2Layout()->addWidget(DBGrid1, 1);
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TfrmLopp::DBGrid1DblClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("lopp.htm"))); });
    // The buttons can stay enabled at both ends of the list, since flytta() ignores a row outside
    // it.
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        DBNavigator1->button(DBNavigator::Button(b))->setEnabled(true);
    // The race list comes back 600 wide each time it is brought to the front,
    // wherever the user left its edge; a maximised or minimised frame is let be.
    if (mdi && !utlandskt)
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // The signal comes for every window in the area, and with a null pointer when none is
            // active, so the frame must be checked to be this window's own. Only the width is set;
            // the height is kept.
            if (sub && sub->widget() == this
                && !(sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
                storlekInnanfor(this, QSize(AktivBredd, sub->height()));
        });
    if (utlandskt)
        laddaformpos(this, 85, 40, 550, 450, QStringLiteral("Utländskt lopp"));
    else
        laddaformpos(this, 20, 30, 700, 480, QStringLiteral("Lopp"));
}

// The model becomes a child of the window and is deleted with it, so the caller must not delete
// it. An empty list is shown with its title but without a selected row.
void TfrmLopp::visa(QSqlQueryModel *model, const QString &titel)
{
    model->setParent(this);
    m_model = model;
    DBGrid1->setModel(model);
    PanelTitel->setText(titel);
    if (model->rowCount() > 0)
        flytta(0);
}

// A row outside the list leaves the selection where it was, for example -1 from Prior on the first
// row. rowCount() covers only the rows read so far, which is why Last reads to the end before it
// calls this.
void TfrmLopp::flytta(int rad)
{
    if (!m_model || rad < 0 || rad >= m_model->rowCount())
        return;
    DBGrid1->setCurrentIndex(m_model->index(rad, 0));
    DBGrid1->scrollTo(m_model->index(rad, 0));
}

TfrmLopp *TfrmLopp::oppnaLopp(QMdiArea *mdi, Tdm &dm, const QString &datum, const QString &bana, const QString &lopp)
{
    TfrmLopp *w = nullptr;
    try {
        // An id above 0 means that the race is stored; otherwise the lines are looked up by date,
        // track and race number for the foreign window.
        const int tvlid = dm.gettvlidfromdatumbanalopp(datum, bana, lopp);
        if (tvlid > 0) {
            w = new TfrmLopp(mdi, dm);
            w->visa(StartLists::loppet(dm, tvlid, w), StartLists::loppTitel(dm, datum, bana, lopp));
            // Hidden after visa(), since the view has no columns until it has its model. The
            // values remain in the model, where DBGrid1DblClick() reads them.
            for (int c : {StartLists::Datum, StartLists::Bana, StartLists::Lopp})
                w->DBGrid1->setColumnHidden(c, true);
        } else {
            w = new TfrmutlLopp(mdi, dm);
            w->visa(StartLists::utlandskt(dm, datum, bana, lopp, w), StartLists::utlTitel(datum, bana, lopp));
        }
    } catch (const DbError &e) {
        ErrorBox::show(mdi, e.text());
        // w is still null if the error came from the id query, before a window was made.
        if (w)
            w->deleteLater();
        return nullptr;
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
    return w;
}

// Reads date, track and race number from the clicked row, also when those columns are hidden. The
// race must be chosen by valjLopp() before the ranking window is opened, because ranking() isn't
// told which race to show; if valjLopp() returns false nothing is opened.
void TfrmLopp::DBGrid1DblClick(const QModelIndex &index)
{
    if (m_utlandskt || !m_model || !index.isValid())
        return;
    const int r = index.row();
    const QString datum = m_model->index(r, StartLists::Datum).data().toString();
    const QString bana = m_model->index(r, StartLists::Bana).data().toString();
    const QString lopp = m_model->index(r, StartLists::Lopp).data().toString();
    try {
        if (!StartLists::valjLopp(m_dm, datum, bana, lopp))
            return;
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    WindowOpeners::ranking();
}

void TfrmLopp::closeEvent(QCloseEvent *e)
{
    TfrmMall2::closeEvent(e);
}

#include "moc_TfrmLopp.cpp"
