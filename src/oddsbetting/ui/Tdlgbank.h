#pragma once

#include "Kelly.h"
#include "KellyLager.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class Tdm;

// "Bank": the Kelly settings (bank, safety margin, smallest stake, factor and
// its limit, the favourite rule, the odds limits). OK checks every field and
// writes those the user changed in one update; a field that fails keeps the
// dialog open.
class Tdlgbank : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgbank(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *EditBank, *EditSafety, *EditMininsats, *EditFaktor, *EditGrans, *EditOddslow, *EditOddshigh;
    QCheckBox *CheckBoxFavorit; // "Spela favoriten"
    QPushButton *OKBtn, *CancelBtn;

    void accept() override;

private:
    KellyLager::Bankfalt falt() const;

    Tdm &m_dm;
    Kelly::Installning m_visad;
};
