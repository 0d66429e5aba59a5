#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Skapa Chanssystem": the percentage of chance for the current template.
class TdlgChansSystem : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgChansSystem(int nr, QWidget *parent = nullptr);

    QLineEdit *Edit1; // "Systemnr", read-only
    QLineEdit *Edit2; // "% Chans"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    int procent() const { return m_procent; }
    void OKBtnClick();

private:
    int m_procent = 0;
};
