#pragma once

#include "SpelRankOdds.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCloseEvent;
class QLabel;
class QMdiArea;
class QTableWidget;
class Tdm;

// "Spelförslag ranking och odds": a view of a race day's starters, the bet
// type's legs side by side, each horse with its ranking value, odds, bet-share rank
// and machine time, painted by its ranking band and the legs' winners. The
// opener gives the starters, the headings, the winners and the labels, then
// calls visa() and shows the window.
class TfrmSpelRankOdds : public QWidget
{
    Q_OBJECT

public:
    TfrmSpelRankOdds(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    std::vector<RankOddsStart> dsprog;         // the opener's starters, best first
    std::array<int, kRankOddsKolumner> winnerNo{}; // winning post per leg column, 0 = none
    QStringList rubriker;                      // row 0: the leg headings
    QString datum, typ, bannamn;               // for the labels
    QString bankod;                            // track code
    int first = 0;                             // race id of the first leg

    QTableWidget *StringGrid1;
    QLabel *Label1, *Label2, *Label3; // date, bet type, track

    // Fills the grid and the labels from the fields above.
    void visa();

    // A double click on horse rows asks for each horse's card here, by race
    // and post; the window does nothing without it.
    std::function<void(int tvlid, int spar, const QString &datum, const QString &bankod)> hastkort;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void StringGrid1DblClick();

    Tdm &m_dm;
    RankOddsGrid m_grid{};
};
