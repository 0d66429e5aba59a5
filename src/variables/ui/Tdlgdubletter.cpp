/*
 * Asks for a period, has loppdubleter remove the duplicates in it and tells how many went. The run
 * blocks the window, so the status text is painted by hand before it starts. The error text, the
 * count and the refused rows are gathered in locals and shown once the cursor is back to normal. A
 * run without an error leaves the dialog open, ready to be closed with Enter.
 */
#include "Tdlgdubletter.h"

#include "Clock.h"
#include "DbError.h"
#include "Dubletter.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "RefusedRows.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

QDateEdit *datumval(QWidget *parent, const char *namn, const QDate &datum)
{
    auto *d = new QDateEdit(datum, parent);
    d->setObjectName(QString::fromLatin1(namn));
    d->setDisplayFormat(Datumformat);
    d->setCalendarPopup(true);
    return d;
}
} // namespace

Tdlgdubletter::Tdlgdubletter(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgdubletter"));
    setWindowTitle(QStringLiteral("Ta bort Lopp dubletter"));
    setModal(true);

    const QDate idag = Clock::instance().today();
    // The proposed period reaches 365 days back and 5 days ahead: on 10 June of a non-leap year it
    // runs from 10 June the year before to 15 June. It is set at construction and not on showing.
    DateTimePicker1 = datumval(this, "DateTimePicker1", idag.addDays(-365));
    DateTimePicker2 = datumval(this, "DateTimePicker2", idag.addDays(5));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    StatusBar1 = new PanelStatusBar({120, 160}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fr.o.m"), DateTimePicker1);
    form->addRow(QStringLiteral("T.o.m"), DateTimePicker2);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(knappar);
    lay->addWidget(StatusBar1);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgdubletter::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &Tdlgdubletter::CancelBtnClick);
}

void Tdlgdubletter::OKBtnClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusBar1->setText(1, QStringLiteral(" Tar bort dubletter"));
    // The run holds the screen: the text is painted now or not at all.
    StatusBar1->repaint();
    QString fel;
    int antal = 0;
    QStringList avvisade;
    {
        // The lines the database would not change or delete stay as they were: they are named below.
        RefusedRows overhoppade(m_dm);
        try {
            antal = loppdubleter(m_dm, DateTimePicker1->date().toString(Datumformat), DateTimePicker2->date().toString(Datumformat));
        } catch (const DbError &e) {
            fel = e.text();
        }
        // Copied while the collector still exists and outside the try, so that rows refused before
        // an error are reported as well.
        avvisade = overhoppade.rows;
    }
    QApplication::restoreOverrideCursor();
    // After an error no count is shown, and the refused rows join the error text so that the user
    // gets one box.
    if (!fel.isEmpty()) {
        StatusBar1->setText(1, QString());
        if (!avvisade.isEmpty())
            fel += QStringLiteral("\n\n") + avvisadeText(avvisade);
        ErrorBox::show(this, fel);
        return;
    }
    // The dialog stays open so that the count is read; "Avsluta" closes it.
    StatusBar1->setText(1, QStringLiteral(" ") + QString::number(antal) + QStringLiteral(" borttagna"));
    // Enter would otherwise start the removal again.
    CancelBtn->setDefault(true);
    CancelBtn->setFocus();
    if (!avvisade.isEmpty())
        ErrorBox::show(this, avvisadeText(avvisade));
}

void Tdlgdubletter::CancelBtnClick()
{
    // No path here accepts the dialog, so its result is Rejected even when duplicates were
    // removed.
    reject();
}

#include "moc_Tdlgdubletter.cpp"
