#pragma once

#include "Inbmotesutskrift.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;

// The rank list of a race day: every start race by race with its ranking,
// bet-share, odds and time figures. A race begins a new page when 20 to 30
// rows were printed since the last such break.
class TQRBill
{
public:
    TQRBill() = default;

    QString QRLabel1; // the heading: date, track, bet type
    QString QRLabel2; // "Sortering ..."

    void satt(const QList<QStringList> &rader);
    const QList<QStringList> &rader() const { return m_rader; }
    // The races, by index, that begin a new page.
    const QList<bool> &brytningar() const { return m_bryt; }
    const BandedReport &rapport();
    void Preview(QWidget *parent);

private:
    QList<QStringList> m_rader;
    QList<bool> m_bryt;
    ReportTable m_tabell;
    BandedReport m_rapport;
};
