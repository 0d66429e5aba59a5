#pragma once

#include <QDialog>

class ClientDataSet;
class DBGrid;
class DBNavigator;
class DataSetModel;
class QLabel;
class QPushButton;
class Tdm;

// "Tävlingar": the races of the selection check, to jump to one.
class Tdlgregkollopp : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgregkollopp(Tdm &dm, QWidget *parent = nullptr);

    QLabel *Label1; // "Urval"
    QLabel *Label2; // the selection and the number of races
    ClientDataSet *dstvl;
    DataSetModel *dsrctvl;
    DBNavigator *DBNavigator1;
    DBGrid *DBGrid1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void done(int r) override;
};
