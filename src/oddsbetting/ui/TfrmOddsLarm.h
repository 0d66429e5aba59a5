#pragma once

#include "Oddsbevakning.h"

#include <QWidget>

#include <functional>

class BandedReport;
class PanelStatusBar;
class QComboBox;
class QMdiArea;
class QRadioButton;
class QTableWidget;
class QToolButton;
class ReportTable;
class Tdm;

// "OddsLarm": the alarms the odds watch raised, coloured by whether the odds
// fell or rose since, with their odds history and a printed list.
class TfrmOddsLarm : public QWidget
{
    Q_OBJECT

public:
    TfrmOddsLarm(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolBtnTabort; // "Tabort stigande Odds"
    QToolButton *ToolBtnPrint;  // "Utskrift"
    QToolButton *ToolBtnHelp;   // "Hjälp"
    QToolButton *NavDelete;     // "Ta bort": the current alarm
    QRadioButton *RadioAktuella; // "Aktuella"
    QRadioButton *RadioAlla;     // "Alla"
    QComboBox *ComboBana;
    QTableWidget *DBGrid1;
    PanelStatusBar *StatusBar1;

    // Reads the alarms again under the window's choices.
    void ladda();
    void FormActivate();
    void ToolBtnTabortClick();
    void ToolBtnPrintClick();
    void DBGrid1DblClick(int rad);
    const QList<Oddslarmrad> &larm() const { return m_rader; }

    // The printed list of the alarms shown (Tqroddslarm).
    static void Tqroddslarm(const QList<Oddslarmrad> &rader, BandedReport &r, ReportTable &t);
    // How the printed list is shown; the preview unless a test sets it.
    std::function<void(const BandedReport &)> forhandsgranska;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    int franTvlid() const;

    Tdm &m_dm;
    QList<Oddslarmrad> m_rader;
};
