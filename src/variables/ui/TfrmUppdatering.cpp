#include "TfrmUppdatering.h"
#include "CountedWord.h"
#include "UnitErrors.h"

#include "BarProgress.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "RefusedRows.h"
#include "SexAgeStatistics.h"
#include "SingleUpdates.h"
#include "Svarighetsgrad.h"
#include "UpdateRun.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

QDateEdit *datumval(QWidget *parent, const char *namn)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(namn));
    d->setDisplayFormat(Datumformat);
    d->setCalendarPopup(true);
    d->setDate(Clock::instance().today());
    return d;
}

// A text is painted at once when none was for a while, so that one set before
// a long step without progress (the opening of the sums) is seen; the
// progress repaints the rest a few times a second.
class PanelStatus : public UpdateStatus
{
public:
    explicit PanelStatus(PanelStatusBar *bar) : m_bar(bar) {}
    void setPanel(int panel, const QString &text) override
    {
        m_bar->setText(panel, text);
        QLabel *l = m_bar->panel(panel);
        if (l && (!m_malad.isValid() || m_malad.elapsed() >= 200)) {
            l->repaint();
            m_malad.start();
        }
    }

private:
    PanelStatusBar *m_bar;
    QElapsedTimer m_malad;
};

QToolButton *verktyg(QToolBar *bar, const char *namn, const char *tips, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(QString::fromUtf8(tips));
    b->setIcon(bar->style()->standardIcon(ikon));
    bar->addWidget(b);
    return b;
}

