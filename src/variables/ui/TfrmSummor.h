#pragma once

#include <QWidget>

class PanelStatusBar;
class QDateEdit;
class QGroupBox;
class QMdiArea;
class QProgressBar;
class QToolBar;
class QToolButton;
class Tdm;

// "Summor & kvadrater": recomputes the per-race sums of every race of a period.
class TfrmSummor : public QWidget
{
    Q_OBJECT

public:
    TfrmSummor(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnBlixt; // "Uppdatera"
    QToolButton *ToolButton1;  // help
    QGroupBox *GroupBox1;      // "Tidsperiod"
    QDateEdit *DateTimePicker1; // "From"
    QDateEdit *DateTimePicker2; // "Tom"
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    void ToolBtnBlixtClick();
    void ToolButton1Click();
    void DateTimePicker1Change();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_running = false;
};
