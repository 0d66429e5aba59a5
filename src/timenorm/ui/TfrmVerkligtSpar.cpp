/*
 * Lets the user choose a period and runs verkligtspar over it, with progress shown in the bar and
 * the status panels. The constructor suggests the period from a fixed first day to the latest date
 * the database gives. Button1Click hands the work to WindowRun::run together with m_running, which
 * closeEvent reads to keep the window open during a run.
 */
#include "TfrmVerkligtSpar.h"

#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "VerkligtSpar.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Used to read the database date, to show the dates and to pass them to verkligtspar, so a change
// here affects all three.
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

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

TfrmVerkligtSpar::TfrmVerkligtSpar(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmVerkligtSpar"));
    setWindowTitle(QStringLiteral("Beräkning av verkligt Spår"));

    // Stays invalid if the query fails or its text is not a date in this format. The window still
    // opens, and the to date then falls back to the same day as the from date.
    QDate tom;
    try {
        tom = QDate::fromString(m_dm.getmaxdatum(), Datumformat);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    DateTimePicker1 = datumval(this, "DateTimePicker1", QDate(2002, 1, 1));
    DateTimePicker2 = datumval(this, "DateTimePicker2", tom.isValid() ? tom : QDate(2002, 1, 1));
    Button1 = new QPushButton(QStringLiteral("&Starta"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Hjälp"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    StatusBar1 = new PanelStatusBar({50, 150, 100, 100}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("From"), DateTimePicker1);
    form->addRow(QStringLiteral("Tom"), DateTimePicker2);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(Button1);
    knappar->addWidget(Button2);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 0);
    lay->addLayout(form);
    lay->addLayout(knappar);
    lay->addStretch();
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    connect(Button1, &QPushButton::clicked, this, &TfrmVerkligtSpar::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmVerkligtSpar::Button2Click);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 60, 80, 420, 220, QStringLiteral("Beräkning av verkligt Spår"));
}

void TfrmVerkligtSpar::Button1Click()
{
    // The work is passed as a function, and r supplies the progress object that verkligtspar
    // reports to. The dates are read when the work starts and are sent as text, for example
    // 2002-01-01. The inner function puts text t in status panel p.
    WindowRun::run(this, m_running, ProgressBar1, [this](WindowRun &r) {
        verkligtspar(m_dm, DateTimePicker1->date().toString(Datumformat), DateTimePicker2->date().toString(Datumformat),
                     r.progress(), [this](int p, const QString &t) { StatusBar1->setText(p, t); });
    });
}

void TfrmVerkligtSpar::Button2Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("verkligtspar.htm")));
}

void TfrmVerkligtSpar::closeEvent(QCloseEvent *e)
{
    // The run uses this window's dates, bar and panels, so the window must outlive it. The
    // position is saved only when the window really closes.
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
