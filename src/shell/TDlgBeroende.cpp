/*
 * Shows one SettingsEdits::Beroende in edits, radio buttons and a check box, and stores it again
 * on request. The constructor builds the widgets, fills them from lasBeroende() and keeps what it
 * read in m_lasta. SparaBtnClick() gathers the widgets into a new Beroende, has kontrollera()
 * check it and hands it to sparaBeroende() together with m_lasta. A save leaves the dialog open,
 * so m_lasta must follow each successful save.
 */
#include "TDlgBeroende.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "SettingsEdits.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The data module is kept as a reference and used again at every save, so it must outlive the
// dialog.
TDlgBeroende::TDlgBeroende(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("DlgBeroende"));
    setWindowTitle(QStringLiteral("Variabelinställning"));
    setModal(true);
    const auto edit = [this](const char *namn, int bredd = 60) {
        auto *e = new QLineEdit(this);
        // The object name is used by the code: SparaBtnClick() finds the edit to focus by it, so
        // it has to match the field name that kontrollera() reports.
        e->setObjectName(QString::fromLatin1(namn));
        e->setFixedWidth(bredd);
        return e;
    };
    const auto radio = [this](const char *namn, const QString &text) {
        auto *r = new QRadioButton(text, this);
        r->setObjectName(QString::fromLatin1(namn));
        return r;
    };
    const auto knapp = [this](const char *namn, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(namn));
        // Push buttons in a QDialog are auto-default from the start, and Enter in an edit would
        // then click one of them. With this off, Enter does only what the returnPressed
        // connections below say.
        b->setAutoDefault(false);
        return b;
    };
    RadioPlacering = radio("RadioPlacering", QStringLiteral("Placering"));
    RadioTid = radio("RadioTid", QStringLiteral("Tid"));
    EditPlac = edit("EditPlac");
    EditTidplac = edit("EditTidplac");
    EditTid = edit("EditTid");
    EditPlacvinnare = edit("EditPlacvinnare");
    EditBestatidantal = edit("EditBestatidantal");
    EditEkvgrp = edit("EditEkvgrp", 40);
    EditEkvgrpNamn = edit("EditEkvgrpNamn", 160);
    // The equation group is shown here but cannot be typed over; its number still goes back with
    // the rest when the dialog saves.
    EditEkvgrp->setReadOnly(true);
    EditEkvgrpNamn->setReadOnly(true);
    RadioBastaTid = radio("RadioBastaTid", QStringLiteral("Bästa tid"));
    RadioMaskintid = radio("RadioMaskintid", QStringLiteral("Maskintid"));
    EditMtidant = edit("EditMtidant");
    EditMtidfors = edit("EditMtidfors");
    EditOverlagsen = edit("EditOverlagsen");
    CheckBoxUtvardering = new QCheckBox(QStringLiteral("Utvärdering"), this);
    CheckBoxUtvardering->setObjectName(QStringLiteral("CheckBoxUtvardering"));
    SparaBtn = knapp("SparaBtn", QStringLiteral("&Spara"));
    AvslutaBtn = knapp("AvslutaBtn", QStringLiteral("&Avsluta"));
    HjalpBtn = knapp("HjalpBtn", QStringLiteral("&Hjälp"));
    // The replaced machine times that "Utvärdering" logs are read in the
    // database itself: the dialog has no button that shows them.

    auto *beroende = new QGroupBox(QStringLiteral("Beroende variabel"), this);
    auto *bl = new QHBoxLayout(beroende);
    bl->addWidget(RadioPlacering);
    bl->addWidget(RadioTid);
    // The group makes its two buttons exclude each other, whatever other radio buttons share their
    // parent. The machine time pair gets a group of its own, so a choice there leaves this one
    // alone.
    auto *grp1 = new QButtonGroup(this);
    grp1->addButton(RadioPlacering);
    grp1->addButton(RadioTid);

    auto *g = new QGridLayout;
    int rad = 0;
    // Adds one row of label, field and optional trailing text. The row counter is captured by
    // reference and stepped at the end, so the order of the calls is the order on screen.
    const auto lagg = [&](const QString &text, QWidget *w, const QString &efter = QString()) {
        g->addWidget(new QLabel(text, this), rad, 0);
        g->addWidget(w, rad, 1);
        if (!efter.isEmpty())
            g->addWidget(new QLabel(efter, this), rad, 2);
        ++rad;
    };
    lagg(QStringLiteral("Placering oplacerad häst"), EditPlac, QStringLiteral("Beroende = Placering"));
    lagg(QStringLiteral("Placering oplacerad häst"), EditTidplac, QStringLiteral("Beroende = Tid"));
    lagg(QStringLiteral("Tidstillägg oplacerad häst"), EditTid, QStringLiteral("sek"));
    lagg(QStringLiteral("Placeringsvärde vinnare"), EditPlacvinnare);
    lagg(QStringLiteral("Bästatid bland antal tider"), EditBestatidantal, QStringLiteral("Antal tider"));
    auto *ekv = new QHBoxLayout;
    ekv->addWidget(new QLabel(QStringLiteral("Nr"), this));
    ekv->addWidget(EditEkvgrp);
    ekv->addWidget(new QLabel(QStringLiteral("Namn"), this));
    ekv->addWidget(EditEkvgrpNamn);
    g->addWidget(new QLabel(QStringLiteral("Ekvationsgrupp"), this), rad, 0);
    // Five calls to lagg() have brought rad to 5. Number and name share that row, and their layout
    // spans columns 1 and 2.
    g->addLayout(ekv, rad++, 1, 1, 2);

    auto *mtid = new QGroupBox(QStringLiteral("Maskintidsdiff"), this);
    auto *ml = new QGridLayout(mtid);
    auto *grp2 = new QButtonGroup(this);
    grp2->addButton(RadioBastaTid);
    grp2->addButton(RadioMaskintid);
    ml->addWidget(RadioBastaTid, 0, 0);
    ml->addWidget(RadioMaskintid, 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("Antal tider"), this), 1, 0);
    ml->addWidget(EditMtidant, 1, 1);
    ml->addWidget(new QLabel(QStringLiteral("Max försämring (%)"), this), 2, 0);
    ml->addWidget(EditMtidfors, 2, 1);
    ml->addWidget(new QLabel(QStringLiteral("Överlägsen vinnartid"), this), 3, 0);
    ml->addWidget(EditOverlagsen, 3, 1);
    ml->addWidget(CheckBoxUtvardering, 4, 0);

    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    for (QPushButton *b : {SparaBtn, AvslutaBtn, HjalpBtn})
        knappar->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(beroende);
    lay->addLayout(g);
    lay->addWidget(mtid);
    lay->addLayout(knappar);

    const SettingsEdits::Beroende b = SettingsEdits::lasBeroende(m_dm);
    // Kept before the user can change anything, as the state that the first save is measured
    // against.
    m_lasta = b;
    (b.tid ? RadioTid : RadioPlacering)->setChecked(true);
    EditPlac->setText(b.plac);
    EditTidplac->setText(b.tidplac);
    EditTid->setText(b.tidstillagg);
    EditPlacvinnare->setText(b.placvinnare);
    EditBestatidantal->setText(b.bestatidantal);
    EditEkvgrp->setText(b.ekvgrp);
    // toInt() gives 0 for an empty or non-numeric text, so the name is then looked up for group 0.
    EditEkvgrpNamn->setText(m_dm.getekvgrpnamn(b.ekvgrp.toInt()));
    (b.maskintid ? RadioMaskintid : RadioBastaTid)->setChecked(true);
    EditMtidant->setText(b.mtidant);
    EditMtidfors->setText(b.mtidfors);
    EditOverlagsen->setText(b.overlagsen);
    CheckBoxUtvardering->setChecked(b.utvardering);

    // Enter in the last edits saves, as the dialog's default button would.
    for (QLineEdit *e : {EditBestatidantal, EditMtidant, EditMtidfors, EditOverlagsen})
        connect(e, &QLineEdit::returnPressed, this, &TDlgBeroende::SparaBtnClick);
    connect(SparaBtn, &QPushButton::clicked, this, &TDlgBeroende::SparaBtnClick);
    // Closes without checking or storing: edits made since the last save are dropped, while
    // earlier saves stay.
    connect(AvslutaBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HjalpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("beroendevariabel.htm"))); });
}

