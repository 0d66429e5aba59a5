#pragma once

#include <QWidget>

class PanelStatusBar;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class Tdm;

// "Resultat per månad": the months offered; the chosen ones bring the
// month's starts, track conditions and payouts up to date.
class Tfrmresultatmanad : public QWidget
{
    Q_OBJECT

public:
    Tfrmresultatmanad(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnBlixt; // "Hämta resultat"
    QToolButton *ToolButton1;  // "Hjälp"
    QLabel *SrcLabel;
    QLabel *DstLabel;
    QListWidget *SrcList;
    QListWidget *DstList;
    QPushButton *IncludeBtn;
    QPushButton *ExcludeBtn;
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;
    PanelStatusBar *StatusBar1;

    // Fills the month list while it is empty.
    void FormActivate();
    void ToolBtnBlixtClick();
    void ToolButton1Click();
    void IncludeBtnClick();
    void ExcludeBtnClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void subWindowActivated(QMdiSubWindow *w);
    void moveSelected(QListWidget *from, QListWidget *to, bool sorted);
    void setButtons();

    Tdm &m_dm;
    bool m_listaHamtad = false;
    bool m_running = false;
};
