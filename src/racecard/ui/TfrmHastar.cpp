/*
 * Lists the horses that belong to one parent record, and opens the starts of the horse on a
 * double-clicked row. The opener decides the selection through av and id and supplies the caption.
 * The window only reads, so its editing, search and statistics controls are disabled or hidden.
 */
#include "TfrmHastar.h"
#include "Verktygsknapp.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "StartLists.h"
#include "TfrmLopp.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QTableView>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQueryModel>
#include <QToolButton>
#include <QTableView>

TfrmHastar::TfrmHastar(QMdiArea *mdi, Tdm &dm, HastarAv av, int id, const QString &caption)
    : TfrmMall(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmHastar"));
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("hastarefterhingst.htm"))); });
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    visaVerktygsknapp(ToolBtnBlixt, false);
    laddaformpos(this, 20, 50, 500, 400, QStringLiteral("Hästar"));
    // Set after laddaformpos, which is given the general title, so that the opener's caption is
    // the one that stays.
    setWindowTitle(caption);
    setRegister(new RegisterModel(dm.db(), hastarRegister(av, id), this));
    connect(this, &TfrmMall::radDubbelklick, this, &TfrmHastar::visaStarter);
}

QWidget *TfrmHastar::visaStarter(int row)
{
    const int horseid = registerModel()->key(row).toInt();
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *w = new TfrmLopp(sub ? sub->mdiArea() : nullptr, m_dm);
    try {
        // QSqlQueryModel loads large results in batches, so rowCount is the full number only after
        // the loop below has fetched the rest.
        QSqlQueryModel *m = StartLists::hasten(m_dm, horseid, w);
        // A horse's starts are few: counted whole for the status bar.
        while (m->canFetchMore())
            m->fetchMore();
        w->visa(m, registerModel()->value(row, QStringLiteral("namn")).toString());
        w->StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(m->rowCount()));
    } catch (const DbError &e) {
        // The wait cursor is restored on both ways out, here before the error box so that the user
        // meets it with a normal cursor.
        QApplication::restoreOverrideCursor();
        // The window has not been handed to visaBarn yet, so it is deleted here and the caller
        // gets null.
        delete w;
        ErrorBox::show(this, e.text());
        return nullptr;
    }
    QApplication::restoreOverrideCursor();
    visaBarn(w);
    return w;
}

void TfrmHastar::closeEvent(QCloseEvent *e)
{
    // The opener's caption names one stallion or trainer: not kept for the next list.
    setWindowTitle(QStringLiteral("Hästar"));
    TfrmMall::closeEvent(e);
}

#include "moc_TfrmHastar.cpp"
