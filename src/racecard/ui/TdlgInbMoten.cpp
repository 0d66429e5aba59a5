/*
 * Runs the head-to-head calculation for a period and a track while showing its progress. The OK
 * handler checks the dates, fetches the races with loppen and passes them to korMoten, which
 * reports through the progress bar. It returns true only when both steps went through, and the
 * button's connection then closes the dialog. Database errors and invalid arguments end in an
 * error box with the dialog still open.
 */
#include "TdlgInbMoten.h"

#include "BarProgress.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Inbmotesutskrift.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <stdexcept>

TdlgInbMoten::TdlgInbMoten(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgInbMoten"));
    setWindowTitle(QStringLiteral("Inbördes möten"));
    auto *period = new QGroupBox(QStringLiteral("Tidsperiod"), this);
    const QDate idag = Clock::instance().today();
    DateTimePicker1 = new QDateEdit(idag, period);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker2 = new QDateEdit(idag, period);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *pl = new QHBoxLayout(period);
    pl->addWidget(DateTimePicker1);
    pl->addWidget(DateTimePicker2);
    EditBana = new QLineEdit(this);
    EditBana->setObjectName(QStringLiteral("EditBana"));
    EditBana->setMaxLength(5);
    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    // The object name differs from the member name, so a lookup by name must ask for "OKBtn".
    BitBtnOK->setObjectName(QStringLiteral("OKBtn"));
    BitBtnAvsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    BitBtnAvsluta->setObjectName(QStringLiteral("BitBtnAvsluta"));
    BitBtnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    BitBtnHelp->setObjectName(QStringLiteral("BitBtnHelp"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Bana"), EditBana);
    auto *k = new QHBoxLayout;
    k->addWidget(BitBtnOK);
    k->addWidget(BitBtnAvsluta);
    k->addStretch();
    k->addWidget(BitBtnHelp);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(period);
    lay->addLayout(f);
    lay->addLayout(k);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);
    // A new start date is copied to the end date, which makes a single day the quick choice. The
    // link goes one way: for a longer period the start must be chosen first, then the end.
    connect(DateTimePicker1, &QDateEdit::dateChanged, DateTimePicker2, &QDateEdit::setDate);
    // The handler does not close the dialog itself, so it can be called directly and judged by its
    // result.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] {
        if (BitBtnOKClick())
            accept();
    });
    connect(BitBtnAvsluta, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("inbordesmoten.htm"))); });
}

bool TdlgInbMoten::BitBtnOKClick()
{
    // Equal dates pass and mean a period of one day.
    if (DateTimePicker2->date() < DateTimePicker1->date()) {
        ErrorBox::show(this, QStringLiteral("Tidsperiod felangiven"));
        return false;
    }
    // The guard must be declared before the progress object that is given it: locals are destroyed
    // in reverse order, so it outlives progress.
    RunInputGuard guard;
    guard.watch(this);
    BarProgress progress(ProgressBar1, guard);
    // Qt keeps override cursors on a stack, so each way out from here must restore exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QList<Inbmotesutskrift::Lopp> lopp =
            Inbmotesutskrift::loppen(m_dm, sqldatum(DateTimePicker1->date()), sqldatum(DateTimePicker2->date()), EditBana->text());
        // Fetching the races lies in the same try, so a failure there means that no meetings are
        // calculated.
        Inbmotesutskrift::korMoten(m_dm, lopp, progress);
    } catch (const DbError &e) {
        // The wait cursor is taken off and the guard suspended before the box opens, as the box
        // blocks here until the user answers it.
        QApplication::restoreOverrideCursor();
        guard.suspend();
        ErrorBox::show(this, e.text());
        return false;
    } catch (const std::invalid_argument &e) {
        QApplication::restoreOverrideCursor();
        guard.suspend();
        // A standard exception carries bytes rather than a QString, and they are read as UTF-8 so
        // that Swedish letters survive.
        ErrorBox::show(this, QString::fromUtf8(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    // Empties the bar, so that a dialog kept open after a direct call is ready for another run.
    ProgressBar1->setValue(0);
    StatusBar1->showMessage(QStringLiteral(" KLART!"));
    return true;
}
