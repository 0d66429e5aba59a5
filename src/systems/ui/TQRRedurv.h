#pragma once

#include "GuaranteeSelection.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;

// "Utskrift av Systemlista": the templates of the last selection by
// guarantee, under a heading that repeats the criteria.
class TQRRedurv
{
public:
    TQRRedurv(const GuaranteeSelection::Kriterier &k, const QList<GuaranteeSelection::Rad> &rader);

    const BandedReport &rapport() const { return m_rapport; }
    void Preview(QWidget *parent) const;

private:
    ReportTable m_tabell;
    BandedReport m_rapport;
};
