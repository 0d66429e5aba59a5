// The daily-double window's choices: horses and single rows one at a time,
// the play dialog, the row count and cost, coupons and the bet file.
#include "TfrmDD.h"

#include "ClientDataSet.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "TdlgDDSpel.h"
#include "TfrmGreen.h"
#include "Tfrmatginlamning.h"
#include "Tfrmddkuponger.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

// Refreshes the two sources the choices read, the copied grid texts and the starters, and points
// val at them. Since val holds addresses of the members valGrids and valStarter, each call changes
// what val sees without touching the choices already made.
void TfrmDD::valkalla()
{
    const DdLopp l = lopp();
    valGrids = DdGrids{};
    // The counts are clamped to 0..DdPoster, so the loops below never index operatorText above
    // DdPoster; both loops start at 1.
    valGrids.ant1 = qBound(0, l.ant1, DdPoster);
    valGrids.ant2 = qBound(0, l.ant2, DdPoster);
    valGrids.sharr = sharr;
    for (int c = 1; c <= valGrids.ant2; ++c)
        for (int r = 1; r <= valGrids.ant1; ++r)
            valGrids.operatorText[c][r] = cell(StringGrid3, c, r);
    try {
        valStarter = DailyDoubleStarters::load(m_dm, l.tvlid1, l.tvlid2);
    } catch (const DbError &e) {
        // After a failed load the list is empty, so the starters of an earlier race cannot be
        // mistaken for this one's. The pointers below are set all the same.
        valStarter = {};
        visaFel(QStringLiteral("Errormessage: ") + e.text());
    }
    val.grids = &valGrids;
    val.starters = &valStarter;
}

void TfrmDD::visaEnkelrader()
{
    // The list mixes window kinds and may hold closed ones. A QPointer to a deleted window is null
    // and the cast of null gives null, so both cases are skipped.
    for (const QPointer<QWidget> &w : std::as_const(satelliter))
        if (auto *g = qobject_cast<TfrmGreen *>(w.data()))
            g->visa(val.dsddgreen);
}

void TfrmDD::ToolBtnNestaClick()
{
    ToolBtnatg->setEnabled(true);
    valkalla();
    if (enkelradslage()) {
        // An empty text means the step succeeded. On a refusal the cost and the colours stay as
        // they were.
        const QString fel = val.nestahastEnkel(cboRank1->currentIndex() > 0);
        if (!fel.isEmpty()) {
            visaFel(fel);
            return;
        }
        beraknakostnad();
        initgreencolor();
        return;
    }
    val.nestahastHast(rankmetod());
    initspeldlg();
}

void TfrmDD::ToolBtntaborthastClick()
{
    val.foregaendehast(enkelradslage());
    if (enkelradslage()) {
        beraknakostnad();
        initgreencolor();
    } else {
        initspeldlg();
    }
}

void TfrmDD::ToolBtnDDSpelClick()
{
    valkalla();
    TdlgDDSpel dlg(m_dm, this);
    const DdLopp l = lopp();
    dlg.resize(dlg.width(), TdlgDDSpel::getdlgheight(qMax(l.ant1, l.ant2)));
    dlg.initspeldlg(val, lunch(), dd1win, dd2win);
    // When visaSpeldialog is set it answers in place of the modal exec, and its return value
    // counts as OK or Cancel.
    const bool ok = visaSpeldialog ? visaSpeldialog(&dlg) : dlg.exec() == QDialog::Accepted;
    if (!ok)
        return;
    try {
        val.fromSpeldialog(dlg.kolumn(1), dlg.kolumn(2));
    } catch (const std::invalid_argument &e) {
        visaFel(QString::fromStdString(e.what()));
    }
    initspeldlg();
}

void TfrmDD::ToolBtnKupClick()
{
    // Single rows get their coupons made anew from fresh sources at each press. Otherwise
    // val.dsKup is shown as it stands, and the sources are loaded only if they never were.
    if (enkelradslage()) {
        valkalla();
        val.skapakuponger(lunch());
    } else if (val.starters == nullptr) {
        valkalla();
    }
    auto *w = new Tfrmddkuponger(m_mdi, m_dm);
    w->visa(val.dsKup, valStarter, lunch(), DateTimePicker1->date(), Edit1->text());
    satelliter.append(w);
    w->show();
}

