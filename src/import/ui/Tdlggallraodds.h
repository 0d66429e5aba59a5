#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;

// "Gallra Odds": the period and how many odds snapshots each race keeps.
class Tdlggallraodds : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlggallraodds(QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1; // "From"
    QDateEdit *DateTimePicker2; // "Tom"
    QComboBox *ComboBox1;       // "Behåll antal odds"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    int behall() const;
};
