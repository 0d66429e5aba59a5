#pragma once

#include "TfrmMall2.h"

class QDateEdit;
class QProgressBar;
class QTableWidget;
class Tdm;

// "Slumptal": the winner-distribution table of random systems, shown and
// edited cell by cell, and built anew from the payout rows from a date on.
class TfrmSlumptal : public TfrmMall2
{
    Q_OBJECT
public:
    TfrmSlumptal(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1; // "Beräkning from"
    QTableWidget *DBGrid1;      // typ, Nr, V75, V5, V86
    QProgressBar *ProgressBar1;

    // Reads the table into the grid.
    void visa();
    // "Beräkna": rebuilds the table from the payout rows.
    void slutabeller();

private:
    void cellAndrad(int row, int col);

    Tdm &m_dm;
    bool m_fyller = false;
};
