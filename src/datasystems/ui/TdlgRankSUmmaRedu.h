#pragma once

#include "RanksummaVal.h"

#include <QDialog>

#include <functional>
#include <vector>

class DBNavigator;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Tdm;

// "Reducering med RankSumma": the stored estimates of the bet type by rank
// sum, and a lower and an upper rank-sum bound for the data system. Rows
// outside the bounds are hidden as the bounds are chosen; the edits beside
// the lists show what the bounds give up.
class TdlgRankSUmmaRedu : public QDialog
{
    Q_OBJECT

public:
    TdlgRankSUmmaRedu(Tdm &dm, QWidget *parent = nullptr);

    QString typ; // the data system's bet type

    // Reads the head's rows and fills both lists. Throws DbError.
    void initcombo(int huvud);
    // Shows the window's bounds (0 = none) in the lists and edits, without hiding rows.
    void forval(int ranksummin, int ranksummax);

    // The chosen bounds; 0 for an empty list.
    int lag() const;
    int hog() const;
    const Ranksumma::Val &val() const { return m_val; }
    // The rows shown, as indexes of val().rader, and the grid's current one.
    const std::vector<int> &visade() const { return m_visade; }

    void ComboBox1Change(); // lower bound
    void ComboBox2Change(); // upper bound
    void DBGrid1DblClick(int rad);
    void DBGrid1HogerKlick(int rad);
    void HelpBtnClick();

    QTableWidget *DBGrid1;   // "Ranksumma", "Skattning", "Utdelning"
    DBNavigator *DBNavigator1; // moves over the grid's rows
    QComboBox *ComboBox1;    // "Ranksumma <"
    QComboBox *ComboBox2;    // "Ranksumma >"
    QLineEdit *Editfrom;     // "Vinster fr.o.m"
    QLineEdit *Edittom;      // "Vinster t.o.m"
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void visa(const std::vector<int> &rader);
    void visaNavigator();
    void valjPost(QComboBox *c, int post);

    Tdm &m_dm;
    int m_huvud = 0;
    Ranksumma::Val m_val;
    std::vector<int> m_visade;
};
