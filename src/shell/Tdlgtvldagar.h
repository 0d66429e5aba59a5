#pragma once

#include <QDialog>

class ClientDataSet;
class DataSetModel;
class DBGrid;
class DBNavigator;
class QDateEdit;
class QPushButton;

// The race-day picker "Tävlingar". One instance lives hidden for
// the whole run and is shown modally by its callers. It has no dataset of its
// own: it shows the data module's race days `dstvldag`, so the row it stands
// on when it closes with OK is the data module's current race day, from which
// the caller reads id, datum, bana and typ.
class Tdlgtvldagar : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgtvldagar(QWidget *parent = nullptr);

    void setDataSet(ClientDataSet *ds);
    ClientDataSet *dataSet() const { return m_ds; }

    QDateEdit *DateTimePicker1;
    DBNavigator *DBNavigator1;
    DBGrid *DBGrid1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    void FormActivate();
    void DateTimePicker1Change();
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ClientDataSet *m_ds = nullptr;
    DataSetModel *m_model = nullptr;
};

// The instance start-up creates (form name dlgtvldagar); null until then.
extern Tdlgtvldagar *dlgtvldagar;
