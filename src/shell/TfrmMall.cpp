/*
 * Builds the common register window: tool bar, navigator panel, grid and status bar. The
 * constructor makes only the empty shell; setRegister then binds a RegisterModel, adds search and
 * sorting where its definition has them, and opens it. After that, searching and sorting go
 * through m_model and row moves through m_nav, and these methods do nothing while the pointer they
 * need is null. Longer jobs go through berakna, which shares the flag m_running with closeEvent so
 * that the window cannot close under a running job.
 */
#include "TfrmMall.h"
#include "GridTabbing.h"
#include "Verktygsknapp.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "RegisterModel.h"
#include "RegisterNavigation.h"
#include "Tdlgsok.h"
#include "WindowRun.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmMall::TfrmMall(QMdiArea *mdi, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMall"));
    setWindowTitle(QStringLiteral("frmMall"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(40);
    ToolBtnEmpty = verktygsknapp(ToolBar1, "ToolBtnEmpty", QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnSearch = verktygsknapp(ToolBar1, "ToolBtnSearch", QStringLiteral("Sök "), QStyle::SP_FileDialogContentsView);
    ToolBtnBlixt = verktygsknapp(ToolBar1, "ToolBtnBlixt", QStringLiteral("Beräkna"), QStyle::SP_MediaPlay);
    ToolBtnHelp = verktygsknapp(ToolBar1, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    DBNavigator1 = new DBNavigator(Panel2);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setFixedSize(240, 28);
    // Nothing to move to until a register is bound.
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        DBNavigator1->button(DBNavigator::Button(b))->setEnabled(false);
    auto *p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(2, 2, 2, 2);
    p2->addWidget(DBNavigator1);
    p2->addStretch();

    panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    DBGrid1 = new QTableView(panel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             | QAbstractItemView::SelectedClicked);
    StatusBar1 = new PanelStatusBar({160, 160, 160, 50}, panel);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(150);
    ProgressBar1->setTextVisible(false);
    StatusBar1->addPermanentWidget(ProgressBar1);
    // Takes no room in the status bar between runs; berakna hides it again when a run is over.
    ProgressBar1->hide();
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    pl->addWidget(DBGrid1, 1);
    pl->addWidget(StatusBar1);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(ToolBar1);
    lay->addWidget(Panel2);
    lay->addWidget(panel, 1);

    enterSomDubbelklick(DBGrid1);
    // m_model is null until setRegister, so a double click before that is ignored. A row the model
    // marks as new is left out too, so receivers of radDubbelklick never get one.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (m_model && i.isValid() && !m_model->isNew(i.row()))
            Q_EMIT radDubbelklick(i.row());
    });

    resize(696, 480);
    // The frame returned by laggTillMdi has a size of its own, so resizing only the content above
    // would not be enough.
    if (mdi)
        laggTillMdi(mdi, this)->resize(696, 480);
}

QToolButton *TfrmMall::laggTillKnapp(const char *namn, const QString &hint)
{
    // Before the help button, as the registers' tool bars have them.
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(hint);
    // No icon is set, so the first letter is what the button shows and the tool tip carries the
    // whole hint: "Skriv ut" appears as S.
    b->setText(hint.left(1));
    b->setFixedSize(32, 31);
    // The last action is the help button as long as nothing is appended after it. Several added
    // buttons therefore stand in the order they were added, all before help.
    ToolBar1->insertWidget(ToolBar1->actions().last(), b);
    return b;
}

// Meant to be called once per window, with a model that is not null: its definition is read at
// once, and a second call would connect the buttons again and put another RegisterNavigation on
// the same grid.
void TfrmMall::setRegister(RegisterModel *model, const QString &antal)
{
    m_model = model;
    const auto &regdef = model->regdef();
    // Without a search field the two buttons get no handler here. With one, Töm means lifting the
    // search, hence the new tool tip.
    if (!regdef.searchField.isEmpty()) {
        ToolBtnEmpty->setToolTip(QStringLiteral("Återställ"));
        connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmMall::aterstall);
        connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmMall::ToolBtnSearchClick);
    }
    // A single order leaves nothing to choose, so the group appears from two orders on. The button
    // id is the index in regdef.orders, which valjOrdning receives, while object names count from
    // 1: the second order has id 1 and the name RadioButton2.
    if (regdef.orders.size() >= 2) {
        RadioGroup1 = new QGroupBox(QStringLiteral("Sortering"), Panel2);
        RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
        auto *rl = new QHBoxLayout(RadioGroup1);
        rl->setContentsMargins(4, 0, 4, 0);
        m_ordning = new QButtonGroup(this);
        for (int i = 0; i < regdef.orders.size(); ++i) {
            auto *r = new QRadioButton(regdef.orders[i].name, RadioGroup1);
            r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
            r->setChecked(i == 0);
            m_ordning->addButton(r, i);
            rl->addWidget(r);
        }
        connect(m_ordning, &QButtonGroup::idClicked, this, &TfrmMall::valjOrdning);
        // Position 1 lies between the navigator at 0 and the stretch, which keeps the group to the
        // left.
        static_cast<QHBoxLayout *>(Panel2->layout())->insertWidget(1, RadioGroup1);
        Panel2->setFixedHeight(46);
    }
    m_nav = new RegisterNavigation(DBNavigator1, DBGrid1, model, this);
    connect(m_nav, &RegisterNavigation::countChanged, this,
            [this](int n) { visaAntal(QStringLiteral(" Antal ") + QString::number(n)); });
    try {
        model->open();
        // The caller's lead text is used for this first count only; updates from the navigation
        // and from sok write " Antal " in its place.
        visaAntal(antal + QString::number(model->count()));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmMall::visaAntal(const QString &text)
{
    StatusBar1->setText(0, text);
}

int TfrmMall::currentRow() const
{
    // Before setRegister the answer is -1, so a caller must test it before using it as a row
    // index.
    return m_nav ? m_nav->currentRow() : -1;
}

void TfrmMall::setCurrentRow(int row)
{
    if (m_nav)
        m_nav->setCurrentRow(row);
}

void TfrmMall::sok(const QString &prefix)
{
    if (!m_model)
        return;
    try {
        // The count is read after the filter is set and so gives the rows that remain. If the
        // filter throws, the old count stays on display beside the error message.
        m_model->setFilter(prefix);
        visaAntal(QStringLiteral(" Antal ") + QString::number(m_model->count()));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmMall::aterstall()
{
    sok(QString());
}

void TfrmMall::valjOrdning(int index)
{
    if (!m_model)
        return;
    try {
        m_model->setOrder(index);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // Keeps the buttons in step when the order is chosen from code and not by a click. setChecked
    // does not emit idClicked, so this does not call the method again.
    if (m_ordning && m_ordning->button(index))
        m_ordning->button(index)->setChecked(true);
    // The old row number points to another record in the new order, so the list starts over from
    // the top.
    setCurrentRow(0);
}

void TfrmMall::ToolBtnSearchClick()
{
    auto *d = new Tdlgsok(this);
    // Cancel leaves the current search as it is. OK with an empty field passes an empty prefix,
    // the same call that aterstall makes.
    if (d->exec() == QDialog::Accepted)
        sok(d->Edit1->text());
    delete d;
}

// Runs a job under WindowRun with the window's progress bar, then reloads the register so that the
// grid shows what the job wrote. The job returns its closing text, and an empty one means that
// nothing is reported. The result is false only when the run was refused as busy or failed, and
// then the register is not reloaded.
bool TfrmMall::berakna(const std::function<QString(Progress &)> &run)
{
    const WindowRun::Result r = WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &w) {
        const QString klart = run(w.progress());
        if (!klart.isEmpty())
            w.report(klart, {QStringLiteral("start"), QStringLiteral("starter")}, false);
    });
    ProgressBar1->hide();
    if (r == WindowRun::Busy || r == WindowRun::Failed)
        return false;
    if (m_model) {
        // The record is remembered by key and not by row, since the reload can add, remove or move
        // rows: a record on row 4 may come back on row 6.
        const QVariant k = m_model->key(currentRow());
        try {
            m_model->refresh();
        } catch (const DbError &e) {
            // The error is shown but the method still returns true, because the job itself has
            // run.
            ErrorBox::show(this, e.text());
        }
        // A negative answer for a key that is no longer there becomes 0, the first row.
        setCurrentRow(std::max(0, m_model->rowOfKey(k)));
    }
    return true;
}

// Shows a window and brings it to the front of its MDI area. For a window inside an area it is the
// surrounding frame that must be shown and activated, and a maximized frame is asked to stay so.
void TfrmMall::visaBarn(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        if (sub->windowState() & Qt::WindowMaximized)
            sub->showMaximized();
        else
            sub->show();
        // Showing the frame does not bring back a child that was hidden explicitly, so the content
        // is shown by its own call.
        w->show();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        return;
    }
    w->show();
}

void TfrmMall::closeEvent(QCloseEvent *e)
{
    // Refusing comes first, so a close attempt during a run neither posts the row nor saves the
    // position.
    if (m_running) {
        e->ignore();
        return;
    }
    // A new row typed but not yet posted is written as the grid would on leaving it.
    if (m_nav)
        m_nav->postCurrent();
    // Saved only once the close is certain, after the pending row has been dealt with.
    sparaformpos(this);
    e->accept();
}

#include "moc_TfrmMall.cpp"
