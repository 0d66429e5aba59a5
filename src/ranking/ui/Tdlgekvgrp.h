#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class Tdm;

// "Kopiera ekvationer": the group to copy from and the group to copy into,
// each listed as "<nr>   <namn>". OK ends the dialog only when the copy can run.
class Tdlgekvgrp : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgekvgrp(Tdm &dm, QWidget *parent = nullptr);

    QComboBox *ComboBox1; // "Kopiera ekvationer i grupp"
    QComboBox *ComboBox2; // "Till nya ekvationer i grupp"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    void OKBtnClick();
    void HelpBtnClick();

protected:
    void done(int r) override;

private:
    Tdm &m_dm;
};
