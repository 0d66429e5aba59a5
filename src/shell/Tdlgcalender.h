#pragma once

#include <QDialog>

class QCalendarWidget;
class QPushButton;

// "Kalender": a month calendar to look at; nothing is returned.
class Tdlgcalender : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgcalender(QWidget *parent = nullptr);

    QCalendarWidget *MonthCalendar1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

private:
    void OKBtnClick();
    void CancelBtnClick();
};
