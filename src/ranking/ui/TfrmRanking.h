#pragma once

#include "TfrmMall2.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class DBGrid;
class DataSetModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QRadioButton;
class RankingView;
class Tdm;
class Tfrmteechartrank;
class Tfrmteechartstaplar;

// "Ranking": one race of a race day with its starts, their ranking values,
// odds, bet shares and times in a coloured, sortable grid. The main button
// ranks the shown race with the active group's equation. The window follows
// the data module's current race day and race when it becomes active and sets
// them when the user moves.
class TfrmRanking : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmRanking(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~TfrmRanking() override;

    RankingView &view() const { return *m_view; }

    QToolButton *ToolBtnEkvation;   // "Regression"
    QToolButton *ToolBtnStapel1;    // "Ranking diagram"
    QToolButton *ToolBtnStapel2;    // "Grafikgrupper"
    QToolButton *ToolBtnPrint;      // "Banprogram"
    QToolButton *ToolBtnNotering;   // "Visa anteckningar"
    QToolButton *ToolBtnKommentar;  // "Skapa kommentarer"
    QToolButton *ToolBtnVisakomm;   // "Visa kommentarer"
    QToolButton *ToolBtnAtg;        // "ATG Odds&Streck"
    QToolButton *ToolBtnKusk;       // "Visa kusk via ATG"
    QToolButton *ToolButton1;       // "Strukna hästar"
    QToolButton *ToolBtnkoll;       // "Kontroll ranking mot streck"
    QToolButton *toolbtnkuskbyte;   // "Kuskbyten"
    QToolButton *ToolBtnMoney;      // "Prispengar"
    QToolButton *ToolBtnHelp2;      // "Hjälp"

    QLineEdit *EditDatum;
    QLineEdit *EditBana;
    QComboBox *ComboTyp;
    QLineEdit *EditLopp;
    QComboBox *ComboStartsatt;
    QComboBox *ComboDistans;
    QComboBox *ComboDivision;
    QComboBox *ComboBanforh;
    QLabel *LabelV5;
    QLineEdit *EditV5;
    QLineEdit *EditV75;
    QLineEdit *EditV86;
    QLineEdit *EditStarttid;
    QLineEdit *EditForstapris;
    QGroupBox *GroupBoxOms;
    QLineEdit *EditOms;
    QGroupBox *GroupBoxOdds;
    QLabel *LabelOdds;
    QGroupBox *GroupBoxSh;
    QLineEdit *EditSh;
    QGroupBox *GroupBoxEkv;
    QLabel *LabelEkv;
    QGroupBox *DBRadioGroup1;       // "Beroende variabel"
    QRadioButton *RBPlacering;
    QRadioButton *RBTid;
    DBGrid *DBGrid1;

    // The pages the buttons open: tests take them instead of a browser.
    std::function<void(const QUrl &)> oppnaSida;

    // The chart last opened by "Ranking diagram", while it is open.
    Tfrmteechartrank *rankingdiagram() const;

    void FormActivate();
    void ToolBtnSearchClick();
    void ToolBtnEmptyClick();
    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();
    void ToolBtnEkvationClick();
    void DBRadioGroup1Change(int beroende);
    void DBGrid1DblClick(const QModelIndex &index);
    void ToolBtnStapel1Click();
    void ToolBtnAtgClick();
    void ToolBtnKuskClick();
    void ToolBtnHelp2Click();
    void ToolBtnStapel2Click();
    void ToolBtnPrintClick();
    void ToolBtnNoteringClick();
    void ToolBtnKommentarClick();
    void ToolBtnVisakommClick();
    void ToolButton1Click();
    void ToolBtnkollClick();
    void ToolBtnMoneyClick();
    void visanotering();
    void visakusk();

    // The prize dialog, shown modally; tests read it instead.
    std::function<void(class TdlgPrispengar &)> visaPrispengar;
    // The chart-group picker, shown modally; tests answer it themselves.
    std::function<bool(class Tdlggrafgrupp &)> visaGrafgrupp;
    // The bar chart last drawn by "Grafikgrupper", while it is open.
    class Tfrmteechartstaplar *stapeldiagram() const;

    // What a button whose window the program does not have yet says about itself.

protected:
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void buildFields();
    void buildGrid();
    void showDay();
    void showRace();
    void raceChanged();
    void showEquation();
    void showOdds();
    void setRaceButtons(bool on);
    void headerEdited();
    bool nygrafik();
    // Says in the status bar that the window a button opens is not in this build.
    int aktuelltLopp() const;
    void report(const QString &text);

    Tdm &m_dm;
    QMdiArea *m_mdi;
    std::unique_ptr<RankingView> m_view;
    DataSetModel *m_model = nullptr;
    QStringList m_fields;
    QList<QToolButton *> m_raceButtons;
    QPointer<Tfrmteechartrank> m_diagram;
    QPointer<Tfrmteechartstaplar> m_staplar;
    bool m_activating = false;
    bool m_filling = false;
};
