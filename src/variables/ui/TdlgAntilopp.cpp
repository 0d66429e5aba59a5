/*
 * Builds a small modal dialog with one date and runs the starter-count update from that date on.
 * OK turns the date into text, hands it to fixahastarperlopp under a wait cursor and closes as
 * accepted when no database error came back; an error is shown and leaves the dialog open.
 */
#include "TdlgAntilopp.h"

#include "ApplicationSetup.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "FieldSizes.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
const QString Datumformat = QStringLiteral("yyyy-MM-dd");
}

TdlgAntilopp::TdlgAntilopp(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgAntilopp"));
    setWindowTitle(QStringLiteral("Antal hästar i lopp"));
    setModal(true);

    DateTimePicker1 = new QDateEdit(Clock::instance().today(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(Datumformat);
    DateTimePicker1->setCalendarPopup(true);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Uppdatera from"), DateTimePicker1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(knappar);
    // The dialog is no narrower than its caption needs.
    lay->addItem(new QSpacerItem(ApplicationSetup::titleBarWidth(this, windowTitle()), 0, QSizePolicy::Fixed,
                                 QSizePolicy::Fixed));
    // The layout holds the dialog at its size hint, so the user cannot resize it and the
    // caption-wide spacer above sets the least width.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgAntilopp::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TdlgAntilopp::CancelBtnClick);
}

void TdlgAntilopp::showEvent(QShowEvent *e)
{
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window, and must not overwrite the date the user has picked.
    if (!e->spontaneous())
        DateTimePicker1->setDate(Clock::instance().today());
    QDialog::showEvent(e);
}

void TdlgAntilopp::OKBtnClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fel;
    try {
        fixahastarperlopp(m_dm, DateTimePicker1->date().toString(Datumformat));
    } catch (const DbError &e) {
        fel = e.text();
    }
    // The error text waits in fel until here so that its box opens under the normal cursor.
    QApplication::restoreOverrideCursor();
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        return;
    }
    accept();
}

void TdlgAntilopp::CancelBtnClick()
{
    reject();
}

#include "moc_TdlgAntilopp.cpp"
