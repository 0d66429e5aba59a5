/*
 * Edits seven colours and the bounds of four ranking bands on a working copy, m_farger, which is
 * read from the database in the constructor. A chosen colour goes into the copy at once, while the
 * bounds stay in their edits until OKBtnClick collects them. Only OKBtnClick writes to the
 * database, after a check of the whole copy; closing the dialog another way drops the changes.
 * Signal handlers keep the lower bounds of B, C and D in step with the upper bound of the band
 * before.
 */
#include "TdlgBanProgInit.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgBanProgInit::TdlgBanProgInit(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgBanProgInit"));
    setWindowTitle(QStringLiteral("Rankingtal och färger för banprogram m.m."));
    setModal(true);
    static const char *const rubriker[7] = {"Rubrik", "A-hästar", "B-hästar", "C-hästar", "D-hästar", "Vinnare", "Alla hästar"};
    auto *farger = new QGroupBox(QStringLiteral("Färger"), this);
    auto *fl = new QGridLayout(farger);
    // One index ties together the heading, the radio button, the panel and m_farger.farg, so a
    // change of order here must be made in the stored colours too.
    for (int i = 0; i < 7; ++i) {
        Radio[i] = new QRadioButton(QString::fromUtf8(rubriker[i]), this);
        Radio[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i));
        Panel[i] = new QFrame(this);
        Panel[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        Panel[i]->setFrameShape(QFrame::Box);
        Panel[i]->setFixedSize(60, 20);
        // Makes the panel paint its palette's Window colour, which is what visaFarg sets.
        Panel[i]->setAutoFillBackground(true);
        fl->addWidget(Panel[i], i, 0);
        fl->addWidget(Radio[i], i, 1);
    }
    Radio[0]->setChecked(true);
    FargBtn = new QPushButton(QStringLiteral("&Välj Färg"), this);
    FargBtn->setObjectName(QStringLiteral("FargBtn"));
    fl->addWidget(FargBtn, 7, 0, 1, 2);

    // The object name matters beyond styling: OKBtnClick finds the faulty field by it.
    const auto edit = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(namn));
        e->setFixedWidth(60);
        return e;
    };
    EditAFran = edit("EditAFran");
    EditATill = edit("EditATill");
    EditBFran = edit("EditBFran");
    EditBTill = edit("EditBTill");
    EditCFran = edit("EditCFran");
    EditCTill = edit("EditCTill");
    EditDFran = edit("EditDFran");
    EditDTill = edit("EditDTill");
    // The outer ends of the scale are fixed. They are shown but never collected in OKBtnClick.
    EditAFran->setReadOnly(true);
    EditDTill->setReadOnly(true);
    auto *granser = new QGroupBox(QStringLiteral("Gränser för rankingtal"), this);
    auto *gl = new QGridLayout(granser);
    gl->addWidget(new QLabel(QStringLiteral("Från"), this), 0, 1);
    gl->addWidget(new QLabel(QStringLiteral("Till och med"), this), 0, 2);
    const std::array<std::pair<QLineEdit *, QLineEdit *>, 4> par{
        {{EditAFran, EditATill}, {EditBFran, EditBTill}, {EditCFran, EditCTill}, {EditDFran, EditDTill}}};
    for (int i = 0; i < 4; ++i) {
        gl->addWidget(new QLabel(QString(QChar(u'A' + i)), this), i + 1, 0);
        gl->addWidget(par[i].first, i + 1, 1);
        gl->addWidget(par[i].second, i + 1, 2);
    }
    gl->setRowStretch(5, 1);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CloseBtn = new QPushButton(QStringLiteral("&Stäng"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    for (QPushButton *b : {OKBtn, CloseBtn, HelpBtn})
        knappar->addWidget(b);
    auto *mitt = new QHBoxLayout;
    mitt->addWidget(farger);
    mitt->addWidget(granser);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(mitt);
    lay->addLayout(knappar);

    m_farger = SettingsEdits::lasFarger(m_dm);
    for (int i = 0; i < 7; ++i)
        visaFarg(i);
    EditAFran->setText(QStringLiteral("1,0"));
    EditATill->setText(m_farger.aTill);
    EditBFran->setText(m_farger.bFran);
    EditBTill->setText(m_farger.bTill);
    EditCFran->setText(m_farger.cFran);
    EditCTill->setText(m_farger.cTill);
    EditDFran->setText(m_farger.dFran);
    // D's upper end is shown only when D has a lower bound; without one the band is left blank at
    // both ends.
    EditDTill->setText(m_farger.dFran.isEmpty() ? QString() : QStringLiteral("15"));

    // The colour dialog returns an invalid colour when it is cancelled, which becomes an empty
    // result here.
    valjFarg = [this](const QColor &nu) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(nu, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };

    // Each upper bound is the next band's lower bound: the lower bounds follow.
    connect(EditATill, &QLineEdit::editingFinished, this, [this] {
        // A refused text has been emptied by the time it is copied, so B's lower bound becomes
        // empty as well. A valid "4,5" appears in both fields.
        kontrolleraKant(EditATill, false);
        EditBFran->setText(EditATill->text());
    });
    // Follows each keystroke, unlike A's bound, which is copied when editing ends. textEdited is
    // sent for the user's typing only, so the setText and clear calls made here do not set off
    // further handlers.
    connect(EditBTill, &QLineEdit::textEdited, this, [this] {
        kontrolleraKant(EditBTill, false);
        EditCFran->setText(EditBTill->text());
    });
    connect(EditCTill, &QLineEdit::textEdited, this, [this] {
        kontrolleraKant(EditCTill, false);
        EditDFran->setText(EditCTill->text());
    });
    // A lower bound typed by hand does not last: after the check it is overwritten with A's upper
    // bound. To move the border between A and B, EditATill has to be changed. C's lower bound
    // below works the same way against EditBTill.
    connect(EditBFran, &QLineEdit::editingFinished, this, [this] {
        kontrolleraKant(EditBFran, true);
        EditBFran->setText(EditATill->text());
    });
    connect(EditCFran, &QLineEdit::editingFinished, this, [this] {
        kontrolleraKant(EditCFran, true);
        EditCFran->setText(EditBTill->text());
    });
    connect(FargBtn, &QPushButton::clicked, this, &TdlgBanProgInit::FargBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgBanProgInit::OKBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("farger2.htm"))); });
}

