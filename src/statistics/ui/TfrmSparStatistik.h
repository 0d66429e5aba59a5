#pragma once

#include "TfrmMall2.h"

#include "Sparstatistik.h"

#include <QDialog>

#include <functional>

class ClientDataSet;
class DBGrid;
class QButtonGroup;
class QComboBox;
class QPushButton;
class QProgressBar;
class QTableWidget;
class QTimer;
class QToolButton;
class TFrmTeeChart;
class Tdm;
class Tfrmteechartstaplar;

// "Kuskstatistik per bana": drivers' starts and wins per track over the last days.
class TfrmKuskban : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmKuskban(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QComboBox *ComboBox1; // "Bana"
    QButtonGroup *RadioGroup1; // "Sortering": "Segrar", "%"
    QTableWidget *DBGrid1;
    QProgressBar *ProgressBar1;
    QTimer *Timer1;
    // The days dialog; tests answer it. Empty: cancelled.
    std::function<QString(int dagar)> fragadagar;

    void ComboBox1Change();
    void ToolBtnBlixtClick();
    void kuskstatistik(int dagar);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_running = false;
};

// "Antal dagar för beräkning av kuskstatistik": the driver-per-track statistics' own
// days dialog, checked against the days since the first race day (the race
// cards' Tdlgberakdgr holds the number to the database's age in its own way).
class TdlgberakdgrKuskban : public QDialog
{
    Q_OBJECT

public:
    TdlgberakdgrKuskban(int dagar, int sedan, QWidget *parent = nullptr);
    QString dagar() const;

private:
    class QLineEdit *Edit1;
};

// "Spårstatistik grafiskt": the start method, distance and handicap of a post chart.
class TdlgSpargraf : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgSpargraf(QWidget *parent = nullptr);
    QComboBox *ComboBox1; // "Tillägg"
    QComboBox *ComboBox2; // "Startsätt"
    QComboBox *ComboBox3; // "Distans"
    QPushButton *HelpBtn; // "&Hjälp"
    SparGrafval val() const;
    void OKBtnClick();
};

// "Spårstatistik" per track, and "Spårstatistik per Klass".
class TfrmSpar : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmSpar(QMdiArea *mdi, Tdm &dm, bool perKlass, QWidget *parent = nullptr);

    QComboBox *ComboBox1; // "Bana" ("Alla" first) or "Klass"
    ClientDataSet *dsSpar;
    DBGrid *DBGrid1;
    QToolButton *ToolBtnStapel;
    // The chart choice; tests answer it. False: the dialog was closed.
    std::function<bool(SparGrafval &)> fragagraf;

    void ComboBox1Change();
    void visaSummor();
    void berakna();
    // The chart of the current rows; none when no row fits the choice.
    TFrmTeeChart *stapel();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // The track or class code the rows are filtered on.
    QString kod() const;

    Tdm &m_dm;
    bool m_perKlass;
    bool m_running = false;
};

// "Statistik per kön och ålder".
class TfrmAge : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmAge(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolButton1; // "Stapeldiagram"
    QTableWidget *DBGrid1;
    int antseg = 0, antstart = 0;

    void ToolBtnBlixtClick();
    Tfrmteechartstaplar *ToolButton1Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visa();

    Tdm &m_dm;
    bool m_running = false;
    QList<AgeRad> m_rader;
};
