#pragma once

#include "RankingVinnare.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class Tdm;

// The choices of the ranking-winners report: the period, division letters
// to leave out, and start method, distance, division and track ("Z" for all).
class TDlgRankingVinnare : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgRankingVinnare(Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QLineEdit *Edit1;
    QComboBox *ComboBox1; // start method
    QComboBox *ComboBox2; // distance
    QComboBox *ComboBox3; // division
    QComboBox *ComboBox4; // track code
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *Button1; // "&Hjälp"

    RankingVinnare::Urval urval() const;
};
