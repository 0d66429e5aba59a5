#pragma once

#include "PlayedSystems.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

// Coupon labels of a played system: the frame ("Ram", with the template's
// guarantee lines) and then each coupon ("Kupong" and its number, with the
// reserves of each leg), under the system's total price, the race day and
// the template number.
class TQRkupeti
{
public:
    TQRkupeti(const PlayedSystems::Huvud &h, const QList<PlayedSystems::Etikettrad> &rader);

    QString typ;
    const BandedReport &rapport() const { return m_rapport; }

private:
    ReportTable m_tabell;
    BandedReport m_rapport;
};
