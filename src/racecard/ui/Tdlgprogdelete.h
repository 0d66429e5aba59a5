#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Borttag av häst": asks before a start is removed from the start list.
class Tdlgprogdelete : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgprogdelete(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;     // the horse's name, read only
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    void HelpBtnClick();
};
