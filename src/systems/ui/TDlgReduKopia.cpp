/*
 * Asks for the number a template is to be copied to and keeps the dialog open until a usable
 * number is given. The constructor fills the field with the suggested number, OK goes through
 * OKBtnClick(), and both that check and the caller read the field through till(). The dialog
 * copies nothing itself.
 */
#include "TDlgReduKopia.h"
#include "UnitLib.h"
#include "ErrorBox.h"
#include "Webbplats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlgReduKopia::TDlgReduKopia(int nr, int forslag, QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("Systemet kopieras till nr")))
    , Edit1(new QLineEdit(QString::number(forslag)))
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Stäng")))
    , HelpBtn(new QPushButton(QStringLiteral("&Hjälp")))
{
    setObjectName(QStringLiteral("DlgReduKopia"));
    setWindowTitle(QStringLiteral("Kopiering av system nr %1").arg(nr));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    OKBtn->setDefault(true);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(Edit1);
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    lay->addLayout(knappar);
    connect(OKBtn, &QPushButton::clicked, this, &TDlgReduKopia::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kopierasystem.htm"))); });
}

// Zero can stand for "no number" because a parsed value below 1 is refused as well: 0 and -3 both
// come out as 0, 12 comes out as 12.
int TDlgReduKopia::till() const
{
    const std::optional<int> t = typatHeltal(Edit1->text());
    return t && *t > 0 ? *t : 0;
}

// Testing with till() itself means that an accepted dialog cannot hand its caller a 0.
void TDlgReduKopia::OKBtnClick()
{
    if (till() == 0) {
        ErrorBox::show(this, QStringLiteral("Ett systemnummer (ett heltal över 0) måste anges"));
        Edit1->setFocus();
        return;
    }
    accept();
}
