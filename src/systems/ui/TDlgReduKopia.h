#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Kopiering av system": the number the current template is copied to.
class TDlgReduKopia : public QDialog
{
    Q_OBJECT

public:
    TDlgReduKopia(int nr, int forslag, QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    // The number typed; 0 when it is not a whole number above 0.
    int till() const;
    void OKBtnClick();
};
