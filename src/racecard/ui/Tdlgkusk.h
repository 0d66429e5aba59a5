#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class Tdm;

// "Sök kusk": name, driver code, number, licence or home track.
class Tdlgkusk : public QDialog
{
    Q_OBJECT

public:
    Tdlgkusk(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *EditNamn;
    QLineEdit *EditAtgkod;
    QLineEdit *EditNr;
    QLineEdit *EditLicens;
    QComboBox *ComboHembana;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;
};
