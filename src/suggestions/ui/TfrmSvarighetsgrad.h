#pragma once

#include "Svarighet.h"
#include "TfrmMall2.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QButtonGroup;
class QChartView;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class QTableWidget;
class QTimer;
class Tdm;
class TdlgPvaluUtd;

// "Svårighetsgrad": how hard the race day open in Spelförslag is, on the
// scale of past days of its bet type; the line of payout on rank sum, the
// past days' table and the average wins of days like this one.
class TfrmSvarighetsgrad : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmSvarighetsgrad(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QString datum, bana, bannamn, typ;
    int antlopp = 0;
    double visaoms = 0;

    QToolButton *ToolBtnSumma;   // "Utdelning"
    QToolButton *ToolBtnStapel;  // "Snittvinst/Svårighetsgrad"
    QToolButton *ToolButton1;    // "Snittvinst per ranksumma"
    QToolButton *ToolBtnPrint;   // "Utskrift"
    QGroupBox *RadioGroup1;      // "Tävlingsform"
    QButtonGroup *RadioGroup1Knappar;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QGroupBox *DBRadioGroup1;    // "Beroende variabel"
    QRadioButton *RBPlacering, *RBTid;
    QLineEdit *Edit1, *Edit2, *Edit3; // a, b, Xm
    QLabel *Label6, *Label7;
    QSlider *TrackBar1;
    QLabel *Labelmin, *Labelmax, *Labeltick, *LabelRes;
    QGroupBox *PanelUtd;
    QLineEdit *editutd, *Edit7;
    QChartView *Chart1;
    QProgressBar *ProgressBar1;
    QTimer *Timer1;

    // Switched on by the opener: one second later the window reads its day and computes.
    void Timer1Timer();
    void berakna();
    void ToolBtnSummaClick();
    void ToolBtnStapelClick();
    void ToolButton1Click();
    void ToolBtnPrintClick();
    void valjForm(int form);
    // The table in rank-sum order, as the charts leave it.
    void ranksummeordning();

    const svarighet::Resultat &resultat() const { return m_r; }
    std::vector<svarighet::Dag> dsRS; // the table of past days, in its current order
    bool resultatfinns = false;
    double svarighet = 0, tick = 0;
    QPointer<TdlgPvaluUtd> dialog;

private:
    void visaUtd();
    void fel(const QString &text);

    Tdm &m_dm;
    svarighet::Resultat m_r;
    int m_form = 1; // V75, as the form is drawn
};

// "Ranksumma - Utdelning": the difficulty window's own table of past days, sortable.
class TdlgPvaluUtd : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgPvaluUtd(TfrmSvarighetsgrad &frm);
    QTableWidget *DBGrid1;
    QButtonGroup *Sortering;
    void sortera(int val);
    void visa();

private:
    TfrmSvarighetsgrad &m_frm;
};
