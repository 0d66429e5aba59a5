#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class Tdm;

// "Urval": the equations' split mask and the classes left out of them.
class TdlgUrval1 : public QDialog
{
    Q_OBJECT

public:
    TdlgUrval1(Tdm &dm, QWidget *parent = nullptr);

    QCheckBox *CheckBoxStartsatt;
    QCheckBox *CheckBoxDistans;
    QCheckBox *CheckBoxDivision;
    QCheckBox *CheckBoxBana;
    QLineEdit *Edit1; // "Borttag av divisioner"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    bool OKBtnClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Tdm &m_dm;
};
