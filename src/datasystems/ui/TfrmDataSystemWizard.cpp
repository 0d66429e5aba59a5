// The wizard "Skapa Ram&System" of the data-system window: its dialog, then
// 400 ms later the automatic frame, which ends by pressing "Reducera".
#include "TfrmDataSystem.h"

#include "AutoFrame.h"
#include "BarProgress.h"
#include "DbError.h"
#include "PanelStatusBar.h"
#include "Progress.h"
#include "Reduction.h"
#include "TdlgDSVizard.h"
#include "Tdm.h"
#include "Wizard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

namespace {

// A reduction inside the walk answers Escape but leaves the bar to the walk.
class StegProgress : public Progress
{
public:
    // Keeps a reference, so the guard must outlive this object.
    explicit StegProgress(RunInputGuard &guard) : m_guard(guard) {}
    void start(const QString &, int) override {}
    bool advance(int) override
    {
        // Events are let in before the question is asked, so an Escape pressed since the last call
        // counts at once. The false that follows tells the reduction to stop.
        m_guard.pump();
        return !m_guard.cancelled();
    }
    void setText(const QString &) override {}
    void finish() override {}

private:
    RunInputGuard &m_guard;
};

// Swedish number format with two decimals: 1234.5 is shown with a space between the thousands and
// a decimal comma, as 1 234,50.
QString krText(double kr) { return QLocale(QLocale::Swedish, QLocale::Sweden).toString(kr, 'f', 2); }

} // namespace

// Sets up the wizard's chain: the click runs the dialog and stores its answers, the timer's tick
// then empties the old frame, lets ds::autoFrame search for a new one, and ends in the ordinary
// reduction. The dialog is opened through visaVizard, which can be replaced to answer without a
// modal loop.
void TfrmDataSystem::kopplaWizard()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(400);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfrmDataSystem::Timer1Timer);
    visaVizard = [](TdlgDSVizard &dlg) { return dlg.exec(); };
    kommando("ToolBtnVizard", [this] { ToolBtnVizardClick(); }, Krav::Inget);
}

