// The saved odds of a double, the Kelly calculator of its single rows and
// the start times.
#include "TfrmDD.h"

#include "DbError.h"
#include "DdLagrad.h"
#include "Heltalsfalt.h"
#include "PanelStatusBar.h"
#include "TdlgDDOdds.h"
#include "TdlgDDSpel.h"
#include "Tdm.h"
#include "TfrmKellydd.h"
#include "UnitLib.h"
#include "WindowOpeners.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

// Gathers both grids into one set, first index the leg-1 post and second the leg-2 post, and hands
// it to DdLagrad::spara in a single call. The status bar reports success only after that call has
// returned without a DbError.
void TfrmDD::ToolBtnSaveClick()
{
    // The played rows are saved with the horses only when there are any;
    // letters typed over the count would save none without a word.
    bool hastar = false;
    // In single-row mode Edit9 is not read and hastar stays false, so the set is saved without
    // horses.
    if (!enkelradslage()) {
        const std::optional<int> rader = heltalIFalt(Edit9, 0);
        if (!rader)
            return;
        hastar = *rader > 0;
    }
    DdLagrad::Set s;
    s.tvldagid = tvldagid;
    s.typ = lunch() ? 2 : 1;
    // Text that is no number counts as 0 posts and larger counts stop at DdPoster, which keeps the
    // loops below inside the arrays of the set.
    s.dd1ant = qBound(0, Edit5->text().toInt(), DdPoster);
    s.dd2ant = qBound(0, Edit6->text().toInt(), DdPoster);
    s.tid = ddtid;
    s.oms = oms;
    for (int r = 1; r <= s.dd1ant; ++r)
        for (int c = 1; c <= s.dd2ant; ++c) {
            s.egen[r][c] = cell(StringGrid1, c, r);
            s.operatorodds[r][c] = cell(StringGrid3, c, r);
        }
    // The horses share the odds arrays through the extra row HastRad: leg 1 in egen, leg 2 in
    // operatorodds. The first two characters are kept as the post, so "7 X" gives "7" and "12 X"
    // gives "12"; list item 0 goes to column 1.
    if (hastar) {
        const QStringList ben1 = val.speldialogkolumn(1);
        const QStringList ben2 = val.speldialogkolumn(2);
        for (int i = 0; i < ben1.size() && i < DdPoster; ++i)
            s.egen[DdLagrad::HastRad][i + 1] = ben1.at(i).left(2).trimmed();
        for (int j = 0; j < ben2.size() && j < DdPoster; ++j)
            s.operatorodds[DdLagrad::HastRad][j + 1] = ben2.at(j).left(2).trimmed();
    }
    try {
        DdLagrad::spara(m_dm, s, hastar);
    } catch (const DbError &e) {
        // The earlier set stays whole; saying "sparat" here would be untrue.
        visaFel(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    StatusBar1->setText(0, QStringLiteral(" DDOdds sparat"));
}

void TfrmDD::ToolBtnDDLagradClick()
{
    // The window is emptied before the list is shown, so cancelling the dialog leaves it empty
    // rather than bringing back the earlier double.
    tombilden();
    ToolBtnblixt->setEnabled(true);
    ToolBtnsave->setEnabled(true);
    QList<DdLagrad::Rad> lista;
    try {
        lista = DdLagrad::lista(m_dm);
    } catch (const DbError &e) {
        visaFel(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    TdlgDDOdds dlg(lista, this);
    // OK without a selected set also ends here, since vald() is then empty.
    if (!(visaDDOdds ? visaDDOdds(&dlg) : dlg.exec()) || !dlg.vald())
        return;
    const DdLagrad::Rad rad = *dlg.vald();
    try {
        laddaSparad(rad.tvldagid, rad.typ, rad.datum, rad.bana);
    } catch (const DbError &e) {
        visaFel(QStringLiteral("Errormessage: ") + e.text());
    }
}

// Sets the identity of the double first, then its legs, grids and horses. A DbError is left to the
// caller, and whatever was set before it stays in the window.
void TfrmDD::laddaSparad(int dagid, int ddtypnr, const QString &d, const QString &b)
{
    tvldagid = dagid;
    ddtyp = QString::number(ddtypnr);
    setCaption();
    datum = d;
    bana = b;
    QString dd, bb, t;
    // Only the type is used from this lookup; date and track are those passed in.
    m_dm.getdatumbanatyp(QString::number(dagid), dd, bb, t);
    typ = t;
    const std::optional<DdLagrad::Set> set = DdLagrad::ladda(m_dm, dagid, ddtypnr);
    if (!set)
        return;
    Edit7->setText(set->tid);
    Edit8->setText(set->oms);
    Edit5->setText(QString::number(set->dd1ant));
    Edit6->setText(QString::number(set->dd2ant));
    for (QToolButton *k : {ToolBtnsave, ToolBtnblixt, ToolBtndlgDDOddsRank, ToolBtnNesta, ToolBtntaborthast})
        k->setEnabled(true);
    DateTimePicker1->setDate(isoDatum(datum));
    Edit1->setText(bana);
    Edit2->setText(typ);
    m_dag = lasddag(m_dm, datum, bana);
    dd1 = m_dag.dd1, dd2 = m_dag.dd2, ld1 = m_dag.ld1, ld2 = m_dag.ld2;
    // The legs' races by race number, as the set-up finds them; a lunch
    // double finds its own legs.
    const DdBen ben = lasddben(m_dm, m_dag, lunch());
    Edit3->setText(ben.lopp1 > 0 ? QString::number(ben.lopp1) : QString());
    Edit4->setText(ben.lopp2 > 0 ? QString::number(ben.lopp2) : QString());
    // The stored counts are bounded again, because they steer the indexing of the set and of sharr
    // below.
    const int ant1 = qBound(0, set->dd1ant, DdPoster);
    const int ant2 = qBound(0, set->dd2ant, DdPoster);
    if (lunch()) {
        ld1tvlid = ben.tvlid1, ld2tvlid = ben.tvlid2, ld1ant = ant1, ld2ant = ant2;
    } else {
        dd1tvlid = ben.tvlid1, dd2tvlid = ben.tvlid2, dd1ant = ant1, dd2ant = ant2;
    }
    getddwinners();
    // Row 0 and column 0 hold the posts, hence one extra each: 12 and 10 posts give 13 rows and 11
    // columns.
    toomGrids(ant2 + 1, ant1 + 1);
    const int bredd = getsgwidth(ant2);
    const int hojd = getfrmddheight(ant1);
    if (bredd > 0 && hojd > 0)
        gridsFor(qMax(bredd, (ant2 + 1) * StringGrid1->horizontalHeader()->defaultSectionSize() + 2 * StringGrid1->frameWidth() + 2),
                 2 * bredd + 15, hojd);
    // All of sharr is zeroed, as a smaller double would otherwise keep old odds outside its own
    // posts.
    for (auto &kol : sharr)
        kol.fill(0);
    for (int r = 1; r <= ant1; ++r)
        for (int c = 1; c <= ant2; ++c) {
            setCell(StringGrid1, c, r, set->egen[r][c]);
            // sharr has the column first: leg-1 post 3 with leg-2 post 5 is egen[3][5] but
            // sharr[5][3]. Empty or non-integer text becomes 0.
            sharr[c][r] = set->egen[r][c].toInt();
            setCell(StringGrid3, c, r, set->operatorodds[r][c]);
        }
    bool hastar = false;
    for (int i = 1; i <= DdPoster; ++i)
        hastar = hastar || !set->egen[DdLagrad::HastRad][i].isEmpty() || !set->operatorodds[DdLagrad::HastRad][i].isEmpty();
    if (hastar) {
        ToolBtnatg->setEnabled(true);
        ToolBtnDDSpel->setEnabled(true);
        // Comes after the cells are filled, as it hands the grids shown to the choices that the
        // horses are then added to.
        valkalla();
        val.dsFirst.clear();
        val.ddlopnr = 0;
        // The saved horses are chosen again one by one in their stored order, leg 1 before leg 2;
        // empty places read as 0 and are skipped.
        for (int i = 1; i <= ant1; ++i)
            if (const int p = set->egen[DdLagrad::HastRad][i].toInt(); p > 0)
                val.valjHast(1, p);
        for (int j = 1; j <= ant2; ++j)
            if (const int p = set->operatorodds[DdLagrad::HastRad][j].toInt(); p > 0)
                val.valjHast(2, p);
        initspeldlg();
    }
    repaintGrids();
}

void TfrmDD::ToolBtnkellyClick()
{
    // The calculator gets a function instead of a list, so each call reads the green rows as they
    // are then. The QPointer makes it return an empty list once this window is gone.
    auto *w = new TfrmKellydd(m_dm, [this, self = QPointer<TfrmDD>(this)] {
        QList<Kelly::DdIn> ut;
        if (!self)
            return ut;
        for (const DdEnkelrad &r : std::as_const(val.dsddgreen))
            ut.append({r.avd1, r.avd2, r.odds, r.ddodds});
        return ut;
    });
    // The calculator deletes itself when closed; satelliter holds QPointers, so its entry then
    // turns null instead of dangling.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Editdatum->setText(DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")));
    w->Editbana->setText(Edit1->text());
    w->Edittyp->setText(lunch() ? QStringLiteral("LD") : QStringLiteral("DD"));
    w->Editmax->setText(Edit9->text());
    satelliter.append(w);
    w->show();
}

void TfrmDD::ToolBtnStarttidClick()
{
    WindowOpeners::starttid();
}
