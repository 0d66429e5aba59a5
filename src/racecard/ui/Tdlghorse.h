#pragma once

#include <QDialog>

class PanelStatusBar;
class QLineEdit;
class QPushButton;
class QTableView;
class RegisterModel;
class Tdm;

// "Sök häst": the horses in name order; typing moves to the first name at or
// after the text (in upper case). The list reads its rows as they are shown.
class Tdlghorse : public QDialog
{
    Q_OBJECT

public:
    Tdlghorse(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QTableView *DBGrid1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    PanelStatusBar *StatusBar1;

    // The chosen horse's id, 0 when none.
    int valdHast() const;
    QString valtNamn() const;

private:
    void Edit1Change(const QString &text);

    Tdm &m_dm;
    RegisterModel *m_model;
};
