#pragma once

#include "SettingsEdits.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tdm;

// "Rankingtal och färger för banprogram m.m.": the ranking-value bands A to
// D and the colours of the heading, the bands, the winner and all horses.
class TdlgBanProgInit : public QDialog
{
    Q_OBJECT

public:
    TdlgBanProgInit(Tdm &dm, QWidget *parent = nullptr);

    std::array<QFrame *, 7> Panel;
    std::array<QRadioButton *, 7> Radio;
    QPushButton *FargBtn; // "&Välj Färg"
    QLineEdit *EditAFran;
    QLineEdit *EditATill;
    QLineEdit *EditBFran;
    QLineEdit *EditBTill;
    QLineEdit *EditCFran;
    QLineEdit *EditCTill;
    QLineEdit *EditDFran;
    QLineEdit *EditDTill;
    QPushButton *OKBtn;
    QPushButton *CloseBtn;
    QPushButton *HelpBtn;

    // The colour dialog; tests answer it themselves.
    std::function<std::optional<QColor>(const QColor &)> valjFarg;

    void FargBtnClick();
    bool OKBtnClick();

private:
    void visaFarg(int i);
    // A bound edit that is no number is emptied, with the message.
    bool kontrolleraKant(QLineEdit *e, bool tomtOk);

    Tdm &m_dm;
    SettingsEdits::Farger m_farger;
};
