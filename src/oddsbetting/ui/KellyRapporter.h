#pragma once

#include "Kelly.h"
#include "KellyLager.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The printed lists of the Kelly windows. Each names its fields and lays out
// its own bands: a title with what the list is of, the column titles on every
// page, one line per row, a summary of the stakes and payouts, and the page
// number. The report holds its rows, so it is neither copied nor moved.
class KellyRapport
{
public:
    KellyRapport(const KellyRapport &) = delete;
    KellyRapport &operator=(const KellyRapport &) = delete;

    const BandedReport &report() const { return m_report; }
    const ReportTable &rows() const { return m_rows; }

protected:
    struct Kolumn
    {
        const char *falt;
        QString rubrik;
        double bredd; // mm
        bool hoger = false;
    };
    KellyRapport() = default;
    // `titel`: the lines of the title band; `summa`: the texts of the summary
    // band, left to right.
    void bygg(const QStringList &titel, const QList<Kolumn> &kolumner, const QStringList &summa,
              QPageLayout::Orientation riktning = QPageLayout::Landscape);

    ReportTable m_rows;
    BandedReport m_report;
};

// The work rows of the win-bet calculator ("Utskrift" of "Kellykalkylator").
class Tqrkelly1 : public KellyRapport
{
public:
    // `kalla`: the own-odds source's label, the title of the own-odds column.
    Tqrkelly1(const QString &datum, const QString &banor, const QString &kalla, const QList<Kelly::Rad> &rader);
};

// The saved bets of a date ("Utskrift" of "Kellykalkylator sparad i DB"),
// grouped by track.
class TQRKelly2 : public KellyRapport
{
public:
    TQRKelly2(const QString &datum, const QList<KellyLager::Spel> &spel);
};

// The back-test's rows: the period as two six-digit dates and the selection.
class Tqrkellyutv : public KellyRapport
{
public:
    Tqrkellyutv(const QString &fran, const QString &till, const QString &urval, const QString &kalla,
                const Kelly::Utvardering &resultat);
};

// The marked rows of the daily-double calculator, numbered 1, 2, ... in the
// rank column. `QRLabeldatum`: date, type and track name.
class TqrKelly : public KellyRapport
{
public:
    TqrKelly(const QString &QRLabeldatum, const QList<Kelly::DdRad> &rader, int kellyvalue);
};
