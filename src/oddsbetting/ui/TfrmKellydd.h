#pragma once

#include "Kelly.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BandedReport;
class PanelStatusBar;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;
class Tdm;
class Tfrmatginlamning;

// "Kelly kalkylator" of the daily double: a Kelly stake for each chosen
// single row of the daily-double window, the own odds against the operator's;
// the marked rows can be printed or handed to the bet-file window.
class TfrmKellydd : public QWidget
{
    Q_OBJECT

public:
    // `valda`: the chosen single rows of the daily-double window, read at each computation.
    TfrmKellydd(Tdm &dm, std::function<QList<Kelly::DdIn>()> valda, QWidget *parent = nullptr);

    QLineEdit *Editdatum, *Editbana, *Edittyp, *Editmax, *Editbank, *Editmarg;
    // The bank and safety texts as last shown from or written to the table.
    QString m_visadBank, m_visadMarg;
    QLineEdit *Edit2, *Edit3, *Edit4; // "Vinst", "Insats", "Netto"
    QCheckBox *CheckBox1;             // "Tabort tomrader"
    QTableWidget *DBGrid1;
    QToolButton *ToolBtnEmpty, *ToolBtnBlixt, *ToolButton1, *ToolButton7, *tollbtnatg, *ToolBtnStarttid, *ToolBtnfavvo,
        *ToolBtnHelp;
    QPushButton *Button1; // "&Spara"
    PanelStatusBar *StatusBar1;
    QTimer *Timer1;

    int kellyvalue = 1;
    QList<Kelly::DdRad> dskelly;

    void ToolBtnBlixtClick();
    void ToolBtnfavvoClick();
    void Button1Click();
    void ToolButton7Click();
    void tollbtnatgClick();
    void visa();

    std::function<void(const BandedReport &)> visaRapport;
    // The bet-file window of the last "Inlämning till ATG".
    QPointer<Tfrmatginlamning> frmatginlamningdd;

private:
    void fel(const QString &text, QWidget *fokus = nullptr);
    void resultat(double insats);

    Tdm &m_dm;
    std::function<QList<Kelly::DdIn>()> m_valda;
};
