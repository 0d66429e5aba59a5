#pragma once

#include "TfrmMall2.h"

class QLineEdit;
class QStandardItemModel;
class QTableView;
class Tdm;

// "KuskByte": the driver changes of one race day.
class TfrmKuskByte : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmKuskByte(QMdiArea *mdi, Tdm &dm);

    QString bana;
    QLineEdit *Edit1; // date
    QLineEdit *Edit2; // the track's name
    QTableView *DBGrid1;

    void initierakbyte();
    QStandardItemModel *dsKByte() const { return m_lista; }

private:
    Tdm &m_dm;
    QStandardItemModel *m_lista;
};
