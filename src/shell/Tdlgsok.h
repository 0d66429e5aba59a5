#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The registers' name search: the opener reads Edit1 after "&OK".
class Tdlgsok : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgsok(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};
