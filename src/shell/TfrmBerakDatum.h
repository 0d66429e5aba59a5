#pragma once

#include "TfrmMall2.h"

class ClientDataSet;
class DBGrid;
class DataSetModel;
class Tdm;

// "Beräkningsdatum": how far each walk-forward statistic has been computed,
// edited by hand; every posted or deleted row is written at once.
class TfrmBerakDatum : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmBerakDatum(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    ClientDataSet *dsBerak;
    DataSetModel *dsrcBerak;
    DBGrid *DBGrid1;

private:
    // A row without a date counts from no race.
    void efterPost();

    Tdm &m_dm;
    bool m_rattar = false;
};
