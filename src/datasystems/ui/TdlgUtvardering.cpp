/*
 * Lets the user set up an evaluation: choosing a bet type loads that type's stored settings into
 * the fields, and OK closes the dialog only once they pass the checks. Settings pass from the
 * database through ds::readEvalRow into the widgets, where they remain after accept. The rank-sum
 * interval is not held here: it is read from and written to the TfrmDataSystem window, so a change
 * to it stays even when the dialog is left with "Avsluta". The member typ follows the radio
 * buttons and is handed on when a rank sum is to be chosen.
 */
#include "TdlgUtvardering.h"

#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Evaluation.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TfrmDataSystem.h"
#include "Webbplats.h"
#include "Wizard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The order here is the order of the radio buttons and differs from the numbers typnummer gives:
// V86 is button 5 but type number 0. An index into this table must therefore go through typnummer
// before it is used as a database key.
const char *const TdlgUtvardering::typer[6] = {"V75", "V65", "V64", "V5", "V4", "V86"};

// Compares the whole name with case, so "v75" gives -1 like any other unknown name. GS75 shares
// number 1 with V75.
int TdlgUtvardering::typnummer(const QString &typ)
{
    if (typ == u"V86")
        return 0;
    if (typ == u"V75" || typ == u"GS75")
        return 1;
    if (typ == u"V65")
        return 2;
    if (typ == u"V64")
        return 3;
    if (typ == u"V5")
        return 4;
    if (typ == u"V4")
        return 5;
    return -1;
}

TdlgUtvardering::TdlgUtvardering(Tdm &dm, TfrmDataSystem &frm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_frm(frm)
{
    setObjectName(QStringLiteral("dlgUtvardering"));
    setWindowTitle(QStringLiteral("Utvärdering Ranksumma"));
    auto *tb = new QToolBar(this);
    ToolBtnBlixt = new QToolButton(tb);
    ToolBtnBlixt->setObjectName(QStringLiteral("ToolBtnBlixt"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Ranksumma"));
    ToolBtnBlixt->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    tb->addWidget(ToolBtnBlixt);
    auto *hjalp = new QToolButton(tb);
    hjalp->setToolTip(QStringLiteral("Hjälp"));
    hjalp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    tb->addWidget(hjalp);

    auto *spelform = new QGroupBox(QStringLiteral("Spelform"), this);
    RadioGroup1 = new QButtonGroup(this);
    auto *sl = new QHBoxLayout(spelform);
    for (int i = 0; i < 6; ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(typer[i]), spelform);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        // The button's id is its index in typer, which is what RadioGroup1Click receives and looks
        // up.
        RadioGroup1->addButton(b, i);
        sl->addWidget(b);
    }
    // Checking a button from code does not emit idClicked, so no stored settings are read when the
    // dialog opens. Button 0 is V75, which agrees with the initial value of typ.
    RadioGroup1->button(0)->setChecked(true);

    auto *period = new QGroupBox(QStringLiteral("Tidsperiod"), this);
    auto *pl = new QHBoxLayout(period);
    DateTimePicker1 = new QDateEdit(period);
    DateTimePicker2 = new QDateEdit(period);
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        pl->addWidget(d);
    }
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));

    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    // The blank entry at index 0 makes each index equal the number shown, so index 3 reads "3" and
    // 0 means nothing chosen. RadioGroup1Click relies on this when it sets the index straight from
    // a stored count.
    ComboBox5->addItem(QString());
    for (int i = 1; i <= 15; ++i)
        ComboBox5->addItem(QString::number(i));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    ComboBox6 = new QComboBox(this);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    ComboBox6->addItems({QString(), QStringLiteral("Ranktal"), QStringLiteral("Odds"), QStringLiteral("Streck")});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Insats"), Edit4);
    form->addRow(QStringLiteral("Antal hästar"), ComboBox5);
    form->addRow(QStringLiteral("Antal spikar"), ComboBox3);
    form->addRow(QStringLiteral("Spiktyp "), ComboBox6);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *avsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    avsluta->setObjectName(QStringLiteral("CancelBtn"));
    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(ok);
    knappar->addWidget(avsluta);
    StatusBar1 = new PanelStatusBar({260}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(tb);
    v->addWidget(spelform);
    v->addWidget(period);
    v->addLayout(form);
    v->addLayout(knappar);
    v->addWidget(StatusBar1);

    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TdlgUtvardering::RadioGroup1Click);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TdlgUtvardering::ToolBtnBlixtClick);
    connect(hjalp, &QToolButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("utvardering.htm"))); });
    connect(ok, &QPushButton::clicked, this, &TdlgUtvardering::OKBtnClick);
    connect(avsluta, &QPushButton::clicked, this, &QDialog::reject);

    // The period: the month up to the latest result.
    const QDate idag = Clock::instance().now().date();
    // Today stands in when the latest result date cannot be read or parsed; a database error here
    // is swallowed so that the dialog still opens.
    QDate sista = idag;
    try {
        const QDate d = QDate::fromString(m_dm.getlastresultatdatum().left(10), Qt::ISODate);
        if (d.isValid())
            sista = d;
    } catch (const DbError &) {
    }
    DateTimePicker2->setDate(sista);
    DateTimePicker1->setDate(idag.addDays(-30));
}

