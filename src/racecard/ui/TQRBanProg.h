#pragma once

#include "Banprogram.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;
class Tdm;

// The race program: per race its heading, per start its figures and under
// it its latest past races, each line in the colour band of the start's
// ranking value.
class TQRBanProg
{
public:
    explicit TQRBanProg(Tdm &dm);

    QString QRLabel3;  // the track's name
    QString QRLblAr;   // this year, "26:"
    QString QRLblFgAR; // last year
    bool rankingordning = true;

    // Reads the print tables. Throws DbError.
    void initiera();
    const QList<Banprogram::Rad> &rader() const { return m_rader; }
    const BandedReport &rapport();

    void Preview(QWidget *parent);
    bool Print(QWidget *parent);

private:
    Tdm &m_dm;
    QList<Banprogram::Rad> m_rader;
    ReportTable m_tabell;
    BandedReport m_rapport;
};
