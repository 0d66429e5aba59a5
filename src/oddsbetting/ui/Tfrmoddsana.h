#pragma once

#include "Toddsoas.h"
#include "Ttvloas.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class PanelStatusBar;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class Tdm;

// The bar chart of the odds movement of a race's starters: blue to the right
// for odds that shortened, red to the left for odds that lengthened, one bar
// per grid row.
class Oddsstaplar : public QWidget
{
    Q_OBJECT

public:
    explicit Oddsstaplar(QWidget *parent = nullptr);
    void setProcchg(const QList<double> &procchg);
    void tom() { setProcchg({}); }
    const QList<double> &procchg() const { return m_procchg; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QList<double> m_procchg;
};

// "Inställning startodds": the share of the pool from which the start odds are taken.
class Tdlgstartodds : public QDialog
{
    Q_OBJECT

public:
    Tdlgstartodds(Tdm &dm, QWidget *parent = nullptr);
    QLineEdit *DBEdit1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    void accept() override;

private:
    Tdm &m_dm;
};

// "Oddsanalys": a race day race by race, each starter's start and last odds,
// its odds movement and class, and the money bet on it.
class Tfrmoddsana : public QWidget
{
    Q_OBJECT

public:
    Tfrmoddsana(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~Tfrmoddsana() override;

    QToolBar *ToolBar1;
    QToolButton *ToolBtnEmpty;      // "Töm bilden"
    QToolButton *ToolBtnSearch;     // "Sök tävling"
    QToolButton *ToolBtnChart;      // the odds history of the current starter
    QToolButton *ToolBtnStartodds;  // "Inställning startodds"
    QToolButton *ToolBtnNyttOdds;   // "Nytt odds"
    QToolButton *ToolBtnAuto;       // "Automatisk oddsuppdatering"
    QToolButton *ToolBtnHelp;       // "Hjälp"
    QToolButton *NavForsta, *NavForeg, *NavNasta, *NavSista;
    QLineEdit *EditDatum, *EditBana, *EditLopp, *EditV5, *EditV75, *EditV86, *EditTyp, *EditPris;
    QLabel *LabelV5;
    QLabel *LabelAuto;
    QTableWidget *DBGrid1;
    Oddsstaplar *PaintBox1;
    PanelStatusBar *StatusBar1;
    QTimer *Timer1;

    bool klar = false;
    int boxdiff = 0;

    void FormActivate();
    void ToolBtnEmptyClick() { tombilden(); }
    void ToolBtnSearchClick();
    void ToolBtnChartClick();
    void ToolBtnStartoddsClick();
    void ToolBtnNyttOddsClick();
    void ToolBtnAutoClick();
    void DBGrid1DblClick(int rad, int kolumn);
    void Timer1Timer() { ToolBtnNyttOddsClick(); }

    // Loads a race day positioned on race number `lopp` (the first race when absent).
    void laddaDag(const QString &datum, const QString &bana, int lopp);
    void tombilden();
    void visaLopp(int index);
    int aktuelltLopp() const { return m_lopp; }
    const Ttvloas *tvloas() const { return m_tvloas.get(); }

    // The dialogs, replaceable in tests: each returns whether it ended with OK.
    std::function<bool()> valjTavlingsdag;
    std::function<bool()> startoddsDialog;

    // The user's column layout of the starter grid ("oddsana.txt" in the
    // working folder), read when the window opens; never written here.
    void laddaKolumner(const QString &fil);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    std::unique_ptr<Ttvloas> m_tvloas;
    Toddsoas m_odds;
    QList<Struken> m_strukna;
    QString m_datum, m_bana, m_typ;
    int m_lopp = -1;
    bool m_laddar = false;
    bool m_egnaKolumner = false;
};
