/*
 * Runs a sweep of back-tests over past starts and shows the odds limits, limit value and factor it
 * arrives at. The button checks the fields, gets the starts from KellyLager::svepstarter and hands
 * them to Kelly::svepa, which reports each run back so that visa can update the fields. Phase 1
 * fills the Oddsmin row, phase 2 the Oddsmax row and phase 3 the rows for factor and limit value;
 * limits already in the fields decide which phase comes first. m_starter keeps the starts between
 * sweeps, and m_basta the best net of each phase.
 */
#include "Tfrmkellyoptimering.h"

#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Heltalsfalt.h"
#include "KellyLager.h"
#include "KellyUi.h"
#include "PanelStatusBar.h"
#include "Talfel.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "SvenskaTal.h"
#include "WindowRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Qt::Window makes this a window of its own even when it has a parent. It deletes itself when
// closed, so it must be created with new, and a pointer kept to it dangles after closing.
Tfrmkellyoptimering::Tfrmkellyoptimering(Tdm &dm, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmkellyoptimering"));
    setWindowTitle(QStringLiteral("Kellykalkylator - Optimering"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *bar = new QToolBar(this);
    ToolBtnEmpty = KellyUi::knapp(bar, this, QStringLiteral("ToolBtnEmpty"), QStringLiteral("Töm"));
    ToolBtnBlixt = KellyUi::knapp(bar, this, QStringLiteral("ToolBtnBlixt"), QStringLiteral("Beräkna"));
    ToolBtnHelp = KellyUi::knapp(bar, this, QStringLiteral("ToolBtnHelp"), QStringLiteral("Hjälp"));
    DateFran = new QDateEdit(QDate(2015, 4, 7), this);
    DateFran->setObjectName(QStringLiteral("DateFran"));
    // The period ends yesterday by default, counted from the program's own Clock rather than the
    // system date.
    DateTill = new QDateEdit(Clock::instance().today().addDays(-1), this);
    DateTill->setObjectName(QStringLiteral("DateTill"));
    for (QDateEdit *d : {DateFran, DateTill}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    const auto edit = [this](const QString &namn, bool ro = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(namn);
        e->setReadOnly(ro);
        e->setMaximumWidth(110);
        return e;
    };
    EditBank = edit(QStringLiteral("EditBank"));
    ComboBoxTyp = new QComboBox(this);
    ComboBoxTyp->setObjectName(QStringLiteral("ComboBoxTyp"));
    ComboBoxTyp->addItems({QStringLiteral("Alla"), QStringLiteral("V75"), QStringLiteral("V86"), QStringLiteral("V64"),
                           QStringLiteral("V65"), QStringLiteral("V5"), QStringLiteral("V4")});
    ComboBoxRank = new QComboBox(this);
    ComboBoxRank->setObjectName(QStringLiteral("ComboBoxRank"));
    for (int i = 1; i <= 7; ++i)
        ComboBoxRank->addItem(QString::number(i));
    // Index 1 is the second entry, so the rank count starts at 2.
    ComboBoxRank->setCurrentIndex(1);
    EditVinst = edit(QStringLiteral("EditVinst"), true);
    EditInsats = edit(QStringLiteral("EditInsats"), true);
    EditNetto = edit(QStringLiteral("EditNetto"), true);
    // Bank, Oddsmin and Oddsmax are the text fields the user can type in; the read-only ones are
    // filled by visa.
    EditMinVarde = edit(QStringLiteral("EditMinVarde"));
    EditMinAntal = edit(QStringLiteral("EditMinAntal"), true);
    EditMinVinst = edit(QStringLiteral("EditMinVinst"), true);
    EditMaxVarde = edit(QStringLiteral("EditMaxVarde"));
    EditMaxAntal = edit(QStringLiteral("EditMaxAntal"), true);
    EditMaxVinst = edit(QStringLiteral("EditMaxVinst"), true);
    EditFaktorVarde = edit(QStringLiteral("EditFaktorVarde"), true);
    EditFaktorAntal = edit(QStringLiteral("EditFaktorAntal"), true);
    EditFaktorVinst = edit(QStringLiteral("EditFaktorVinst"), true);
    EditGransVarde = edit(QStringLiteral("EditGransVarde"), true);
    EditGransAntal = edit(QStringLiteral("EditGransAntal"), true);
    EditGransVinst = edit(QStringLiteral("EditGransVinst"), true);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Tidsperiod"), this), 0, 0);
    g->addWidget(DateFran, 0, 1);
    g->addWidget(DateTill, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Bank"), this), 0, 3);
    g->addWidget(EditBank, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Typ"), this), 1, 0);
    g->addWidget(ComboBoxTyp, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Antal Rank"), this), 1, 2);
    g->addWidget(ComboBoxRank, 1, 3);
    auto *tabell = new QGroupBox(QStringLiteral("Resultat"), this);
    auto *tl = new QGridLayout(tabell);
    tl->addWidget(new QLabel(QStringLiteral("Värde"), tabell), 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("Antal"), tabell), 0, 2);
    tl->addWidget(new QLabel(QStringLiteral("Vinst"), tabell), 0, 3);
    // One row per setting: value, number of wins, net. Adding the fields to this layout makes the
    // group box their parent; visa still reaches them, because findChildren also searches children
    // of children.
    const std::pair<const char *, std::array<QLineEdit *, 3>> rader[] = {
        {"Oddsmin", {EditMinVarde, EditMinAntal, EditMinVinst}},
        {"Oddsmax", {EditMaxVarde, EditMaxAntal, EditMaxVinst}},
        {"Faktor", {EditFaktorVarde, EditFaktorAntal, EditFaktorVinst}},
        {"Gränsvärde", {EditGransVarde, EditGransAntal, EditGransVinst}}};
    // Row 0 holds the headings and column 0 the names, hence the start at 1 and the k + 1 below.
    int r = 1;
    for (const auto &[namn, e] : rader) {
        tl->addWidget(new QLabel(QString::fromUtf8(namn), tabell), r, 0);
        for (int k = 0; k < 3; ++k)
            tl->addWidget(e[k], r, k + 1);
        ++r;
    }
    auto *summa = new QHBoxLayout;
    for (auto [text, e] : {std::pair{"Vinst", EditVinst}, std::pair{"Insats", EditInsats}, std::pair{"Netto", EditNetto}}) {
        summa->addWidget(new QLabel(QString::fromUtf8(text), this));
        summa->addWidget(e);
    }
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    // Only the last panel is written (the bets over the limit): the others
    // must not make the window wider than a small screen.
    StatusBar1 = new PanelStatusBar({100, 100, 100, 150}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(bar);
    lay->addLayout(g);
    lay->addWidget(tabell);
    lay->addLayout(summa);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);
    // Its default size shows every field whole and fits an 800 × 600 screen.
    resize(sizeHint().expandedTo(QSize(560, 420)));
    connect(ToolBtnBlixt, &QToolButton::clicked, this, [this] { ToolBtnBlixtClick(); });
}

// Shows one finished run if it is worth showing. In phases 1 and 2 a run must beat the best net of
// its own phase, and since those marks start at 0, a run at a loss never fills a limit. Phase 3
// fills its rows for each run reported.
void Tfrmkellyoptimering::visa(int fas, const Kelly::SvepKorning &k)
{
    const auto heltal = [](double v) { return KellyUi::tal(v, 0, false); };
    const auto resultat = [&] {
        EditVinst->setText(heltal(k.utbetalt));
        EditInsats->setText(heltal(k.insatt));
        EditNetto->setText(heltal(k.netto));
    };
    // Whether this run beats the net now shown in the totals. An empty or unreadable field counts
    // as beaten, so the first result is let in.
    const bool nettoUnder = Kelly::kommatal(EditNetto->text()).value_or(-1e300) < k.netto || EditNetto->text().isEmpty();
    if (fas == 1 && k.netto > m_basta[1]) {
        EditMinVarde->setText(heltal(k.minodds));
        EditMinAntal->setText(QString::number(k.vinster));
        EditMinVinst->setText(heltal(k.netto));
        resultat();
        m_basta[1] = k.netto;
    } else if (fas == 2 && k.netto > m_basta[2]) {
        EditMaxVarde->setText(heltal(k.maxodds));
        EditMaxAntal->setText(QString::number(k.vinster));
        EditMaxVinst->setText(heltal(k.netto));
        // Phase 2 has a mark of its own, so its early winners may be poorer than the best of phase
        // 1. With 500 in Netto, a run with net 300 fills the Oddsmax row but leaves the totals at
        // 500.
        if (nettoUnder)
            resultat();
        m_basta[2] = k.netto;
    } else if (fas == 3) {
        StatusBar1->setText(3, QStringLiteral(" över gräns ") + QString::number(k.overGrans));
        EditGransVarde->setText(SvenskaTal::exakt(k.grans));
        EditFaktorVarde->setText(heltal(k.faktor));
        // Limit value and factor come from the same run, so both rows get the same number of wins
        // and the same net.
        for (QLineEdit *e : {EditGransAntal, EditFaktorAntal})
            e->setText(QString::number(k.vinster));
        for (QLineEdit *e : {EditGransVinst, EditFaktorVinst})
            e->setText(heltal(k.netto));
        if (nettoUnder)
            resultat();
        m_basta[3] = k.netto;
    }
    ProgressBar1->setValue(0);
    // The sweep runs on the user-interface thread; its best values show as they come.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->repaint();
}

// Runs the sweep and returns how many back-tests were made; refused input or a failed read gives
// 0. The checks come before the clearing, so a refused start leaves the earlier figures on screen.
int Tfrmkellyoptimering::ToolBtnBlixtClick()
{
    for (double &b : m_basta)
        b = 0;
    const std::optional<double> bank = beloppIFalt(EditBank);
    if (!bank)
        return 0;
    // Phase 2 takes Oddsmin from its field and phase 3 takes both limits. Since a sweep writes the
    // limits it finds into these same fields, the next press can carry on from them; emptying a
    // field has that limit sought again.
    const int fas = Kelly::forstaFas(EditMinVarde->text(), EditMaxVarde->text());
    std::optional<int> mi, ma;
    if (fas >= 2)
        mi = typatHeltal(EditMinVarde->text());
    if (fas == 3)
        ma = typatHeltal(EditMaxVarde->text());
    if ((fas >= 2 && !mi) || (fas == 3 && !ma)) {
        // Oddsmin is named first if both are wrong; Oddsmax is pointed out only when Oddsmin could
        // be read or was not needed.
        avvisaFalt(fas >= 2 && !mi ? EditMinVarde : EditMaxVarde, QStringLiteral("Oddsmin och Oddsmax måste vara heltal"));
        return 0;
    }
    // Starts read for another period, type or rank count are not this sweep's.
    const QString typ = ComboBoxTyp->currentIndex() <= 0 ? QString() : ComboBoxTyp->currentText();
    // Identifies the starts in memory by period, type and rank count, with an empty type for
    // "Alla". Bank and odds limits are not part of it, so changing them reuses the starts already
    // read.
    const QString urval = isoText(DateFran->date()) + u'|' + isoText(DateTill->date()) + u'|' + typ + u'|'
                          + ComboBoxRank->currentText();
    // Dropped before the new read, so that a failed read leaves nothing behind and the next press
    // tries again.
    if (m_starter && m_starterFor != urval)
        m_starter.reset();
    if (!m_starter) {
        // Override cursors are stacked, so each way out needs its own restore; in the error case
        // it comes before the box, which then opens with the normal cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            m_starter = KellyLager::svepstarter(m_dm, isoText(DateFran->date()), isoText(DateTill->date()),
                                                ComboBoxRank->currentText().toInt(), typ);
            m_starterFor = urval;
        } catch (const DbError &e) {
            QApplication::restoreOverrideCursor();
            ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
            return 0;
        }
        QApplication::restoreOverrideCursor();
    }
    // The figures of the phases that run now are theirs alone: one left
    // from an earlier sweep would stand for a phase that found nothing, and
    // its net would be the mark the new sweep's results had to beat.
    QList<QLineEdit *> nya{EditVinst,       EditInsats,      EditNetto,      EditFaktorVarde, EditFaktorAntal,
                           EditFaktorVinst, EditGransVarde,  EditGransAntal, EditGransVinst};
    // A sweep from phase 1 also clears a typed Oddsmax, because that limit will be sought again.
    // From phase 2 Oddsmin is kept as input, and from phase 3 both limits are.
    if (fas == 1)
        nya << EditMinAntal << EditMinVinst << EditMaxVarde << EditMaxAntal << EditMaxVinst;
    else if (fas == 2)
        nya << EditMaxAntal << EditMaxVinst;
    for (QLineEdit *e : std::as_const(nya))
        e->clear();
    StatusBar1->setText(3, QString());
    int korningar = 0;
    // The bar counts the back-tests of the phase under way; the sweep ends with
    // a box that tells how many ran and which limits they found. Escape or
    // closing the window stops it; the limit of a phase stopped halfway was
    // sought among a part of its runs only, so the fields go back to what the
    // whole phases before it found, and the next sweep starts that phase again.
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &run) {
        // The fields put back after a stop. fore holds their texts in the same order and is
        // matched to them by position.
        const QList<QLineEdit *> resultat{EditVinst,       EditInsats,      EditNetto,       EditMinVarde,
                                          EditMinAntal,    EditMinVinst,    EditMaxVarde,    EditMaxAntal,
                                          EditMaxVinst,    EditFaktorVarde, EditFaktorAntal, EditFaktorVinst,
                                          EditGransVarde,  EditGransAntal,  EditGransVinst};
        QStringList fore;
        int fasNu = 0;
        const Kelly::Svep svep = Kelly::svepa(*m_starter, *bank, fas, mi, ma, [&](int f, const Kelly::SvepKorning &k) {
            // The first run of a phase. fasNu starts at 0, so this also happens for the very first
            // run. The texts must be saved before visa is called below, or they would already
            // contain a result of the new phase.
            if (f != fasNu) {
                fasNu = f;
                fore.clear();
                for (QLineEdit *e : resultat)
                    fore << e->text();
                // The length of a phase can depend on the lower odds limit, which is why the bar
                // is restarted here with the limit of its first run.
                run.progress().start(QString(), Kelly::fasKorningar(f, int(k.minodds)));
            }
            ++korningar;
            visa(f, k);
            return run.progress().advance();
        });
        // A stop that falls after a completed phase keeps its figures. If phase 2 is cut short,
        // the fields return to what phase 1 left, including its Oddsmin.
        if (svep.avbruten && !svep.hel[fasNu])
            for (qsizetype i = 0; i < resultat.size(); ++i)
                resultat[i]->setText(fore.value(i));
        // The report is put together after any restoring, so it quotes the limits that are left in
        // the fields.
        QString gjort = CountedWord{QStringLiteral("körning"), QStringLiteral("körningar")}.count(korningar);
        if (!EditMinVarde->text().trimmed().isEmpty())
            gjort += QStringLiteral(", Oddsmin ") + EditMinVarde->text().trimmed();
        if (!EditMaxVarde->text().trimmed().isEmpty())
            gjort += QStringLiteral(", Oddsmax ") + EditMaxVarde->text().trimmed();
        // Only a sweep that ran to its end can say that no lower limit gave a profit; after a
        // stop, an empty Oddsmin proves nothing.
        if (!svep.avbruten && EditMinVarde->text().trimmed().isEmpty()) {
            // Limits are only sought among starts that can be bet on.
            const QString varfor = Kelly::ingetSpelbart(*m_starter);
            gjort += varfor.isEmpty() ? QStringLiteral("; ingen undre oddsgräns gav vinst")
                                      : QStringLiteral("; ingen start kunde spelas: ") + varfor;
        }
        // A stopped sweep says how many of its phases it went through.
        int hela = 0;
        // Counts completed phases among those this sweep set out to run. Starting at phase 2 there
        // are 3 - 2 + 1 = 2, and a stop during phase 3 reports 1 of them.
        for (int f = fas; f <= 3; ++f)
            hela += svep.hel[f] ? 1 : 0;
        run.report(gjort, {QStringLiteral("fas"), QStringLiteral("faser")}, svep.avbruten, hela, 3 - fas + 1);
    });
    // Includes the runs of a phase that was stopped halfway, even though its figures were taken
    // back.
    return korningar;
}
