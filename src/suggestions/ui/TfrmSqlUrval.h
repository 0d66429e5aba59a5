#pragma once

#include "SqlUrval.h"
#include "TfrmMall2.h"
#include "UnansweredInsert.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableWidget;
class Tdm;
class TfrmSpelObj;
class TfrmVariabelstatistik;

// "SQL Urval & Ranking": selects the starters of every leg of the race day
// open in Spelförslag by a template of conditions on the start variables and
// the ranking, with the user's own picks, and hands the selection over as
// the frame. Conditions are chosen from the catalogue and the two operators;
// the window never writes SQL.
class TfrmSqlUrval : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmSqlUrval(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QString datum, bana, bannamn, typ;
    int tvldagid = 0, antlopp = 0, lastsqlurval = 0;
    QPointer<TfrmSpelObj> spelforslag;

    QToolButton *ToolBtnSokMall, *ToolBtnSpara, *ToolBtnFlytta, *toolBtnRadera, *ToolBtnStats, *ToolBtnOptimera;
    QLineEdit *EditDatum, *EditBana, *EditTyp;
    QRadioButton *RBPlacering, *RBTid;
    QLineEdit *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8;
    QTableWidget *DBGrid2; // variable conditions: Nr, Variabel, Op, Värde
    QTableWidget *DBGrid1; // ranking conditions: Beroende variabel, Op, Värde
    QTableWidget *DBGrid4; // limits: Nr, Variabel, Op, Gräns, Bort
    QTableWidget *DBGrid3; // the selection: Rank, Avd1..Avd8
    std::array<QCheckBox *, 9> Chk{};
    QLineEdit *Edit1, *Edit2, *Edit3; // Pris, Rader, Raderade
    QPushButton *Button1;             // "Datum"

    // Shows the race day's first selection, or creates one with a template. Throws DbError.
    void oppna();
    void visamall(int nr);
    void tombilden();
    void ToolBtnBlixtClick(); // "Skapa System"
    void ToolBtnSparaClick();
    void ToolBtnFlyttaClick();
    void ToolBtnSearchClick(); // "Sök Sql Urval"
    void ToolBtnSokMallClick();
    void ToolBtnOptimeraClick();
    void Button1Click();
    // "Variabel statistik": a new variable-statistics window.
    TfrmVariabelstatistik *ToolBtnStatsClick();
    // Own picks of a leg (a double click on its column).
    void egetHastval(int avd);

    // The condition rows as the grids hold them, each variable row posted.
    // The template as the window shows it; empty when a typed number is refused (and said so).
    std::optional<sqlurval::Mall> mallen();
    // Adds a variable condition row (the catalogue name, its limit).
    void laggTillVariabel(const QString &namn, double varde);
    void laggTillRank(const QString &namn, const QString &op, double varde);

    // The pickers; tests answer them. The selection picker gives the chosen
    // id, 0 for none, -1 for "Nytt urval"; the template picker a number or 0
    // (-1 "Skapa Ny"); the own picks the ticked posts or nullopt; the day list
    // the ids left out or nullopt.
    std::function<int(const QList<sqlurval::Urval> &)> valjUrval;
    std::function<int(const QList<sqlurval::Mall> &)> valjMall;
    std::function<std::optional<QList<int>>(const QString &, const QList<std::pair<int, QString>> &, const QList<int> &)>
        valjEgna;
    std::function<std::optional<QList<int>>(const QList<sqlurval::Dag> &, const QList<int> &)> valjDagar;

    QList<int> tvldagarr; // race days left out of the limits
    QList<sqlurval::Grans> granser;
    sqlurval::Korning korning;

private:
    void fel(const QString &text);
    int beroende() const;
    void visaGranser();
    void visaMallhuvud(const sqlurval::Mall &m);
    void sattKnappar(bool pa);
    int urvid() const;
    int nyMallNamn(const QString &namn);

    // A new selection or template whose commit went unanswered, until the
    // server has said whether it holds it: pressing again adds no second one.
    UnansweredInsert m_nyttUrvalOsvarad;
    UnansweredInsert m_nyMallOsvarad;

    Tdm &m_dm;
    QMdiArea *m_mdi;
    QStringList m_variabelnamn;
    bool m_fyller = false;
};
