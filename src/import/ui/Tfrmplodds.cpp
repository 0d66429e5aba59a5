/*
 * Loads the odds file by button or by timer and shows how it went. Both ways run laddaodds inside
 * m_guard, which takes a new FTP source from m_ftp, hands it to OddsImport together with the
 * status and progress adapters, and turns the OddsImportResult into list rows, panel texts or an
 * error box. CheckBox1 starts and stops Timerauto with the interval in Edit1, while the clock
 * times in Edit2 and Edit3 are read at each tick. As long as m_guard is busy the window refuses to
 * close.
 */
#include "Tfrmplodds.h"

#include "BarProgress.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "ImportStatus.h"
#include "MemberAccountDialog.h"
#include "MemberFiles.h"
#include "OddsFtp.h"
#include "OddsImport.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Passes the import's texts on to the window's panels and error box. It owns none of what it
// points to, and must not outlive the guard it refers to; laddaodds keeps both in one block.
class Status : public ImportStatus
{
public:
    Status(PanelStatusBar *bar, QWidget *w, RunInputGuard &guard) : m_bar(bar), m_w(w), m_guard(guard) {}
    void setStatusText(int panel, const QString &text) override { m_bar->setText(panel, text); }
    void showError(const QString &text) override
    {
        // The input guard is suspended around the box and resumed before control returns to the
        // import.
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

QPushButton *knapp(QWidget *parent, const char *namn, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(namn));
    return b;
}
} // namespace

