#pragma once

#include <QWidget>

class PanelStatusBar;
class QDateEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
class Tdm;

// "Beräkning av verkligt Spår": the actual posts of the period's volt starts
// copied into the matching past-race lines.
class TfrmVerkligtSpar : public QWidget
{
    Q_OBJECT

public:
    TfrmVerkligtSpar(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1; // from
    QDateEdit *DateTimePicker2; // to
    QPushButton *Button1;       // run
    QPushButton *Button2;       // help
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    void Button1Click();
    void Button2Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_running = false;
};
