#pragma once

#include "TfrmMall2.h"

class ClientDataSet;
class DBGrid;
class QComboBox;
class QDateEdit;
class QProgressBar;
class QToolButton;
class TFrmTeeChart;
class Tdm;

// "P2 Odds": win percent and odds per pvalue2 rank of one bet type over a
// period, the table behind each start's P2 value.
class TfrmP2rank : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmP2rank(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QComboBox *ComboBox1; // "Spelform"
    QToolButton *ToolbtnEmpty;
    QToolButton *ToolBtnblixt;
    QToolButton *ToolBtnstaplar;
    QToolButton *ToolButton2;
    DBGrid *DBGrid1;
    QProgressBar *ProgressBar1;
    ClientDataSet *dswinp2;

    void ComboBox1Change();
    void winp2berak();
    void ToolbtnEmptyClick();
    // The chart window of the open rows; none when no rows are open.
    TFrmTeeChart *visagraf();
    void ToolButton2Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void laddatyp();

    Tdm &m_dm;
    bool m_running = false;
};
