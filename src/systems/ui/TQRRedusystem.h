#pragma once

#include "TemplateStore.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;
class Tdm;

// "Utskrift av systemet": one template with its number in the heading, its
// sizes, its guarantee lines and its coupons.
class TQRRedusystem
{
public:
    explicit TQRRedusystem(const TemplateStore::Mall &mall);

    const BandedReport &rapport() const { return m_rapport; }
    void Preview(QWidget *parent) const;

private:
    ReportTable m_tabell;
    BandedReport m_rapport;
};
