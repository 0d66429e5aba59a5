#pragma once

#include "RankingVinnare.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <functional>

class QWidget;
class Tdm;

// The ranking-winners report: the period's winners with the rank and
// ranking value the active model gave them.
class TQRRankingVinnare
{
public:
    explicit TQRRankingVinnare(Tdm &dm);

    QString QRLabel18; // the period
    QString QRLabel19; // "Urval " and the selection code
    QString QRLabel20; // the dependent variable

    // Throws DbError.
    void oppna(const RankingVinnare::Urval &u, int beroende);
    const QList<RankingVinnare::Rad> &dsrankingvinnare() const { return m_rader; }
    const BandedReport &rapport();

    void Preview(QWidget *parent);

private:
    Tdm &m_dm;
    QList<RankingVinnare::Rad> m_rader;
    ReportTable m_tabell;
    BandedReport m_rapport;
};

class TDlgRankingVinnare;

// The menu's "&Rankingvinnare": asks for the selection with `visa` (the
// modal dialog), then shows the report with `forhandsgranska` (the preview).
// Returns whether a report was made; Cancel makes none.
bool Rankingvinnare1Click(Tdm &dm, QWidget *parent, const std::function<int(TDlgRankingVinnare &)> &visa,
                          const std::function<void(TQRRankingVinnare &)> &forhandsgranska);
