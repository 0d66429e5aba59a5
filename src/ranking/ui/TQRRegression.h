#pragma once

#include "EquationReportData.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;
class Tdm;

// The equation report: the head's figures and every term with its mean,
// coefficient, standard error, t value and significance.
class TQRRegression
{
public:
    explicit TQRRegression(Tdm &dm);

    // The keys run together, two blanks, and "Placering" or "Tid".
    QString QRLabel9;

    // Reads the equation's head and terms. Throws DbError.
    void oppna(int mlrid);
    const MlrHuvud &dsmlr() const { return m_huvud; }
    const QList<MlrradRad> &dsMlrrad() const { return m_termer; }
    const BandedReport &rapport();

    void Preview(QWidget *parent);
    bool Print(QWidget *parent);

private:
    Tdm &m_dm;
    MlrHuvud m_huvud;
    QList<MlrradRad> m_termer;
    ReportTable m_tabell;
    BandedReport m_rapport;
};

// The head's lines shared by the equation report and the optimisation-order report.
QList<ReportBand> mlrhuvudband(const MlrHuvud &h);
