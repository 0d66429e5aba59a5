#pragma once

#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <QList>
#include <QStringList>

// A list report of the statistics windows: title lines, a heading row of
// the columns on every page, one line per row, the page number below.
struct Rapportkolumn
{
    QString falt, rubrik;
    double bredd = 20; // mm
    bool hoger = false;
};
BandedReport tabellrapport(const QString &titel, const QStringList &rubriker, const QList<Rapportkolumn> &kolumner,
                           const ReportTable &rader);