// With either end at 0 or below, the panel keeps the text it had.
void TdlgUtvardering::visaRanksumma()
{
    if (m_frm.ranksummin > 0 && m_frm.ranksummax > 0)
        StatusBar1->setText(0, QStringLiteral(" Ranksumma %1 - %2").arg(m_frm.ranksummin).arg(m_frm.ranksummax));
}

// Fills the fields from the evaluation row stored for the chosen type. A type without a row leaves
// the fields as they are.
void TdlgUtvardering::RadioGroup1Click(int index)
{
    if (index < 0 || index > 5)
        return;
    // Set before the read, so typ matches the checked button even when the read fails or finds
    // nothing.
    typ = QString::fromLatin1(typer[index]);
    std::optional<ds::EvalRow> r;
    try {
        r = ds::readEvalRow(m_dm.db(), typnummer(typ));
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    if (!r)
        return;
    // An empty or malformed stored date gives an invalid QDate, and the start date already shown
    // is then kept.
    const QDate forsta = QDate::fromString(r->datum1, Qt::ISODate);
    if (forsta.isValid())
        DateTimePicker1->setDate(forsta);
    DateTimePicker2->setDate(Clock::instance().now().date().addDays(-1));
    m_frm.ranksummin = r->ranksummin;
    m_frm.ranksummax = r->ranksummax;
    visaRanksumma();
    Edit4->setText(r->insats);
    // The clamps keep a stored value within the entries of each list: 20 horses would select 15,
    // and -1 the blank entry.
    ComboBox5->setCurrentIndex(std::clamp(r->maxhastar, 0, 15));
    ComboBox3->setCurrentIndex(std::clamp(r->spikant, 0, 3));
    ComboBox6->setCurrentIndex(std::clamp(r->spiktyp, 0, 3));
}

void TdlgUtvardering::ToolBtnBlixtClick()
{
    // The window is given the current type; the status text is then rebuilt from the window's
    // interval, not from a returned value.
    m_frm.valRanksumma(typ);
    visaRanksumma();
}

void TdlgUtvardering::OKBtnClick()
{
    // An empty text means that no fault was found. Otherwise the message is shown and focus goes
    // to the banker type or, for any other field, to the stake.
    const ds::VizardFel fel = ds::vizardFel(Edit4->text(), ComboBox3->currentIndex(), ComboBox6->currentIndex(), false);
    if (!fel.text.isEmpty()) {
        ErrorBox::show(this, fel.text);
        (fel.falt == ds::VizardFel::Spiktyp ? static_cast<QWidget *>(ComboBox6) : Edit4)->setFocus();
        return;
    }
    if (m_frm.ranksummin <= 0 && m_frm.ranksummax <= 0) {
        ErrorBox::show(this, QStringLiteral("Ranksumma måste väljas"));
        // Takes the user straight to the choice of rank sum. The dialog stays open afterwards, so
        // OK has to be pressed again and the checks run anew.
        ToolBtnBlixtClick();
        return;
    }
    accept();
}
