/*
 * Shows the machine-time references in a grid and recomputes them for a chosen period. The
 * constructor sets the period from the saved calculation date and the latest date in the database,
 * while the grid's data is opened only when the window is shown. A recalculation goes through
 * `WindowRun`, with callbacks that lead status texts, the date stamp and messages back to this
 * window. From the grid the user can open a race, jump to a race day picked in a dialog, or go on
 * to the window for winners' times.
 */
#include "TfrmMaskintid.h"
#include "GridTabbing.h"
#include "Verktygsknapp.h"
#include "WindowOpeners.h"

#include "BarProgress.h"
#include "Berakdatum.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Mtidberak.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "Tdlgtvldagar.h"
#include "TfrmMtidVinnare.h"
#include "MdiBarn.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include "Webbplats.h"
#include "WindowRun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {
// Used both to parse dates that come as text and to write the dates passed on, so the two
// directions must keep the same format.
const QString Datumformat = QStringLiteral("yyyy-MM-dd");
// The key of the saved calculation date: the constructor reads with it and the `stampla` callback
// writes with it. With different numbers, the period would no longer start from the last stamp.
constexpr int Maskintidstatistik = 10;

QDateEdit *datumval(QWidget *parent, const char *namn, const QDate &datum)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(namn));
    d->setDisplayFormat(Datumformat);
    d->setCalendarPopup(true);
    d->setDate(datum);
    return d;
}
} // namespace

TfrmMaskintid::TfrmMaskintid(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmMaskintid"));
    setWindowTitle(QStringLiteral("Maskintid"));
    // The inherited help button is put to another use here, opening the winners' window, so a
    // separate button is added for the help page.
    ToolBtnHelp->setToolTip(QStringLiteral("Maskintid vinnare"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna"));
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setToolTip(QStringLiteral("Hjälp"));
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ToolBar1->addWidget(ToolButton1);

    // The start date holds unless a valid saved date replaces it. `tom` begins as an invalid date
    // and stays so if the database fails or the text can't be parsed.
    QDate from(2015, 1, 1), tom;
    try {
        getberak(m_dm, Maskintidstatistik, datum, bana);
        const QDate d = QDate::fromString(datum, Datumformat);
        if (d.isValid())
            from = d;
        tom = QDate::fromString(m_dm.getmaxdatum(), Datumformat);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    auto *period = new QWidget(this);
    auto *pl = new QHBoxLayout(period);
    pl->setContentsMargins(0, 0, 0, 0);
    DateTimePicker1 = datumval(period, "DateTimePicker1", from);
    // Without a valid last date the period becomes a single day, the start date, instead of
    // whatever the date field holds by default.
    DateTimePicker2 = datumval(period, "DateTimePicker2", tom.isValid() ? tom : from);
    pl->addWidget(new QLabel(QStringLiteral("Beräkningsperiod"), period));
    pl->addWidget(DateTimePicker1);
    pl->addWidget(DateTimePicker2);
    pl->addStretch();

    dsmtid = new ClientDataSet(m_dm.db(), this);
    dsmtid->setObjectName(QStringLiteral("dsmtid"));
    m_model = new DataSetModel(dsmtid, this);
    m_model->setColumns({QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("lopp"),
                         QStringLiteral("senaste"), QStringLiteral("besta")});
    // The titles are read as UTF-8 because of the "ä" in "Bästa"; the column names are plain
    // ASCII.
    const char *const titlar[5][2] = {
        {"datum", "Datum"}, {"bana", "Bana"}, {"lopp", "Lopp"}, {"senaste", "Senaste"}, {"besta", "Bästa"}};
    for (const auto &t : titlar)
        m_model->setDisplayLabel(QString::fromLatin1(t[0]), QString::fromUtf8(t[1]));
    m_model->setDecimals(QStringLiteral("senaste"), 2);
    m_model->setDecimals(QStringLiteral("besta"), 2);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(m_model);
    DBNavigator1->setDataSet(dsmtid);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);

    panel2Layout()->addWidget(period);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    meddela = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmMaskintid::mtidberak);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmMaskintid::ToolButton1Click);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmMaskintid::ToolBtnHelpClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmMaskintid::ToolBtnSearchClick);
    // The race's starters, or its past-race lines when it is not a stored race.
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click can come before the data is open or when there are no rows, and then
        // there is no current race to read.
        if (!dsmtid->isOpen() || dsmtid->isEmpty())
            return;
        WindowOpeners::Lopp v;
        v.datum = dsmtid->fieldByName(QStringLiteral("datum")).toDate().toString(Qt::ISODate);
        // A value that can't be read as a date gives an empty text, and the field's own text is
        // then used in its place.
        if (v.datum.isEmpty())
            v.datum = dsmtid->asString(QStringLiteral("datum"));
        v.bana = dsmtid->asString(QStringLiteral("bana"));
        v.lopp = dsmtid->asString(QStringLiteral("lopp"));
        WindowOpeners::lopp(v);
    });

    visaVerktygsknapp(ToolBtnEmpty, false);
    laddaformpos(this, 20, 30, 620, 480, QStringLiteral("Maskintid"));
}