void TdlgBanProgInit::visaFarg(int i)
{
    // Shows the colour from the working copy, so m_farger must be updated before this is called.
    const SettingsEdits::Farg &f = m_farger.farg[i];
    QPalette p = Panel[i]->palette();
    p.setColor(QPalette::Window, QColor(f.r, f.g, f.b));
    Panel[i]->setPalette(p);
}

// Returns true for a number, and for blank text when tomtOk is set. Otherwise it shows the
// message, empties the field and returns false; the check ignores surrounding blanks but leaves
// them in the field.
bool TdlgBanProgInit::kontrolleraKant(QLineEdit *e, bool tomtOk)
{
    const QString t = e->text().trimmed();
    if ((tomtOk && t.isEmpty()) || numerisk(t))
        return true;
    ErrorBox::show(this, QStringLiteral("Enbart siffror kan användas"));
    e->clear();
    return false;
}

void TdlgBanProgInit::FargBtnClick()
{
    int i = 0;
    // Stops at the checked button, so with "C-hästar" checked i is 3. The limit of 6 keeps the
    // index inside the array: if none of the first six is checked, the last one is taken.
    while (i < 6 && !Radio[i]->isChecked())
        ++i;
    SettingsEdits::Farg &f = m_farger.farg[i];
    const std::optional<QColor> c = valjFarg(QColor(f.r, f.g, f.b));
    if (!c)
        return;
    // f refers into m_farger, so this changes the working copy; the database is not touched until
    // OK.
    f = {c->red(), c->green(), c->blue()};
    visaFarg(i);
}

// Returns true only when the values were saved and the dialog accepted. On a failed check or a
// failed save the dialog stays open with everything the user entered.
bool TdlgBanProgInit::OKBtnClick()
{
    m_farger.aTill = EditATill->text();
    m_farger.bFran = EditBFran->text();
    m_farger.bTill = EditBTill->text();
    m_farger.cFran = EditCFran->text();
    m_farger.cTill = EditCTill->text();
    m_farger.dFran = EditDFran->text();
    // The check gives back both a message and the object name of the field it concerns, so the
    // cursor can be put there.
    if (const auto fel = SettingsEdits::kontrollera(m_farger)) {
        ErrorBox::show(this, fel->text);
        if (auto *e = findChild<QLineEdit *>(fel->falt))
            e->setFocus();
        return false;
    }
    try {
        SettingsEdits::sparaFarger(m_dm, m_farger);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Färgerna kunde inte sparas:\n") + e.text());
        return false;
    }
    accept();
    return true;
}
