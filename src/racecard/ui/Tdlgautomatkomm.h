#pragma once

#include <QDialog>

class QDateEdit;
class QRadioButton;

// "Skapa kommentarer": the period whose race days get their automatic comments.
class Tdlgautomatkomm : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgautomatkomm(QWidget *parent = nullptr);

    QDateEdit *DateFrom, *DateTom; // "Tidsperiod"
    QRadioButton *RBAlla, *RBNya;  // "Urval"
};
