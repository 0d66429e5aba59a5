#pragma once

#include "DsTypes.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class PanelStatusBar;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class Tdm;
class TfrmDataSystem;

// "Skapa Ram & System": the race day, the stake, the most horses per leg and
// the bankers (how many and how chosen, or picked by hand with legs of two
// or three picked horses) for the data-system window's wizard. The race-day
// search writes the day straight into the window it was opened from.
class TdlgDSVizard : public QDialog
{
    Q_OBJECT

public:
    TdlgDSVizard(TfrmDataSystem &frm, Tdm &dm, QWidget *parent = nullptr);

    // Leg 1 at index 0.
    std::array<int, ds::kMaxLegs> spikar{};                   // banker post, 0 = none
    std::array<std::array<int, 3>, ds::kMaxLegs> sparlopp{};  // picked posts, first 0 = none
    int spikant = 0;
    int sparloppant = 0;
    bool egnaspikar = false;
    bool egnasparlopp = false;
    QString datum, bana, typ;

    QLineEdit *Edit1, *Edit2, *Edit3; // "Datum", "Bana", "Typ"
    QLineEdit *Edit4;                 // "Insats"
    QComboBox *ComboBox5;             // "Max antal hästar": empty, 1..15
    QComboBox *ComboBox3;             // "Antal spikar": empty, 1..3
    QComboBox *ComboBox6;             // "Spiktyp ": empty, Ranktal, Odds, Streck, Egna
    QPushButton *Button3;             // "&Egna"
    QToolButton *ToolBtnSearch, *ToolBtnBlixt, *ToolBtnkusk, *ToolBtnHastkusk, *ToolBtnHelp, *ToolBtnSave;
    PanelStatusBar *StatusBar1;
    QPushButton *OKBtn, *CancelBtn;

    // "Sök Tävling".
    void ToolBtnSearchClick();
    // The day picked: shown in the boxes and set in the window with its
    // bet type's settings.
    void valjTavling(const QString &datum, const QString &bana, const QString &typ);
    // "&Egna" with the fields of "Val av spikar/sparlopp" (index 1..8 the legs).
    void settspikar(const std::array<std::array<QString, 3>, 9> &falt);
    void Button3Click();
    // Checks, and chooses the automatic bankers.
    void OKBtnClick();
    // "Ranksumma": the window's rank-sum choice, its interval then shown here.
    void ToolBtnBlixtClick();
    // "Kusk Reducering": the window's driver conditions over the day's drivers.
    void ToolBtnkuskClick();
    // "Hästar per Kusk": the day's horses per driver, shown modally.
    void ToolBtnHastkuskClick();

    // "Val av spikar/sparlopp" is shown through this; tests fill the fields instead.
    std::function<bool(std::array<std::array<QString, 3>, 9> &falt)> visaSpikar;

private:
    void visaRanksumma(int min, int max);
    // False (and the user told) while no race day is chosen.
    bool harTavling();

    TfrmDataSystem &m_frm;
    Tdm &m_dm;
};
