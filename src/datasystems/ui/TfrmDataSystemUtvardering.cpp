// "Utvärdering Ranksumma": the dialog, the run one second after it, and the report.
#include "TfrmDataSystem.h"

#include "BarProgress.h"
#include "Clock.h"
#include "DbError.h"
#include "Evaluation.h"
#include "PanelStatusBar.h"
#include "StartValues.h"
#include "TdlgUtvardering.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Wizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QAbstractButton>

// Evaluates a rank-sum system over a span of dates and presents the result as a report. The click
// handler fills a dialog from the previous evaluation, or from stored settings the first time,
// then copies the answers to the window's u-fields, saves them and starts a one-second timer. The
// timer's tick gathers those fields and the window's filters into one settings object, runs the
// evaluation under a progress bar and keeps both settings and result in members. The report is
// built from those two members, so they must be set before it is asked for.
void TfrmDataSystem::kopplaUtvardering()
{
    kommando("ToolBtnUtvardering", [this] { ToolBtnUtvarderingClick(); }, Krav::Inget);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Single shot, so one accepted dialog gives one run. Accepting again within the second
    // restarts the wait instead of queueing a second run.
    Timer2->setSingleShot(true);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { startutvardering(); });
}

bool TfrmDataSystem::ToolBtnUtvarderingClick()
{
    TdlgUtvardering dlg(m_dm, *this, this);
    // utyp is filled when a dialog has been accepted, so a value here means there are earlier
    // answers to put back.
    if (!utyp.isEmpty()) {
        for (int i = 0; i < 5; ++i)
            if (utyp == QLatin1String(TdlgUtvardering::typer[i])) {
                dlg.RadioGroup1->button(i)->setChecked(true);
                // setChecked emits no clicked signal, so the handler is called by hand to let the
                // dialog follow the chosen button.
                dlg.RadioGroup1Click(i);
            }
        // Set after the handler, so the remembered type is the one that stands, also when it
        // matches none of the five buttons.
        dlg.typ = utyp;
    }
    if (!uinsats.isEmpty())
        dlg.Edit4->setText(uinsats);
    // Both dates are stored together when the dialog is accepted, so testing the first one covers
    // the second.
    if (!udat1.isEmpty()) {
        dlg.DateTimePicker1->setDate(QDate::fromString(udat1, Qt::ISODate));
        dlg.DateTimePicker2->setDate(QDate::fromString(udat2, Qt::ISODate));
    }
    if (uspikant > 0) {
        dlg.ComboBox3->setCurrentIndex(uspikant);
        dlg.ComboBox6->setCurrentIndex(uspiktyp);
    }
    dlg.visaRanksumma();
    if (utyp.isEmpty()) {
        // The first evaluation in this window starts from V75's stored settings.
        std::optional<ds::EvalRow> r;
        try {
            r = ds::readEvalRow(m_dm.db(), 1);
        } catch (const DbError &e) {
            // A failed read leaves r empty, and the dialog then opens with its own start values
            // instead of being given up.
            report(e.text());
        }
        if (r) {
            dlg.typ = QStringLiteral("V75");
            const QDate d = QDate::fromString(r->datum1, Qt::ISODate);
            if (d.isValid())
                dlg.DateTimePicker1->setDate(d);
            // The span ends yesterday whatever was stored; only the start date comes from the row,
            // and an unreadable one leaves the picker as it was.
            dlg.DateTimePicker2->setDate(Clock::instance().now().date().addDays(-1));
            ranksummin = r->ranksummin;
            ranksummax = r->ranksummax;
            // Called a second time because the window's rank-sum limits have just been replaced by
            // the stored ones.
            dlg.visaRanksumma();
            dlg.Edit4->setText(r->insats);
            // Stored indexes are held inside 0 to 15, and inside 0 to 3 for the two boxes below: a
            // stored 20 becomes 15 and a stored -1 becomes 0.
            dlg.ComboBox5->setCurrentIndex(std::clamp(r->maxhastar, 0, 15));
            dlg.ComboBox3->setCurrentIndex(std::clamp(r->spikant, 0, 3));
            dlg.ComboBox6->setCurrentIndex(std::clamp(r->spiktyp, 0, 3));
        }
    }
    // visaModal, when set, answers in place of the real modal loop; its return value is read in
    // the same way as that of exec.
    const int svar = visaModal ? visaModal(dlg) : dlg.exec();
    if (svar != QDialog::Accepted)
        return false;

    utyp = dlg.typ;
    uinsats = dlg.Edit4->text().trimmed();
    udat1 = dlg.DateTimePicker1->date().toString(Qt::ISODate);
    udat2 = dlg.DateTimePicker2->date().toString(Qt::ISODate);
    // Zeroed first, so that an empty spike box also clears the type left from an earlier
    // evaluation.
    uspikant = 0;
    uspiktyp = 0;
    if (!dlg.ComboBox3->currentText().isEmpty()) {
        uspikant = dlg.ComboBox3->currentIndex();
        uspiktyp = dlg.ComboBox6->currentIndex();
    }
    // No choice counts as 15 horses, the highest index that is put back into this box. Here the
    // text is read as the number, while the saved row further down keeps the box's index.
    umaxhastar = dlg.ComboBox5->currentText().isEmpty() ? 15 : dlg.ComboBox5->currentText().toInt();
    double kr = 0;
    ds::insatsTal(uinsats, kr);
    uprize = kr;
    try {
        // Saved before the timer starts, so a database error ends the attempt with false and no
        // run follows.
        ds::saveEvalRow(m_dm.db(), TdlgUtvardering::typnummer(utyp),
                        {udat1, ranksummin, ranksummax, uinsats, dlg.ComboBox5->currentIndex(), uspikant, uspiktyp});
    } catch (const DbError &e) {
        report(e.text());
        return false;
    }
    Timer2->start();
    return true;
}

