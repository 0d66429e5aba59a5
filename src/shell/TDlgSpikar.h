#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// "Val av spikar/sparlopp": three post fields per leg, checked to be numbers.
// The bet-suggestion window's "Skapa System" and the data-system wizard both
// take their own bankers and picked legs from it.
class TDlgSpikar : public QDialog
{
    Q_OBJECT
public:
    explicit TDlgSpikar(QWidget *parent = nullptr);
    // Edit[leg][0..2]: Edit1..Edit8, Edit9..Edit16, Edit17..Edit24.
    std::array<std::array<QLineEdit *, 3>, 9> Edit{};
    std::array<QLabel *, 9> Label{};
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    // Hides the legs after `legs`.
    void visaAvdelningar(int legs);
    std::array<std::array<QString, 3>, 9> falt() const;
    // OK: every filled field of the legs shown must be a post number, else it
    // is refused in Swedish and keeps the keyboard.
    void OKBtnClick();
};
