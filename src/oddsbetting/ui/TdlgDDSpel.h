#pragma once

#include <QDialog>
#include <QStringList>

class DailyDoubleChoices;
class QPushButton;
class QTableWidget;
class Tdm;

// "Mitt Dagens Dubbel spel": the chosen horses of both legs, one column per
// leg; the user may type post numbers into it and take them over with
// "&Inför i DD bilden".
class TdlgDDSpel : public QDialog
{
    Q_OBJECT

public:
    TdlgDDSpel(const Tdm &dm, QWidget *parent = nullptr);

    // Fills the columns from the chosen horses (the horses' "post  name")
    // and colours them; `lunch` heads the columns "LD-1" and "LD-2".
    void initspeldlg(const DailyDoubleChoices &choices, bool lunch, int dd1win, int dd2win);
    // The texts of a leg's column, rows 1..15.
    QStringList kolumn(int leg) const;
    // Dialog height from the larger post count of the two legs.
    static int getdlgheight(int ant);

    QTableWidget *StringGrid1;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnStang;
    double dd1pv[16] = {};
    double dd2pv[16] = {};

private:
    void farga();
    const Tdm &m_dm;
    int m_dd1win = 0;
    int m_dd2win = 0;
};
