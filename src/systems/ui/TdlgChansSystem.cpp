/*
 * Asks for the chance percentage of one template. The template number is shown but locked, and OK
 * runs OKBtnClick(), which stores the value and closes the dialog once the text has passed every
 * check. Until then procent() gives 0.
 */
#include "TdlgChansSystem.h"
#include "ErrorBox.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgChansSystem::TdlgChansSystem(int nr, QWidget *parent)
    : QDialog(parent)
    , Edit1(new QLineEdit(QString::number(nr)))
    , Edit2(new QLineEdit)
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Avbryt")))
    , HelpBtn(new QPushButton(QStringLiteral("&Hjälp")))
{
    setObjectName(QStringLiteral("dlgChansSystem"));
    setWindowTitle(QStringLiteral("Skapa Chanssystem"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    OKBtn->setDefault(true);
    auto *lay = new QVBoxLayout(this);
    auto *falt = new QFormLayout;
    falt->addRow(QStringLiteral("Systemnr"), Edit1);
    falt->addRow(QStringLiteral("% Chans"), Edit2);
    lay->addLayout(falt);
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    lay->addLayout(knappar);
    // Focus given to the dialog itself goes on to the percentage field, as that is the one to fill
    // in.
    setFocusProxy(Edit2);
    Edit2->setFocus();
    connect(OKBtn, &QPushButton::clicked, this, &TdlgChansSystem::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("chanssystem.htm"))); });
}

// The checks run from the most basic fault to the most specific, and the first that fails gives
// the message. The text 101 is digits and a whole number, so it reaches the range test and is
// refused there; 1 and 100 are both accepted.
void TdlgChansSystem::OKBtnClick()
{
    const QString t = Edit2->text().trimmed();
    QString fel;
    bool heltal = false;
    // A failed conversion gives 0, so heltal has to be tested before the range; otherwise 12,5
    // would be reported as an unreasonable percentage.
    const int p = t.toInt(&heltal);
    if (t.isEmpty())
        fel = QStringLiteral("% tal måste anges");
    else if (!numerisk(t))
        fel = QStringLiteral("Enbart siffror kan anges");
    else if (!heltal) // a decimal comma passes the digit test but is no whole per cent
        fel = QStringLiteral("Enbart hela procent kan anges");
    else if (p < 1 || p > 100)
        fel = QStringLiteral("Orimligt % tal");
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        Edit2->setFocus();
        return;
    }
    // Set after all the checks, so a refused entry leaves the earlier value alone.
    m_procent = p;
    accept();
}
