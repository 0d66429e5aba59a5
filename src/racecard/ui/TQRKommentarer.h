#pragma once

#include "Kommentarer.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

class QWidget;
class Tdm;

// "Alla kommentarer": every rule hit of a range of races with its race
// number and sentence, under the date, bet type and track.
class TQRKommentarer
{
public:
    explicit TQRKommentarer(Tdm &dm);

    int first = 0;
    QString QRLabel2; // date
    QString QRLabel3; // bet type
    QString QRLabel4; // track name

    // Reads the hits of races first..last. Throws DbError.
    void oppna(int last);
    const QList<Kommentarer::Rad> &dskomm() const { return m_rader; }
    const BandedReport &rapport();

    void Preview(QWidget *parent);
    bool Print(QWidget *parent);

private:
    Tdm &m_dm;
    QList<Kommentarer::Rad> m_rader;
    ReportTable m_tabell;
    BandedReport m_rapport;
};
