/*
 * Shows the conversion values per post in one grid per tab, lets the user edit them and can have
 * them recalculated. Fyllomrspar reads the table into the grids, toolbtnSaveClick collects the
 * grids and writes them back, and ToolBtnBlixtClick runs diffar2 and then reads the table again.
 * The enabled state of ToolBtnSave doubles as the mark for unsaved changes: a typed value turns it
 * on, a completed load or save turns it off, and closeEvent asks while it is on. m_running blocks
 * a second calculation, and closing, while one is under way.
 */
#include "TfrmOmrSpar.h"

#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "OmrSparBygg.h"
#include "OmrSparTabell.h"
#include "PanelStatusBar.h"
#include "TalCellDelegat.h"
#include "TfrmOmrSparTest.h"
#include "TfrmVerkligtSpar.h"
#include "Webbplats.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Indexed by grid number in the constructor, so the order must follow omrspargridar() and there
// must be a name for each grid it returns.
const char *const Gridnamn[10] = {"dsAutoVolt", "dsGalopp", "dsngt", "dsngtgal", "dstung",
                                  "dsTungGal", "dstill",   "dstillg", "dstilln",  "dstillng"};

QToolButton *knapp(QToolBar *bar, const char *namn, const QString &tips, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(tips);
    b->setIcon(bar->style()->standardIcon(ikon));
    bar->addWidget(b);
    return b;
}

// Shows a cell with its column's decimals and a comma; a typed value is read
// as every decimal the user types, and text that is none is refused in the cell.
class VardeDelegat : public TalCellDelegat
{
public:
    VardeDelegat(int grid, QObject *parent) : TalCellDelegat(Decimal, parent), m_grid(grid) {}
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return value.toString();
    }
    // The base class fills the option first and the text is then replaced, so the rounding is for
    // display only and the model keeps the full value. With two decimals 1.237 is shown as 1,24
    // but is still saved as 1.237. Column 0 holds the post, so table column 1 asks for the
    // decimals of value column 0.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        TalCellDelegat::initStyleOption(option, index);
        if (index.column() > 0)
            option->text = QString::number(index.data(Qt::EditRole).toDouble(), 'f',
                                           omrsparDecimaler(m_grid, index.column() - 1))
                               .replace(u'.', u',');
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    int m_grid;
};
} // namespace

