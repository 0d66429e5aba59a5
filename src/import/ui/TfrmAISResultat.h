#pragma once

#include <QWidget>

class PanelStatusBar;
class QCheckBox;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class Tdm;

// "Hämta resultat": the dates of the result list that have no payouts yet;
// the chosen ones are fetched by "Hämta resultat", and by "Hämta resultat +
// beräkna statistik", which then runs the total statistics.
class TfrmAISResultat : public QWidget
{
    Q_OBJECT

public:
    TfrmAISResultat(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnBlixt; // "Hämta resultat"
    QToolButton *ToolButton2;  // "Hämta resultat + beräkna statistik"
    QToolButton *ToolButton1;  // "Hjälp"
    QLabel *SrcLabel;
    QLabel *DstLabel;
    QListWidget *SrcList;
    QListWidget *DstList;
    QPushButton *IncludeBtn;
    QPushButton *ExcludeBtn;
    QCheckBox *CheckBox1; // "Visa alla"
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;
    PanelStatusBar *StatusBar1;

    // Rebuilds both lists from the result list.
    void hamtaresultatlista();

    void FormActivate();
    // The run; returns whether it got through every chosen date.
    bool ToolBtnBlixtClick();
    void ToolButton2Click();
    void ToolButton1Click();
    void IncludeBtnClick();
    void ExcludeBtnClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void subWindowActivated(QMdiSubWindow *w);
    void moveSelected(QListWidget *from, QListWidget *to, bool sorted);
    void setButtons();

    QMdiArea *m_mdi;
    Tdm &m_dm;
    bool m_listaHamtad = false;
    bool m_running = false;
};
