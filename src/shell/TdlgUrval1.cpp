/*
 * Lets the user tick four properties that form a selection mask and type the divisions to leave
 * out. showEvent fills the controls from the database, and OKBtnClick turns them into a mask and
 * saves it with the text. Both then take the text of Edit1 from m_dm.bortdivision, the state this
 * dialog shares with the data module. The four boxes are passed in one fixed order in both
 * directions.
 */
#include "TdlgUrval1.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "SettingsEdits.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgUrval1::TdlgUrval1(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgUrval1"));
    setWindowTitle(QStringLiteral("Urval"));
    // The dialog deletes itself when it closes, so it must be created with new, and a pointer to
    // it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    const auto ruta = [this](const char *namn, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(namn));
        return c;
    };
    CheckBoxStartsatt = ruta("CheckBoxStartsatt", QStringLiteral("Startsätt"));
    CheckBoxDistans = ruta("CheckBoxDistans", QStringLiteral("Distans"));
    CheckBoxDivision = ruta("CheckBoxDivision", QStringLiteral("Division"));
    CheckBoxBana = ruta("CheckBoxBana", QStringLiteral("Bana"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(10);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

    auto *grupp = new QGroupBox(QStringLiteral("Ekvationsgrupp"), this);
    auto *gl = new QVBoxLayout(grupp);
    for (QCheckBox *c : {CheckBoxStartsatt, CheckBoxDistans, CheckBoxDivision, CheckBoxBana})
        gl->addWidget(c);
    auto *bort = new QGroupBox(QStringLiteral("Borttag av divisioner"), this);
    auto *bl = new QVBoxLayout(bort);
    bl->addWidget(Edit1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn})
        knappar->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grupp);
    lay->addWidget(bort);
    lay->addLayout(knappar);

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgUrval1::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("urval2.htm"))); });
}

// Loading happens here and not in the constructor, so the stored selection is read when the dialog
// appears. If reading fails, the message is shown and the controls stay as they were.
void TdlgUrval1::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    std::optional<QString> modell;
    try {
        modell = SettingsEdits::lasUrval(m_dm);
    } catch (const DbError &fel) {
        ErrorBox::show(this, fel.text());
        return;
    }
    // No value and an empty value differ: without a value nothing is filled in, while an empty
    // mask leaves the boxes alone but still sets Edit1.
    if (!modell)
        return;
    if (!modell->isEmpty()) {
        // A box is ticked here, never cleared: what the user ticked before stays.
        const std::array<bool, 4> rutor = SettingsEdits::urvalRutor(*modell);
        // Must stand in the order that urvalRutor returns and that OKBtnClick passes to urvalMask,
        // or a tick would land on the wrong box.
        const std::array<QCheckBox *, 4> boxar{CheckBoxStartsatt, CheckBoxDistans, CheckBoxDivision, CheckBoxBana};
        for (int i = 0; i < 4; ++i)
            if (rutor[i])
                boxar[i]->setChecked(true);
    }
    Edit1->setText(m_dm.bortdivision);
}

// Returns true once the selection is saved and the dialog accepted. If the save fails, the dialog
// stays open with the choices intact and the result is false.
bool TdlgUrval1::OKBtnClick()
{
    const QString mask = SettingsEdits::urvalMask(
        {CheckBoxStartsatt->isChecked(), CheckBoxDistans->isChecked(), CheckBoxDivision->isChecked(), CheckBoxBana->isChecked()});
    try {
        SettingsEdits::sparaUrval(m_dm, mask, Edit1->text());
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Urvalet kunde inte sparas:\n") + e.text());
        return false;
    }
    // Shows what the data module holds after the save instead of the text as typed.
    Edit1->setText(m_dm.bortdivision);
    accept();
    return true;
}
