#pragma once

#include "Rankingkoll.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QMdiArea;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class Tdm;

// "1:a rank saknas": the legs in which none of the listed starts is ranked first.
class Tdlgvinnaresaknas : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgvinnaresaknas(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1;
};

// "Ranking kontroll": the short-priced or heavily backed starts of a date's
// bet legs, and the legs where none of them is ranked first. An MDI child
// that frees itself.
class Tfrmkoll : public QWidget
{
    Q_OBJECT

public:
    Tfrmkoll(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~Tfrmkoll() override;

    QString datum;

    QLabel *Label1;
    QComboBox *ComboOdds;   // "Odds <", tenths
    QComboBox *ComboStreck; // "Streck% >"
    QPushButton *Button1;   // "1:a rank saknas"
    QTableWidget *DBGrid1;
    QStatusBar *StatusBar1;
    Tdlgvinnaresaknas *dlgvinnaresaknas;

    // Returns false when there are no odds ("Odds måste finnas"): the window closes.
    bool initiera();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_stanger = false;
};
