// "Spara" and "Sök Datasystem" of the DataSystem window: the window's system
// to and from the stored tables through the datasystems library.

#include "TfrmDataSystem.h"

#include "Clock.h"
#include "DbError.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "Tdlgsokdatasystem.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

namespace {

class Timglas
{
public:
    Timglas() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Timglas() { QApplication::restoreOverrideCursor(); }
};

QString antalText(int n) { return n > 0 ? QString::number(n) : QString(); }

// "2" when both bounds are set, "1" for one; empty for none.
QString bandText(double a, double b) { return antalText(int(a > 0) + int(b > 0)); }

} // namespace

void TfrmDataSystem::kopplaLagring()
{
    QToolButton *spara = kommando("ToolBtnSpara", [this] { ToolBtnSaveClick(); }, Krav::Eget);
    kommando("ToolBtnSearch", [this] { ToolBtnSearchClick(); }, Krav::Inget);
    ToolBtnSearch->setToolTip(QStringLiteral("Sök Datasystem"));
    // A system can be saved while the window holds a frame. The button is
    // the connections' context: they end with it when the window is torn down.
    if (spara) {
        QAbstractItemModel *rader = DBGrid1->model();
        auto folj = [rader, spara] { spara->setEnabled(rader->rowCount() > 0); };
        connect(rader, &QAbstractItemModel::rowsInserted, spara, folj);
        connect(rader, &QAbstractItemModel::rowsRemoved, spara, folj);
        connect(rader, &QAbstractItemModel::modelReset, spara, folj);
        folj();
    }
    visaSok = [](Tdlgsokdatasystem &d) { return d.exec(); };
}

ds::StoredSystem TfrmDataSystem::lagratSystem() const
{
    ds::StoredSystem s;
    ds::StoredHead &h = s.head;
    h.tvldagid = tvldagid;
    h.maxrader = maxrader;
    h.kuponger = kuponger.size();
    h.ranksummin = ranksummin;
    h.ranksummax = ranksummax;
    h.progrank = m_dm.progrank;
    h.slh1 = slh1;
    h.slh2 = slh2;
    h.bel1 = slhbel1;
    h.bel2 = slhbel2;
    h.radmax = radmax;
    h.radmin = radmin;
    h.beroende = m_dm.beroende;
    s.frame = ramrader;
    s.systgar = systgar();
    s.villkor = villkor;
    s.coupons = kuponger;
    return s;
}