TfrmOmrSpar::TfrmOmrSpar(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmOmrSpar"));
    setWindowTitle(QStringLiteral("Omräkning av tider per spår"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnEmpty = knapp(ToolBar1, "ToolBtnEmpty", QStringLiteral("Töm"), QStyle::SP_TrashIcon);
    ToolBtnSave = knapp(ToolBar1, "ToolBtnSave", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolBtnBlixt = knapp(ToolBar1, "ToolBtnBlixt", QStringLiteral("Beräkna Snittid och kvot"), QStyle::SP_MediaPlay);
    ToolBtntest = knapp(ToolBar1, "ToolBtntest", QStringLiteral("Test av Tidsomräkning per spår"),
                        QStyle::SP_FileDialogContentsView);
    ToolBtnVerkligt = knapp(ToolBar1, "ToolBtnVerkligt", QStringLiteral("Verkligt Spår"), QStyle::SP_ArrowRight);
    ToolBtnHelp = knapp(ToolBar1, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    const QList<OmrSparGrid> &defs = omrspargridar();
    for (int g = 0; g < defs.size(); ++g) {
        auto *t = new QTableWidget(0, int(defs[g].kolumner.size()) + 1, TabbedNotebook1);
        t->setObjectName(QString::fromLatin1(Gridnamn[g]));
        t->setHorizontalHeaderLabels(QStringList{QStringLiteral("Spår")} + defs[g].titlar);
        t->verticalHeader()->hide();
        // A view does not take ownership of its delegate, so the table is made its parent and
        // deletes it.
        t->setItemDelegate(new VardeDelegat(g, t));
        // itemChanged fires for cells written by the code as well as for typed ones. m_filling
        // tells them apart, so that a load does not count as an edit.
        connect(t, &QTableWidget::itemChanged, this, [this] {
            if (!m_filling)
                ToolBtnSave->setEnabled(true);
        });
        TabbedNotebook1->addTab(t, defs[g].flik);
        gridar << t;
    }

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    StatusBar1 = new PanelStatusBar({50, 150, 50, 150, 70, 150, 200}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->hide();

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addWidget(TabbedNotebook1, 1);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    // No is the default button, so pressing Enter at once never counts as a yes. In closeEvent a
    // yes means that the window stays open.
    bekrafta = [this](const QString &fraga) {
        return QMessageBox::question(this, QStringLiteral("Bekräfta"), fraga, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
               == QMessageBox::Yes;
    };
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmOmrSpar::toolbtnSaveClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmOmrSpar::ToolBtnBlixtClick);
    connect(ToolBtntest, &QToolButton::clicked, this, &TfrmOmrSpar::ToolBtntestClick);
    connect(ToolBtnVerkligt, &QToolButton::clicked, this, &TfrmOmrSpar::ToolBtnVerkligtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmOmrSpar::ToolBtnHelpClick);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 20, 30, 930, 500, QStringLiteral("Omräkning av tider per spår"));
    // Must come after the tables and the Save button are created, since a load writes to both.
    Fyllomrspar();
    TabbedNotebook1->setCurrentIndex(0);
}

void TfrmOmrSpar::Fyllomrspar()
{
    QVector<OmrSparRader> rader;
    try {
        // Everything is read before a cell is touched, so on a database error the grids and any
        // edits in them stay as they were. The :: is needed because the member function of the
        // same name would otherwise be found first.
        rader = ::Fyllomrspar(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    m_filling = true;
    for (int g = 0; g < gridar.size() && g < rader.size(); ++g) {
        QTableWidget *t = gridar[g];
        // Rows stay; a post new to the table gets its row in post order.
        for (auto it = rader[g].cbegin(); it != rader[g].cend(); ++it) {
            // Finds the first row whose post is not below this one. With rows for posts 1, 2 and
            // 4, post 3 stops at row index 2, which holds 4, and the new row goes in there, so the
            // order stays ascending. A post that already has a row reuses it.
            int r = 0;
            while (r < t->rowCount() && t->item(r, 0)->data(Qt::EditRole).toInt() < it.key())
                ++r;
            if (r == t->rowCount() || t->item(r, 0)->data(Qt::EditRole).toInt() != it.key()) {
                t->insertRow(r);
                auto *spar = new QTableWidgetItem;
                spar->setData(Qt::EditRole, it.key());
                // The post is the key a save stores the row under. As it cannot be edited, two
                // rows cannot end up with the same key and overwrite each other.
                spar->setFlags(spar->flags() & ~Qt::ItemIsEditable);
                t->setItem(r, 0, spar);
                // Each cell gets an item at once, because the fill below and toolbtnSaveClick both
                // use item(r, c) directly.
                for (int c = 1; c < t->columnCount(); ++c)
                    t->setItem(r, c, new QTableWidgetItem);
            }
            for (int c = 0; c < it->size(); ++c)
                t->item(r, c + 1)->setData(Qt::EditRole, it->at(c));
        }
    }
    m_filling = false;
    ToolBtnSave->setEnabled(false);
}

void TfrmOmrSpar::toolbtnSaveClick()
{
    // Every grid is collected, not just the one on the open tab. EditRole gives the value with all
    // its decimals, and a cell without a number becomes 0.
    QVector<OmrSparRader> rader;
    for (QTableWidget *t : gridar) {
        OmrSparRader g;
        for (int r = 0; r < t->rowCount(); ++r) {
            QVector<double> v;
            for (int c = 1; c < t->columnCount(); ++c)
                v << t->item(r, c)->data(Qt::EditRole).toDouble();
            g.insert(t->item(r, 0)->data(Qt::EditRole).toInt(), v);
        }
        rader << g;
    }
    try {
        sparaomrspar(m_dm, rader);
    } catch (const DbError &e) {
        // Nothing was saved: the factors stay changed and can be saved again.
        ErrorBox::show(this, e.text());
        return;
    }
    ToolBtnSave->setEnabled(false);
}

void TfrmOmrSpar::ToolBtnBlixtClick()
{
    if (m_running)
        return;
    m_running = true;
    // Holds the error text until the guard is gone and the cursor is restored, so that the message
    // box does not open in the middle of the run.
    QString fel;
    ProgressBar1->show();
    StatusBar1->show();
    // Qt keeps override cursors on a stack, so this call needs exactly one restoreOverrideCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The inner block decides when these end: bar goes first, then the guard it was given,
        // both before the window is put back in order.
        RunInputGuard guard;
        BarProgress bar(ProgressBar1, guard);
        try {
            diffar2(m_dm, bar, [this](int p, const QString &t) { StatusBar1->setText(p, t); });
        } catch (const DbError &e) {
            fel = e.text();
        }
    }
    QApplication::restoreOverrideCursor();
    ProgressBar1->hide();
    StatusBar1->hide();
    m_running = false;
    if (!fel.isEmpty())
        ErrorBox::show(this, fel);
    // Reads the table again after a failed run too, so the grids show what is stored. Values typed
    // but not saved are replaced, and Save is turned off.
    Fyllomrspar();
}

void TfrmOmrSpar::ToolBtntestClick()
{
    // With an MDI area the constructor puts the window in a subwindow, and it is that one which
    // must be shown. Without one the window has no parent and is shown on its own.
    auto *w = new TfrmOmrSparTest(m_mdi, m_dm);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    else
        w->show();
}

void TfrmOmrSpar::ToolBtnVerkligtClick()
{
    auto *w = new TfrmVerkligtSpar(m_mdi, m_dm);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    else
        w->show();
}

void TfrmOmrSpar::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("tidsomrakningperstartnr.htm")));
}

// A running calculation still uses this window's bars, so closing is refused until it is done.
// With unsaved changes, yes keeps the window open for the user to press Save, as nothing is saved
// here; no closes it and drops the changes.
void TfrmOmrSpar::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    if (ToolBtnSave->isEnabled() && bekrafta(QStringLiteral("Gjorda ändringar har ej sparats. Vill du spara först?"))) {
        e->ignore();
        return;
    }
    e->accept();
}
