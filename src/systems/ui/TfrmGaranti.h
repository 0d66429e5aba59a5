#pragma once

#include "TfrmMall2.h"

class ClientDataSet;
class DBGrid;
class DataSetModel;
class Tdm;

// "Garanti - System <nr>": the guarantee rows of one template, edited and
// stored row by row. Each press of the template window's button opens one more.
class TfrmGaranti : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmGaranti(QMdiArea *mdi, Tdm &dm, int systemnr, QWidget *parent = nullptr);

    int systemnr;
    ClientDataSet *dsGaranti;
    DataSetModel *dsrcGaranti;
    DBGrid *DBGrid1;

private:
    void nyRad();
    Tdm &m_dm;
};
