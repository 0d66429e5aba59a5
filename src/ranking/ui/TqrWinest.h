#pragma once

#include "EquationReportData.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;
class Tdm;

// The win-estimate report: per rank number the starts, winners, win chance
// and fair odds of an equation.
class TqrWinest
{
public:
    explicit TqrWinest(Tdm &dm);

    QString QRLabel4; // the win-estimate window's heading

    void oppna(int mlrid);
    const BandedReport &rapport();

    void Preview(QWidget *parent);
    bool Print(QWidget *parent);

private:
    Tdm &m_dm;
    QList<WinestRad> m_rader;
    ReportTable m_tabell;
    BandedReport m_rapport;
};
