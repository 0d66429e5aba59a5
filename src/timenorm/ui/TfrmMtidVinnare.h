#pragma once

#include <QWidget>

class PanelStatusBar;
class QDateEdit;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
class Tdm;

// "Maskintid vinnare": corrects the best-time reference of races won by a
// narrow margin by a horse that then ran slower by machine time.
class TfrmMtidVinnare : public QWidget
{
    Q_OBJECT

public:
    TfrmMtidVinnare(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1; // "Datum"
    QDateEdit *DateTimePicker2;
    QLineEdit *Edit1;           // "Bana"
    QLineEdit *Edit2;           // "Lopp"
    QLineEdit *Edit3;           // "Överlägsen vinst tid"
    QPushButton *Button1;       // "Start"
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    void Button1Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_running = false;
};
