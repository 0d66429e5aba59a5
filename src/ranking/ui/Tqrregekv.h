#pragma once

#include "EquationEditing.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

// The report of the group's fitted equations: one line per equation with
// its observations, races, winners, places, odds, F value and terms.
class Tqrregekv
{
public:
    // "Beroende variabel Tid" for time equations, else empty.
    QString QRLabel14;
    QList<BeraknadEkvation> rader;
    const BandedReport &rapport();

private:
    ReportTable m_tabell;
    BandedReport m_rapport;
};

// "Regression": the choice of what to print, the shown equation (1) or the
// group's fitted equations (2); 0 when cancelled.
int Tdlgaktekv(QWidget *parent);
