/*
 * Lets several horses of one race be played as one bet and saves the stakes. The constructor loads
 * the race's starters into rader; a double click marks rows, ToolBtnBlixtClick drops the unmarked
 * ones and splits one joint stake, ToolButton1Click sizes the rows one by one instead, and
 * ToolBtnSaveClick stores the marked ones. visa redraws the grid whenever the list has changed, so
 * a grid row and its list index agree. m_korBank and m_sparat tie sizing to saving: the bank
 * behind the stakes, and what has been saved from it.
 */
#include "TfrmKellySam.h"
#include "SvenskaTal.h"
#include "GridTabbing.h"
#include "Verktygsknapp.h"

#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "KellyLager.h"
#include "KellyUi.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "TfrmKelly.h"
#include "Webbplats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

// Reads what it needs from the opener here and keeps no reference to it, so later changes in the
// opener's rows or fields do not reach this form.
TfrmKellySam::TfrmKellySam(QMdiArea *mdi, Tdm &dm, TfrmKelly &opener, const Kelly::Rad &aktuell, double bank,
                           QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmKellySam"));
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnBlixt->setToolTip(QStringLiteral("Välj minst 2 & Beräkna"));
    ToolBtnBlixt->setText(QStringLiteral("Välj minst 2 & Beräkna"));
    ToolButton1 = KellyUi::knapp(ToolBar1, this, QStringLiteral("ToolButton1"),
                                 QStringLiteral("Beräkning efter Manuell ändring av plvodds"));
    ToolBtnSave = KellyUi::knapp(ToolBar1, this, QStringLiteral("ToolBtnSave"), QStringLiteral("Spara i databas"));
    DBNavigator1->hide();

    this->bank = bank;
    // Must be set before the fields and the query below, since both the track name and the
    // starters are looked up by it.
    bankod = opener.bankod();
    // Read-only because they name the loaded race: ToolBtnBlixtClick reads the date and race
    // number back from them for its summary row.
    const auto edit = [this](const QString &namn, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(namn);
        e->setReadOnly(true);
        e->setMaximumWidth(110);
        return e;
    };
    EditDatum = edit(QStringLiteral("EditDatum"), opener.datum());
    EditBana = edit(QStringLiteral("EditBana"), bannamnellerkod(m_dm, bankod));
    QString typ;
    for (const char *t : {"V75", "V65", "V64", "V5", "V4"})
        if (opener.typtext() == QLatin1String(t))
            typ = QLatin1String(t);
    EditTyp = edit(QStringLiteral("EditTyp"), typ);
    EditLopp = edit(QStringLiteral("EditLopp"), QString::number(aktuell.lopp));
    EditAvd = edit(QStringLiteral("EditAvd"), QString::number(aktuell.avd));
    auto *huvud = new QHBoxLayout;
    for (auto [text, e] : {std::pair{"Datum", EditDatum}, std::pair{"Bana", EditBana}, std::pair{"Typ", EditTyp},
                           std::pair{"Lopp", EditLopp}, std::pair{"Avd", EditAvd}}) {
        huvud->addWidget(new QLabel(QString::fromUtf8(text), this));
        huvud->addWidget(e);
    }
    huvud->addStretch(1);
    DBGrid1 = KellyUi::grid(this, QStringLiteral("DBGrid1"),
                            {QStringLiteral("Vald"), QStringLiteral("Spår"), QStringLiteral("Häst"), QStringLiteral("Rank"),
                             QStringLiteral("PlvOdds"), QStringLiteral("Plv_P"), QStringLiteral("ATGOdds"),
                             QStringLiteral("ATG_P"), QStringLiteral("Placering"), QStringLiteral("KellyCalc"),
                             QStringLiteral("Insats%"), QStringLiteral("Insats Kr"), QStringLiteral("Vinst")});
    panel2Layout()->addLayout(huvud);
    panel2Layout()->addWidget(DBGrid1, 1);

    // The rank-1 start takes the own odds the calculator shows for it.
    int plvRank1 = aktuell.plvodds;
    // If the opener has no rank-1 row for this race, the odds of aktuell stay as the fallback.
    for (const Kelly::Rad &r : std::as_const(opener.rader))
        if (r.datum == aktuell.datum && r.bana == aktuell.bana && r.lopp == aktuell.lopp && r.rank == 1)
            plvRank1 = r.plvodds;
    try {
        // The query covers the day and track, so starters in other races are skipped. If it fails,
        // the message is shown and the form still opens, without rows.
        for (const Kelly::Start &s : KellyLager::starter(m_dm, opener.datum(), bankod, 0)) {
            if (s.lopp != aktuell.lopp)
                continue;
            Rad r;
            r.rad.datum = s.datum;
            r.rad.bana = s.bana;
            r.rad.typ = s.typ;
            r.rad.lopp = s.lopp;
            r.rad.spar = s.spar;
            r.rad.horse = s.horse;
            r.rad.rank = s.rank;
            r.rad.placering = s.plac;
            r.rad.avd = Kelly::avdelning(s);
            r.rad.plvodds = s.rank == 1 ? plvRank1 : int(s.pv65);
            // Odds are held in tenths, so the chance is 10 / odds: 25 means 2.5 and gives 0.4.
            // Odds of zero give chance 0 instead of a division by zero.
            r.rad.plv_p = r.rad.plvodds > 0 ? 10.0 / r.rad.plvodds : 0;
            r.rad.odds = s.v25;
            if (s.v25 > 0)
                r.rad.atg_p = 10.0 / s.v25;
            // Just a percentage to start from; the kronor are filled in by the two calculation
            // buttons.
            r.rad.stake = Kelly::forifylld(r.rad.plvodds, r.rad.odds);
            rader.append(r);
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    // Stable, so starters of equal rank keep the order the query gave them.
    std::stable_sort(rader.begin(), rader.end(), [](const Rad &a, const Rad &b) { return a.rad.rank < b.rad.rank; });
    visa();

    fragaUnderNoll = [this](const QString &text) { return KellyUi::fragaUnderNoll(this, text); };
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { DBGrid1DblClick(r); });
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmKellySam::ToolBtnBlixtClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmKellySam::ToolButton1Click);
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmKellySam::ToolBtnSaveClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("spelafleraiettlopp.htm"))); });
    laddaformpos(this, 100, 230, 705, 640, QStringLiteral("Kelly Kalkylator - Sammanvägt odds"));
    setWindowTitle(QStringLiteral("Kelly Kalkylator - Sammanvägt odds"));
}

