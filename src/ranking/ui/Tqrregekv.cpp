/*
 * Builds a one-line-per-equation report from the rows the caller has put in rader, and asks
 * through a small dialog which of two reports to print. One column list drives the table's fields,
 * the headings and the detail band, so the three stay in step. The caller sets rader and QRLabel14
 * before calling rapport; the dialog function is independent of the report and only returns the
 * choice.
 */
#include "Tqrregekv.h"
#include "EquationReportParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace EquationReportParts;

namespace {
const Qt::Alignment Hoger = Qt::AlignRight | Qt::AlignVCenter;
const QList<Kolumn> Kolumner{
    {0, 10, QStringLiteral("Id"), QStringLiteral("id"), Hoger},
    {12, 20, QStringLiteral("Ekvation"), QStringLiteral("ekvation")},
    {33, 14, QStringLiteral("Antal"), QStringLiteral("antal"), Hoger},
    {48, 11, QStringLiteral("Lopp"), QStringLiteral("antlopp"), Hoger},
    {60, 11, QStringLiteral("Vinn."), QStringLiteral("antvinnare"), Hoger},
    {72, 13, QStringLiteral("Vinn.%"), QStringLiteral("winproc"), Hoger},
    {86, 13, QStringLiteral("Odds"), QStringLiteral("snittodds"), Hoger},
    {100, 11, QStringLiteral("Plats"), QStringLiteral("antplats"), Hoger},
    {112, 13, QStringLiteral("Plats%"), QStringLiteral("platsproc"), Hoger},
    {126, 13, QStringLiteral("P.odds"), QStringLiteral("snittplats"), Hoger},
    {140, 15, QStringLiteral("F-värde"), QStringLiteral("fvarde"), Hoger},
    {157, 18, QStringLiteral("Datum"), QStringLiteral("datum")},
    {176, 8, QStringLiteral("Var"), QStringLiteral("antvariabler"), Hoger},
};
} // namespace

const BandedReport &Tqrregekv::rapport()
{
    // The field names come from Kolumner, so the values given to addRow below must follow the same
    // order, 13 of each. A new column needs a value at the matching place.
    QStringList falt;
    for (const Kolumn &k : Kolumner)
        falt << k.falt;
    m_tabell.setFields(falt);
    m_tabell.clear();
    for (const BeraknadEkvation &e : std::as_const(rader)) {
        const RegressionHuvud &h = e.huvud;
        // An invalid date gives an empty cell, which keeps the values after it in their own
        // columns.
        m_tabell.addRow({QString::number(h.id), h.nycklar(), QString::number(h.antal), QString::number(h.antlopp),
                         QString::number(h.bortfall), tal(h.winproc(), 2), tal(h.snittodds, 2),
                         QString::number(h.antplats), tal(h.platsproc(), 2), tal(h.platsodds, 2), tal(h.fvarde, 2),
                         h.datum.isValid() ? h.datum.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                         QString::number(e.antvariabler)});
    }
    // A fresh report each time, since the bands are appended below and would otherwise pile up
    // from call to call.
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Beräknade ekvationer");
    m_rapport.source = &m_tabell;
    m_rapport.bands << rubrikband(QStringLiteral("Beräknade ekvationer"));
    if (!QRLabel14.isEmpty())
        m_rapport.bands << rubrikband(QRLabel14, 10);
    m_rapport.bands << kolumnrubriker(Kolumner) << detaljband(Kolumner) << sidfot();
    return m_rapport;
}

int Tdlgaktekv(QWidget *parent)
{
    // The dialog lives on the stack and owns its widgets through their parents, so they are gone
    // when the function returns.
    QDialog d(parent);
    d.setObjectName(QStringLiteral("dlgaktekv"));
    d.setWindowTitle(QStringLiteral("Regression"));
    auto *grupp = new QGroupBox(QStringLiteral("Utskrift av"), &d);
    auto *aktuell = new QRadioButton(QStringLiteral("Aktuell ekvation"), grupp);
    aktuell->setObjectName(QStringLiteral("RBAktuell"));
    auto *beraknade = new QRadioButton(QStringLiteral("Beräknade ekvationer"), grupp);
    beraknade->setObjectName(QStringLiteral("RBBeraknade"));
    aktuell->setChecked(true);
    auto *gl = new QVBoxLayout(grupp);
    gl->addWidget(aktuell);
    gl->addWidget(beraknade);
    auto *knappar = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(knappar, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knappar, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(grupp);
    lay->addWidget(knappar);
    if (d.exec() != QDialog::Accepted)
        return 0;
    // The two buttons share a parent and so exclude each other: if the first is not checked, the
    // second is. The dialog is closed here but not yet destroyed, so its buttons can still be
    // read.
    return aktuell->isChecked() ? 1 : 2;
}
