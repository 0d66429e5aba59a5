#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class Tdm;

// "Inbördes möten": the head-to-head meetings of every race of a day at one
// track, or of a period, for the report table and the starts' v8 and v9.
class TdlgInbMoten : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgInbMoten(Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1, *DateTimePicker2; // "Tidsperiod"
    QLineEdit *EditBana;
    QPushButton *BitBtnOK, *BitBtnAvsluta, *BitBtnHelp;
    QStatusBar *StatusBar1;
    QProgressBar *ProgressBar1;

    // True when the run went through (the dialog then closes).
    bool BitBtnOKClick();

private:
    Tdm &m_dm;
};