// The texts must stand in the same order as the headings given to the grid in the constructor.
void TfrmKellySam::visa()
{
    QList<QStringList> t;
    for (const Rad &x : std::as_const(rader)) {
        const Kelly::Rad &r = x.rad;
        t << QStringList{x.vald ? QStringLiteral("X") : QString(),
                         QString::number(r.spar),
                         r.horse,
                         QString::number(r.rank),
                         QString::number(r.plvodds),
                         KellyUi::tal(r.plv_p, 4, false),
                         QString::number(r.odds),
                         KellyUi::tal(r.atg_p, 4, false),
                         r.placering,
                         KellyUi::tal(r.kellycalc, 2),
                         KellyUi::tal(r.stake, 2, false),
                         KellyUi::tal(r.kr, 2),
                         KellyUi::tal(r.pay, 2)};
    }
    KellyUi::fyll(DBGrid1, t);
}

// Refuses the summary row: its vald has to stay false, since that is how the next calculation gets
// rid of it.
void TfrmKellySam::DBGrid1DblClick(int rad)
{
    if (rad < 0 || rad >= rader.size() || rader.at(rad).summa)
        return;
    rader[rad].vald = !rader.at(rad).vald;
    visa();
    DBGrid1->setCurrentCell(rad, 0);
}

// Calculates the joint bet from the marked rows. The unmarked horses leave the list for good, and
// the form has to be opened again to get them back.
void TfrmKellySam::ToolBtnBlixtClick()
{
    // An earlier summary row goes too, as it is never marked; otherwise it would be counted as a
    // horse in the new calculation.
    rader.erase(std::remove_if(rader.begin(), rader.end(), [](const Rad &r) { return !r.vald; }), rader.end());
    if (rader.isEmpty()) {
        visa();
        ErrorBox::show(this, QStringLiteral("Inga poster markerade"));
        return;
    }
    QList<Kelly::Rad> markerade;
    // Plain copies in the same order as rader, which lets the results be written back by index
    // below.
    for (const Rad &r : std::as_const(rader))
        markerade << r.rad;
    const Kelly::Installning inst = KellyLager::installning(m_dm);
    const Kelly::Sammanvagt s = Kelly::sammanvag(markerade, bank, inst);
    Rad summa;
    summa.summa = true;
    summa.rad.datum = EditDatum->text();
    summa.rad.bana = bankod;
    summa.rad.lopp = EditLopp->text().toInt();
    summa.rad.spar = 20;
    summa.rad.rank = 99;
    summa.rad.horse = QStringLiteral("KellyCalc");
    summa.rad.plv_p = s.p;
    summa.rad.atg_p = s.a;
    summa.rad.plvodds = s.plvodds;
    summa.rad.odds = s.odds;
    summa.rad.kellycalc = s.r;
    // Puts each horse's share into markerade. The bank is the one passed in by the opener, and it
    // is remembered as the base of these stakes with nothing yet saved from it.
    Kelly::fordela(markerade, s, bank);
    m_korBank = bank;
    m_sparat = 0;
    for (int i = 0; i < markerade.size(); ++i)
        rader[i].rad = markerade.at(i);
    // Appended after the write-back, so that the indexes of rader and markerade match while the
    // shares are copied.
    rader.append(summa);
    visa();
}