// Qt::Window makes this a window of its own even with a parent; the parent still owns and deletes
// it.
Tfrmplodds::Tfrmplodds(Tdm &dm, const QString &homepath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_dm(dm)
    , m_homepath(homepath)
{
    setObjectName(QStringLiteral("frmplodds"));
    setWindowTitle(QStringLiteral("PLOdds"));

    Button2 = knapp(this, "Button2", QStringLiteral("Ladda Odds"));
    ButtonKonto = knapp(this, "ButtonKonto", QStringLiteral("Medlemskonto"));
    ButtonFtpvard = knapp(this, "ButtonFtpvard", QStringLiteral("FTP-värd"));
    CheckBox1 = new QCheckBox(QStringLiteral("Hämta odds automatiskt"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Starting values only: the interval is parsed when CheckBox1 is ticked, the two times at each
    // timer tick.
    Edit1 = falt(this, "Edit1", QStringLiteral("5"), 40);
    Edit2 = falt(this, "Edit2", QStringLiteral("06:00"), 50);
    Edit3 = falt(this, "Edit3", QStringLiteral("22:00"), 50);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    StatusBar1 = new PanelStatusBar({250, 120}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar2 = new PanelStatusBar({300, 50}, this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    // Made stopped; nothing is fetched automatically until CheckBox1Click starts it.
    Timerauto = new QTimer(this);
    Timerauto->setObjectName(QStringLiteral("Timerauto"));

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
    auto *knappar = new QVBoxLayout;
    knappar->addWidget(Button2);
    knappar->addWidget(ButtonKonto);
    knappar->addWidget(ButtonFtpvard);
    knappar->addStretch();
    auto *topp = new QHBoxLayout;
    topp->addLayout(grid);
    topp->addLayout(knappar);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(topp);
    lay->addWidget(ListBox1, 1);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);
    lay->addWidget(StatusBar2);
    resize(420, 360);

    connect(Button2, &QPushButton::clicked, this, &Tfrmplodds::Button2Click);
    connect(ButtonKonto, &QPushButton::clicked, this, &Tfrmplodds::ButtonKontoClick);
    connect(ButtonFtpvard, &QPushButton::clicked, this, &Tfrmplodds::ButtonFtpvardClick);
    // clicked, not toggled: setChecked() does not emit clicked, so CheckBox1Click and closeEvent
    // can set the box without running the slot.
    connect(CheckBox1, &QCheckBox::clicked, this, &Tfrmplodds::CheckBox1Click);
    connect(Timerauto, &QTimer::timeout, this, &Tfrmplodds::TimerautoTimer);
    sayWhenWaiting(JobSlot::of(m_dm), Timerauto, StatusBar1, 0);

    // Called once per load, so the host and the account are read anew each time and a change to
    // them applies from the next load. setFtpFiles puts another source in its place.
    m_ftp = [] { return std::unique_ptr<FtpFiles>(new FtpArea(loadFtpHost(), loadMemberAccount())); };

    // Opening says at once when the database does not answer, before any timer is set.
    try {
        // Called only for the DbError it may throw; its result is dropped, and the window is built
        // either way.
        tavlingsdagarIdag(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

QString Tfrmplodds::localFile() const
{
    return QDir(m_homepath).filePath(QStringLiteral("odds.txt"));
}

// Does one load from fetch to report. The button and the timer call it inside m_guard.run; a
// direct call would bypass m_guard, and closeEvent and loadRunning() go by that guard.
void Tfrmplodds::laddaodds()
{
    OddsImportResult r;
    {
        // Declared before status and progress, which are given a reference to it, so that it is
        // destroyed after them. The block ends before the outcome is shown below.
        RunInputGuard input;
        Status status(StatusBar1, this, input);
        BarProgress progress(ProgressBar1, input);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Counts attempts: a load that fails is included, a tick outside the fetching hours is
        // not.
        ++tidcnt;
        try {
            std::unique_ptr<FtpFiles> ftp = m_ftp();
            r = OddsImport(m_dm, status, progress).laddaodds(*ftp, localFile());
        } catch (const std::exception &e) {
            // A failure is turned into an ordinary result, so the cursor and the bar are still
            // restored and the reporting below handles it like any other outcome.
            r.outcome = OddsImportResult::Fel;
            r.message = QString::fromUtf8(e.what());
        }
        QGuiApplication::restoreOverrideCursor();
        ProgressBar1->setValue(0);
    }
    // Added to the rows already there; TimerautoTimer empties the list before its load,
    // Button2Click does not.
    for (const QString &d : r.dagar)
        ListBox1->addItem(d);
    // The third load of a file with the time 14:05 reads " 3  14:05".
    StatusBar1->setText(1, QStringLiteral(" %1  %2").arg(tidcnt).arg(r.tid));
    // A finished load that also carries a message gets both the summary here and the box below.
    if (r.outcome == OddsImportResult::Klar)
        StatusBar1->setText(0, r.summering());
    // Another job holds the database: said in the status bar, and the timer tries again at its next tick.
    if (r.outcome == OddsImportResult::Upptagen)
        StatusBar1->setText(0, QStringLiteral(" ") + r.message);
    else if (!r.message.isEmpty())
        ErrorBox::show(this, r.message);
}

// A load by hand does not look at the clock times in Edit2 and Edit3.
void Tfrmplodds::Button2Click()
{
    StatusBar2->setText(0, QStringLiteral("Fil ") + QDir::toNativeSeparators(localFile()));
    m_guard.run([this] { laddaodds(); });
}

// Ticking the box starts the timer but loads nothing at once: the first load can come one interval
// later. A new text in Edit1 takes effect when the box is ticked again.
void Tfrmplodds::CheckBox1Click()
{
    if (!CheckBox1->isChecked()) {
        Timerauto->stop();
        return;
    }
    // Text that is no whole number becomes 0 and is refused by the range check.
    const int minuter = typatHeltal(Edit1->text()).value_or(0);
    // At most a day: 1440 minutes make 86 400 000 ms, well within the int that setInterval takes.
    if (minuter <= 0 || minuter > 24 * 60) {
        // The box has to show whether the timer runs, so a refused interval takes the tick away
        // again when the timer is stopped.
        CheckBox1->setChecked(Timerauto->isActive());
        ErrorBox::show(this, QStringLiteral("\"%1\" är inget giltigt antal minuter").arg(Edit1->text()));
        return;
    }
    Timerauto->setInterval(minuter * 60 * 1000);
    Timerauto->start();
}

// The list and the panels are emptied at each run, also outside the fetching hours, when no load
// follows. The timer keeps running, and changed times count from the next tick.
void Tfrmplodds::TimerautoTimer()
{
    m_guard.run([this] {
        ListBox1->clear();
        StatusBar1->setText(0, QString());
        StatusBar1->setText(1, QString());
        if (inomHamtningstid(Clock::instance().now(), Edit2->text().trimmed(), Edit3->text().trimmed()))
            laddaodds();
    });
}

void Tfrmplodds::ButtonKontoClick()
{
    MemberAccountDialog d(this);
    d.exec();
}

void Tfrmplodds::ButtonFtpvardClick()
{
    bool ok = false;
    const QString v = QInputDialog::getText(this, QStringLiteral("FTP-värd"), QStringLiteral("FTP-värd (värd eller värd:port):"),
                                            QLineEdit::Normal, loadFtpHost(), &ok);
    if (!ok)
        return;
    QString varfor;
    // An empty answer skips this check and goes on to saveFtpHost. Any other text must yield a
    // host, or the reason is shown and nothing is saved.
    if (!v.trimmed().isEmpty() && ftpHostOf(v, &varfor).isEmpty()) {
        ErrorBox::show(this, varfor);
        return;
    }
    // An empty return means the host was saved.
    if (const QString fel = saveFtpHost(v); !fel.isEmpty())
        ErrorBox::show(this, QStringLiteral("FTP-värden kunde inte sparas i inställningarna:\n") + fel);
}

void Tfrmplodds::showEvent(QShowEvent *e)
{
    // A window of its own that nobody placed would open in the screen's
    // corner, over the main menu: the first time it comes over the middle of
    // the main window.
    if (!testAttribute(Qt::WA_Moved) && parentWidget()) {
        const QRect r = parentWidget()->window()->geometry();
        // With the main window's centre at (960, 540) and a size of 420 x 360 the corner lands at
        // (750, 360). move() sets WA_Moved, so later openings keep the place.
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    QWidget::showEvent(e);
}

void Tfrmplodds::closeEvent(QCloseEvent *e)
{
    // A running load still reports to this window, so the close is refused until it is over.
    if (m_guard.busy()) {
        e->ignore();
        return;
    }
    // Hidden, not freed; a window out of sight fetches nothing.
    Timerauto->stop();
    // Cleared along with the timer, so the box does not claim automatic fetching when the window
    // is shown again.
    CheckBox1->setChecked(false);
    e->accept();
}
