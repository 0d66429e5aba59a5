#pragma once

#include "Toddsoas.h"
#include "Ttvloas.h"
#include "Ttvlstabs.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class PanelStatusBar;
class QBarSeries;
class QBarSet;
class QChartView;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableWidget;
class QToolBar;
class QToolButton;
class Tdm;

// "Inställning stabilitetsvärden": the limits of the stability values.
class TdlgStabilitet : public QDialog
{
    Q_OBJECT

public:
    TdlgStabilitet(Tdm &dm, QWidget *parent = nullptr);
    QLineEdit *EditStartproc, *EditStab, *EditNegodds, *EditPosodds, *EditStabmaxodds;
    QPushButton *OKBtn, *CancelBtn;
    void accept() override;

private:
    Tdm &m_dm;
};

// "Stabilitetsvärden": a race day race by race with each starter's stability
// value, B value and removal mark, the marks adjustable by hand.
class Tfrmstabb : public QWidget
{
    Q_OBJECT

public:
    Tfrmstabb(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~Tfrmstabb() override;

    QToolBar *ToolBar1;
    QToolButton *ToolBtnEmpty;    // "Töm bilden"
    QToolButton *ToolBtnSearch;   // "Sök tävling"
    QToolButton *ToolBtnLaggTill; // "Lägg till häst"
    QToolButton *ToolBtnTaBort;   // "Ta bort häst"
    QToolButton *ToolBtnInst;     // "Inställning av stabilitetsvärden"
    QToolButton *ToolBtnHelp;     // "Hjälp"
    QToolButton *NavForsta, *NavForeg, *NavNasta, *NavSista, *NavUppdatera;
    QLineEdit *EditDatum, *EditBana, *EditLopp, *EditV5, *EditV75, *EditV86, *EditTyp;
    QLabel *LabelV5;
    QTableWidget *DBGrid1;
    QChartView *DBChart1;
    QBarSeries *Series1;
    PanelStatusBar *StatusBar1;

    bool klar = false;
    int favorit = 0; // post of the favourite, set by "Ta bort häst"

    void FormActivate();
    void ToolBtnSearchClick();
    void ToolBtnLaggTillClick();
    void ToolBtnTaBortClick();
    void ToolBtnInstClick();
    void DBGrid1DblClick(int rad, int kolumn);

    void laddaDag(const QString &datum, const QString &bana, int lopp);
    void tombilden();
    void visaLopp(int index);
    int aktuelltLopp() const { return m_lopp; }
    // The shown race's starters in grid order (by post).
    QList<Tprogoa *> starter() const;

    std::function<bool()> valjTavlingsdag;
    std::function<bool()> installningDialog;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visaStarter();
    void ritaDiagram();
    // A hand mark stored, or the error box and false: the grid shows only what was stored.
    bool sparaMarkering(int progid, const QString &bort);

    Tdm &m_dm;
    std::unique_ptr<Ttvloas> m_tvloas;
    std::unique_ptr<Ttvlstabs> m_tvlstabs;
    Toddsoas m_odds;
    QString m_typ;
    int m_lopp = -1;
    bool m_laddar = false;
};
