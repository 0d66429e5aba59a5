#pragma once

#include "SettingsEdits.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tdm;

// "Variabelinställning": the dependent variable and the placing and time
// settings of the variables and the machine time.
class TDlgBeroende : public QDialog
{
    Q_OBJECT

public:
    TDlgBeroende(Tdm &dm, QWidget *parent = nullptr);

    QRadioButton *RadioPlacering;
    QRadioButton *RadioTid;
    QLineEdit *EditPlac;
    QLineEdit *EditTidplac;
    QLineEdit *EditTid;
    QLineEdit *EditPlacvinnare;
    QLineEdit *EditBestatidantal;
    QLineEdit *EditEkvgrp;
    QLineEdit *EditEkvgrpNamn;
    QRadioButton *RadioBastaTid;
    QRadioButton *RadioMaskintid;
    QLineEdit *EditMtidant;
    QLineEdit *EditMtidfors;
    QLineEdit *EditOverlagsen;
    QCheckBox *CheckBoxUtvardering;
    QPushButton *SparaBtn;
    QPushButton *AvslutaBtn;
    QPushButton *HjalpBtn;

    // Checks and stores; false (after the message, the focus on the edit concerned) when nothing was stored.
    bool SparaBtnClick();

private:
    Tdm &m_dm;
    // The settings as the dialog read them, or as it last saved them.
    SettingsEdits::Beroende m_lasta;
};
