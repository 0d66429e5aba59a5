#pragma once

#include "EquationReportData.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;
class Tdm;

// The optimisation-order report: the equation's head and the order in which
// the optimiser tried its variables.
class TQROptval
{
public:
    explicit TQROptval(Tdm &dm);

    QString QRLabel9; // the keys run together

    void oppna(int mlrid);
    const MlrHuvud &dsmlr() const { return m_huvud; }
    const BandedReport &rapport();

    void Preview(QWidget *parent);
    bool Print(QWidget *parent);

private:
    Tdm &m_dm;
    MlrHuvud m_huvud;
    QList<OptvalRad> m_rader;
    ReportTable m_tabell;
    BandedReport m_rapport;
};
