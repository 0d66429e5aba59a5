#pragma once

#include "OptimeringListor.h"
#include "ClientDataSet.h"
#include "TfrmMall2.h"

class ClientDataSet;
class DBGrid;
class DataSetModel;
class QRadioButton;
class Tdm;

// "Optimeringsresultat": the results of an equation's last test run, one row
// per test variable, in one of seven orders; a row whose coefficient has the
// wrong sign is drawn light red.
class TfrmOptres : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmOptres(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QRadioButton *Sortering[7];
    ClientDataSet *dsoptres;
    DataSetModel *dsrcoptres;
    DBGrid *DBGrid1;

    // Opens the rows of the equation; status panel 1 " Antal lopp " and the first row's races.
    void oppna(int mlrid);
    void sortera(int val);
    // The row shown at position `rad` has the wrong-sign colour.
    bool feltecken(int rad) const;
    void ToolBtnHelpClick();

    static const QColor Feltecken;

private:
    void fyll();

    Tdm &m_dm;
    QList<OptimeringListor::Optres> m_rader;
    int m_val = 0;
    QList<DataSetField> m_falt;
};
