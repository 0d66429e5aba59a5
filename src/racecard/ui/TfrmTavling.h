#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QUrl>
#include <functional>

#include "TfrmMall2.h"

#include <QList>
#include <QStringList>

class DBGrid;
class DataSetModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QToolButton;
class TFrmTeeChart;
class StartListEditor;
class Tdm;

// "StartLista": the race card of one race day. The user looks at and corrects
// the day's bet type and double legs, its races and the starters of the
// current race. The window follows the data module's current race day and race
// when it becomes active and sets them when the user moves.
class TfrmTavling : public TfrmMall2
{
    Q_OBJECT

public:
    // `homepath` is the user's folder, where the right-hand grid's column
    // layout is kept (startl.txt).
    TfrmTavling(QMdiArea *mdi, Tdm &dm, const QString &homepath, QWidget *parent = nullptr);
    ~TfrmTavling() override;

    StartListEditor &editor() const { return *m_editor; }

    QToolButton *ToolBtnSave;
    QToolButton *ToolBtndelete;
    QToolButton *ToolBtnPrint;
    QToolButton *ToolBtnNotering;
    QToolButton *ToolBtnAtg;
    QToolButton *ToolBtnKusk;
    QToolButton *ToolBtnbill;
    QToolButton *ToolBtnMoney;
    QToolButton *ToolButton2;
    QToolButton *ToolButton1;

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
    QLineEdit *EditForstapris;
    QLineEdit *EditStarttid;
    QLineEdit *EditDD1;
    QLineEdit *EditDD2;
    QLineEdit *EditLD1;
    QLineEdit *EditLD2;
    QProgressBar *ProgressBar1;
    DBGrid *DBGrid1; // left: horse, post, handicap
    DBGrid *DBGrid2; // right: the figures

    void FormActivate();
    void ToolBtnEmptyClick();
    void ToolBtnSearchClick();
    void ToolBtnSaveClick();
    // "Uppdatera variabler": every figure of the race on screen.
    void ToolBtnBlixtClick();
    void ToolBtndeleteClick();
    void ToolButton1Click();
    void ToolBtnHelpClick();   // "Inbördes möten"
    void ToolBtnPrintClick();  // the meetings printed
    void ToolBtnNoteringClick();
    void ToolBtnAtgClick();
    void ToolBtnKuskClick();
    void ToolBtnbillClick();
    void ToolBtnMoneyClick();
    void ToolButton2Click();   // "PoängSnitt"
    void DBGrid2DblClick(const QModelIndex &index);

    // How the prints, dialogs and pages show; tests take them instead.
    std::function<void(class Tqrinbmoten &)> visaInbmoten;
    std::function<bool(class Tdlgv75v5 &)> visaRankval;
    std::function<void(class TQRBill &)> visaRanklista;
    std::function<void(class TdlgPrispengar &)> visaPrispengar;
    std::function<void(const QUrl &)> oppnaSida;
    // The chart of a column last opened, while it is open.
    class TFrmTeeChart *kolumndiagram() const;

    // What a button whose window the program does not have yet says about itself.

    // The column layout file of the right-hand grid.
    QString gridColumnFile() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void buildFields();
    void buildGrids();
    void showDay();
    void showRace();
    void showScratched();
    void showVariableTitles();
    void fitStarterGrid();
    void setDayButtons(bool on);
    void raceEdited(const QString &field, const QString &text);
    void loadColumnLayout();
    void saveColumnLayout();
    void report(const QString &text);

    Tdm &m_dm;
    QString m_homepath;
    bool m_ownLayout = false; // the user's saved column layout decides the widths
    StartListEditor *m_editor;
    QSplitter *m_splitter = nullptr;
    DataSetModel *m_leftModel = nullptr;
    DataSetModel *m_rightModel = nullptr;
    QStringList m_rightFields;
    QPointer<TFrmTeeChart> m_kolumndiagram;
    int aktuellStart() const; // the current row of the starter grids, -1 without one
    bool m_activating = false;
    bool m_running = false;
};
