#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;
class Tdm;

// "Antal hästar i lopp": fills in the number of starters of the races from a
// date on that lack it.
class TdlgAntilopp : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgAntilopp(Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1; // "Uppdatera from"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    void OKBtnClick();
    void CancelBtnClick();

protected:
    // The dialog is kept between openings: each one starts at today.
    void showEvent(QShowEvent *e) override;

private:
    Tdm &m_dm;
};
