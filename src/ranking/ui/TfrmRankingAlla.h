#pragma once

#include <QWidget>

class PanelStatusBar;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QMdiArea;
class QProgressBar;
class QRadioButton;
class QToolBar;
class QToolButton;
class Tdm;

// "Ranking av tävlingar": ranks every race of the race days of a period and
// chosen bet types with the stored equations and gives them their own odds.
class TfrmRankingAlla : public QWidget
{
    Q_OBJECT

public:
    TfrmRankingAlla(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnBlixt; // "Ranka alla"
    QToolButton *ToolBtnHelp;
    QDateEdit *DateTimePicker1; // "Datum from"
    QDateEdit *DateTimePicker2; // "Datum tom"
    QGroupBox *GroupBox1;       // "Urval"
    QCheckBox *Chkv75;
    QCheckBox *Chkv64;
    QCheckBox *Chkv5;
    QCheckBox *Chkv4;
    QCheckBox *Chkv65;
    QCheckBox *chkV86;
    QCheckBox *chkGS75;
    QCheckBox *CheckBox1; // "Alla"
    QGroupBox *RadioGroup1; // "Beroende"
    QRadioButton *RBPlacering;
    QRadioButton *RBTid;
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();
    void CheckBox1Click();
    void DateTimePicker1Change();
    void RadioGroup1Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_running = false;
};
