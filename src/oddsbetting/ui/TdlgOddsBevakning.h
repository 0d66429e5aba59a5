#pragma once

#include "Oddsbevakning.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;
class QToolButton;
class Tdm;

// "Oddsbevakning": the race days under odds watch from today on, with the
// limits an odds drop must pass to raise an alarm. Every change is stored at once.
class TdlgOddsBevakning : public QDialog
{
    Q_OBJECT

public:
    TdlgOddsBevakning(Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolBtnSearch; // "Sök Tävling"
    QToolButton *ToolBtnHelp;   // "Hjälp"
    QToolButton *NavDelete;     // "Ta bort"
    QTableWidget *DBGrid1;
    QPushButton *OKBtn;     // "&OK"
    QPushButton *CancelBtn; // "&Avsluta"

    void ToolBtnSearchClick();
    void NavDeleteClick();
    void ladda();
    const QList<Oddsbevak> &bevakningar() const { return m_rader; }

    // The race-day picker, replaceable in tests: the chosen race day's id, 0 when none.
    std::function<int()> valjTavlingsdag;

private:
    void cellAndrad(int rad, int kolumn);

    Tdm &m_dm;
    QList<Oddsbevak> m_rader;
    bool m_fyller = false;
};
