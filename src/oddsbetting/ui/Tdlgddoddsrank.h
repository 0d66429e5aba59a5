#pragma once

#include "DdDag.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// "Dagens Dubbel Odds": per post of each leg the program's own win odds
// beside the pool operator's; of a horse's two odds the higher is red, the
// other green, the winners blue.
class Tdlgddoddsrank : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgddoddsrank(QWidget *parent = nullptr);

    QLabel *Label1; // "Pelmoran Rank"
    QLabel *Label2; // the rank method
    QLabel *Label3; // "ATG Odds"
    QTableWidget *StringGrid1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    qint16 dd1win = 0;
    qint16 dd2win = 0;

    // Fills the dialog for the double shown. Methods without own win odds
    // ("Pvalue", "Vinst%", "P2Odds") leave the own columns and the method's
    // label as an earlier fill left them.
    void fyll(int metod, bool lunch, int poster, int win1, int win2, const QList<DdOddsRankRad> &ben1,
              const QList<DdOddsRankRad> &ben2);

    QString cell(int kol, int rad) const;
    DdFarg farg(int kol, int rad) const;
};
