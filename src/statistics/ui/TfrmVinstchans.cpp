/*
 * Shows win chances per rank over a chosen period, recalculates them and stores them as a
 * variable. A short timer starts laddadata, which fills the pickers, the count and the chart from
 * the database; the calculation calls it again when it ends. Calculating and storing both run
 * through WindowRun with m_running as their shared flag, and closeEvent reads the same flag. Both
 * take their period from the two pickers at the moment they run, so whatever last set the pickers
 * decides what is covered.
 */
#include "TfrmVinstchans.h"
#include "Verktygsknapp.h"

#include "BarChart.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "TdlgVinstchans.h"
#include "TfrmP2rank.h"
#include "Vinstchans.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// The pickers, the saved period and the calls that calculate and store share this form. Text that
// does not match it parses to an invalid date, which laddadata takes as no saved period.
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

// No date is set here; laddadata does that once the timer has fired. The parent owns the picker.
QDateEdit *datumval(QWidget *parent, const char *namn)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(namn));
    d->setDisplayFormat(Datumformat);
    d->setCalendarPopup(true);
    return d;
}

// Buttons appear on the bar in the order of the calls, and the bar owns them; the caller connects
// the click.
QToolButton *knapp(QToolBar *bar, const char *namn, const QString &tips, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(tips);
    b->setIcon(bar->style()->standardIcon(ikon));
    bar->addWidget(b);
    return b;
}
} // namespace

