/*
 * Shows a read-only field above the buttons and asks whether to go on with a removal. It removes
 * nothing itself: the opener fills in the field and acts on the accept or reject result.
 */
#include "Tdlgprogdelete.h"
#include "Webbplats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The widgets are created without a parent. Placing them in the layouts below makes the dialog
// their parent, which then deletes them. A widget added here but left out of the layouts would be
// neither shown nor owned.
Tdlgprogdelete::Tdlgprogdelete(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("OK att ta bort")))
    , Edit1(new QLineEdit)
    , OKBtn(new QPushButton(QStringLiteral("&OK")))
    , CancelBtn(new QPushButton(QStringLiteral("&Avsluta")))
    , HelpBtn(new QPushButton(QStringLiteral("&Hjälp")))
{
    setObjectName(QStringLiteral("dlgprogdelete"));
    setWindowTitle(QStringLiteral("Borttag av häst"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    OKBtn->setDefault(true);

    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(Edit1);
    lay->addLayout(knappar);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &Tdlgprogdelete::HelpBtnClick);
}

void Tdlgprogdelete::HelpBtnClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("taborthastar.htm")));
}