// The window can be shown many times, but the data is loaded only while `dsmtid` is not open.
// Showing it again therefore keeps the rows and the position in the grid.
void TfrmMaskintid::showEvent(QShowEvent *e)
{
    TfrmMall2::showEvent(e);
    if (dsmtid->isOpen())
        return;
    StatusBar1->setText(0, QStringLiteral(" Öppnar maskintid"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Kept until the wait cursor is gone, so that the error box is shown with the normal one.
    // After an error the row count is not written.
    QString fel;
    try {
        oppnamtid(m_dm, *dsmtid);
    } catch (const DbError &e) {
        fel = e.text();
    }
    QApplication::restoreOverrideCursor();
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        return;
    }
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(dsmtid->recordCount()));
}

// Shares its name with the free function that does the calculation; the leading `::` in the call
// picks that one, and without it the name would mean this method. `m_running` is handed to the run
// and is the flag `closeEvent` looks at.
void TfrmMaskintid::mtidberak()
{
    WindowRun::run(this, m_running, ProgressBar1, [this](WindowRun &r) {
        ProgressBar1->setValue(0);
        // The handlers refer to this window and to `r`, so they are valid only during the run and
        // must not be stored for later.
        MtidberakHandelser h;
        h.panel = [this](int p, const QString &t) { StatusBar1->setText(p, t); };
        h.stampla = [this](const QString &d, const QString &b) { updberakdatum(m_dm, Maskintidstatistik, d, b); };
        // The message goes through `r.aside`, not straight to the box, because it is raised in the
        // middle of the run.
        h.meddela = [this, &r](const QString &t) { r.aside([&] { meddela(t); }); };
        ::mtidberak(m_dm, DateTimePicker1->date().toString(Datumformat), DateTimePicker2->date().toString(Datumformat),
                    r.progress(), datum, bana, h, lasttid2Tider(m_dm));
    });
}

void TfrmMaskintid::ToolBtnSearchClick()
{
    // Owns the dialog only when there is no shared one to borrow. Either way `dlg` is what is
    // used, and a dialog created here is deleted when the method returns.
    std::unique_ptr<Tdlgtvldagar> own;
    Tdlgtvldagar *dlg = dlgtvldagar;
    if (!dlg) {
        own = std::make_unique<Tdlgtvldagar>(this);
        dlg = own.get();
    }
    if (dlg->dataSet() != m_dm.dstvldag)
        dlg->setDataSet(m_dm.dstvldag);
    // The dialog must run first, since the user's choice is the current row of `m_dm.dstvldag`
    // afterwards. The pointer is tested before it is used, and a closed or empty data set ends the
    // method without a message.
    if (dlg->exec() != QDialog::Accepted || !m_dm.dstvldag || !m_dm.dstvldag->isOpen() || m_dm.dstvldag->isEmpty())
        return;
    gaTillTavling(m_dm.dstvldag->fieldByName(QStringLiteral("datum")).toDate().toString(Datumformat),
                  m_dm.dstvldag->asString(QStringLiteral("bana")));
}

// Both fields must match: the same track on another day is not a hit. The date is turned into a
// `QDate` for the search, so `dag` has to be written as in `Datumformat`. When the data isn't
// open, the answer is the same as for a race day that isn't found.
bool TfrmMaskintid::gaTillTavling(const QString &dag, const QString &banakod)
{
    if (dsmtid->isOpen()
        && dsmtid->locate(QStringLiteral("datum;bana"), {QDate::fromString(dag, Datumformat), banakod}))
        return true;
    ErrorBox::show(this, QStringLiteral("Tävlingen finns inte"));
    return false;
}

void TfrmMaskintid::ToolBtnHelpClick()
{
    // The new window goes into the same MDI area as this one. If this window stands alone, the
    // cast gives null and the new one becomes a window of its own.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new TfrmMtidVinnare(sub ? sub->mdiArea() : nullptr, m_dm);
    // Inside an MDI area it is the surrounding subwindow that has to be shown; otherwise the
    // widget itself is.
    if (auto *ws = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        ws->show();
    else
        w->show();
}

void TfrmMaskintid::ToolButton1Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("maskintid.htm")));
}

void TfrmMaskintid::closeEvent(QCloseEvent *e)
{
    // A close during a calculation is refused, since the run still writes to this window's status
    // and progress bars. Otherwise the base class handles it.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
