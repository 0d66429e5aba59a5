#pragma once

#include "Grading.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

// "Vinstrader": the winning single rows of a graded data system, one line a
// row with its legs right, its payout, its coupon and its horses.
class TQRvinstrader
{
public:
    TQRvinstrader(const QString &rubrik, int loppant, const std::vector<ds::WinningRow> &rader);

    const BandedReport &rapport() const { return m_rapport; }

private:
    ReportTable m_tabell;
    BandedReport m_rapport;
};
