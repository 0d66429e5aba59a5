/*
 * Shows a month calendar with Swedish names and weeks that start on Monday. Both buttons only
 * close the window, and the chosen date is not passed on.
 */
#include "Tdlgcalender.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

// The widgets are created without a parent; the layouts hand them to the dialog, which then
// deletes them.
Tdlgcalender::Tdlgcalender(QWidget *parent)
    : QDialog(parent)
    , MonthCalendar1(new QCalendarWidget)
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("&Avsluta")))
{
    setObjectName(QStringLiteral("dlgcalender"));
    setWindowTitle(QStringLiteral("Kalender"));
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    // Set explicitly so that month and day names are Swedish whatever the system's language is.
    MonthCalendar1->setLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    MonthCalendar1->setGridVisible(true);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(MonthCalendar1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    lay->addLayout(knappar);
    lay->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgcalender::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &Tdlgcalender::CancelBtnClick);
}

// close on an open QDialog ends in reject, so OK gives the same result code as CancelBtn.
void Tdlgcalender::OKBtnClick()
{
    close();
}

void Tdlgcalender::CancelBtnClick()
{
    close();
}

#include "moc_Tdlgcalender.cpp"
