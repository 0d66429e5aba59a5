#pragma once

#include <QDialog>
#include <QPointer>

class ClientDataSet;
class DataSetModel;
class DBGrid;
class DBNavigator;
class QDateEdit;
class QLabel;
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
    ClientDataSet *dataSet() const;

    QDateEdit *DateTimePicker1;
    DBNavigator *DBNavigator1;
    DBGrid *DBGrid1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    // Says when the date asked for has no race day.
    QLabel *StatusLabel;

    void FormActivate();
    void DateTimePicker1Change();
    void DBGrid1DblClick();

    // OK takes the highlighted race day only when it is of the date shown:
    // a date typed or stepped to without races keeps the picker open.
    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void rowMoved();
    // The date field shows the date of the highlighted race day.
    void showRowDate();
    QDate rowDate() const;

    QPointer<ClientDataSet> m_ds;
    DataSetModel *m_model = nullptr;
    bool m_locating = false;
    // The list held no race day when last seen: the next one to hold some opens on today.
    bool m_varTom = false;
};

// The instance start-up creates (form name dlgtvldagar); null until then.
extern Tdlgtvldagar *dlgtvldagar;