void TfrmDD::ToolBtnEnkelraderClick()
{
    auto *w = new TfrmGreen(m_mdi, m_dm);
    w->setWindowTitle(CheckBoxGreen->isChecked() ? QStringLiteral("Enkelrader enbart gröna") : QStringLiteral("Enkelrader"));
    w->visa(val.dsddgreen);
    satelliter.append(w);
    w->show();
}

void TfrmDD::ToolBtnatgClick()
{
    // A null result means no window was opened, so there is nothing to track. In single-row mode
    // enkelradPa has already enabled the coupon button.
    if (auto *w = Tfrmatginlamning::ToolBtnatgClick(m_mdi, m_dm, val, enkelradslage(), lunch(), DateTimePicker1->date(),
                                                    Edit1->text(), radpris(), this)) {
        satelliter.append(w);
        if (!enkelradslage())
            ToolBtnKup->setEnabled(true);
    }
}

namespace {
// Switching a single-row box on: the rank interval is checked first; a wrong
// one unchecks the box. Returns whether the box stays on.
bool enkelradPa(TfrmDD &w, QCheckBox *box, bool grona)
{
    const int i1 = w.cboRank1->currentIndex();
    const int i2 = w.cboRank2->currentIndex();
    if (ddRankInterval(i1, i2) == DdRankInterval::Wrong) {
        box->setChecked(false);
        ErrorBox::show(&w, QStringLiteral("Felaktigt rankintervall"));
        return false;
    }
    w.StatusBar1->setText(1, ddRankStatus(grona, i1, i2));
    w.ToolBtnKup->setEnabled(true);
    w.ToolBtnEnkelrader->setEnabled(true);
    w.ToolBtnDDSpel->setEnabled(false);
    // The sources must be refreshed before skapagreenarr picks rows. Its first argument is true
    // only while CheckBoxenkel is off.
    w.valkalla();
    w.val.skapagreenarr(!w.CheckBoxenkel->isChecked(), i1, i2);
    return true;
}

void enkelradAv(TfrmDD &w)
{
    w.StatusBar1->setText(1, QString());
    w.ToolBtnDDSpel->setEnabled(true);
    w.ToolBtnEnkelrader->setEnabled(false);
    w.ToolBtnKup->setEnabled(false);
}
} // namespace

void TfrmDD::CheckBoxenkelClick()
{
    // The Kelly button follows the returned state, so a wrong rank interval leaves it disabled.
    if (CheckBoxenkel->isChecked())
        ToolBtnkelly->setEnabled(enkelradPa(*this, CheckBoxenkel, false));
    else {
        enkelradAv(*this);
        ToolBtnkelly->setEnabled(false);
    }
    StringGrid3->viewport()->update();
}

void TfrmDD::CheckBoxGreenClick()
{
    if (CheckBoxGreen->isChecked())
        enkelradPa(*this, CheckBoxGreen, true);
    else
        enkelradAv(*this);
    StringGrid3->viewport()->update();
}

void TfrmDD::TimerkupTimer()
{
    // Stopping first makes the timer fire once per start.
    Timerkup->stop();
    for (const QPointer<QWidget> &w : std::as_const(satelliter))
        if (auto *k = qobject_cast<Tfrmddkuponger *>(w.data()))
            k->rensacolor();
}

// The order follows the rank method at each press (DailyDoubleChoices::nestahastHast).
void TfrmDD::sorteraStarter(int) {}

void TfrmDD::rensaval()
{
    val.tombilden();
    visaEnkelrader();
}

void TfrmDD::beraknakostnad()
{
    // The cost is rows times row price: 12 rows at a price of 5 put 12 in Edit9 and 60 in Edit10.
    const int rader = val.beraknarader(enkelradslage());
    Edit9->setText(QString::number(rader));
    Edit10->setText(QString::number(rader * radpris()));
}

void TfrmDD::initspeldlg()
{
    val.raknagard();
    beraknakostnad();
    val.spelplus = true;
    StringGrid3->viewport()->update();
}

// Common ending for single-row steps. It does not touch the cost, so callers run beraknakostnad
// first.
void TfrmDD::initgreencolor()
{
    val.spelplus = true;
    StringGrid3->viewport()->update();
    visaEnkelrader();
}

void TfrmDD::matrisfromdialog()
{
    initspeldlg();
}
