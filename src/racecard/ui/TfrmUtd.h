#pragma once

#include "TfrmMall2.h"

#include <functional>

class QProgressBar;
class QTableView;
class RegisterModel;
class RegisterNavigation;
class Tdm;

// "Utdelning": the payout register, one row per V-game race day with the
// payouts and each leg's winner; only the legs of the row's bet type are shown.
class TfrmUtd : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmUtd(QMdiArea *mdi, Tdm &dm);

    QTableView *DBGrid1;
    QProgressBar *ProgressBar1;
    QToolButton *ToolBtnUpdate; // help page
    QToolButton *ToolBtnAtg;
    QToolButton *ToolBtnPrint;
    QToolButton *ToolBtngraf;
    QToolButton *ToolButton1;   // "Bästa spel"

    RegisterModel *dsutd() const { return m_model; }
    int currentRow() const;
    void setCurrentRow(int row);

    // Picks a race day with the data module's picker and goes to (or makes) its row.
    void ToolBtnSearchClick();
    void valjDag(int tvldagid);
    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();
    // "Hämta utdelning från ATG": the current row's payout page in the
    // result reader; once the reader has stored it, the rows are read again
    // and the day's row is made current.
    void ToolBtnAtgClick();
    QWidget *ToolButton1Click();
    void ToolBtnPrintClick();
    // The distribution of the payouts of a type and period; the chart window, or nullptr.
    QWidget *ToolBtngrafClick();
    // Shows the leg columns of the current row's bet type.
    void visaAvdelningar();

    std::function<int()> valjTvldag; // the race-day picker; the chosen id or 0

private:
    void lasOm(const QVariant &nyckel);

    Tdm &m_dm;
    RegisterModel *m_model;
    RegisterNavigation *m_nav;
    bool m_running = false;
};
