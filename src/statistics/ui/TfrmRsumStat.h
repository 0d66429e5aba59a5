#pragma once

#include "TfrmMall2.h"

#include "RsumStat.h"

#include <functional>

class BandedReport;
class ClientDataSet;
class DBGrid;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;
class QToolButton;
class Tdm;
class Tfrmteechartstaplar;

// "Ranksumma för alla rätt": the all-correct rank sum, frame, price and
// payout of every past race day of a bet type, and the analyses of what a
// price would have bought and won.
class TfrmRsumStat : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmRsumStat(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolButton2;  // "Spara tidsperiod"
    QToolButton *ToolBtnGraf;  // "Diagram antal"
    QToolButton *ToolBtnNetto; // "Diagram Nettovinst"
    QToolButton *ToolButton1;  // "Filter på ranksumma"
    QToolButton *ToolButton3;  // "Utskrift på skrivare"
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QGroupBox *RadioGroup1; // "Tävlingsform"
    QButtonGroup *typval;
    QLineEdit *Edit2; // "Pris <"
    QLineEdit *Edit3; // "Ranksumma"
    QComboBox *cbxmaxhastar;
    QComboBox *cbxspikar;
    QComboBox *cbxsegrar;
    QLineEdit *Editprocent;
    QComboBox *cbxv75segrar;
    QLineEdit *Editv75procent;
    QLabel *Label1;
    DBGrid *DBGrid1;
    QTableWidget *DBGrid2; // the list of the per-price and net-win analyses
    QProgressBar *ProgressBar1;
    ClientDataSet *dsrsumstat;

    QString typ;
    // The print preview; tests look at the report instead.
    std::function<void(const BandedReport &)> forhandsvisa;
    // The chart windows opened last, for tests.
    Tfrmteechartstaplar *senasteGraf = nullptr;

    void initiera();
    void ToolBtnSearchClick();
    void ToolButton2Click();
    void ToolBtnGrafClick();
    void ToolBtnNettoClick();
    void ToolButton1Click();
    void Edit3Change();
    void ToolBtnHelpClick();
    void ToolButton3Click();
    int valdPosition() const;
    int listrader() const; // rows shown in the list

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    const RsTyp &valdTyp() const;
    bool prisandeltest(bool netto);
    void ranksummaallaratt();
    void lista(bool netto);
    bool lasanalys(RsAnalys &a);
    void visaLista();
    Tfrmteechartstaplar *nyGraf();

    Tdm &m_dm;
    bool m_running = false;
    QList<RsListrad> m_lista;
};
