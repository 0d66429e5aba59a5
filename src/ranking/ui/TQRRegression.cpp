/*
 * Lays out one equation as a report: a block of head figures, then a row for each term. oppna
 * loads head and terms together, rapport formats them into the table and bands, and Preview and
 * Print each ask for a fresh build. The head block is a free function because the
 * optimisation-order report uses it too, so a change there shows in both reports.
 */
#include "TQRRegression.h"
#include "EquationReportParts.h"
#include "report/ReportOutput.h"

using namespace EquationReportParts;

namespace {
const Qt::Alignment Hoger = Qt::AlignRight | Qt::AlignVCenter;
// The headings are not always the field names: varians is printed as Std.fel. The field names must
// agree with the constructor's list for m_tabell.
const QList<Kolumn> Kolumner{
    {0, 40, QStringLiteral("Variabel"), QStringLiteral("variabel")},
    {41, 10, QStringLiteral("Proc"), QStringLiteral("proc")},
    {52, 24, QStringLiteral("Medel"), QStringLiteral("medel"), Hoger},
    {77, 24, QStringLiteral("B-värde"), QStringLiteral("bvarde"), Hoger},
    {102, 24, QStringLiteral("Std.fel"), QStringLiteral("varians"), Hoger},
    {127, 20, QStringLiteral("T-värde"), QStringLiteral("tvarde"), Hoger},
    {150, 12, QStringLiteral("Sign"), QStringLiteral("sign")},
    {164, 14, QStringLiteral("Man."), QStringLiteral("manuell")},
};
} // namespace

// Gives five bands of three label and value pairs each, in printing order.
QList<ReportBand> mlrhuvudband(const MlrHuvud &h)
{
    // A missing winning percentage is left blank, so that it can't be read as a real zero.
    const QString vinnproc = h.vinnproc.isNull() ? QString() : tal(h.vinnproc.toDouble(), 2);
    auto t = [&](const char *k) { return h.text(QString::fromLatin1(k)); };
    auto d = [&](const char *k, int dec) {
        const QVariant v = h.kolumner.value(QString::fromLatin1(k));
        return v.isNull() ? QString() : tal(v.toDouble(), dec);
    };
    return {
        faltband({{QStringLiteral("Id"), t("id")}, {QStringLiteral("Antal obs."), t("antal")},
                  {QStringLiteral("F-värde"), d("fvarde", 2)}}),
        faltband({{QStringLiteral("Beräknad"), t("datum")}, {QStringLiteral("Från"), t("berakfromdatum")},
                  {QStringLiteral("Tom"), t("beraktomdatum")}}),
        faltband({{QStringLiteral("Borttag div."), t("bortdivision")}, {QStringLiteral("Antal lopp"), t("antlopp")},
                  {QStringLiteral("Vinnare"), t("bortfall")}}),
        faltband({{QStringLiteral("Vinnarproc"), vinnproc}, {QStringLiteral("Snittodds"), d("snittodds", 1)},
                  {QStringLiteral("Platser"), t("antplats")}}),
        faltband({{QStringLiteral("Platsodds"), d("platsodds", 1)}, {QStringLiteral("Utdelning"), t("bortutdelning")},
                  {QStringLiteral("Grupp"), t("ekvgrp")}}),
    };
}

TQRRegression::TQRRegression(Tdm &dm)
    : m_dm(dm)
    , m_tabell({QStringLiteral("variabel"), QStringLiteral("proc"), QStringLiteral("medel"), QStringLiteral("bvarde"),
                QStringLiteral("varians"), QStringLiteral("tvarde"), QStringLiteral("sign"), QStringLiteral("manuell")})
{
}

void TQRRegression::oppna(int mlrid)
{
    m_huvud = mlrhuvud(m_dm, mlrid);
    m_termer = mlrradrader(m_dm, mlrid);
}

const BandedReport &TQRRegression::rapport()
{
    // Emptied first because the same table serves every build. Decimals then differ by column: 4
    // for the mean, 6 for coefficient and standard error, 3 for the t value.
    m_tabell.clear();
    for (const MlrradRad &r : m_termer)
        m_tabell.addRow({r.variabel, r.proc, tal(r.medel, 4), tal(r.bvarde, 6), tal(r.varians, 6), tal(r.tvarde, 3),
                         r.sign, r.manuell});
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Regression");
    m_rapport.source = &m_tabell;
    // QRLabel9 is read at this point, so text set after a build shows only in the next one.
    m_rapport.bands << rubrikband(QRLabel9);
    m_rapport.bands << mlrhuvudband(m_huvud);
    m_rapport.bands << kolumnrubriker(Kolumner) << detaljband(Kolumner) << sidfot();
    return m_rapport;
}

void TQRRegression::Preview(QWidget *parent)
{
    ReportOutput::preview(rapport(), parent);
}

bool TQRRegression::Print(QWidget *parent)
{
    return ReportOutput::print(rapport(), parent);
}
