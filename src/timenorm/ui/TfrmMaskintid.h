#pragma once

#include "TfrmMall2.h"

#include <functional>

class ClientDataSet;
class DBGrid;
class DataSetModel;
class QDateEdit;
class QProgressBar;
class QToolButton;
class Tdm;

// "Maskintid": the machine-time references of `mtid` for editing, and the
// recomputation of the period's last, best and machine times.
class TfrmMaskintid : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmMaskintid(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolButton1; // "Hjälp"
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    DBGrid *DBGrid1;
    QProgressBar *ProgressBar1;
    ClientDataSet *dsmtid;

    // The information box; tests replace it.
    std::function<void(const QString &)> meddela;

    void mtidberak();
    void ToolBtnSearchClick();
    // Moves the grid to the first reference of the race day; says so when there is none.
    bool gaTillTavling(const QString &datum, const QString &bana);
    void ToolBtnHelpClick();
    void ToolButton1Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    DataSetModel *m_model;
    QString datum, bana;
    bool m_running = false;
};
