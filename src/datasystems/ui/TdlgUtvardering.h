#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class PanelStatusBar;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
class Tdm;
class TfrmDataSystem;

// "Utvärdering Ranksumma": the bet type, the period, the stake, the horses per
// leg, the bankers and the rank-sum interval of an evaluation over past race
// days. The rank-sum interval is the data-system window's own.
class TdlgUtvardering : public QDialog
{
    Q_OBJECT

public:
    TdlgUtvardering(Tdm &dm, TfrmDataSystem &frm, QWidget *parent = nullptr);

    QString typ = QStringLiteral("V75");

    QButtonGroup *RadioGroup1; // "Spelform": V75, V65, V64, V5, V4, V86
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QLineEdit *Edit4;          // "Insats"
    QComboBox *ComboBox5;      // "Antal hästar": empty, 1..15
    QComboBox *ComboBox3;      // "Antal spikar": empty, 1..3
    QComboBox *ComboBox6;      // "Spiktyp ": empty, Ranktal, Odds, Streck
    QToolButton *ToolBtnBlixt; // "Ranksumma"
    PanelStatusBar *StatusBar1;

    static const char *const typer[6];
    // The window's type number of an item's bet type (V86 0, V75 1, ..., V4 5).
    static int typnummer(const QString &typ);

    void RadioGroup1Click(int index);
    void ToolBtnBlixtClick();
    void OKBtnClick();
    void visaRanksumma();

private:
    Tdm &m_dm;
    TfrmDataSystem &m_frm;
};
