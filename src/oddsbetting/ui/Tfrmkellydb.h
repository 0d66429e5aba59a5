#pragma once

#include "KellyLager.h"
#include "TfrmMall2.h"

#include <functional>

class BandedReport;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableWidget;
class QToolButton;
class Tdm;

// "Kellykalkylator sparad i DB": the win bets saved for one date. Writes the
// unplayed ones to bet files, fetches and grades the results (crediting each
// winner once), and gives a deleted bet's stake back to the bank.
class Tfrmkellydb : public TfrmMall2
{
    Q_OBJECT

public:
    Tfrmkellydb(QMdiArea *mdi, Tdm &dm, const QString &datum, const QString &bana, const QString &typ,
                QWidget *parent = nullptr);

    QLineEdit *EditDatum, *EditBana, *EditTyp;
    QLineEdit *EditVinst, *EditInsats, *EditNetto;
    QPushButton *ButtonVinst;
    QLabel *LabelVinst;
    QTableWidget *DBGrid1;
    QToolButton *ToolButton1, *ToolButton3, *ToolButton2, *ToolButton4, *ToolBtnTaBort;

    QList<KellyLager::Spel> spel; // the list, filtered to the date the window was opened with

    void lasSpel();
    void ToolBtnBlixtClick();  // "Lämna in vinnarspel till ATG"
    void ToolButton1Click();   // "Hämta resultat från ATG"
    void ToolButton2Click();   // "Uppdatera resultat"
    void ToolButton4Click();   // "Utskrift"
    void ToolBtnTaBortClick(); // "Ta bort spel"
    void ButtonVinstClick();
    // An edited cell of the list: stored at once, the bank following a
    // changed stake or payout; a refused text puts the stored value back.
    void DBGrid1CellChanged(int rad, int kolumn);

    std::function<bool(const QString &)> fraga;
    // Whether to stake more than the bank (Ja/Nej, Nej by default).
    std::function<bool(const QString &)> fragaUnderNoll;
    std::function<void(const QString &)> information;
    std::function<void(const BandedReport &)> visaRapport;
    // Where the bet files go; the bet-file folder unless a test sets another.
    QString spelmapp;

private:
    void visa();
    void summor();
    void fel(const QString &text, QWidget *fokus = nullptr);
    void nyBank();

    Tdm &m_dm;
    QString m_datum;
    bool m_fyller = false;
};
