#pragma once

#include "report/BandedReport.h"
#include "report/ReportTable.h"

// The printout of the operator's daily-double odds: the heading (date, track,
// bet type) and per leg-1 post the odds of its combinations with leg-2 posts 1..15.
class Tqrddodds
{
public:
    // `rader`: per leg-1 post its number and the texts n1..n15.
    Tqrddodds(const QString &rubrik, const QList<QStringList> &rader);

    const BandedReport &report() const { return m_report; }
    const ReportTable &dsodds() const { return m_dsodds; }

private:
    ReportTable m_dsodds;
    BandedReport m_report;
};
