#pragma once

#include "TfrmMall2.h"

class ClientDataSet;
class DBGrid;
class DataSetModel;
class QLineEdit;
class Tdm;

// "Optimeringsordning": the terms of an equation in the order the optimiser
// chose them. Deleting a row takes the term out of the stored equation.
class TfrmOptval : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmOptval(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *Edit1; // "Startsätt"
    QLineEdit *Edit2; // "Distans"
    QLineEdit *Edit3; // "Division"
    QLineEdit *Edit4; // "Bana"
    ClientDataSet *dsoptval;
    DataSetModel *dsrcoptval;
    DBGrid *DBGrid1;

    void initiera(int mlrid);
    // Deletes the current row's term; the row stays when the term could not be deleted.
    bool taBortRad();
    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Tdm &m_dm;
    int m_mlrid = 0;
};
