#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Markera system": the net win from which templates are marked for
// evaluation, and whether the former marks go first.
class Tdlgmarkera : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgmarkera(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QCheckBox *CheckBox1; // "Ta först bort alla befintliga markeringar"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    // The limit as typed; a decimal comma is taken as one.
    double grans() const { return m_grans; }

    void OKBtnClick();

private:
    double m_grans = 0;
};