TfrmVinstchans::TfrmVinstchans(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmVinstchans"));
    visaVerktygsknapp(ToolBtnBlixt, false);
    ToolBtnEmpty->setToolTip(QStringLiteral("Töm bilden"));
    ToolBtnSearch->setToolTip(QStringLiteral("Visa tabellen"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    ToolButton2 = knapp(ToolBar1, "ToolButton2", QStringLiteral("Beräkna vinstchans per rank"), QStyle::SP_BrowserReload);
    ToolButton1 = knapp(ToolBar1, "ToolButton1", QStringLiteral("Inför vinstchans som variabel"), QStyle::SP_DialogSaveButton);
    // The P2 table is the other table behind a start's own figures; the
    // menu has no item of its own for it.
    ToolBtnP2 = knapp(ToolBar1, "ToolBtnP2", QStringLiteral("P2 Odds"), QStyle::SP_FileDialogDetailedView);
    ToolBtnP2->setText(QStringLiteral("P2 Odds"));
    ToolBtnP2->setToolButtonStyle(Qt::ToolButtonTextOnly);

    GroupBox1 = new QGroupBox(QStringLiteral("Period"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *pl = new QHBoxLayout(GroupBox1);
    DateTimePicker1 = datumval(GroupBox1, "DateTimePicker1");
    DateTimePicker2 = datumval(GroupBox1, "DateTimePicker2");
    pl->addWidget(DateTimePicker1);
    pl->addWidget(DateTimePicker2);
    pl->addStretch(1);

    Chart1 = new BarChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumHeight(250);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    panel2Layout()->addWidget(GroupBox1);
    panel2Layout()->addWidget(Chart1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    // Only OK gives true. Cancel and closing the box both give false, and ToolButton1Click then
    // writes nothing.
    bekrafta = [this](const QString &t) {
        return QMessageBox::question(this, windowTitle(), t, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmVinstchans::ToolButton2Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmVinstchans::ToolButton1Click);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmVinstchans::ToolBtnSearchClick);
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmVinstchans::ToolBtnEmptyClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmVinstchans::ToolBtnHelpClick);
    connect(ToolBtnP2, &QToolButton::clicked, this, &TfrmVinstchans::ToolBtnP2Click);

    // The table is read once the window has been painted.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfrmVinstchans::laddadata);
    Timer1->start();

    laddaformpos(this, 131, 205, 821, 450, QStringLiteral("Vinster per rank"));
}

// All reading sits in one try block: a DbError is shown to the user, and whatever was set before
// it stays on screen.
void TfrmVinstchans::laddadata()
{
    Timer1->stop();
    try {
        const Vinsttid v = laddavinsttid(m_dm.db());
        // An empty or malformed first date gives an invalid QDate, and then neither the saved end
        // date nor the saved count is used.
        const QDate d1 = QDate::fromString(v.datum1, Datumformat);
        if (d1.isValid()) {
            DateTimePicker1->setDate(d1);
            const QDate d2 = QDate::fromString(v.datum2, Datumformat);
            // A saved start without a readable end is taken to run up to today.
            DateTimePicker2->setDate(d2.isValid() ? d2 : Clock::instance().today());
            ant = v.antal;
            StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(ant));
        } else {
            // With no saved period the pickers propose the last 730 days, about two years.
            DateTimePicker1->setDate(Clock::instance().today().addDays(-730));
            DateTimePicker2->setDate(Clock::instance().today());
        }
        const QList<VplaRad> rader = laddavpla(m_dm.db(), 12);
        // Returning before the chart is cleared keeps the old bars and title when there are no
        // rows for 12 starters.
        if (rader.isEmpty())
            return;
        Chart1->clear();
        Chart1->setTitle(QStringLiteral("% Vinstchans per rank"));
        for (const Stapel &s : vplastaplar(rader))
            Chart1->add(s.varde, s.etikett);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmVinstchans::ToolButton2Click()
{
    WindowRun::run(this, m_running, ProgressBar1, [this](WindowRun &) {
        // The end date that vplaslut gives is put back into the picker first, so the calculation
        // below reads the same date as the user sees.
        DateTimePicker2->setDate(vplaslut(DateTimePicker2->date(), Clock::instance().today()));
        StatusBar1->setText(1, QStringLiteral(" Beräknar..."));
        ant = berakvpla(m_dm, DateTimePicker1->date().toString(Datumformat), DateTimePicker2->date().toString(Datumformat));
        StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(ant));
        StatusBar1->setText(1, QStringLiteral(" KLART!"));
    });
    // If the flag is still set here, a run is under way and the table is left alone; otherwise the
    // new rows and period are loaded into the window.
    if (!m_running)
        laddadata();
}

void TfrmVinstchans::ToolButton1Click()
{
    if (!bekrafta(QStringLiteral("OK att införa Vinstchans som variabel i databasen?")))
        return;
    WindowRun::run(this, m_running, ProgressBar1, [this](WindowRun &r) {
        // The result carries the number of races, the refused rows and whether the run was broken
        // off; all three are used below.
        const Vinstchansskrivning s = skrivvinstchans(m_dm, DateTimePicker1->date().toString(Datumformat),
                                                      DateTimePicker2->date().toString(Datumformat), r.progress());
        const Vinsttid v = laddavinsttid(m_dm.db());
        // Without a saved end date the count already held in ant is kept and shown.
        if (!v.datum2.isEmpty())
            ant = v.antal;
        StatusBar1->setText(1, QStringLiteral(" ") + QString::number(ant) + QStringLiteral(" variabelvärden sparade i databasen"));
        // Refused rows are shown through aside, ahead of the closing report, so the user sees them
        // before the number of races.
        if (!s.avvisade.isEmpty())
            r.aside([&] { ErrorBox::show(this, avvisadeText(s.avvisade)); });
        r.report(QString::number(s.lopp) + QStringLiteral(" lopp fick vinstchans och egna odds"), {QStringLiteral("lopp"), QStringLiteral("lopp")}, s.avbruten);
    });
}

void TfrmVinstchans::ToolBtnSearchClick()
{
    // exec blocks until the dialog is closed, so it can live on the stack.
    TdlgVinstchans d(m_dm, this);
    d.exec();
}

// Clears only what the window shows and proposes the last 30 days; the saved table is untouched,
// and a new laddadata brings it back.
void TfrmVinstchans::ToolBtnEmptyClick()
{
    DateTimePicker1->setDate(Clock::instance().today().addDays(-30));
    DateTimePicker2->setDate(Clock::instance().today());
    StatusBar1->setText(0, QString());
    StatusBar1->setText(1, QString());
    Chart1->setTitle(QString());
    Chart1->clear();
}

void TfrmVinstchans::ToolBtnHelpClick() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("vinstchansperranktal.htm"))); }

void TfrmVinstchans::ToolBtnP2Click()
{
    // Inside an MDI area the new window joins the same area; as a window of its own it gets none.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new TfrmP2rank(sub ? sub->mdiArea() : nullptr, m_dm);
    // If the new window was wrapped in a subwindow, the frame has to be shown, as showing the
    // inner widget alone would not bring it up.
    if (auto *ws = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        ws->show();
    else
        w->show();
}

void TfrmVinstchans::closeEvent(QCloseEvent *e)
{
    // The running work still uses this window's widgets, so closing is refused until the flag is
    // down.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
