/*
 * Loads odds from the member files into the database, by a click or at a timer tick, and shows
 * what came of it. Both ways run inside m_guard, which keeps a tick from starting a load on top of
 * another and makes closeEvent refuse to close meanwhile. hamtaodds() and laddaddodds() hand back
 * their error text instead of showing it, and the click or tick that called them opens the box.
 * Afterwards OddsNotifier is told, whether or not the load went well.
 */
#include "TfrmAISOdds.h"
#include "ResultWindowParts.h"

#include "BarProgress.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "ImportStatus.h"
#include "MdiBarn.h"
#include "MemberFiles.h"
#include "OddsImport.h"
#include "OddsNotifier.h"
#include "Oddsbevakning.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shows an import's status texts in the status bar and its errors in a box over the window. The
// guard is suspended around the box so that the user can answer it in the middle of a run.
// currentEntry is left to the base class, as this window has no list of chosen entries. Bar,
// window and guard are borrowed and must outlive the object.
class Status : public ImportStatus
{
public:
    Status(PanelStatusBar *bar, QWidget *w, RunInputGuard &guard) : m_bar(bar), m_w(w), m_guard(guard) {}
    void setStatusText(int panel, const QString &text) override { m_bar->setText(panel, text); }
    void showError(const QString &text) override
    {
        m_guard.suspend();
        ErrorBox::show(m_w, text);
        m_guard.resume();
    }

private:
    PanelStatusBar *m_bar;
    QWidget *m_w;
    RunInputGuard &m_guard;
};

QLineEdit *falt(QWidget *parent, const char *namn, const QString &text, int bredd)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(namn));
    e->setFixedWidth(bredd);
    return e;
}
} // namespace