void TfrmDataSystem::startutvardering()
{
    Timer2->stop();
    // A tick that falls inside another run is dropped here; it does not wait and try again as the
    // wizard's tick does.
    if (m_kor)
        return;
    // The evaluated type becomes the window's, as its legs and row price.
    typ = utyp;
    setradpris();
    setstartvalues();
    ds::EvalSettings s;
    s.typ = utyp;
    s.datum1 = udat1;
    s.datum2 = udat2;
    s.prize = uprize;
    s.maxhastar = umaxhastar;
    s.spikant = uspikant;
    s.spiktyp = uspiktyp;
    // Has to succeed before filters() and grans are copied into the settings. It stands ahead of
    // m_kor, so this return leaves no flag to reset.
    if (!setabcdkontroll())
        return;
    s.filters = filters();
    s.grans = grans;
    s.progrank = m_dm.progrank;
    s.beroende = m_dm.beroende;
    // Marks the window as busy for the timers and commands that test the flag. Both the error path
    // and the normal path must clear it, or later runs would be turned away.
    m_kor = true;
    ds::EvalResult r;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The bar uses the guard and is therefore declared after it and destroyed before it. Both
        // are gone by the time the handler below runs, so the error is reported with the input
        // guard already released.
        RunInputGuard guard;
        BarProgress bar(ProgressBar1, guard, StatusBar1->panel(1));
        r = ds::utvardera(m_dm, s, &bar);
        QApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        m_kor = false;
        report(e.text());
        return;
    }
    m_kor = false;
    ProgressBar1->setValue(0);
    StatusBar1->setText(1, QString());
    // The report method takes no result as argument but reads these two members, so they are
    // stored before it is called. Keeping a copy of the settings ties the report to the run, even
    // if the window's fields change later.
    utvardering = r;
    utvarderingsinstallning = s;
    // Declared here because the report points into it; it lasts until the preview call returns.
    ReportTable tabell;
    forhandsgranska(utvarderingsRapport(tabell));
}

