#pragma once

#include "EquationReportData.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;
class Tdm;

// The winners report: the races an equation's first rank won, with the
// winner's post, placing, time, odds and horse.
class TQRVinnare
{
public:
    explicit TQRVinnare(Tdm &dm);

    QString QRLabel1;
    QString QRLabel2;
    QString QRLabel12;
    QString QRLabel13;

    // Reads the equation's races won, by race id. Throws DbError.
    void oppna(int mlrid);
    const QList<VinnareRad> &dsvinnare() const { return m_rader; }
    const BandedReport &rapport();

    void Preview(QWidget *parent);
    bool Print(QWidget *parent);

private:
    Tdm &m_dm;
    QList<VinnareRad> m_rader;
    ReportTable m_tabell;
    BandedReport m_rapport;
};
