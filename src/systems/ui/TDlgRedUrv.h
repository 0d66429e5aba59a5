#pragma once

#include "GuaranteeSelection.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Urval av system": ranges of A and optionally C, D, E and F, a number of
// guarded legs, and whether chance systems, other reduced systems or both.
class TDlgRedUrv : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgRedUrv(QWidget *parent = nullptr);

    // From and to of A, C, D, E and F: Edit1 A from, Edit2 A to, ... Edit10 F to.
    std::array<QLineEdit *, 10> Edit;
    QComboBox *ComboBox1; // "Antal garderade"
    QCheckBox *CheckBox1; // "Reducerade system"
    QCheckBox *CheckBox2; // "Chanssystem"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    GuaranteeSelection::Kriterier kriterier() const;
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *e) override;
};
