/*
 * Takes a bet type, a date and a combined track code from the user and passes them to V86XPress,
 * which creates the combined day or copies odds or results onto it. A change of bet type or date
 * goes through fyllKoder, which refills the code list from the database; the button handlers read
 * the three inputs as they stand at the click. Each handler judges its V86XPress::Resultat in the
 * same order: a DbError or a non-empty fel ends in the error box, then gjort tells whether
 * anything was done, and the counts go to status panel 1.
 */
#include "TfrmV86.h"

#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "V86XPress.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmV86::TfrmV86(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmV86"));
    // An accepted close deletes the widget, so a pointer kept elsewhere must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    if (mdi)
        laggTillMdi(mdi, this);
    RadioV86 = new QRadioButton(QStringLiteral("V86"), this);
    RadioV86->setObjectName(QStringLiteral("RadioV86"));
    RadioV65 = new QRadioButton(QStringLiteral("V65"), this);
    RadioV65->setObjectName(QStringLiteral("RadioV65"));
    // Set before toggled is connected, so RadioGroup1Click does not run while ComboBox1 is still
    // unmade.
    RadioV86->setChecked(true);
    DateTimePicker1 = new QDateEdit(Clock::instance().today(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so a code that is not among the suggestions can be typed; the handlers read
    // currentText(), not the chosen row.
    ComboBox1->setEditable(true);
    const auto knapp = [this](const char *namn, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(namn));
        return b;
    };
    Button1 = knapp("Button1", QStringLiteral("&Skapa tävlingsdag"));
    Button2 = knapp("Button2", QStringLiteral("Kopiera &odds och streck"));
    Button4 = knapp("Button4", QStringLiteral("Kopiera &resultat"));
    Button3 = knapp("Button3", QStringLiteral("&Hjälp"));
    StatusBar1 = new PanelStatusBar({150, 250}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *spel = new QGroupBox(QStringLiteral("Spelform"), this);
    auto *sl = new QHBoxLayout(spel);
    sl->addWidget(RadioV86);
    sl->addWidget(RadioV65);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datum"), DateTimePicker1);
    form->addRow(QStringLiteral("Banor (t.ex. S/J)"), ComboBox1);
    auto *knappar = new QHBoxLayout;
    for (QPushButton *b : {Button1, Button2, Button4, Button3})
        knappar->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(spel);
    lay->addLayout(form);
    lay->addLayout(knappar);
    lay->addStretch();
    lay->addWidget(StatusBar1);

    // The two radio buttons exclude each other, so RadioV86 toggles at every switch, in either
    // direction. Connecting RadioV65 as well would refill the list twice per switch.
    connect(RadioV86, &QRadioButton::toggled, this, &TfrmV86::RadioGroup1Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmV86::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmV86::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmV86::Button4Click);
    connect(Button3, &QPushButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("v86express.htm"))); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmV86::fyllKoder);
    setWindowTitle(QStringLiteral("Skapa V86 med 2 banor"));
    laddaformpos(this, 50, 50, 520, 220, windowTitle());
    // The first fill is called directly: the signals above fire only on a change, and the date and
    // bet type were set before they were connected.
    RadioGroup1Click();
}

QString TfrmV86::typ() const { return RadioV86->isChecked() ? QStringLiteral("V86") : QStringLiteral("V65"); }

void TfrmV86::RadioGroup1Click()
{
    setWindowTitle(QStringLiteral("Skapa %1 med 2 banor").arg(typ()));
    fyllKoder();
}

// Rebuilds the list as a blank row followed by the suggestions and keeps the user's text, even
// when it is not among the new ones. Only an empty text is replaced: with the suggestions "S/J"
// and "A/B" the count is 3 and row 1, "S/J", is filled in.
void TfrmV86::fyllKoder()
{
    // Read before clear(), which empties the edit field too.
    const QString vald = ComboBox1->currentText();
    ComboBox1->clear();
    ComboBox1->addItem(QString());
    try {
        ComboBox1->addItems(V86XPress::forslag(m_dm, DateTimePicker1->date(), typ()));
    } catch (const DbError &e) {
        // The refill goes on after the box: the list then holds the blank row alone, and the
        // earlier text is still put back below.
        ErrorBox::show(this, e.text());
    }
    ComboBox1->setCurrentText(vald.isEmpty() && ComboBox1->count() > 1 ? ComboBox1->itemText(1) : vald);
}

// Returns false every time, so that a handler can show the error and leave with its own failure
// value in one statement.
bool TfrmV86::fel(const QString &text)
{
    ErrorBox::show(this, text);
    ComboBox1->setFocus();
    return false;
}

// A day that exists already is no error here: it gives only a status text, and the result is false
// because nothing was created.
bool TfrmV86::Button1Click()
{
    V86XPress::Resultat r;
    try {
        r = V86XPress::skapa(m_dm, DateTimePicker1->date(), ComboBox1->currentText(), typ());
    } catch (const DbError &e) {
        return fel(e.text());
    }
    if (!r.fel.isEmpty())
        return fel(r.fel);
    StatusBar1->setText(1, r.gjort ? QStringLiteral(" %1 lopp med %2 starter skapade").arg(r.lopp).arg(r.starter)
                                   : QStringLiteral(" Tävlingsdagen finns redan"));
    return r.gjort;
}

// Unlike Button1Click, a run that did nothing counts as a failure and gets a box besides the
// status text.
bool TfrmV86::Button2Click()
{
    V86XPress::Resultat r;
    try {
        r = V86XPress::kopieraOdds(m_dm, DateTimePicker1->date(), ComboBox1->currentText(), typ());
    } catch (const DbError &e) {
        return fel(e.text());
    }
    if (!r.fel.isEmpty())
        return fel(r.fel);
    if (!r.gjort) {
        // Replaces the count of an earlier run before the box opens, so the panel and the box tell
        // the same thing.
        StatusBar1->setText(1, QStringLiteral(" Inga odds eller streck kopierade"));
        return fel(QStringLiteral("Den kombinerade dagen %1 har inga starter som motsvarar banornas avdelningar: inga odds eller "
                                  "streck kopierades.")
                       .arg(ComboBox1->currentText().trimmed()));
    }
    StatusBar1->setText(1, QStringLiteral(" Odds & Streck kopierade för %1 starter").arg(r.starter));
    return true;
}

// Follows the same steps as Button2Click with kopieraResultat instead; a change in how an empty
// run is reported belongs in both.
bool TfrmV86::Button4Click()
{
    V86XPress::Resultat r;
    try {
        r = V86XPress::kopieraResultat(m_dm, DateTimePicker1->date(), ComboBox1->currentText(), typ());
    } catch (const DbError &e) {
        return fel(e.text());
    }
    if (!r.fel.isEmpty())
        return fel(r.fel);
    if (!r.gjort) {
        StatusBar1->setText(1, QStringLiteral(" Inga resultat kopierade"));
        return fel(QStringLiteral("Den kombinerade dagen %1 har inga starter som motsvarar banornas avdelningar: inga resultat "
                                  "kopierades.")
                       .arg(ComboBox1->currentText().trimmed()));
    }
    StatusBar1->setText(1, QStringLiteral(" Resultat kopierade för %1 starter").arg(r.starter));
    return true;
}

void TfrmV86::closeEvent(QCloseEvent *e)
{
    // The last chance to store the position, since the accepted close deletes the widget.
    sparaformpos(this);
    e->accept();
}
