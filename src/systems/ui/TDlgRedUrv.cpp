/*
 * Lets the user enter guarantee ranges and system kinds, and closes with OK only when the entries
 * pass the check. The ten edit fields are five from/to pairs, and the constructor, kriterier and
 * OKBtnClick all rely on the same index rule for them. On OK the fields are collected into a
 * Kriterier, checked by GuaranteeSelection, and written back before the dialog reports an error or
 * accepts. The widgets keep their contents after closing, so kriterier can be read then.
 */
#include "TDlgRedUrv.h"
#include "ErrorBox.h"
#include "Webbplats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The widgets are created without a parent; the layouts installed on the dialog make it their
// owner, so it deletes them.
TDlgRedUrv::TDlgRedUrv(QWidget *parent)
    : QDialog(parent)
    , ComboBox1(new QComboBox)
    , CheckBox1(new QCheckBox(QStringLiteral("Reducerade system")))
    , CheckBox2(new QCheckBox(QStringLiteral("Chanssystem")))
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Stäng")))
    , HelpBtn(new QPushButton(QStringLiteral("&Hjälp")))
{
    setObjectName(QStringLiteral("DlgRedUrv"));
    setWindowTitle(QStringLiteral("Urval av system"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Garanti")));
    auto *rutnat = new QGridLayout;
    const QString bokst = QStringLiteral("ACDEF");
    // Object names count from 1 but the array from 0: Edit[0] is named "Edit1".
    for (int i = 0; i < 10; ++i) {
        Edit[i] = new QLineEdit;
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        Edit[i]->setMaximumWidth(40);
    }
    // Row g holds the pair 2g and 2g + 1, so C (g = 1) uses Edit[2] and Edit[3]. The letters in
    // bokst must stay in the order of the pairs.
    for (int g = 0; g < 5; ++g) {
        rutnat->addWidget(new QLabel(QString(bokst[g])), g, 0);
        rutnat->addWidget(Edit[2 * g], g, 1);
        rutnat->addWidget(new QLabel(QStringLiteral("-")), g, 2);
        rutnat->addWidget(Edit[2 * g + 1], g, 3);
    }
    lay->addLayout(rutnat);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The blank first entry stands for no choice of guarded legs.
    ComboBox1->addItem(QString());
    for (int g = 2; g <= 7; ++g)
        ComboBox1->addItem(QString::number(g));
    auto *garderade = new QHBoxLayout;
    garderade->addWidget(new QLabel(QStringLiteral("Antal garderade")));
    garderade->addWidget(ComboBox1);
    lay->addLayout(garderade);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox1->setChecked(true);
    lay->addWidget(CheckBox1);
    lay->addWidget(CheckBox2);
    auto *knappar = new QHBoxLayout;
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    OKBtn->setDefault(true);
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    lay->addLayout(knappar);
    connect(OKBtn, &QPushButton::clicked, this, &TDlgRedUrv::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("urvalavsystem.htm"))); });
}

void TDlgRedUrv::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Puts the cursor in the from field of A each time the dialog is shown.
    Edit[0]->setFocus();
}

GuaranteeSelection::Kriterier TDlgRedUrv::kriterier() const
{
    GuaranteeSelection::Kriterier k;
    for (int g = 0; g < 5; ++g) {
        k.fran[g] = Edit[2 * g]->text();
        k.till[g] = Edit[2 * g + 1]->text();
    }
    // The blank entry is no number, so toInt gives 0 for it.
    k.garderade = ComboBox1->currentText().toInt();
    k.reducerade = CheckBox1->isChecked();
    k.chanssystem = CheckBox2->isChecked();
    return k;
}

void TDlgRedUrv::OKBtnClick()
{
    GuaranteeSelection::Kriterier k = kriterier();
    // The check may change k, which is why k is a local copy that is not const.
    const GuaranteeSelection::Kontroll c = GuaranteeSelection::kontrollera(k);
    // The checks clear the fields that follow an empty C or D.
    for (int g = 0; g < 5; ++g) {
        // Written back before the error test, so the user sees the cleared fields even when the
        // input is refused.
        Edit[2 * g]->setText(k.fran[g]);
        Edit[2 * g + 1]->setText(k.till[g]);
    }
    if (!c.fel.isEmpty()) {
        ErrorBox::show(this, c.fel);
        // Reducerade marks the check box and is not a place in Edit, so it must be sorted out
        // before c.falt is used as an index.
        if (c.falt == GuaranteeSelection::Reducerade)
            CheckBox1->setFocus();
        else
            Edit[c.falt]->setFocus();
        return;
    }
    accept();
}