// What the run could not do. `sagt` is the text the box gives above it (why
// the run stopped, with the server's text): a reason given there is not
// given again for each race it failed.
QString felmeddelande(const Uppdateringsresultat &r, const QString &sagt = QString())
{
    QString t;
    if (r.felLopp > 0)
        t = QStringLiteral("%1 lopp kunde inte uppdateras och lämnades som de var.").arg(r.felLopp);
    if (r.felDagslut > 0) {
        if (!t.isEmpty())
            t += QLatin1Char('\n');
        t += QStringLiteral("Dagens avslutande rankningar kunde inte göras för %1.")
                 .arg(CountedWord{QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")}.count(r.felDagslut));
    }
    // Which ones, so that they can be run again; a long list is cut short.
    QStringList misslyckade;
    for (const QString &m : r.misslyckade)
        misslyckade << withoutRepeatedReason(m, sagt);
    t += listedLines(misslyckade);
    // The races measured them and were written; the rows of past races they measured are not.
    if (!r.nekadeMaskintider.isEmpty()) {
        if (!t.isEmpty())
            t += QLatin1Char('\n');
        t += QStringLiteral("Maskintiden för %1 kunde inte sparas:")
                 .arg(CountedWord{QStringLiteral("lopp"), QStringLiteral("lopp")}.count(int(r.nekadeMaskintider.size())));
        t += listedLines(r.nekadeMaskintider);
    }
    // The races were written; these rows of them hold what they held before.
    if (!r.avvisade.isEmpty()) {
        if (!t.isEmpty())
            t += QLatin1Char('\n');
        t += avvisadeText(r.avvisade);
    }
    if (r.nyaForbindelser > 0)
        t += QStringLiteral("\nFörbindelsen med databasen bröts och öppnades igen (%1).")
                 .arg(CountedWord{QStringLiteral("gång"), QStringLiteral("gånger")}.count(r.nyaForbindelser));
    if (r.forstaFel.isEmpty() || (!sagt.isEmpty() && sagt.contains(r.forstaFel)))
        return t;
    return t + QStringLiteral("\nFörsta felet: ") + r.forstaFel;
}

bool medFel(const Uppdateringsresultat &r)
{
    return r.felLopp > 0 || r.felDagslut > 0 || !r.nekadeMaskintider.isEmpty() || !r.avvisade.isEmpty();
}
} // namespace

TfrmUppdatering::TfrmUppdatering(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmUppdatering"));
    setWindowTitle(QStringLiteral("Uppdatering variabler"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnBlixt = new QToolButton(ToolBar1);
    ToolBtnBlixt->setObjectName(QStringLiteral("ToolBtnBlixt"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Uppdatering av Alla variabler"));
    ToolBtnBlixt->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ToolBar1->addWidget(ToolBtnBlixt);
    ToolBtntroll = verktyg(ToolBar1, "ToolBtntroll", "Uppdatering Antal Streck Procent variabel 77", QStyle::SP_BrowserReload);
    ToolButton1 = verktyg(ToolBar1, "ToolButton1", "Uppdatering Svårighetsgrad", QStyle::SP_FileDialogDetailedView);
    ToolButton3 = verktyg(ToolBar1, "ToolButton3", "Poängsnitt", QStyle::SP_FileDialogInfoView);
    ToolButton5 = verktyg(ToolBar1, "ToolButton5", "Beräkning IntäktRank", QStyle::SP_ArrowUp);
    ToolBtnHelp = new QToolButton(ToolBar1);
    ToolBtnHelp->setObjectName(QStringLiteral("ToolBtnHelp"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    ToolBtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ToolBar1->addWidget(ToolBtnHelp);

    DateTimePicker1 = datumval(this, "DateTimePicker1");
    DateTimePicker2 = datumval(this, "DateTimePicker2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(5);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datum from"), DateTimePicker1);
    form->addRow(QStringLiteral("Datum tom"), DateTimePicker2);
    form->addRow(QStringLiteral("Bana"), Edit1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    StatusBar1 = new PanelStatusBar({100, 70, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    // Maximised, the fields keep their width and the room goes to the right.
    auto *rad = new QHBoxLayout;
    rad->addLayout(form);
    rad->addStretch();
    lay->addLayout(rad);
    lay->addStretch();
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    bekrafta = [this](const QString &fraga) {
        return QMessageBox::question(this, QStringLiteral("Bekräfta"), fraga, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmUppdatering::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmUppdatering::ToolBtnHelpClick);
    connect(ToolBtntroll, &QToolButton::clicked, this, &TfrmUppdatering::ToolBtntrollClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmUppdatering::ToolButton1Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TfrmUppdatering::ToolButton3Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TfrmUppdatering::ToolButton5Click);
    // Picking the first day makes a one-day period, the common case.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmUppdatering::DateTimePicker1Change);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 100, 100, 290, 226, QStringLiteral("Uppdatering variabler"));
}

void TfrmUppdatering::DateTimePicker1Change()
{
    DateTimePicker2->setDate(DateTimePicker1->date());
}

void TfrmUppdatering::ToolBtnBlixtClick()
{
    if (m_running)
        return;
    const QDate from = DateTimePicker1->date();
    const QDate tom = DateTimePicker2->date();
    if (from < tom && !bekrafta(QStringLiteral("OK att starta uppdatering av alla variabler")))
        return runUpdkonhv();

    // Escape, or closing the window, stops the run at the end of the race day
    // it is on; the window then stays with what the run got through. A run
    // that went to the end closes the window once it has told what it did.
    const auto utfall = WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &run) {
        PanelStatus status(StatusBar1);
        const Uppdateringsresultat r = totaluppdatering(m_dm, from.toString(Datumformat), tom.toString(Datumformat),
                                                        Edit1->text(), run.progress(), status);
        // A run that could not go on says so, with what it left, in one box.
        if (!r.stoppad.isEmpty()) {
            QString t = avbrottstext(r);
            if (medFel(r))
                t += QStringLiteral("\n\n") + felmeddelande(r, t);
            run.fail(t);
            return;
        }
        if (medFel(r))
            run.aside([&] { ErrorBox::show(this, felmeddelande(r)); });
        if (r.avbruten)
            StatusBar1->setText(1, QStringLiteral(" Avbruten"));
        const QString gjort = CountedWord{QStringLiteral("lopp uppdaterat"), QStringLiteral("lopp uppdaterade")}.count(r.lopp)
                              + QStringLiteral(" med ") + CountedWord{QStringLiteral("start"), QStringLiteral("starter")}.count(r.starter)
                              + QStringLiteral(" på ")
                              + CountedWord{QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")}.count(r.dagar);
        run.report(gjort, {QStringLiteral("lopp"), QStringLiteral("lopp")}, r.avbruten, r.lopp);
    });
    runUpdkonhv(utfall == WindowRun::Failed);
    if (utfall == WindowRun::Done)
        close();
}

void TfrmUppdatering::runUpdkonhv(bool runFailed)
{
    NullProgress ingen;
    try {
        updkonhv(m_dm, ingen);
    } catch (const DbError &e) {
        // A run that failed has told the user the connection is gone: one box says it once.
        if (runFailed && UnitErrors::connectionLost(e))
            return;
        ErrorBox::show(this, e.text());
    }
}

void TfrmUppdatering::enskild(const std::function<Enskilt(Progress &)> &kor)
{
    if (m_running)
        return;
    m_running = true;
    QStringList fel;
    QStringList avvisade;
    {
        RunInputGuard guard;
        guard.watch(this);
        BarProgress progress(ProgressBar1, guard);
        try {
            const Enskilt r = kor(progress);
            fel = r.fel;
            avvisade = r.avvisade;
            if (r.avbruten)
                StatusBar1->setText(1, QStringLiteral(" Avbruten"));
        } catch (const DbError &e) {
            fel = QStringList{e.text()};
        }
        ProgressBar1->setValue(0);
    }
    m_running = false;
    QString t;
    if (!fel.isEmpty())
        t = fel.size() == 1 ? fel.first() : QStringLiteral("%1 fel. Första felet: %2").arg(fel.size()).arg(fel.first());
    // The units were written; these rows of them hold what they held before.
    if (!avvisade.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral("\n\n")) + avvisadeText(avvisade);
    if (!t.isEmpty())
        ErrorBox::show(this, t);
}

void TfrmUppdatering::ToolBtntrollClick()
{
    if (!bekrafta(QStringLiteral("OK att starta uppdatering av variabel Antal Streck Procent")))
        return;
    const QString from = DateTimePicker1->date().toString(Datumformat);
    const QString tom = DateTimePicker2->date().toString(Datumformat);
    QString nyTom;
    enskild([&](Progress &p) {
        const Antalstreckresultat r = uppdateraantalstreckprocent(m_dm, from, tom, p);
        nyTom = r.tom;
        return Enskilt{r.fel, r.avbruten, r.avvisade};
    });
    const QDate d = QDate::fromString(nyTom, Datumformat);
    if (d.isValid() && d != DateTimePicker2->date()) {
        // The to-date alone moves back; the from-date's handler would drag it along.
        const QSignalBlocker block(DateTimePicker2);
        DateTimePicker2->setDate(d);
    }
}

void TfrmUppdatering::ToolButton1Click()
{
    const QString from = DateTimePicker1->date().toString(Datumformat);
    const QString tom = DateTimePicker2->date().toString(Datumformat);
    enskild([&](Progress &p) {
        const Gradresultat r =
            uppdaterasvarighetsgrad(m_dm, from, tom, p, [this](int panel, const QString &t) { StatusBar1->setText(panel, t); });
        return Enskilt{r.fel, r.avbruten, {}};
    });
}

void TfrmUppdatering::ToolButton3Click()
{
    if (!bekrafta(QStringLiteral("OK att starta uppdatering av Poängsnitt")))
        return;
    const QString from = DateTimePicker1->date().toString(Datumformat);
    const QString tom = DateTimePicker2->date().toString(Datumformat);
    const QString bana = Edit1->text().trimmed();
    enskild([&](Progress &p) {
        const Enskildresultat r =
            uppdaterapoangsnitt(m_dm, from, tom, bana, p, [this](int panel, const QString &t) { StatusBar1->setText(panel, t); });
        return Enskilt{r.fel, r.avbruten, r.avvisade};
    });
}

void TfrmUppdatering::ToolButton5Click()
{
    const QString from = DateTimePicker1->date().toString(Datumformat);
    const QString tom = DateTimePicker2->date().toString(Datumformat);
    enskild([&](Progress &p) {
        const Enskildresultat r =
            uppdateraintaktrank(m_dm, from, tom, p, [this](int panel, const QString &t) { StatusBar1->setText(panel, t); });
        return Enskilt{r.fel, r.avbruten, r.avvisade};
    });
}

void TfrmUppdatering::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("uppdatering.htm")));
}

void TfrmUppdatering::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
