/*
 * Asks which of seven prints to make and hands the choice back as an index; the printing itself is
 * left to the caller. The index can be read after Cancel too, so the caller must look at the
 * dialog's result before acting on it.
 */
#include "Tdlgrankutskrift.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tdlgrankutskrift::Tdlgrankutskrift(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgrankutskrift"));
    setWindowTitle(QStringLiteral("Utskrift "));
    auto *grupp = new QGroupBox(QStringLiteral("Välj utskrift"), this);
    RadioGroup1 = new QButtonGroup(this);
    auto *gl = new QVBoxLayout(grupp);
    static const char *const val[] = {"Ram", "Ranking i nrordning", "Ranking i ordning efter ranking", "Spelförslag",
                                      "Kommentarer", "Ranking alla lopp", "Spelförslag II"};
    // The button id is the position in the array above. The count 7 must follow the array, and a
    // changed order changes what each index means to the callers.
    for (int i = 0; i < 7; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(val[i]), grupp);
        b->setObjectName(QStringLiteral("Val%1").arg(i));
        RadioGroup1->addButton(b, i);
        gl->addWidget(b);
    }
    // "Spelförslag II" is chosen from the start, so an index is available even if the user only
    // presses OK.
    setItemIndex(6);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avbryt"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    auto *l = new QVBoxLayout(this);
    l->addWidget(grupp);
    l->addLayout(k);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

int Tdlgrankutskrift::itemIndex() const { return RadioGroup1->checkedId(); }

void Tdlgrankutskrift::setItemIndex(int i)
{
    // An index without a button is ignored and the earlier choice stays.
    if (QAbstractButton *b = RadioGroup1->button(i))
        b->setChecked(true);
}
