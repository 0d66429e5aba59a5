/*
 * Lets the user edit the settings for randomly drawn games and stores them in the database. The
 * constructor builds the controls and then loads the stored values into them; pressing OK checks
 * the price, saves and closes. The dialog keeps a reference to the database object, which must
 * outlive it.
 */
#include "TdlgSlump.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Heltalsfalt.h"
#include "Webbplats.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgSlump::TdlgSlump(const Db &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("dlgSlump"));
    setWindowTitle(QStringLiteral("Slumpspel Inställningar"));
    RadioGroup1 = new QGroupBox(this);
    Kriterier = new QButtonGroup(this);
    auto *rl = new QVBoxLayout(RadioGroup1);
    static const char *const namn[] = {"Prognosvärde", "Ranking", "Odds", "Streck", "Skrällar", "Platsodds"};
    // The button ids 1 to 6 are the values stored for the criterion, so the order of the names is
    // part of the stored format. A name inserted in the middle would change the meaning of saved
    // settings.
    for (int i = 1; i <= 6; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(namn[i - 1]), RadioGroup1);
        b->setObjectName(QStringLiteral("RadioKriterium%1").arg(i));
        Kriterier->addButton(b, i);
        rl->addWidget(b);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("Favoritspel"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Stäng"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

    auto *form = new QFormLayout;
    form->addRow(CheckBox1);
    form->addRow(QStringLiteral("Pris"), Edit1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    auto *l = new QVBoxLayout(this);
    l->addWidget(RadioGroup1);
    l->addLayout(form);
    l->addLayout(knappar);

    connect(OKBtn, &QPushButton::clicked, this, &TdlgSlump::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("installningar.htm"))); });

    // A read error is shown but the dialog still opens, with no criterion chosen and an empty
    // price field.
    try {
        const SlumpInstallning s = lasSlumpInstallning(m_db);
        // Only the first character counts, so a text beginning with "3" selects button 3. An empty
        // text, a letter or a digit outside 1 to 6 selects button 1.
        const int k = s.slumptyp.left(1).toInt();
        if (QAbstractButton *b = Kriterier->button(k >= 1 && k <= 6 ? k : 1))
            b->setChecked(true);
        CheckBox1->setChecked(s.favoritspel);
        Edit1->setText(QString::number(s.slumprader));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TdlgSlump::OKBtnClick()
{
    SlumpInstallning s;
    // checkedId() is -1 when no button is chosen, as after a failed load; criterion 1 is then
    // stored.
    s.slumptyp = QString::number(Kriterier->checkedId() >= 1 ? Kriterier->checkedId() : 1);
    s.favoritspel = CheckBox1->isChecked();
    // Read whole when OK is pressed: a key filter would drop the comma of
    // "12,5" and leave 125 without a word.
    const std::optional<int> rader = heltalIFalt(Edit1);
    // No whole number could be read: nothing is stored and the dialog stays open.
    if (!rader)
        return;
    // Both ends are allowed, so 0 and 10 000 000 pass.
    if (*rader < 0 || *rader > 10000000) {
        ErrorBox::show(this, QStringLiteral("Pris måste vara ett heltal från 0 till 10 000 000"));
        Edit1->setFocus();
        return;
    }
    s.slumprader = *rader;
    try {
        // Saving comes before accept(), so the caller sees an accepted dialog only when the
        // settings have been stored.
        sparaSlumpInstallning(m_db, s);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    accept();
}