bool TDlgBeroende::SparaBtnClick()
{
    // Only b goes to the check and to the store, so a setting added to the dialog must be read
    // here as well as filled in by the constructor.
    SettingsEdits::Beroende b;
    b.tid = RadioTid->isChecked();
    b.plac = EditPlac->text();
    b.tidplac = EditTidplac->text();
    b.tidstillagg = EditTid->text();
    b.placvinnare = EditPlacvinnare->text();
    b.bestatidantal = EditBestatidantal->text();
    b.ekvgrp = EditEkvgrp->text();
    b.maskintid = RadioMaskintid->isChecked();
    b.mtidant = EditMtidant->text();
    b.mtidfors = EditMtidfors->text();
    b.overlagsen = EditOverlagsen->text();
    b.utvardering = CheckBoxUtvardering->isChecked();
    // Checked before the database is touched: a refused value stores nothing, and the dialog stays
    // open with the texts as typed.
    if (const auto fel = SettingsEdits::kontrollera(b)) {
        ErrorBox::show(this, fel->text);
        // The search goes through nested children too, so it also finds the edits that the group
        // box has taken over. If no edit has that name, the message is shown and the focus stays.
        if (auto *e = findChild<QLineEdit *>(fel->falt))
            e->setFocus();
        return false;
    }
    try {
        // On a DbError m_lasta is left as it was, so a new attempt is measured against the same
        // earlier settings.
        SettingsEdits::sparaBeroende(m_dm, b, m_lasta);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Inställningarna kunde inte sparas:\n") + e.text());
        return false;
    }
    // Put back from b, so that the edit agrees with the value kept in m_lasta below.
    EditMtidant->setText(b.mtidant);
    // Saved: a second save measures against what is now stored.
    m_lasta = b;
    return true;
}