void TfrmDataSystem::ToolBtnSaveClick()
{
    if (ramrader.empty() || m_kor)
        return;
    Timglas vanta;
    try {
        ds::StoredSystem s = lagratSystem();
        if (s.head.tvldagid == 0)
            s.head.tvldagid = m_dm.gettvldag(datum, bana);
        const int vantat = sparatSystemId > 0 ? sparatSystemId
            : m_nyttOsvarat.pending()         ? m_nyttOsvarat.key()
                                              : m_dm.getlastsystemid() + 1;
        StatusBar1->setText(2, QStringLiteral(" Sparar systemet med nr %1").arg(vantat));
        StatusBar1->repaint();
        const int id = ds::saveSystem(m_dm, s, sparatSystemId, Clock::instance().now(), m_nyttOsvarat);
        sparatSystemId = id;
        tvldagid = s.head.tvldagid;
        if (id != vantat)
            StatusBar1->setText(2, QStringLiteral(" Sparar systemet med nr %1").arg(id));
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmDataSystem::ToolBtnSearchClick()
{
    if (m_kor)
        return;
    Tdlgsokdatasystem dlg(m_dm.db(), DBGrid1->rowCount() > 0, this);
    dlg.beroende = m_dm.beroende;
    if (visaSok(dlg) != QDialog::Accepted)
        return;
    const int id = dlg.valtId();
    if (id > 0)
        laddaSystem(id, dlg.urval() == 1);
}

bool TfrmDataSystem::laddaSystem(int id, bool enbartVillkor)
{
    Timglas vanta;
    // Everything is read before the window changes.
    ds::StoredSystem s;
    QString ldatum, lbana, ltyp, bannamn;
    bool lrealtid = true;
    ds::RankData lrank;
    try {
        s = ds::loadSystem(m_dm.db(), id);
        for (const ds::StoredListRow &r : ds::listSystems(m_dm.db()))
            if (r.id == id) {
                ldatum = r.tvldatum;
                lbana = r.bana;
                ltyp = r.typ;
            }
        // A system whose race day is gone cannot be shown.
        if (ldatum.isEmpty() || ds::legsFor(ltyp.toStdString()) == 0)
            return false;
        if (!enbartVillkor) {
            bannamn = bannamnellerkod(m_dm, lbana);
            lrealtid = !ds::betStopPassed(QDate::fromString(ldatum, Qt::ISODate), m_dm.getstarttid(ldatum, lbana, ltyp),
                                          Clock::instance().now());
            std::array<int, ds::kMaxLegs> g{};
            lrank = lrealtid ? ds::readRankData(m_dm.db(), ldatum, lbana, ltyp, s.head.beroende)
                             : ds::rankDataFromFrame(m_dm.db(), ldatum, lbana, ltyp, s.frame, g);
        }
    } catch (const DbError &e) {
        report(e.text());
        return false;
    }

    if (!enbartVillkor)
        ToolBtnEmptyClick();
    datum = ldatum;
    bana = lbana;
    typ = ltyp;
    setstartvalues();
    sparatSystemId = id;
    // A system stored by a save whose answer was lost is another than this one: it is not written over.
    m_nyttOsvarat = {};
    tvldagid = s.head.tvldagid;
    // The stored dependent variable and rank-sum choice hold for the whole program from here.
    m_dm.beroende = s.head.beroende;
    m_dm.progrank = s.head.progrank;
    ranksummin = s.head.ranksummin;
    ranksummax = s.head.ranksummax;
    slh1 = s.head.slh1;
    slh2 = s.head.slh2;
    slhbel1 = s.head.bel1;
    slhbel2 = s.head.bel2;
    radmax = s.head.radmax;
    radmin = s.head.radmin;
    // The stored conditions and points rows replace the window's, never add to them.
    villkor = s.villkor;
    {
        QSignalBlocker block(this);
        for (int i = 0; i < 12; ++i) {
            const QSignalBlocker b(ComboBox[std::size_t(i + 1)]);
            ComboBox[std::size_t(i + 1)]->setCurrentIndex(s.systgar[std::size_t(i)]);
        }
    }
    visaVillkorAntal();
    Editranksumma->setText(QString::number(int(ranksummin > 0) + int(ranksummax > 0)));
    EditUtdel->setText(bandText(slh1, slh2));
    Editkvar->setText(bandText(radmax, radmin));
    if (enbartVillkor)
        return true;

    realtid = lrealtid;
    Editdatum->setText(datum);
    Editbana->setText(bannamn);
    Edittyp->setText(typ);
    rankdata = std::move(lrank);
    ramrader = s.frame;
    const ds::GroupCounts g = ds::groupCounts(ramrader, loppant);
    gard = g.gard;
    arra = g.arra;
    arrb = g.arrb;
    arrc = g.arrc;
    arrd = g.arrd;
    ram = ds::buildFrame(ramrader, rankdata, typ, m_dm.progrank);
    maxrader = s.head.maxrader;
    monster = ds::patternSystem(ram, ds::GroupLimits{}, maxrader);
    kuponger = s.coupons;
    reducerat = true;
    visaRamen();
    visaKuponger();
    visaSummering(ds::summering(kuponger, maxrader));
    // Emptying the window first left its "no system" text behind: the status
    // line names the system now shown instead.
    StatusBar1->setText(0, realtid ? QStringLiteral(" Lagrat system nr %1").arg(id)
                                   : QStringLiteral(" Lagrat system nr %1, efter spelstopp").arg(id));
    StatusBar1->setText(1, QStringLiteral("%1 kuponger").arg(kuponger.size()));
    StatusBar1->setText(2, QString());
    // A system past its bet stop is kept as it was played; "Reducera" says so.
    ToolBtnBlixt->setEnabled(maxrader > 0);
    btnopen();
    return true;
}
