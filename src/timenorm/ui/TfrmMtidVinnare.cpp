/*
 * Lets the user choose a period, track, race and winning-margin time, and runs the machine-time
 * calculation for winners with them. The button handler passes the fields on as text and supplies
 * callbacks for the status bar, for ranking a race again and for races that could not be ranked.
 * Problems with single races are collected in two lists during the run and shown together in one
 * box after it, so they don't halt the work.
 */
#include "TfrmMtidVinnare.h"

#include "BarProgress.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "MtidVinnare.h"
#include "PanelStatusBar.h"
#include "RaceRanks.h"
#include "RefusedRows.h"
#include "SvenskaTal.h"
#include "Tdm.h"
#include "WindowRun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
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
// The object name is set here so that the field can be found by it; the visible label comes from
// the form layout.
QLineEdit *falt(QWidget *parent, const char *namn)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(namn));
    return e;
}
} // namespace

TfrmMtidVinnare::TfrmMtidVinnare(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmMtidVinnare"));
    setWindowTitle(QStringLiteral("Maskintid vinnare"));
    // The proposed period is the last 30 days up to today. Today comes from `Clock`, not directly
    // from the system date, so it follows whatever that clock says.
    const QDate idag = Clock::instance().today();
    DateTimePicker1 = datumval(this, "DateTimePicker1", idag.addDays(-30));
    DateTimePicker2 = datumval(this, "DateTimePicker2", idag);
    Edit1 = falt(this, "Edit1");
    Edit2 = falt(this, "Edit2");
    Edit3 = falt(this, "Edit3");
    Edit3->setText(SvenskaTal::varsiffror(m_dm.overlagsen, 15));
    Button1 = new QPushButton(QStringLiteral("Start"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    StatusBar1 = new PanelStatusBar({300, 100}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datum"), DateTimePicker1);
    form->addRow(QString(), DateTimePicker2);
    form->addRow(QStringLiteral("Bana"), Edit1);
    form->addRow(QStringLiteral("Lopp"), Edit2);
    form->addRow(QStringLiteral("Överlägsen vinst tid"), Edit3);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 0);
    lay->addLayout(form);
    lay->addWidget(Button1);
    lay->addStretch();
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    connect(Button1, &QPushButton::clicked, this, &TfrmMtidVinnare::Button1Click);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 60, 80, 380, 300, QStringLiteral("Maskintid vinnare"));
}

void TfrmMtidVinnare::Button1Click()
{
    // Declared outside the run because they are filled by its callbacks and read when it has
    // ended.
    QStringList ejRankade;
    QStringList avvisade;
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &r) {
        // The fields are read once, at the start, so the whole run works with the same choices.
        // Nothing is checked here: a value that `mtidvinnare` rejects comes back as
        // `std::invalid_argument` below.
        MtidVinnareVal val{DateTimePicker1->date().toString(Datumformat), DateTimePicker2->date().toString(Datumformat),
                           Edit1->text(), Edit2->text(), Edit3->text()};
        MtidVinnareHandelser h;
        h.panel = [this](int p, const QString &t) { StatusBar1->setText(p, t); };
        h.mtidrank = [&](int tvlid) {
            // A start whose rank the table refuses keeps the one it had, and is named.
            RefusedRows nekade(m_dm);
            // `nekade` has to exist before this call and be read before it goes out of scope. A
            // new one for each race keeps the rows apart, so that each can be listed with the
            // right race id.
            skapamtidrank(m_dm, QString::number(tvlid));
            for (const QString &a : std::as_const(nekade.rows))
                avvisade << QStringLiteral("lopp %1: %2").arg(tvlid).arg(a);
        };
        h.ejRankat = [&](int tvlid, const QString &fel) { ejRankade << QStringLiteral("lopp %1: %2").arg(tvlid).arg(fel); };
        try {
            mtidvinnare(m_dm, val, r.progress(), h);
        } catch (const std::invalid_argument &) {
            r.fail(QStringLiteral("Tid felangiven"));
        }
    });
    // Builds one text from up to two parts. The blank line between them is added only when the
    // first part is there, and with both lists empty no box appears.
    QString t;
    if (!ejRankade.isEmpty())
        t = QStringLiteral("Maskintiderna rankades inte om i %1 lopp:\n").arg(ejRankade.size()) + ejRankade.join(QLatin1Char('\n'));
    if (!avvisade.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral("\n\n")) + avvisadeText(avvisade);
    if (!t.isEmpty())
        ErrorBox::show(this, t);
}

void TfrmMtidVinnare::closeEvent(QCloseEvent *e)
{
    // The callbacks write to this window's status bar and to lists in the running handler, so a
    // close is refused until the run is over.
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
