/*
 * Shows a Kelly stake for each chosen daily-double row and lets the user adjust, print, save or
 * hand on the result. A computation reads the text fields, asks m_valda for the rows and replaces
 * dskelly, the list that the grid, the report and the bet coupons are all built from. Handlers
 * that change dskelly therefore call visa afterwards, or the grid would show old rows. Bank and
 * safety margin are read from Tdm at opening and go back to the store on "Spara", together with
 * the texts last shown.
 */
#include "TfrmKellydd.h"
#include "SvenskaTal.h"
#include "Talfel.h"

#include "Clock.h"
#include "DbError.h"
#include "DailyDoubleRows.h"
#include "DdBetFile.h"
#include "ErrorBox.h"
#include "Tfrmatginlamning.h"
#include "KellyRapporter.h"
#include "KellyUi.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"
#include "report/ReportOutput.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Qt::Window makes this a window of its own even with a parent, which still owns it. Date, track,
// type and rank limit are left empty here; the fields are public, so an opener can fill them
// before the timer starts the first computation.
TfrmKellydd::TfrmKellydd(Tdm &dm, std::function<QList<Kelly::DdIn>()> valda, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_dm(dm)
    , m_valda(std::move(valda))
{
    setObjectName(QStringLiteral("frmKellydd"));
    setWindowTitle(QStringLiteral("Kelly kalkylator"));
    auto *bar = new QToolBar(this);
    using KellyUi::knapp;
    ToolBtnEmpty = knapp(bar, this, QStringLiteral("ToolBtnEmpty"), QStringLiteral("Töm"));
    ToolBtnBlixt = knapp(bar, this, QStringLiteral("ToolBtnBlixt"), QStringLiteral("Beräkna"));
    ToolButton1 = knapp(bar, this, QStringLiteral("ToolButton1"), QStringLiteral("Spara markerad enkelrad"));
    ToolButton7 = knapp(bar, this, QStringLiteral("ToolButton7"), QStringLiteral("Utskrift"));
    tollbtnatg = knapp(bar, this, QStringLiteral("tollbtnatg"), QStringLiteral("Inlämning till ATG"));
    ToolBtnStarttid = knapp(bar, this, QStringLiteral("ToolBtnStarttid"), QStringLiteral("Starttid"));
    ToolBtnfavvo = knapp(bar, this, QStringLiteral("ToolBtnfavvo"), QStringLiteral("Spela markerad häst"));
    ToolBtnHelp = knapp(bar, this, QStringLiteral("ToolBtnHelp"), QStringLiteral("Hjälp"));

    const auto edit = [this](const QString &namn, bool ro = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(namn);
        e->setReadOnly(ro);
        e->setMaximumWidth(110);
        return e;
    };
    Editdatum = edit(QStringLiteral("Editdatum"));
    Editbana = edit(QStringLiteral("Editbana"));
    Edittyp = edit(QStringLiteral("Edittyp"));
    Editmax = edit(QStringLiteral("Editmax"));
    Editbank = edit(QStringLiteral("Editbank"));
    Editmarg = edit(QStringLiteral("Editmarg"));
    Edit2 = edit(QStringLiteral("Edit2"), true);
    Edit3 = edit(QStringLiteral("Edit3"), true);
    Edit4 = edit(QStringLiteral("Edit4"), true);
    CheckBox1 = new QCheckBox(QStringLiteral("Tabort tomrader"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(QStringLiteral("&Spara"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *falt = new QGridLayout;
    falt->addWidget(new QLabel(QStringLiteral("Datum / Bana / Typ"), this), 0, 0);
    falt->addWidget(Editdatum, 0, 1);
    falt->addWidget(Editbana, 0, 2);
    falt->addWidget(Edittyp, 0, 3);
    falt->addWidget(new QLabel(QStringLiteral("Antal rank"), this), 0, 4);
    falt->addWidget(Editmax, 0, 5);
    falt->addWidget(new QLabel(QStringLiteral("Bank/Safety marg"), this), 1, 0);
    falt->addWidget(Editbank, 1, 1);
    falt->addWidget(Editmarg, 1, 2);
    falt->addWidget(Button1, 1, 3);
    falt->addWidget(CheckBox1, 1, 5);
    auto *resultat = new QGroupBox(QStringLiteral("Resultat"), this);
    auto *res = new QHBoxLayout(resultat);
    for (auto [text, e] : {std::pair{"Vinst", Edit2}, std::pair{"Insats", Edit3}, std::pair{"Netto", Edit4}}) {
        res->addWidget(new QLabel(QString::fromUtf8(text), resultat));
        res->addWidget(e);
    }
    DBGrid1 = KellyUi::grid(this, QStringLiteral("DBGrid1"),
                            {QStringLiteral("Rank"), QStringLiteral("Avd1"), QStringLiteral("Avd2"), QStringLiteral("VOdds"),
                             QStringLiteral("DDOdds"), QStringLiteral("Överodds"), QStringLiteral("Insats%"),
                             QStringLiteral("Kr"), QStringLiteral("kellycalc")});
    StatusBar1 = new PanelStatusBar({250, 250, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(bar);
    lay->addLayout(falt);
    lay->addWidget(resultat);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(StatusBar1);
    resize(720, 520);

    // The bank is shown as a whole number, so the text can differ from dm.bank. Both texts are
    // remembered as shown and serve as the baseline in Button1Click, so that this rounding does
    // not count as a change made by the user.
    Editbank->setText(QString::number(qint64(Kelly::rund(dm.bank))));
    Editmarg->setText(KellyUi::tal(dm.safety, 2, false));
    m_visadBank = Editbank->text();
    m_visadMarg = Editmarg->text();
    // The preview is the default target and can be replaced from outside. ToolButton7Click calls
    // the function without testing it, so it has to hold a callable.
    visaRapport = [this](const BandedReport &r) { ReportOutput::preview(r, this); };

    // The stakes are computed a second after the window opens.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmKellydd::ToolBtnBlixtClick);
    Timer1->start();

    connect(ToolBtnEmpty, &QToolButton::clicked, this, [this] { StatusBar1->setText(0, QStringLiteral(" ")); });
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmKellydd::ToolBtnBlixtClick);
    connect(ToolButton7, &QToolButton::clicked, this, &TfrmKellydd::ToolButton7Click);
    connect(tollbtnatg, &QToolButton::clicked, this, &TfrmKellydd::tollbtnatgClick);
    connect(ToolBtnfavvo, &QToolButton::clicked, this, &TfrmKellydd::ToolBtnfavvoClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmKellydd::Button1Click);
    connect(ToolBtnStarttid, &QToolButton::clicked, this, [this] {
        WindowOpeners::starttid();
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("spela_dd_med_kelly.htm"))); });
    // The signal is clicked and not toggled because ToolBtnBlixtClick emits it by hand to filter a
    // new result while the box stays ticked. Unticking brings no rows back; that takes a new
    // computation.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            return;
        // Rows without an amount and rows with 0 kr are erased from dskelly itself, so they are
        // gone from the report and the coupons too, not just hidden in the grid.
        dskelly.erase(std::remove_if(dskelly.begin(), dskelly.end(), [](const Kelly::DdRad &r) { return !r.kr || *r.kr == 0; }),
                      dskelly.end());
        visa();
    });
}

// The box comes first and the focus afterwards, so that the user lands in the refused field.
// Without a field, as after a database error, just the box is shown: qobject_cast gives null for a
// null pointer and the marking is skipped.
void TfrmKellydd::fel(const QString &text, QWidget *fokus)
{
    ErrorBox::show(this, text);
    if (fokus)
        fokus->setFocus();
    // A refused text is marked, so that what is typed next replaces it.
    if (auto *e = qobject_cast<QLineEdit *>(fokus))
        e->selectAll();
}

// Rebuilds the grid from dskelly in list order. Grid row i is dskelly[i], which ToolBtnfavvoClick
// relies on when it takes the current row as an index, so the grid must not be sorted on its own.
void TfrmKellydd::visa()
{
    QList<QStringList> t;
    for (const Kelly::DdRad &r : std::as_const(dskelly))
        t << QStringList{QString::number(r.rank), QString::number(r.avd1), QString::number(r.avd2),
                         QString::number(r.vodds), QString::number(r.ddodds), KellyUi::tal(r.overodds, 2),
                         KellyUi::tal(r.stake, 2), KellyUi::tal(r.kr, 2), KellyUi::tal(r.kellycalc, 2)};
    KellyUi::fyll(DBGrid1, t);
    for (int i = 0; i < dskelly.size(); ++i) {
        quint8 r = 0, g = 0, b = 0;
        Tdm::getwhitecolor(r, g, b);
        // The row gets Tdm's white colour when vodds is strictly above ddodds. Equal odds fall on
        // the other side: 12 against 12 gives the reddish colour, 13 against 12 the white one.
        KellyUi::farga(DBGrid1, i, dskelly.at(i).vodds > dskelly.at(i).ddodds ? QColor(r, g, b) : QColor(253, 181, 170));
    }
}

namespace {
// What a bank field that does not read is refused with: a number below zero
// is named as negative, anything else with the window's own words.
QString ejBelopp(const QString &text, const QString &annars)
{
    const std::optional<double> v = typatTal(text);
    // The test for a leading minus catches a text that reads as zero but is written with a sign,
    // which *v < 0 alone would let through to the general message.
    return v && (*v < 0 || text.trimmed().startsWith(u'-')) ? negativtbelopp(text) : annars;
}
} // namespace

// No race is settled here, so the winnings are 0 and the net is the whole stake as a loss: a stake
// of 120 gives 0, 120 and -120.
void TfrmKellydd::resultat(double insats)
{
    Edit2->setText(KellyUi::tal(0.0, 2));
    Edit3->setText(KellyUi::tal(insats, 2));
    Edit4->setText(KellyUi::tal(-insats, 2));
}

// Checks rank limit, margin and bank in that order and stops at the first that does not read.
// Nothing is computed before all three have passed, so a refusal leaves dskelly and the grid as
// they were.
void TfrmKellydd::ToolBtnBlixtClick()
{
    // "1,2,3" passes a test of digits and commas but is no limit: refused, not taken for 0.
    const std::optional<double> max = Kelly::kommatal(Editmax->text());
    if (!max) {
        fel(QStringLiteral("Enbart siffror kan användas"), Editmax);
        return;
    }
    StatusBar1->setText(0, QString());
    const auto marg = Kelly::kommatal(Editmarg->text());
    if (!marg) {
        fel(QStringLiteral("Enbart siffror kan användas"), Editmarg);
        return;
    }
    const auto bank = Kelly::kommatal(Editbank->text());
    if (!bank) {
        fel(ejBelopp(Editbank->text(), QStringLiteral("Enbart siffror kan användas")), Editbank);
        return;
    }
    // The rows are fetched anew at each run, so changes in the choice since the last one are
    // picked up. Without a callback the list is empty. The rank limit loses any decimals in the
    // cast: 2.9 counts as 2.
    const Kelly::DdResultat res = Kelly::ddberakna(m_valda ? m_valda() : QList<Kelly::DdIn>{}, int(max.value_or(0)),
                                                   *bank, *marg, m_dm.plvfaktor, m_dm.kellygrans);
    // The whole list is replaced, which also drops stakes set by ToolBtnfavvoClick and brings back
    // rows that "Tabort tomrader" had removed.
    dskelly = res.rader;
    // The sums are this run's, also when it found no bet.
    resultat(res.insats);
    visa();
    // Emits the signal without changing the box, so that its handler removes the empty rows from
    // the new list and redraws the grid.
    if (CheckBox1->isChecked())
        CheckBox1->clicked(true);
    if (res.spel > 0) {
        QString t = QStringLiteral(" Antal spel ") + QString::number(res.spel);
        // Each row's stake is within the bank; played together they are not.
        if (res.overBanken)
            t += QStringLiteral("  Insatserna är större än banken");
        StatusBar1->setText(0, t);
    }
}

// Puts a fixed 10 kr on the current row whatever the Kelly computation gave it. It does nothing
// without a current row or with a bank that does not read or is not above zero; the latter also
// keeps the division below from dividing by zero.
void TfrmKellydd::ToolBtnfavvoClick()
{
    const int i = DBGrid1->currentRow();
    const auto bank = Kelly::kommatal(Editbank->text());
    if (i < 0 || i >= dskelly.size() || !bank || *bank <= 0)
        return;
    if (Kelly::inomBanken(10, *bank) < 10) {
        fel(QStringLiteral("Banken är mindre än 10 kr"), Editbank);
        return;
    }
    Kelly::DdRad &r = dskelly[i];
    // With both odds equal the row no longer counts as having better odds, so visa paints it in
    // the reddish colour.
    r.vodds = r.ddodds;
    r.kr = 10;
    // The stake is a percentage of the bank: 10 kr of a bank of 500 is 2.
    r.stake = 10 / *bank * 100;
    r.vald = kellyvalue;
    double total = 0;
    // The running total is redone over all rows, since a new amount shifts the total of each bet
    // after it. Amounts are cut to whole kronor before adding: 10, 25.50 and 10 give 10, 35 and
    // 45. Rows without a bet keep their old kellycalc.
    for (Kelly::DdRad &x : dskelly)
        if (x.kr && *x.kr > 0) {
            total += qint64(*x.kr);
            x.kellycalc = total;
        }
    Edit3->setText(KellyUi::tal(total, 2));
    Edit4->setText(KellyUi::tal(-total, 2));
    visa();
    // The grid has just been refilled, so the current row is set again; a repeated click then
    // means the same row.
    DBGrid1->setCurrentCell(i, 0);
}

// Saves bank and safety margin. Empty fields are caught before the number test to get their own
// message, and both values must read before anything is written.
void TfrmKellydd::Button1Click()
{
    if (Editbank->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Belopp måste anges"), Editbank);
        return;
    }
    const auto bank = Kelly::kommatal(Editbank->text());
    if (!bank) {
        fel(ejBelopp(Editbank->text(), QStringLiteral("Enbart siffror kan anges")), Editbank);
        return;
    }
    if (Editmarg->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Säkerhetsmarginal måste anges"), Editmarg);
        return;
    }
    const auto marg = Kelly::kommatal(Editmarg->text());
    if (!marg) {
        fel(QStringLiteral("Enbart siffror kan anges"), Editmarg);
        return;
    }
    // Only what the user changed of the two is written: the bank the table
    // holds may have moved with a graded bet since the window showed it.
    Kelly::Installning visad = KellyLager::installning(m_dm);
    // inst gets the typed values and visad the ones last shown; a field equal in both is
    // unchanged. If the window showed 1000, the table now holds 900 and just the margin was
    // edited, both copies say 1000 and the 900 stays.
    Kelly::Installning inst = visad;
    visad.bank = Kelly::kommatal(m_visadBank).value_or(visad.bank);
    visad.safety = Kelly::kommatal(m_visadMarg).value_or(visad.safety);
    inst.bank = *bank;
    inst.safety = *marg;
    try {
        KellyLager::sparaInstallning(m_dm, inst, visad);
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // The baseline moves after a successful write. After a DbError it stays, so that a new attempt
    // still sees the same fields as changed.
    m_visadBank = Editbank->text();
    m_visadMarg = Editmarg->text();
    StatusBar1->setText(0, QStringLiteral(" Uppgifter i Bank sparade"));
}

// Prints dskelly as it stands, including manual bets and without rows removed as empty. kellyvalue
// goes along as the mark that is compared with a row's vald.
void TfrmKellydd::ToolButton7Click()
{
    const TqrKelly qr(Editdatum->text() + QStringLiteral("  ") + Edittyp->text() + QStringLiteral("  ")
                          + bannamnellerkod(m_dm, Editbana->text()),
                      dskelly, kellyvalue);
    visaRapport(qr.report());
}

// Builds a bet head from the fields and the coupons from dskelly, then opens the hand-in window
// with them. The fields are trimmed here because they are free text.
void TfrmKellydd::tollbtnatgClick()
{
    DdBetHead head;
    head.id = 1;
    head.datum = Editdatum->text().trimmed();
    head.bana = Editbana->text().trimmed();
    // Just the exact text "LD" gives LD; an empty field or anything else becomes DD.
    head.typ = Edittyp->text().trimmed() == u"LD" ? QStringLiteral("LD") : QStringLiteral("DD");
    head.coupons = DdBetFile::kellykuponger(dskelly, kellyvalue);
    // The pointer is a QPointer, so it turns null by itself when that window is destroyed. A new
    // hand-in replaces the reference to the earlier window.
    frmatginlamningdd = Tfrmatginlamning::kellyinlamning(m_dm, head);
}
