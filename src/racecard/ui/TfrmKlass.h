#pragma once

#include "TfrmMall2.h"

class DBGrid;
class DataSetModel;
class QProgressBar;
class Tdm;

// The class register: the data module's cached class rows in a grid, each
// posted or deleted row written by the dataset; "Beräkna" counts the post
// statistics per class again.
class TfrmKlass : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmKlass(QMdiArea *mdi, Tdm &dm);

    DBGrid *DBGrid1;
    QProgressBar *ProgressBar1;

    void ToolBtnBlixtClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    DataSetModel *m_model = nullptr;
    bool m_running = false;
};
