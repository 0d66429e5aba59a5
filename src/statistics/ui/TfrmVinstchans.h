#pragma once

#include "TfrmMall2.h"

#include <functional>

class BarChart;
class QDateEdit;
class QGroupBox;
class QProgressBar;
class QTimer;
class QToolButton;
class Tdm;

// "Vinster per rank": builds the win-chance table per field size and rank,
// charts it for races of 12 starters and writes it into the starts.
class TfrmVinstchans : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmVinstchans(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolButton1; // the win chance into the starts
    QToolButton *ToolButton2; // "Beräkna"
    QToolButton *ToolBtnP2;   // opens "P2 Odds"
    QGroupBox *GroupBox1;
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QProgressBar *ProgressBar1;
    BarChart *Chart1;
    QTimer *Timer1;
    int ant = 0;

    // The confirmation before the starts are written; tests answer it.
    std::function<bool(const QString &)> bekrafta;

    void laddadata();
    void ToolButton2Click();
    void ToolButton1Click();
    void ToolBtnSearchClick();
    void ToolBtnEmptyClick();
    void ToolBtnHelpClick();
    void ToolBtnP2Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_running = false;
};
