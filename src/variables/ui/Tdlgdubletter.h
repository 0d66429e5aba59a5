#pragma once

#include <QDialog>

class PanelStatusBar;
class QDateEdit;
class QPushButton;
class Tdm;

// "Ta bort Lopp dubletter": removes the duplicate past-race lines of a period
// (and the duplicate horses, odds snapshots and trainers with them).
class Tdlgdubletter : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgdubletter(Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1; // "Fr.o.m"
    QDateEdit *DateTimePicker2; // "T.o.m"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    PanelStatusBar *StatusBar1;

    void OKBtnClick();
    void CancelBtnClick();

private:
    Tdm &m_dm;
};