TfrmAISOdds::TfrmAISOdds(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmAISOdds"));
    setWindowTitle(QStringLiteral("Hämta Odds"));

    auto *tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("ToolBar1"));
    ToolbtnEmpty = textknapp(tb, "ToolbtnEmpty", QStringLiteral("Töm bilden"), QStyle::SP_DialogResetButton);
    ToolbtnEmpty->setEnabled(false);
    ToolBtnSearch = textknapp(tb, "ToolBtnSearch", QStringLiteral("Oddsbevakning"), QStyle::SP_FileDialogContentsView);
    ToolBtnHelp = textknapp(tb, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    Button1 = new QPushButton(QStringLiteral("&Ladda Odds"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Avsluta"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Its key is one the main menu's access keys leave free: the window sits in the main window.
    CheckBox1 = new QCheckBox(QStringLiteral("Hämta aut&omatiskt"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = falt(this, "Edit1", QStringLiteral("5"), 40);
    Edit2 = falt(this, "Edit2", QStringLiteral("07:00"), 50);
    // Worked out once, when the window opens; the user may type another time, and each tick reads
    // the field again.
    Edit3 = falt(this, "Edit3", senasteHamtningstid(Clock::instance().today()), 50);
    Editoddsbevak = falt(this, "Editoddsbevak", QString(), 30);
    // The text is the switch itself, not just a display: hamtaodds() turns the alarm check on when
    // it is exactly "X". Read-only keeps typing from changing it.
    Editoddsbevak->setReadOnly(true);
    QFont fet = Editoddsbevak->font();
    fet.setBold(true);
    Editoddsbevak->setFont(fet);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    StatusBar1 = new PanelStatusBar({250, 80}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Intervall"), this), 0, 0);
    auto *intervall = new QHBoxLayout;
    intervall->addWidget(Edit1);
    intervall->addWidget(new QLabel(QStringLiteral("minuter"), this));
    intervall->addStretch();
    grid->addLayout(intervall, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mellan kl"), this), 1, 0);
    auto *tider = new QHBoxLayout;
    tider->addWidget(Edit2);
    tider->addWidget(Edit3);
    tider->addStretch();
    grid->addLayout(tider, 1, 1);
    grid->addWidget(CheckBox1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Oddsbevakning"), this), 3, 0);
    grid->addWidget(Editoddsbevak, 3, 1);
    auto *knappar = new QVBoxLayout;
    knappar->addWidget(Button1);
    knappar->addWidget(Button2);
    knappar->addStretch();
    auto *topp = new QHBoxLayout;
    topp->addLayout(grid);
    topp->addLayout(knappar);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(tb);
    lay->addLayout(topp);
    lay->addWidget(new QLabel(QStringLiteral("Tävlingar"), this));
    lay->addWidget(ListBox1, 1);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    connect(Button1, &QPushButton::clicked, this, &TfrmAISOdds::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmAISOdds::CheckBox1Click);
    connect(Timer1, &QTimer::timeout, this, &TfrmAISOdds::Timer1Timer);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmAISOdds::ToolBtnHelpClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmAISOdds::ToolBtnSearchClick);
    sayWhenWaiting(JobSlot::of(m_dm), Timer1, StatusBar1, 0);
    m_bevakning = std::make_unique<Oddsbevakning>(m_dm);

    // The default source. It is called anew for each file loaded, so the account is asked for at
    // the load and not when the window opens.
    m_files = [] { return std::unique_ptr<MemberFiles>(new MemberArea(loadMemberAccount())); };

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 20, 50, 496, 367, QStringLiteral("Hämta Odds"));

    // Opening says at once when the database does not answer, before any timer is set.
    try {
        tavlingsdagarIdag(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// Defined here because destroying the unique_ptr needs the full Oddsbevakning, which the header
// only declares.
TfrmAISOdds::~TfrmAISOdds() = default;

void TfrmAISOdds::ToolBtnSearchClick()
{
    bool ok = false;
    // On false the mark stays as it was; on true, ok decides whether it is set or cleared.
    if (!WindowOpeners::oddsbevakning(ok))
        return;
    Editoddsbevak->setText(ok ? QStringLiteral("X") : QString());
}

// Adds to ListBox1 without clearing it, so the days of several clicks gather there until a timer
// tick empties the list. Panel 0 gets the summary for Klar and the message for Upptagen; with
// another outcome it is left alone, and the error text reaches the user through the caller's box.
void TfrmAISOdds::visaResultat(const OddsImportResult &r)
{
    for (const QString &d : r.dagar)
        ListBox1->addItem(d);
    if (r.outcome == OddsImportResult::Klar)
        StatusBar1->setText(0, r.summering());
    // A load by hand before the timer was first switched on counts as number 1. A later one shows
    // the current count without raising it.
    if (tidcnt == 0)
        tidcnt = 1;
    StatusBar1->setText(1, QStringLiteral(" %1  %2").arg(tidcnt).arg(r.tid));
    // Another job holds the database: said in the status bar, and the timer tries again at its next tick.
    if (r.outcome == OddsImportResult::Upptagen)
        StatusBar1->setText(0, QStringLiteral(" ") + r.message);
}

QString TfrmAISOdds::hamtaodds(bool *utanDatabas)
{
    // Declared outside the block because it is used after it. The block ends the input guard and
    // the progress object before the result is shown and before the alarm window opens.
    OddsImportResult r;
    {
        RunInputGuard input;
        Status status(StatusBar1, this, input);
        BarProgress progress(ProgressBar1, input);
        // Override cursors stack, so this one needs its own restore. The catch turns an exception
        // into a result, and the restore below is reached then too.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            std::unique_ptr<MemberFiles> files = m_files();
            OddsImport imp(m_dm, status, progress);
            if (Editoddsbevak->text() == QLatin1String("X"))
                imp.setLarmkontroll(m_bevakning.get());
            r = imp.hamtaodds(*files);
        } catch (const std::exception &e) {
            r.outcome = OddsImportResult::Fel;
            r.message = QString::fromUtf8(e.what());
        }
        QGuiApplication::restoreOverrideCursor();
        ProgressBar1->setValue(0);
    }
    visaResultat(r);
    if (r.larm)
        WindowOpeners::oddslarm();
    if (utanDatabas)
        *utanDatabas = r.utanDatabas;
    // A database held by another job is told in the status bar, not in a box.
    return r.outcome == OddsImportResult::Upptagen ? QString() : r.message;
}

QString TfrmAISOdds::laddaddodds()
{
    DdOddsImportResult r;
    {
        RunInputGuard input;
        BarProgress progress(ProgressBar1, input);
        try {
            std::unique_ptr<MemberFiles> files = m_files();
            // The leading :: is needed: without it the name finds this member function, which
            // takes no such arguments.
            r = ::laddaddodds(m_dm, *files, progress);
        } catch (const std::exception &e) {
            r.message = QString::fromUtf8(e.what());
        }
        ProgressBar1->setValue(0);
    }
    return r.message;
}

void TfrmAISOdds::Button1Click()
{
    // Both files are one job: a tick that falls due after the odds file waits for the daily-double file too.
    JobSlot::Hold job(&JobSlot::of(m_dm), windowTitle());
    m_guard.run([this] {
        // One click, one box: what went wrong with either file is told together.
        bool utanDatabas = false;
        const QString odds = hamtaodds(&utanDatabas);
        // Without the database the daily-double file would only meet the same refusal.
        const QString dd = utanDatabas ? QString() : laddaddodds();
        // A member area that does not answer says so once: the second file's
        // text is left out when it says what the first's said first.
        QStringList fel;
        // The first text up to its first blank line is what is compared. If the odds file gave "No
        // answer", a blank line and some details, a second text containing "No answer" is dropped;
        // one without it follows as a paragraph of its own.
        for (const QString &f : {odds, dd})
            if (!f.isEmpty() && (fel.isEmpty() || !f.contains(fel.first().section(QStringLiteral("\n\n"), 0, 0))))
                fel << f;
        if (!fel.isEmpty())
            ErrorBox::show(this, fel.join(QStringLiteral("\n\n")));
    });
    // The daily-double and bet-suggestion windows read the new odds.
    OddsNotifier::instance().notifyImported();
}

void TfrmAISOdds::CheckBox1Click()
{
    if (!CheckBox1->isChecked()) {
        Timer1->stop();
        return;
    }
    // Text that gives no number becomes 0 and is refused with the rest. The upper limit of 1440
    // minutes is 86 400 000 milliseconds, which an int holds.
    const int minuter = typatHeltal(Edit1->text()).value_or(0);
    if (minuter <= 0 || minuter > 24 * 60) {
        // The click has already changed the mark, so it is set back to what the timer is doing.
        // setChecked does not emit clicked, so this slot is not entered again.
        CheckBox1->setChecked(Timer1->isActive());
        ErrorBox::show(this, QStringLiteral("\"%1\" är inget giltigt antal minuter").arg(Edit1->text()));
        return;
    }
    tidcnt = 1;
    // Nothing is fetched at this point: with 5 in the field the timer gets 300 000 milliseconds,
    // and the first tick comes five minutes after the click.
    Timer1->setInterval(minuter * 60 * 1000);
    Timer1->start();
}

void TfrmAISOdds::Timer1Timer()
{
    // A tick that comes while a load runs is skipped: the next one comes an interval later.
    m_guard.run([this] {
        ++tidcnt;
        ListBox1->clear();
        StatusBar1->setText(0, QString());
        StatusBar1->setText(1, QString());
        // One reading serves the fetch hours, the bet-stop ranking and the time shown, so they
        // agree even if the fetch takes long.
        const QDateTime nu = Clock::instance().now();
        if (inomHamtningstid(nu, Edit2->text().trimmed(), Edit3->text().trimmed()))
            if (const QString fel = hamtaodds(); !fel.isEmpty())
                ErrorBox::show(this, fel);
        // Also outside the fetch hours: the ranking at bet stop is what the day is graded by.
        try {
            sparaSpelstopp(m_dm, nu);
        } catch (const DbError &e) {
            // Told in the status bar and not in a box, so an unattended timer is not held up by
            // it. It replaces what the fetch wrote in panel 0.
            StatusBar1->setText(0, QStringLiteral(" Spelstopp sparades inte: ") + e.text());
        }
        // Replaces what visaResultat() wrote, so a tick outside the fetch hours shows its count
        // and time as well.
        StatusBar1->setText(1, QStringLiteral(" %1 %2").arg(tidcnt).arg(nu.time().toString(QStringLiteral("HH:mm"))));
        OddsNotifier::instance().notifyImported();
    });
}

void TfrmAISOdds::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("odds.htm")));
}

void TfrmAISOdds::closeEvent(QCloseEvent *e)
{
    // The running load uses this window's widgets, so the window must stay until it is done.
    if (m_guard.busy()) {
        e->ignore();
        return;
    }
    // A closed widget can live on hidden, and its timer would go on fetching.
    Timer1->stop();
    sparaformpos(this);
    e->accept();
}
