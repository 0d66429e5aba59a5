#pragma once

#include "TfrmMall2.h"

#include "OvrigStatistik.h"

class QDateEdit;
class QProgressBar;
class QTableWidget;
class QTimer;
class QToolButton;
class Tdm;
class PanelStatusBar;
class QToolBar;

// "Statistik Fram/Bakspår": the 24 front/back row categories behind the
// per-start front/back variable. A window of its own, not an MDI child; the
// data-system window starts its computation through Timer1.
class Tfrmframbakspar : public QWidget
{
    Q_OBJECT

public:
    explicit Tfrmframbakspar(Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnBlixt;
    QToolButton *ToolBtnHelp2;
    QDateEdit *DateTimePicker1;
    QTableWidget *DBGrid1;
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;
    QTimer *Timer1;

    void ToolBtnBlixtClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visa();

    Tdm &m_dm;
    bool m_running = false;
};

// "Uppehåll statistik", "Galopp statistik", "Rakasegrar statistik": win
// percent per value of one per-start variable.
class TfrmLopvariabel : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmLopvariabel(QMdiArea *mdi, Tdm &dm, Lopvariabel v, QWidget *parent = nullptr);

    QToolButton *ToolButton1;
    QToolButton *ToolBtnHelp2;
    QDateEdit *DateTimePicker1;
    QTableWidget *DBGrid1;

    void ToolButton1Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visa();

    Tdm &m_dm;
    Lopvariabel m_v;
    bool m_running = false;
};

class TfrmUppehall : public TfrmLopvariabel
{
    Q_OBJECT
public:
    TfrmUppehall(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr) : TfrmLopvariabel(mdi, dm, Lopvariabel::Uppehall, parent) {}
};
class TfrmGalopp : public TfrmLopvariabel
{
    Q_OBJECT
public:
    TfrmGalopp(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr) : TfrmLopvariabel(mdi, dm, Lopvariabel::Galopp, parent) {}
};
class TfrmRaka : public TfrmLopvariabel
{
    Q_OBJECT
public:
    TfrmRaka(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr) : TfrmLopvariabel(mdi, dm, Lopvariabel::Raka, parent) {}
};
