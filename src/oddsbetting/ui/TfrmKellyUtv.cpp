/*
 * Replays Kelly betting over a past period and shows the bets, the sums and the hit rate.
 * ToolBtnBlixtClick checks the fields, fetches the starts, lets Kelly::utvardera play them and
 * keeps the outcome in resultat. The grid, the filter for rows without a stake and the printout
 * all work on that one result, so rows removed by the filter are missing from the printout too. A
 * new run replaces it entirely.
 */
#include "TfrmKellyUtv.h"
#include "Verktygsknapp.h"

#include "Clock.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Heltalsfalt.h"
#include "KellyLager.h"
#include "KellyRapporter.h"
#include "KellyUi.h"
#include "PanelStatusBar.h"
#include "Talfel.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "Tfrmkellyoptimering.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "report/ReportOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

// The odds source k is chosen by the caller and has no field here; runs and printouts both use it.
// The bank and safety margin start from the stored settings, but the user may change them for a
// run.
TfrmKellyUtv::TfrmKellyUtv(QMdiArea *mdi, Tdm &dm, Kelly::Kalla k, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , kalla(k)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmKellyUtv"));
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna"));
    ToolBtnprint = KellyUi::knapp(ToolBar1, this, QStringLiteral("ToolBtnprint"), QStringLiteral("Utskrift"));
    ToolButton1 = KellyUi::knapp(ToolBar1, this, QStringLiteral("ToolButton1"), QStringLiteral("Optimering"));
    ToolButton1->setToolTip(QString());
    DBNavigator1->hide();

    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    auto *ul = new QHBoxLayout(urval);
    // The object name is built from the caption, as in CheckBoxV75, so changing a caption also
    // changes the name the box is found by.
    const auto box = [&](const QString &text) {
        auto *c = new QCheckBox(text, urval);
        c->setObjectName(QStringLiteral("CheckBox") + text);
        ul->addWidget(c);
        return c;
    };
    CheckBoxAlla = box(QStringLiteral("Alla"));
    CheckBoxV75 = box(QStringLiteral("V75"));
    CheckBoxV65 = box(QStringLiteral("V65"));
    CheckBoxV64 = box(QStringLiteral("V64"));
    CheckBoxV5 = box(QStringLiteral("V5"));
    CheckBoxV4 = box(QStringLiteral("V4"));
    CheckBoxV86 = box(QStringLiteral("V86"));
    CheckBoxAlla->setChecked(true);
    // Choosing one of these types takes away Alla, which would otherwise stay ticked beside it.
    // Clearing a type does not bring Alla back. The clicked signal comes from the user's click,
    // not from setChecked, so the boxes do not set each other off.
    for (QCheckBox *c : {CheckBoxV75, CheckBoxV65, CheckBoxV64, CheckBoxV5, CheckBoxV4})
        connect(c, &QCheckBox::clicked, this, [this](bool on) {
            if (on)
                CheckBoxAlla->setChecked(false);
        });
    DateFran = new QDateEdit(Clock::instance().today(), this);
    DateFran->setObjectName(QStringLiteral("DateFran"));
    DateTill = new QDateEdit(Clock::instance().today(), this);
    DateTill->setObjectName(QStringLiteral("DateTill"));
    for (QDateEdit *d : {DateFran, DateTill}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    ComboBoxRank = new QComboBox(this);
    ComboBoxRank->setObjectName(QStringLiteral("ComboBoxRank"));
    // Free text can be typed, so the value is checked again when a run starts.
    ComboBoxRank->setEditable(true);
    for (int i = 1; i <= 6; ++i)
        ComboBoxRank->addItem(QString::number(i));
    ComboBoxBana = new QComboBox(this);
    ComboBoxBana->setObjectName(QStringLiteral("ComboBoxBana"));
    // The first entry is taken as no particular track: ToolBtnBlixtClick looks up a code just for
    // an index above 0.
    ComboBoxBana->addItems(KellyUi::banor());
    const auto edit = [this](const QString &namn, bool ro) {
        auto *e = new QLineEdit(this);
        e->setObjectName(namn);
        e->setReadOnly(ro);
        e->setMaximumWidth(120);
        return e;
    };
    EditBank = edit(QStringLiteral("EditBank"), false);
    EditSafety = edit(QStringLiteral("EditSafety"), false);
    EditVinst = edit(QStringLiteral("EditVinst"), true);
    EditInsats = edit(QStringLiteral("EditInsats"), true);
    EditNetto = edit(QStringLiteral("EditNetto"), true);
    // Shown in whole kronor, so a run started without touching the field uses the rounded bank.
    EditBank->setText(QString::number(qint64(Kelly::rund(dm.bank))));
    EditSafety->setText(KellyUi::tal(dm.safety, 2, false));
    CheckBoxTomrader = new QCheckBox(QStringLiteral("Ta bort tomrader"), this);
    CheckBoxTomrader->setObjectName(QStringLiteral("CheckBoxTomrader"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);

    auto *g = new QGridLayout;
    g->addWidget(urval, 0, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Tidsperiod"), this), 1, 0);
    g->addWidget(DateFran, 1, 1);
    g->addWidget(DateTill, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Antal rank"), this), 1, 3);
    g->addWidget(ComboBoxRank, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Bana"), this), 2, 0);
    g->addWidget(ComboBoxBana, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Bank"), this), 2, 2);
    g->addWidget(EditBank, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Safety marg"), this), 2, 4);
    g->addWidget(EditSafety, 2, 5);
    auto *res = new QGroupBox(QStringLiteral("Resultat"), this);
    auto *rl = new QHBoxLayout(res);
    for (auto [text, e] : {std::pair{"Vinst", EditVinst}, std::pair{"Insats", EditInsats}, std::pair{"Netto", EditNetto}}) {
        rl->addWidget(new QLabel(QString::fromUtf8(text), res));
        rl->addWidget(e);
    }
    rl->addWidget(CheckBoxTomrader);
    g->addWidget(res, 3, 0, 1, 6);
    g->addWidget(ProgressBar1, 4, 0, 1, 6);
    DBGrid1 = KellyUi::grid(this, QStringLiteral("DBGrid1"),
                            {QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Typ"), QStringLiteral("Lopp"),
                             QStringLiteral("Avd"), QStringLiteral("Spår"), QStringLiteral("Häst"), QStringLiteral("Rank"),
                             QStringLiteral("PlvOdds"), QStringLiteral("ATGOdds"), QStringLiteral("Placering"),
                             QStringLiteral("Insats%"), QStringLiteral("Insats Kr"), QStringLiteral("Vinst"),
                             QStringLiteral("Ack")});
    panel2Layout()->addLayout(g);
    panel2Layout()->addWidget(DBGrid1, 1);
    // Held as a function so that the preview can be replaced by the caller.
    visaRapport = [this](const BandedReport &r) { ReportOutput::preview(r, this); };

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmKellyUtv::ToolBtnBlixtClick);
    connect(ToolBtnprint, &QToolButton::clicked, this, &TfrmKellyUtv::ToolBtnprintClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmKellyUtv::ToolButton1Click);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kellykalkylatorutvardering.htm"))); });
    // Removes the rows with no stake or a stake of 0 from resultat itself, not merely from the
    // grid. Clearing the box therefore does not bring them back; that takes a new run. The sums
    // and the number of bets are separate fields of the result and are left as they are.
    connect(CheckBoxTomrader, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            resultat.rader.erase(std::remove_if(resultat.rader.begin(), resultat.rader.end(),
                                                [](const Kelly::Rad &r) { return !r.kr || *r.kr == 0; }),
                                 resultat.rader.end());
            visa();
        }
    });
    visaVerktygsknapp(ToolBtnEmpty, false);
    laddaformpos(this, 140, 118, 890, 640, QStringLiteral("Kellykalkylator - Utvärdering"));
    setWindowTitle(QStringLiteral("Kellykalkylator - Utvärdering"));
}

// Draws resultat.rader in order, so grid row i is list row i, which the colouring below depends
// on. The last column takes its value from kellycalc, and own odds of 0 are shown as an empty
// cell.
void TfrmKellyUtv::visa()
{
    QList<QStringList> t;
    for (const Kelly::Rad &r : std::as_const(resultat.rader))
        t << QStringList{r.datum, r.bana, r.typ, QString::number(r.lopp), QString::number(r.avd), QString::number(r.spar),
                         r.horse, QString::number(r.rank), r.plvodds ? QString::number(r.plvodds) : QString(),
                         QString::number(r.odds), r.placering, KellyUi::tal(r.stake, 2, false), KellyUi::tal(r.kr, 0),
                         KellyUi::tal(r.pay, 0), KellyUi::tal(r.kellycalc, 0)};
    KellyUi::fyll(DBGrid1, t);
    // Fetched once before the loop, as the same settings decide the colour of all rows.
    const Kelly::Installning inst = KellyLager::installning(m_dm);
    for (int i = 0; i < resultat.rader.size(); ++i)
        KellyUi::farga(DBGrid1, i,
                       Kelly::farg4(resultat.rader.at(i), inst) ? QColor(m_dm.r4, m_dm.g4, m_dm.b4)
                                                                : QColor(m_dm.r1, m_dm.g1, m_dm.b1));
}

// Checks the safety margin, the bank and the track in turn before any starts are fetched. A
// refused field leaves the previous result and its sums on screen.
void TfrmKellyUtv::ToolBtnBlixtClick()
{
    StatusBar1->setText(0, QString());
    const auto safety = Kelly::kommatal(EditSafety->text());
    if (!safety) {
        avvisaFalt(EditSafety, QStringLiteral("Enbart siffror kan användas"));
        return;
    }
    // An empty bank runs without one; a bank that is no number is refused, not run without a word.
    std::optional<double> bank;
    // The assignment sits inside the condition: what is tested is whether a number came back, not
    // its size, so a returned 0 would count as a bank. With an empty field the call is skipped and
    // bank stays unset.
    if (!EditBank->text().trimmed().isEmpty() && !(bank = beloppIFalt(EditBank)))
        return;
    Kelly::Urval u;
    u.alla = CheckBoxAlla->isChecked();
    u.v75 = CheckBoxV75->isChecked();
    u.v65 = CheckBoxV65->isChecked();
    u.v64 = CheckBoxV64->isChecked();
    u.v5 = CheckBoxV5->isChecked();
    u.v4 = CheckBoxV4->isChecked();
    u.v86 = CheckBoxV86->isChecked();
    bool ok = false;
    // The box is editable, so anything may stand here. A number from 1 to 6 is passed on as it is,
    // while text such as "abc" or a number such as 8 is sent to the query as 0.
    const int rank = ComboBoxRank->currentText().trimmed().toInt(&ok);
    ValdBana vald;
    try {
        // With the first entry selected vald stays untouched, and its empty code makes the query
        // cover every track.
        if (ComboBoxBana->currentIndex() > 0)
            vald = valdbankod(m_dm, ComboBoxBana->currentText());
    } catch (const DbError &e) {
        // A failed lookup is put in the same field as an unknown track, so the one check below
        // stops the run for both.
        vald.fel = QStringLiteral("Errormessage: ") + e.text();
    }
    // A track without a code would evaluate every track's starts.
    if (!vald.fel.isEmpty()) {
        ErrorBox::show(this, vald.fel);
        return;
    }
    const QString bana = vald.kod;
    // Qt stacks override cursors, so each way out of the query must restore exactly once. On
    // failure this is done before the message box, which would otherwise come up under the wait
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<Kelly::Start> starter;
    try {
        starter = KellyLager::period(m_dm, isoText(DateFran->date()), isoText(DateTill->date()), bana,
                                     ok && rank >= 1 && rank <= 6 ? rank : 0);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    ProgressBar1->setRange(0, int(starter.size()));
    // Race odds are not fetched along with the starts; utvardera asks for them through the
    // function passed last. The safety margin can be dereferenced since an unreadable one has
    // already ended the method.
    resultat = Kelly::utvardera(starter, kalla, u, KellyLager::installning(m_dm), bank, *safety,
                                [this](const Kelly::Start &s) { return KellyLager::loppodds(m_dm, s); });
    // The bank left after the run goes back into the field, and the next click starts from it: if
    // 1000 grew to 1250, the next run begins with 1250 unless the user types another figure. A run
    // without a bank leaves the field empty.
    if (bank)
        EditBank->setText(KellyUi::tal(resultat.bank, 2, false));
    // The sums are this run's; a run without a bank or without a bet has none.
    if (resultat.spel > 0 && bank) {
        EditVinst->setText(KellyUi::tal(resultat.utbetalt, 2));
        EditInsats->setText(KellyUi::tal(resultat.insatt, 2));
        EditNetto->setText(KellyUi::tal(resultat.utbetalt - resultat.insatt, 2));
    } else {
        for (QLineEdit *e : {EditVinst, EditInsats, EditNetto})
            e->clear();
    }
    visa();
    // The new result holds all its rows again, so a filter that is already ticked must be applied
    // anew. Emitting the signal runs the handler from the constructor, which removes the rows and
    // redraws; it has to come after resultat is replaced.
    if (CheckBoxTomrader->isChecked())
        CheckBoxTomrader->clicked(true);
    ProgressBar1->setValue(0);
    // Said after the grid and sums are filled, so the bets made before the bank ran short can be
    // seen behind the message.
    if (resultat.bankenForLiten)
        ErrorBox::show(this, QStringLiteral("Banken för liten för nästa spel"));
    // Has to return here, because the hit rate below divides by the number of bets.
    if (resultat.spel == 0) {
        ErrorBox::show(this, QStringLiteral("Träffar saknas"));
        return;
    }
    // The hit rate is winners per hundred bets: 3 winners in 12 bets give 3 * 100.0 / 12 = 25.
    StatusBar1->setText(0, QStringLiteral(" Antal spel ") + QString::number(resultat.spel) + QStringLiteral("  vinster ")
                               + QString::number(resultat.vinster) + QStringLiteral("   Träff%  ")
                               + KellyUi::tal(resultat.vinster * 100.0 / resultat.spel, 2, false));
}

// Prints resultat as it stands, without calculating anything again.
void TfrmKellyUtv::ToolBtnprintClick()
{
    QString urval = QStringLiteral("Alla");
    // There is room for one type in the heading, and the last ticked one in this order wins: with
    // V64 and V75 both ticked it says V75. With no box ticked at all it stays "Alla".
    if (!CheckBoxAlla->isChecked())
        for (QCheckBox *c : {CheckBoxV86, CheckBoxV4, CheckBoxV5, CheckBoxV64, CheckBoxV65, CheckBoxV75})
            if (c->isChecked())
                urval = c->text();
    const Tqrkellyutv qr(kortdatum(isoText(DateFran->date())), kortdatum(isoText(DateTill->date())), urval,
                         Kelly::kallnamn(kalla), resultat);
    // The report is shown while qr is still alive, as qr is a local that goes away when the method
    // ends.
    visaRapport(qr.report());
}

// Hands over m_dm and nothing else, so the period, track, bank and result chosen in this form do
// not follow along to the optimisation window.
void TfrmKellyUtv::ToolButton1Click()
{
    auto *w = new Tfrmkellyoptimering(m_dm);
    w->show();
}