BandedReport TfrmDataSystem::utvarderingsRapport(ReportTable &tabell) const
{
    const ds::EvalResult &r = utvardering;
    const ds::EvalSettings &s = utvarderingsinstallning;
    const QStringList falt{QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("insats"),
                           QStringLiteral("ackinsats"), QStringLiteral("ratt"), QStringLiteral("antal"),
                           QStringLiteral("vinst"), QStringLiteral("resultat"), QStringLiteral("utdelning"),
                           QStringLiteral("spikwinner"), QStringLiteral("rs"), QStringLiteral("ramratt")};
    tabell.setFields(falt);
    tabell.clear();
    for (const ds::EkRad &e : r.rader) {
        QStringList antal;
        // Lists the winning rows from 8 right down to 4 and skips the zero counts: one row with 7
        // right and twelve with 6 give "1x7, 12x6".
        for (int n = 8; n >= 4; --n)
            if (e.antal[std::size_t(n)] > 0)
                antal << QStringLiteral("%1x%2").arg(e.antal[std::size_t(n)]).arg(n);
        tabell.addRow({e.datum, e.bana, QString::number(e.insats, 'f', 0), QString::number(e.ackinsats, 'f', 0),
                       QString::number(e.ratt), antal.join(QStringLiteral(", ")), QString::number(e.vinst),
                       QString::number(e.resultat), QString::number(e.utdelning), QString::number(e.spikwinner),
                       QString::number(e.rs), QString::number(e.ramratt)});
    }
    BandedReport rapport;
    rapport.title = QStringLiteral("Utvärdering Ranksumma");
    rapport.source = &tabell;
    rapport.pageLayout.setOrientation(QPageLayout::Landscape);
    auto text = [](double x, double w, const QString &t, bool fet = false, double pt = 9) {
        ReportItem it;
        it.x = x;
        it.width = w;
        it.text = t;
        it.bold = fet;
        it.pointSize = pt;
        return it;
    };
    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 9;
    // The spike part is added when spikes were asked for: spikant 2 with spiktyp 1 prints "2 spik
    // rank". Types other than 1 and 2 are printed as "streck".
    titel.items << text(0, 120, QStringLiteral("Utvärdering Ranksumma ") + s.typ, true, 13)
                << text(130, 0, ds::intervallText(s) + (s.spikant > 0 ? QStringLiteral("  %1 spik %2").arg(s.spikant).arg(
                                                                             s.spiktyp == 1   ? QStringLiteral("rank")
                                                                             : s.spiktyp == 2 ? QStringLiteral("odds")
                                                                                              : QStringLiteral("streck"))
                                                                       : QString()));
    const char *rubriker[] = {"Datum", "Bana", "Insats", "Ack insats", "Rätt", "Antal", "Vinst", "Resultat", "Utdelning",
                              "Spik", "RS", "Ram"};
    // Runs in step with rubriker and falt, index by index, and addRow above follows the same
    // order. A new column has to be added in all four places. The widths add up to 240, on a page
    // that is set to landscape.
    const double bredd[] = {24, 14, 20, 22, 12, 40, 22, 24, 24, 12, 14, 12};
    ReportBand rubrik;
    rubrik.kind = ReportBand::PageHeader;
    rubrik.height = 6;
    rubrik.lineBelow = true;
    ReportBand rad;
    rad.kind = ReportBand::Detail;
    rad.height = 5;
    // The running left edge is shared by heading and value, which keeps each heading above its
    // column: 0, 24, 38, 58 and so on.
    double x = 0;
    for (int i = 0; i < falt.size(); ++i) {
        rubrik.items << text(x, bredd[i], QString::fromUtf8(rubriker[i]), true);
        ReportItem f;
        f.x = x;
        f.width = bredd[i];
        f.field = falt[i];
        rad.items << f;
        x += bredd[i];
    }
    const ds::EvalSummering &sum = r.summa;
    // At least 1, so that the averages come out as plain totals instead of dividing by zero when
    // no day was counted.
    const int n = std::max(sum.dagar, 1);
    // formatGrouped takes an unsigned number, so a negative one is raised to 0 first; otherwise -5
    // would turn into a huge value.
    auto tal = [](std::int64_t v) { return QString::fromStdString(ds::formatGrouped(std::uint64_t(std::max<std::int64_t>(v, 0)))); };
    QList<QPair<QString, QString>> summa{
        {QStringLiteral("Antal dagar"), QString::number(sum.dagar)},
        {QStringLiteral("Snitt utdelning"), tal(sum.utdelning / n)},
        {QStringLiteral("Snitt ranksumma"), tal(sum.ranksumma / n)},
        {QStringLiteral("Snitt vinst"), tal(sum.vinst / n)},
        {QStringLiteral("Summa vinst"), tal(sum.vinst)},
        {QStringLiteral("Snitt insats"), tal(std::llround(sum.insats / n))},
        {QStringLiteral("Ranksumma min - max"), QStringLiteral("%1 - %2").arg(sum.rsmin).arg(sum.rsmax)},
        {QStringLiteral("Alla i ramen"), QStringLiteral("%1 - %2").arg(sum.rsminAlla).arg(sum.rsmaxAlla)},
        {QStringLiteral("Insats min - max"),
         QStringLiteral("%1 - %2").arg(sum.insatsmin, 0, 'f', 0).arg(sum.insatsmax, 0, 'f', 0)},
        {QStringLiteral("Antal rätt"), ds::antalRattText(sum)},
    };
    // The last two lines appear only when they have something to say: spikes when some were asked
    // for, and days without a result when there were such days.
    if (s.spikant > 0)
        summa << qMakePair(QStringLiteral("Antal spikar rätt"), ds::spikText(s, sum));
    if (sum.utanResultat > 0)
        summa << qMakePair(QStringLiteral("Dagar utan resultat"), QString::number(sum.utanResultat));
    rapport.bands << titel << rubrik << rad;
    bool forsta = true;
    for (const auto &p : summa) {
        ReportBand b;
        b.kind = ReportBand::Summary;
        // The first summary line is made taller, 9 against 5, which sets the block apart from the
        // rows above it.
        b.height = forsta ? 9 : 5;
        b.items << text(0, 60, p.first, true) << text(60, 0, p.second);
        forsta = false;
        rapport.bands << b;
    }
    return rapport;
}
