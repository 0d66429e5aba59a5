/*
 * Two kinds of window show stored win statistics and can compute them again from a chosen start
 * date. Both take the same path: the constructor fills the grid through visa(), the run button
 * computes inside WindowRun::run, and visa() then reads the stored result back into the grid. The
 * computation hands no rows to the window directly; they pass through the database. m_running is
 * given to the run, and closeEvent turns a close away while it is set.
 */
#include "TfrmOvrigStatistik.h"
#include "Verktygsknapp.h"

#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

QDateEdit *periodval(QWidget *parent, QHBoxLayout *l)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QStringLiteral("DateTimePicker1"));
    d->setDisplayFormat(Datumformat);
    d->setCalendarPopup(true);
    // The period starts 730 days back, that is 2 times 365, or about two years before the day the
    // Clock gives.
    d->setDate(Clock::instance().today().addDays(-730));
    l->addWidget(new QLabel(QStringLiteral("Period from"), parent));
    l->addWidget(d);
    l->addStretch(1);
    return d;
}

QTableWidget *rutnat(QWidget *parent, const QStringList &rubriker)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setColumnCount(int(rubriker.size()));
    g->setHorizontalHeaderLabels(rubriker);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

// Row rad must already exist, so the callers set the row count first. The table takes ownership of
// the new items and deletes those they replace.
void fyll(QTableWidget *g, int rad, const QStringList &celler)
{
    for (int k = 0; k < celler.size(); ++k)
        g->setItem(rad, k, new QTableWidgetItem(celler.at(k)));
}
} // namespace

