#pragma once

#include "BestBets.h"
#include "TfrmMall2.h"

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class Tdm;

// "Bästa spel": the best full system of the best-ranked horses within a
// maximum stake, per V-game day of a period.
class TfrmBestaspel : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmBestaspel(QMdiArea *mdi, Tdm &dm);

    QRadioButton *RBFore;    // "Före spelstopp"
    QRadioButton *RBSenaste; // "Senaste"
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QLineEdit *Edit1; // "Max insats"
    QToolButton *ToolBtnSave;
    QTableView *DBGrid1;
    QProgressBar *ProgressBar1;

    QStandardItemModel *dsspel() const { return m_spel; }
    void starta();
    void ToolbtnEmptyClick();
    void ToolBtnSaveClick();

private:
    Tdm &m_dm;
    QStandardItemModel *m_spel;
    bool m_running = false;
};
