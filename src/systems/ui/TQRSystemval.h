#pragma once

#include "SystemChoice.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

// "Utskrift av listan": the templates of the system choice with their price
// and net win on the frame, under the race day's date and track.
class TQRSystemval
{
public:
    TQRSystemval(const QString &rubrik, const QList<SystemChoice::Rad> &rader);

    const BandedReport &rapport() const { return m_rapport; }

private:
    ReportTable m_tabell;
    BandedReport m_rapport;
};
