#pragma once

#include "Poengsnitt.h"

#include <QWidget>

#include <functional>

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
    QRadioButton *RBStartnr, *RBRank; // "Index"
    QTableWidget *DBGrid1;            // the starts
    QTableWidget *DBGrid2;            // the current start's earlier races
    QToolButton *ToolBtnSave, *ToolBtnBerakna, *ToolBtnId, *ToolBtnHelp;

    // Throws DbError.
    void initiera();
    // "Spara": what the grid shows. Throws DbError.
    void spara();
    void ToolBtnBeraknaClick();

    // The start-list window's update run on the race it shows; false when that window is gone.
    std::function<bool()> berakna;

    const Poengsnitt::Vy &vy() const { return m_vy; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visa();
    void visaTidigare();

    Tdm &m_dm;
    Poengsnitt::Vy m_vy;
    bool m_fyller = false;
};