Tfrmframbakspar::Tfrmframbakspar(Tdm &dm, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmframbakspar"));
    // An accepted close destroys the window, so a pointer kept elsewhere is dead after that. A
    // close that closeEvent ignores leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    ToolBar1 = new QToolBar(this);
    ToolBtnBlixt = new QToolButton(ToolBar1);
    ToolBtnBlixt->setObjectName(QStringLiteral("ToolBtnBlixt"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna spårstatistik"));
    ToolBtnBlixt->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ToolBar1->addWidget(ToolBtnBlixt);
    ToolBtnHelp2 = new QToolButton(ToolBar1);
    ToolBtnHelp2->setObjectName(QStringLiteral("ToolBtnHelp2"));
    ToolBtnHelp2->setToolTip(QStringLiteral("Hjälp"));
    ToolBtnHelp2->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ToolBar1->addWidget(ToolBtnHelp2);
    auto *rad = new QHBoxLayout;
    DateTimePicker1 = periodval(this, rad);
    DBGrid1 = rutnat(this, {QStringLiteral("Id"), QStringLiteral("Typ"), QStringLiteral("Startsätt"), QStringLiteral("Spår"),
                            QStringLiteral("Starter"), QStringLiteral("Segrar"), QStringLiteral("Procent")});
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    StatusBar1 = new PanelStatusBar({200, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(ToolBar1);
    l->addLayout(rad);
    l->addWidget(DBGrid1, 1);
    l->addWidget(ProgressBar1);
    l->addWidget(StatusBar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One start of the timer gives one computation, 1000 ms later, through the same slot as the
    // button. The timer is not started here.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfrmframbakspar::ToolBtnBlixtClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmframbakspar::ToolBtnBlixtClick);
    connect(ToolBtnHelp2, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("frambakspar.htm"))); });
    laddaformpos(this, 50, 100, 450, 450, QStringLiteral("Statistik Fram/Bakspår"));
    visa();
}

// The rows are read before the grid is touched, so if the read fails the user gets the error and
// the old rows stay in place.
void Tfrmframbakspar::visa()
{
    try {
        const QList<FramsparRad> rader = laddaframspar(m_dm.db());
        // Swedish number format gives a decimal comma: 12.5 is shown as 12,50.
        const QLocale sv(QLocale::Swedish, QLocale::Sweden);
        DBGrid1->setRowCount(int(rader.size()));
        for (int i = 0; i < rader.size(); ++i) {
            const FramsparRad &f = rader.at(i);
            fyll(DBGrid1, i, {QString::number(f.id), f.typ, f.startsatt, f.spar, QString::number(f.starter),
                              QString::number(f.segrar), sv.toString(f.procent, 'f', 2)});
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void Tfrmframbakspar::ToolBtnBlixtClick()
{
    // A click while the timer is still waiting would otherwise be followed by a second computation
    // when it fires.
    Timer1->stop();
    const WindowRun::Result r = WindowRun::run(this, m_running, ProgressBar1, [this](WindowRun &) {
        berakframspar(m_dm, DateTimePicker1->date().toString(Datumformat));
    });
    // Run whatever the outcome was, so the grid shows what the database holds now, also after a
    // run that did not finish.
    visa();
    // Any other result leaves the status texts as they were.
    if (r == WindowRun::Done) {
        StatusBar1->setText(1, QString());
        StatusBar1->setText(0, QStringLiteral(" KLART!"));
    }
}

void Tfrmframbakspar::closeEvent(QCloseEvent *e)
{
    // The computation uses this window's members, and an accepted close would delete the window
    // under it.
    if (m_running) {
        e->ignore();
        return;
    }
    // Counterpart of laddaformpos in the constructor. It comes after the check above, so a refused
    // close saves nothing.
    sparaformpos(this);
    QWidget::closeEvent(e);
}

TfrmLopvariabel::TfrmLopvariabel(QMdiArea *mdi, Tdm &dm, Lopvariabel v, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_v(v)
{
    // The four tables are indexed by the numeric value of Lopvariabel, so their entries must
    // follow the order of the enum, and a new value needs an entry in each of them.
    static const char *const namn[] = {"frmUppehall", "frmGalopp", "frmRaka"};
    static const char *const rubrik[] = {"Uppehåll statistik", "Galopp statistik", "Rakasegrar statistik"};
    static const char *const tips[] = {"Beräkna statistik Uppehåll", "Beräkna galoppstatistik", "Beräkna statistik Rakasegrar"};
    static const char *const ant[] = {"Ant veckor", "Ant galopper", "Ant rakasegrar"};
    const int i = int(v);
    setObjectName(QString::fromLatin1(namn[i]));
    visaVerktygsknapp(ToolBtnBlixt, false);
    visaVerktygsknapp(ToolBtnHelp, false);
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    // These texts hold letters outside ASCII and are read as UTF-8, while the object names are
    // plain ASCII and manage with Latin-1.
    ToolButton1->setToolTip(QString::fromUtf8(tips[i]));
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ToolBar1->addWidget(ToolButton1);
    ToolBtnHelp2 = new QToolButton(ToolBar1);
    ToolBtnHelp2->setObjectName(QStringLiteral("ToolBtnHelp2"));
    ToolBtnHelp2->setToolTip(QStringLiteral("Hjälp"));
    ToolBtnHelp2->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ToolBar1->addWidget(ToolBtnHelp2);
    auto *rad = new QHBoxLayout;
    DateTimePicker1 = periodval(this, rad);
    DBGrid1 = rutnat(this, {QString::fromUtf8(ant[i]), QStringLiteral("Segrar"), QStringLiteral("Starter"), QStringLiteral("%")});
    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(DBGrid1, 1);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmLopvariabel::ToolButton1Click);
    connect(ToolBtnHelp2, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("ovrigstatistik2.htm"))); });
    laddaformpos(this, 50, 100, 450, 450, QString::fromUtf8(rubrik[i]));
    visa();
}

// As in the other window, a failed read leaves the earlier rows in the grid, because the row count
// is set after loading.
void TfrmLopvariabel::visa()
{
    try {
        const QList<LopvariabelRad> rader = laddalopvariabel(m_dm.db(), m_v);
        const QLocale sv(QLocale::Swedish, QLocale::Sweden);
        const int decimaler = m_v == Lopvariabel::Raka ? 2 : 1;
        DBGrid1->setRowCount(int(rader.size()));
        for (int i = 0; i < rader.size(); ++i) {
            const LopvariabelRad &r = rader.at(i);
            // proc is kept in hundredths of a percent: 1234 becomes 12.34, shown as 12,34 for Raka
            // and as 12,3 for the other two.
            fyll(DBGrid1, i, {QString::number(r.ant), QString::number(r.segrar), QString::number(r.starter),
                              sv.toString(r.proc / 100.0, 'f', decimaler)});
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmLopvariabel::ToolButton1Click()
{
    // This window has no progress bar, hence the null pointer.
    const WindowRun::Result r = WindowRun::run(this, m_running, nullptr, [this](WindowRun &) {
        beraklopvariabel(m_dm, m_v, DateTimePicker1->date().toString(Datumformat));
    });
    visa();
    if (r == WindowRun::Done) {
        StatusBar1->setText(1, QString());
        StatusBar1->setText(0, QStringLiteral(" KLART!"));
    }
}

void TfrmLopvariabel::closeEvent(QCloseEvent *e)
{
    // The running computation still reads m_v and the date field, so the window has to stay until
    // it is done.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