// Sizes each horse as a bet of its own, marked or not, from its own pair of odds. Rows for which
// procentAndel gives no value keep what they had.
void TfrmKellySam::ToolButton1Click()
{
    for (Rad &x : rader) {
        Kelly::Rad &r = x.rad;
        if (x.summa)
            continue;
        const std::optional<double> f = Kelly::procentAndel(r.plvodds, r.odds);
        if (!f)
            continue;
        r.stake = *f;
        // The stored bank is used here, not the opener's as in ToolBtnBlixtClick, so m_korBank has
        // to follow or saving would compare with the wrong bank.
        if (m_dm.bank > 0) {
            m_korBank = m_dm.bank;
            m_sparat = 0;
            // With 5 percent of a bank of 1000 the stake is 5 * 1000 / 100 = 50 kr, before
            // inomBanken. At odds 25 a winner then pays 50 * 25 / 10 = 125.
            r.kr = Kelly::inomBanken(*f * m_dm.bank / 100, m_dm.bank);
            if (r.placering == u"1")
                r.pay = *r.kr * r.odds / 10.0;
        }
    }
    visa();
}

// Saves the marked rows one at a time and stops at the first refusal the user does not override.
// Rows saved before the stop remain saved and counted.
void TfrmKellySam::ToolBtnSaveClick()
{
    int sparade = 0;
    bool underNoll = false;
    try {
        for (qsizetype i = 0; i < rader.size(); ++i) {
            const Rad &x = rader.at(i);
            if (!x.vald || x.summa)
                continue;
            // A share is taken off the bank it was sized on, and no other.
            const std::optional<double> vantad =
                m_korBank ? std::optional<double>(*m_korBank - m_sparat) : std::nullopt;
            // The expected bank shrinks as rows are saved: from 1000 with stakes 50 and 30, the
            // first save expects 1000 and the second 950. A row without a stake is saved with no
            // expected bank.
            const auto spara = [&](bool under) {
                return KellyLager::spara(m_dm, x.rad, x.rad.datum, false,
                                         x.rad.kr.value_or(0) != 0 ? vantad : std::nullopt, under);
            };
            KellyLager::Sparat s = spara(underNoll);
            if (s == KellyLager::Sparat::OverBanken) {
                // The shares left, as they would be saved, asked about once.
                QList<Kelly::Rad> kvar;
                // Starts at the refused row, since those before it have been dealt with; the
                // question thus concerns the whole remainder.
                for (qsizetype j = i; j < rader.size(); ++j)
                    if (rader.at(j).vald && !rader.at(j).summa)
                        kvar << rader.at(j).rad;
                int antal = 0;
                const double summa = KellyLager::osparat(m_dm, kvar, x.rad.datum, &antal);
                if (!fragaUnderNoll(KellyUi::underNollText(
                        antal > 1 ? QStringLiteral("Insatserna") : QStringLiteral("Insatsen"), summa, m_dm.bank)))
                    break;
                // Holds for the remaining rows as well, so the question is not repeated for each
                // horse.
                underNoll = true;
                s = spara(true);
            }
            // Tested after the retry too, so a changed bank is caught on either attempt.
            if (s == KellyLager::Sparat::AnnanBank) {
                ErrorBox::show(this, QStringLiteral("Inget mer sparades: andelarna är beräknade på banken %1 kr, men den "
                                                    "sparade banken är %2 kr. Beräkna igen.")
                                         .arg(SvenskaTal::exakt(vantad.value_or(0)), SvenskaTal::exakt(m_dm.bank)));
                break;
            }
            if (s == KellyLager::Sparat::Ja) {
                ++sparade;
                // Rounded before adding, to follow the bank in the same steps. The sum lives in
                // the form, so a second click goes on from the reduced bank.
                m_sparat += Kelly::rund(x.rad.kr.value_or(0));
            }
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    // Runs even after a stop or an error, because earlier rows may already have changed the bank.
    // The pointer is null when the calculator has been closed.
    if (frmKelly)
        frmKelly->visaBank();
    if (sparade > 0)
        StatusBar1->setText(0, QStringLiteral(" Sparad i databas"));
}
