#pragma once

#include "Inbmotesutskrift.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;
class Tdm;

// The head-to-head meetings of a race: the earlier races where its horses met,
// each with the starts of the others.
class Tqrinbmoten
{
public:
    explicit Tqrinbmoten(Tdm &dm);

    QString QRLabel1; // the race heading
    QString QRLabel2; // the date
    QString QRLabel3; // the track name

    // Reads `inbmoten`. Throws DbError.
    void oppna();
    const QList<Inbmotesutskrift::Mote> &rader() const { return m_rader; }
    const BandedReport &rapport();
    void Preview(QWidget *parent);

private:
    Tdm &m_dm;
    QList<Inbmotesutskrift::Mote> m_rader;
    ReportTable m_tabell;
    BandedReport m_rapport;
};
