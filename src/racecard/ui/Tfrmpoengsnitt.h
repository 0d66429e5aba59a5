#pragma once

#include "Poengsnitt.h"

#include <QWidget>

#include <functional>

class ClientDataSet;
class DataSetModel;
class DBGrid;
class DBNavigator;
class QLabel;
class QLineEdit;
class QMdiArea;
class QRadioButton;
class QTableWidget;
class QToolButton;
class Tdm;

// "PoängSnitt": the points of the starters of a race and the hardness of
// their opposition, today and in their last five races. An MDI child that
// frees itself.
class Tfrmpoengsnitt : public QWidget
{
    Q_OBJECT

public:
    Tfrmpoengsnitt(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    int tvlid = 0;

    QLineEdit *EditDatum, *EditBana, *EditTyp, *EditLopp, *EditAvd, *EditSumma;
    QLabel *LabelLopp, *LabelNamn;
    QRadioButton *RBStartnr, *RBRank; // "Index": "ix_1" by start number, "ix_2" by hardness
    // The start list: what the grid shows and the navigator moves through;
    // rows are added, changed and removed here, and "Spara" writes them.
    ClientDataSet *dsstart;
    DataSetModel *dsrcstart;
    DBGrid *DBGrid1;                  // the starts
    DBNavigator *DBNavigator1;        // over the starts
    QTableWidget *DBGrid2;            // the current start's earlier races
    QToolButton *ToolBtnSave, *ToolBtnBerakna, *ToolBtnId, *ToolBtnHelp;

    // Throws DbError.
    void initiera();
    // "Spara": the start list in the order shown. Throws DbError.
    void spara();
    void ToolBtnBeraknaClick();

    // The start-list window's update run on the race it shows; false when that window is gone.
    std::function<bool()> berakna;

    // The start list as it stands (a change being typed is not in it until posted).
    QList<Poengsnitt::Start> starter() const;
    const Poengsnitt::Vy &vy() const { return m_vy; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visa();
    void visaTidigare();
    void fyll();

    Tdm &m_dm;
    Poengsnitt::Vy m_vy;
};
