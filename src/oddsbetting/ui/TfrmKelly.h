#pragma once

#include "Kelly.h"
#include "KellyLager.h"
#include "TfrmMall2.h"

#include <QList>
#include <QPointer>

#include <functional>

class BandedReport;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableWidget;
class QToolButton;
class Tdm;

// "Kellykalkylator": win bets on the ranked starters of a race day sized by
// the Kelly criterion, own odds against the operator's. The hub of the Kelly
// tools: saved bets and the bank, combined odds, back-test and limit sweep.
class TfrmKelly : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmKelly(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~TfrmKelly() override;

    QDateEdit *DateTimePicker1;
    QComboBox *ComboBoxBana;
    QCheckBox *CheckBoxAlla, *CheckBoxV86, *CheckBoxV75, *CheckBoxV65, *CheckBoxV64, *CheckBoxV5, *CheckBoxV4;
    QComboBox *ComboBoxRank; // "Antal rank"
    QLineEdit *EditBank;
    QLineEdit *EditSafety; // "Safety marg"
    QLineEdit *EditVinst, *EditInsats, *EditNetto;
    QCheckBox *CheckBoxTomrader; // "Ta bort tomrader"
    QPushButton *ButtonVinst;
    QLabel *LabelVinst;
    QGroupBox *RadioGroup1; // "Typ av Odds"
    QButtonGroup *oddsGrupp;
    QTableWidget *DBGrid1;
    QToolButton *ToolButton3, *ToolButton2, *ToolButton1, *ToolBtnATGInlamning, *ToolButton5, *ToolButton6,
        *ToolButton7, *ToolBtnAlla, *ToolButton8, *ToolBtnStarttid, *ToolBtnOpt;

    QList<Kelly::Rad> rader; // the work rows in grid order

    Kelly::Kalla kalla() const;
    Kelly::Urval urval() const;
    QString datum() const;
    // The chosen track's code; empty for "Alla".
    QString bankod() const;
    // Why the chosen track has no code to look up by; empty for "Alla" or a known track.
    QString banfel() const;
    // The checked bet type: the last checked of V75, V65, V64, V5, V4, V86.
    QString typtext() const;
    Kelly::Rad *aktuellRad();

    void ToolBtnBlixtClick();
    void ToolButton3Click();
    void ToolButton1Click();
    void ToolBtnAllaClick();
    void ToolButton8Click();
    void ToolBtnSearchClick();
    void ToolBtnEmptyClick();
    void ToolButton5Click();
    void ToolBtnATGInlamningClick();
    void ToolButton2Click();
    void ToolButton6Click();
    void ToolBtnOptClick();
    void ToolBtnStarttidClick();
    void ToolButton7Click();
    void ButtonVinstClick();
    void visaRader();
    // The bank shown after the bank changed elsewhere.
    void visaBank();

    // Questions (OK/Cancel), modal dialogs and the print preview: tests answer them.
    std::function<bool(const QString &)> fraga;
    // Whether to save stakes that are more than the bank (Ja/Nej, Nej by default).
    std::function<bool(const QString &)> fragaUnderNoll;
    std::function<int(QDialog *)> visaModal;
    std::function<void(const BandedReport &)> visaRapport;

private:
    void oddsKallaKlick();
    void typKlick(QCheckBox *box);
    void tomrader();
    void fel(const QString &text, QWidget *fokus = nullptr);
    // The bank edit: nothing when empty, else its number; false, with a word
    // and the keyboard in the edit, when it is none or below zero.
    bool lasBank(std::optional<double> &bank);
    KellyLager::Sparat sparaRad(const Kelly::Rad &r, bool underNoll = false);
    // A run's stakes come from `bank` (none: the run had none).
    void nyKorning(const std::optional<double> &bank);
    // The save refused: the stored bank is not the one the stakes came from.
    void annanBank();

    Tdm &m_dm;
    QMdiArea *m_mdi;
    bool m_beraknad = false;
    // The bank the rows' stakes were sized on, and what was saved from them since.
    std::optional<double> m_korBank;
    double m_sparatSedanKorning = 0;
    bool m_tyst = false; // set while boxes are changed by the program
};

// The latest Kelly calculator, while it is open.
extern QPointer<TfrmKelly> frmKelly;
