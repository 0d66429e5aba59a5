#pragma once

#include "TfrmMall.h"
#include "TrainerStatistics.h"

#include <functional>

class QDateEdit;
class QLineEdit;
class Tdlgberakdgr;
class Tdm;

// "Beräkning av tränarstatistik": each trainer's starts and wins in a
// period, the trainers below a minimum of starts hidden.
class Tfrmtranarstat : public TfrmMall
{
    Q_OBJECT

public:
    Tfrmtranarstat(QMdiArea *mdi, Tdm &dm);

    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QLineEdit *Edit1; // "Minst antal starter"
    QToolButton *ToolButton1; // "Antal beräkningsdagar"

    void ToolBtnBlixtClick();
    void ToolButton1Click();
    void ToolBtnEmptyClick();

    std::function<int(Tdlgberakdgr &)> visaDagar;

private:
    bool lasMinimum(int &n);
    void visaMinst();

    Tdm &m_dm;
    TrainerStatistics::Period m_period;
};
