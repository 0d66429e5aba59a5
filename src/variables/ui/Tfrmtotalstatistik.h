#pragma once

#include <QWidget>

class PanelStatusBar;
class QLabel;
class QMdiArea;
class QProgressBar;
class QToolBar;
class QToolButton;
class Tdm;

// "Total statistikberäkning": brings every walk-forward statistic up to date
// in one run; Escape held down stops it at a clean point.
class Tfrmtotalstatistik : public QWidget
{
    Q_OBJECT

public:
    Tfrmtotalstatistik(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnBlixt; // "Beräkna statistik"
    QToolButton *ToolBtnHelp;  // "Hjälp"
    QLabel *Image1;
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    // The whole run, with its progress in the window; failures are shown at the end.
    void beraknaalla();
    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_running = false;
};