void TfrmDataSystem::ToolBtnVizardClick()
{
    if (m_kor)
        return;
    TdlgDSVizard dlg(*this, m_dm, this);
    // A filled date box means the window already holds a competition, and the dialog starts from
    // that one. Otherwise the current day in the data module is used, if there is one.
    if (!Editdatum->text().isEmpty()) {
        dlg.datum = datum;
        dlg.bana = bana;
        dlg.typ = typ;
        dlg.Edit1->setText(Editdatum->text());
        if (!Editbana->text().isEmpty())
            dlg.Edit2->setText(bana);
        if (!typ.isEmpty())
            dlg.Edit3->setText(typ);
        if (spikant > 0 || sparloppant > 0) {
            dlg.spikant = spikant;
            dlg.sparloppant = sparloppant;
            dlg.ComboBox3->setCurrentIndex(spikant <= 3 ? spikant : 0);
            // A leg gets either its spike or its reserve legs, with the spike first in line. The
            // loop is bounded both by the legs of the type and by the size of the arrays.
            for (int l = 0; l < loppant && l < ds::kMaxLegs; ++l) {
                if (spikar[std::size_t(l)] > 0)
                    dlg.spikar[std::size_t(l)] = spikar[std::size_t(l)];
                else if (sparlopp[std::size_t(l)][0] > 0)
                    dlg.sparlopp[std::size_t(l)] = sparlopp[std::size_t(l)];
            }
            // Indexes outside the box's range fall back to 0, so the box never gets an index it
            // lacks.
            dlg.ComboBox6->setCurrentIndex(spiktyp >= 0 && spiktyp <= 4 ? spiktyp : 0);
            dlg.egnaspikar = spiktyp == ds::SpikEgna;
        }
        if (maxhastar > 0)
            dlg.ComboBox5->setCurrentIndex(maxhastar <= 15 ? maxhastar : 0);
        if (prize > 0)
            dlg.Edit4->setText(krText(prize));
    } else if (m_dm.curdagid > 0) {
        try {
            ds::Tavlingsdag dag;
            if (ds::tavlingsdag(m_dm.db(), m_dm.curdagid, dag)) {
                datum = dag.datum;
                bana = dag.bana;
                typ = dag.typ;
                // Runs as soon as the type is known and before typint is used below to fetch the
                // stored evaluation.
                setstartvalues();
                dlg.datum = datum;
                dlg.bana = bana;
                dlg.typ = typ;
                dlg.Edit1->setText(datum);
                dlg.Edit2->setText(bana);
                dlg.Edit3->setText(typ);
            }
            const ds::Utvardering u = ds::lasUtvardering(m_dm.db(), typint);
            if (u.finns) {
                ranksummin = u.ranksummin;
                ranksummax = u.ranksummax;
                dlg.ComboBox3->setCurrentIndex(u.spikant >= 0 && u.spikant <= 3 ? u.spikant : 0);
                dlg.ComboBox6->setCurrentIndex(u.spiktyp >= 0 && u.spiktyp <= 4 ? u.spiktyp : 0);
            }
        } catch (const DbError &e) {
            report(e.text());
            return;
        }
    }
    if (ranksummin > 0 && ranksummax > 0)
        dlg.StatusBar1->setText(0, QStringLiteral(" Ranksumma %1 - %2").arg(ranksummin).arg(ranksummax));
    if (visaVizard(dlg) != QDialog::Accepted)
        return;
    typ = dlg.Edit3->text();
    datum = dlg.Edit1->text();
    bana = dlg.Edit2->text();
    try {
        // The automatic frame is built from odds and bet shares, so a competition without them
        // ends here, before any old choices are cleared.
        if (!m_dm.finnsstreck(datum, bana, typ)) {
            meddela(QStringLiteral("Odds/Streck saknas för tävlingen. Läs in odds."));
            return;
        }
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // Emptied first because the loops below write only the legs that have a choice; a spike from
    // the previous run would otherwise remain.
    spikar = {};
    sparlopp = {};
    if (auto *utv = findChild<QToolButton *>(QStringLiteral("ToolBtnUtvardering")))
        utv->setEnabled(false);
    maxhastar = dlg.ComboBox5->currentText().isEmpty() ? 15 : dlg.ComboBox5->currentText().toInt();
    spiktyp = std::max(dlg.ComboBox6->currentIndex(), 0);
    spikant = dlg.spikant;
    // Without spikes the sparlopp legs are counted here: entries on legs 2 and 5 give a
    // sparloppant of 2. With spikes, each leg takes its spike, or its sparlopp entry if it has
    // none.
    if (spikant < 1) {
        sparloppant = 0;
        for (int l = 0; l < ds::kMaxLegs; ++l)
            if (dlg.sparlopp[std::size_t(l)][0] > 0) {
                ++sparloppant;
                sparlopp[std::size_t(l)] = dlg.sparlopp[std::size_t(l)];
            }
    } else {
        for (int l = 0; l < ds::kMaxLegs; ++l) {
            if (dlg.spikar[std::size_t(l)] > 0)
                spikar[std::size_t(l)] = dlg.spikar[std::size_t(l)];
            else if (dlg.sparlopp[std::size_t(l)][0] > 0)
                sparlopp[std::size_t(l)] = dlg.sparlopp[std::size_t(l)];
        }
    }
    ds::insatsTal(dlg.Edit4->text(), prize);
    // Comes after typ has been taken from the dialog, so that row price and start values belong to
    // the chosen type.
    setradpris();
    setstartvalues();
    Editdatum->setText(dlg.Edit1->text());
    // A track without a name shows its code: the box must not stay empty,
    // the next run of the wizard takes the track from the window only then.
    QString bannamn;
    try {
        bannamn = m_dm.getbana(bana);
    } catch (const DbError &) {
    }
    Editbana->setText(bannamn.isEmpty() ? bana : bannamn);
    Edittyp->setText(dlg.Edit3->text());
    Timer1->start();
}

void TfrmDataSystem::Timer1Timer()
{
    Timer1->stop();
    // A tick never runs inside another run: it waits for the run to end.
    if (m_kor) {
        // The timer is single shot and must be started again for another try. During a run lasting
        // one second it asks about every 400 ms.
        Timer1->start();
        return;
    }
    try {
        rankdata = ds::readRankData(m_dm.db(), datum, bana, typ, m_dm.beroende);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // Everything belonging to the old frame is emptied and shown as empty before the search, so an
    // early return below leaves no old rows or coupons beside the new competition.
    ramrader.clear();
    ram = {};
    gard = arra = arrb = arrc = arrd = {};
    kuponger.clear();
    reducerat = false;
    visaRamen();
    visaKuponger();
    visaSummering({});

    ds::WizardSettings w;
    w.loppant = loppant;
    w.radpris = radpris;
    w.prize = prize;
    // An unset limit would be 0 horses per leg; 15 is used in its place.
    w.maxhastar = maxhastar > 0 ? maxhastar : 15;
    w.spikar = spikar;
    w.sparlopp = sparlopp;
    w.grans = grans;
    w.progrank = m_dm.progrank;
    // The walk reduces with the window's limits as "Reducera" reads them.
    if (!setabcdkontroll())
        return;
    // The common starting point for all trial reductions; it is copied for each frame and never
    // changed itself.
    const ds::Filters grund = filters();
    // The conditions name horses and drivers; their posts are found again in
    // every frame the walk tries, as "Reducera" finds them in its frame.
    std::vector<ds::DagStart> dag;
    if (!villkor.villkor.empty()) {
        try {
            // Read once, before the search, and reused for each frame tried.
            dag = dagstarter();
        } catch (const DbError &e) {
            report(e.text());
            return;
        }
    }

    m_kor = true;
    ds::AutoFrameResult res;
    {
        // The bar and steg both use this guard, so it is declared first. The block ends before any
        // message is shown, which releases the guard by then.
        RunInputGuard guard;
        BarProgress bar(ProgressBar1, guard);
        StegProgress steg(guard);
        const ds::ReduceStep step = [&](const ds::Frame &f) {
            ds::ReductionOptions o;
            // The trial reductions are not asked to keep their rows; the real reduction at the end
            // is the one that produces them for the window.
            o.keepRows = false;
            o.progress = &steg;
            // Worked on as a copy: compiling writes posts for the frame being tried, and the
            // window's own conditions must not be left with those. The filters are copied for the
            // same reason, so nothing gathers from one frame to the next.
            ds::VillkorData v = villkor;
            ds::kompilera(v, dag, f);
            ds::Filters flt = grund;
            ds::fyllFilter(v, flt);
            return ds::reduce(f, flt, o);
        };
        res = ds::autoFrame(rankdata, w, step,
                            [this](double kr) { StatusBar1->setText(0, QStringLiteral(" Kostnad ") + krText(kr)); },
                            &bar);
    }
    m_kor = false;
    // Copied before the outcome is examined, so the gard of an unfinished search is kept too.
    for (int l = 0; l < ds::kMaxLegs; ++l)
        gard[std::size_t(l)] = res.frame.gard[std::size_t(l)];
    const std::string text = ds::autoFrameText(res);
    if (!text.empty()) {
        // The frame built so far stays in the fields; no grid, no reduction.
        ProgressBar1->setValue(0);
        meddela(QString::fromStdString(text));
        return;
    }
    totrader = res.totrader;
    maxrader = totrader;
    StatusBar1->setText(0, QStringLiteral(" Ram %1 rader").arg(maxrader));

    const ds::AutoFrameGrid g = ds::autoFrameGrid(rankdata, res.frame, grans);
    ramrader = g.rows;
    arra = g.arra;
    arrb = g.arrb;
    arrc = g.arrc;
    arrd = g.arrd;
    // Built from the grid rows just stored, so ramrader must be set first. This ram is also the
    // frame that the conditions are compiled against in the reduction below.
    ram = ds::buildFrame(ramrader, rankdata, typ, m_dm.progrank);
    visaRamen();
    // Reducing is offered only when the finished frame has at least one row.
    ToolBtnBlixt->setEnabled(ram.rows() > 0);
    btnopen();
    limitsChanged();
    // Comes last because the reduction works on the frame and limits set above; m_kor has already
    // been cleared, so the window no longer counts as busy.
    ToolBtnBlixtClick();
}
