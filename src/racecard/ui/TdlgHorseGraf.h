#pragma once

#include "HorseChart.h"

#include <QDialog>

class QDateEdit;
class QPushButton;
class QRadioButton;

// "Statistik för häst": the kind of the horse card's chart and its period.
class TdlgHorseGraf : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgHorseGraf(QWidget *parent = nullptr);

    QRadioButton *RBTider;
    QRadioButton *RBPlaceringar;
    QRadioButton *RBOdds;
    QRadioButton *RBMaskintid;
    QDateEdit *DateTimePicker1; // From
    QDateEdit *DateTimePicker2; // Tom
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    HorseChart::Slag slag() const;
};
