#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;
class Tdm;

// "Startdatum": how many days back from today the start list shows.
class Tdlgstartdatum : public QDialog
{
    Q_OBJECT

public:
    Tdlgstartdatum(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *EditDagar;
    QDateEdit *DateTimePicker1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    bool OKBtnClick();

private:
    Tdm &m_dm;
};
