/*
 * Calculates trainer statistics for a period and lists the trainers who reach a minimum number of
 * starts. m_period ties the parts together: it is loaded at construction, changed from the date
 * boxes or the dialog for the number of days, stored through sparaPeriod(), and used both by the
 * calculation and by the restriction on the list. ToolBtnBlixtClick() runs the whole chain, while
 * ToolBtnEmptyClick() only lifts the restriction from what is already calculated.
 */
#include "Tfrmtranarstat.h"
#include "Heltalsfalt.h"
#include "UnitLib.h"
#include "Verktygsknapp.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "RegisterModel.h"
#include "Tdlgberakdgr.h"
#include "Tdm.h"

#include <QPushButton>
#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPushButton>

Tfrmtranarstat::Tfrmtranarstat(QMdiArea *mdi, Tdm &dm)
    : TfrmMall(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmtranarstat"));
    // A std::function, so the way the dialog is shown can be exchanged without touching
    // ToolButton1Click().
    visaDagar = [](Tdlgberakdgr &d) { return d.exec(); };
    ToolButton1 = laggTillKnapp("ToolButton1", QStringLiteral("Antal beräkningsdagar"));
    const QDate idag = Clock::instance().today();
    m_period = TrainerStatistics::lasPeriod(dm, idag);

    auto *rad = new QFrame(panel);
    rad->setObjectName(QStringLiteral("PanelPeriod"));
    auto *lay = new QHBoxLayout(rad);
    lay->setContentsMargins(4, 2, 4, 2);
    auto datum = [rad](const char *namn, const QDate &d) {
        auto *e = new QDateEdit(d, rad);
        e->setObjectName(QString::fromLatin1(namn));
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        return e;
    };
    DateTimePicker1 = datum("DateTimePicker1", m_period.fran);
    DateTimePicker2 = datum("DateTimePicker2", m_period.till);
    Edit1 = new QLineEdit(QString::number(m_period.minstarter), rad);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(50);
    lay->addWidget(new QLabel(QStringLiteral("Beräkningsperiod"), rad));
    lay->addWidget(DateTimePicker1);
    lay->addWidget(DateTimePicker2);
    lay->addSpacing(12);
    lay->addWidget(new QLabel(QStringLiteral("Minst antal starter"), rad));
    lay->addWidget(Edit1);
    lay->addStretch();
    // The cast holds only as long as the panel's layout is a QVBoxLayout. Index 0 puts the period
    // row above what the panel already has.
    static_cast<QVBoxLayout *>(panel->layout())->insertWidget(0, rad);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmtranarstat::ToolBtnBlixtClick);
    connect(ToolButton1, &QToolButton::clicked, this, &Tfrmtranarstat::ToolButton1Click);
    visaVerktygsknapp(ToolBtnHelp, false);
    laddaformpos(this, 20, 40, 590, 480, QStringLiteral("Tränarstatisik"));
    setWindowTitle(QStringLiteral("Beräkning av tränarstatistik"));
    setRegister(new RegisterModel(dm.db(), TrainerStatistics::tranare2Register(), this), QStringLiteral(" Antal: "));
    // "Återställ" shows also the trainers below the minimum.
    disconnect(ToolBtnEmpty, &QToolButton::clicked, this, nullptr);
    // Connected after the disconnect, which removes every clicked handler this window has on the
    // button; in the other order it would remove this one too.
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &Tfrmtranarstat::ToolBtnEmptyClick);
    if (registerModel()->count() > 0)
        visaMinst();
}

// Reads the minimum from Edit1. Zero is accepted, a negative number or text that is no integer is
// refused, and n is left untouched on refusal.
bool Tfrmtranarstat::lasMinimum(int &n)
{
    const std::optional<int> v = typatHeltal(Edit1->text());
    if (!v || *v < 0) {
        avvisaFalt(Edit1, QStringLiteral("Minst antal starter måste vara ett heltal"));
        return false;
    }
    n = *v;
    return true;
}

// Narrows the list to the stored minimum, taken from m_period and not from Edit1, so an
// unconfirmed number in the box has no effect. A DbError is handled here and does not reach the
// caller.
void Tfrmtranarstat::visaMinst()
{
    try {
        registerModel()->setFilter(QString());
        registerModel()->setRestriction(TrainerStatistics::minstRestriktion(), {m_period.minstarter});
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    valjOrdning(2);
}

void Tfrmtranarstat::ToolBtnBlixtClick()
{
    int minst = 0;
    // Checked before m_period is touched, so a refused minimum leaves both the period and the list
    // as they were.
    if (!lasMinimum(minst))
        return;
    m_period.fran = DateTimePicker1->date();
    m_period.till = DateTimePicker2->date();
    m_period.minstarter = minst;
    // The difference between the dates, not a count of both ends: the 1st to the 31st of a month
    // gives 30.
    m_period.dagar = int(m_period.fran.daysTo(m_period.till));
    // Failing to store the period is reported but does not stop the calculation, which uses the
    // values in memory.
    if (const QString fel = TrainerStatistics::sparaPeriod(m_dm, m_period); !fel.isEmpty())
        ErrorBox::show(this, fel);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TrainerStatistics::berakna(m_dm, m_period, [this](int panel, const QString &t) { StatusBar1->setText(panel, t); });
    } catch (const DbError &e) {
        // Override cursors stack, so each way out has to restore once. Here it is done before the
        // message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        ErrorBox::show(this, e.text());
        return;
    }
    visaMinst();
    QApplication::restoreOverrideCursor();
    // Counted after visaMinst(), so the number is that of the trainers left by the restriction.
    StatusBar1->setText(0, QStringLiteral(" Antal tränare: ") + QString::number(registerModel()->count()));
    StatusBar1->setText(1, QStringLiteral(" Klart"));
}

void Tfrmtranarstat::ToolButton1Click()
{
    Tdlgberakdgr d(m_dm, this);
    d.begransa = false;
    d.Label2->setText(QStringLiteral("av statistik tränare"));
    d.HelpBtn->hide();
    d.Edit1->setText(QString::number(m_period.dagar));
    if (visaDagar(d) != QDialog::Accepted)
        return;
    const int dagar = d.dagar();
    // Compared before m_period is replaced on the next line. The period is worked out again from
    // today's date even if the number of days is the same, but it is stored only when that number
    // has changed. The statistics themselves wait for ToolBtnBlixtClick().
    const bool andrad = dagar != m_period.dagar;
    m_period = TrainerStatistics::senasteDagar(m_period, dagar, Clock::instance().today());
    DateTimePicker1->setDate(m_period.fran);
    DateTimePicker2->setDate(m_period.till);
    if (andrad) {
        if (const QString fel = TrainerStatistics::sparaPeriod(m_dm, m_period); !fel.isEmpty())
            ErrorBox::show(this, fel);
    }
}

void Tfrmtranarstat::ToolBtnEmptyClick()
{
    try {
        registerModel()->setFilter(QString());
        // An empty restriction lets the trainers below the minimum in again. m_period.minstarter
        // is kept, so the next calculation still has its own limit from Edit1.
        registerModel()->setRestriction(QString(), {});
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    StatusBar1->setText(0, QStringLiteral(" Antal ") + QString::number(registerModel()->count()));
}

#include "moc_Tfrmtranarstat.cpp"
