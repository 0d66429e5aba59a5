#pragma once

#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <QStringList>

// The printed grading of a data system: the system and its price, the
// correct row with the winners' names, and side by side the result lines
// and the day's payout table.
class TQRrattning
{
public:
    struct Avdelning
    {
        int avd = 0;     // leg 1..8
        QString ratt;    // the correct row's cell
        QString hast;    // the winner's name
    };
    struct Rad
    {
        QString resultat, vinstkr; // result line i
        QString ratt, utdelning;   // payout-table row i
    };

    TQRrattning(const QString &rubrik, const QString &pris, const QList<Avdelning> &avdelningar, const QList<Rad> &rader);

    const BandedReport &rapport() const { return m_rapport; }

private:
    ReportTable m_tabell;
    BandedReport m_rapport;
};
