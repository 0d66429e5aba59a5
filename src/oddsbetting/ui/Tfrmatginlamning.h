#pragma once

#include "DdBetFile.h"

#include <QWidget>

class DailyDoubleChoices;
class PanelStatusBar;
class QDate;
class QDateEdit;
class QLineEdit;
class QMdiArea;
class QPlainTextEdit;
class QTableWidget;
class QTimer;
class QToolButton;
class Tdm;

// "XML fil till ATG": the bet file of a daily or lunch double. The head and
// coupons come from the daily-double window (and are stored in atghuv and
// atgkup); "Spara" writes the file into the bet-file folder under its final
// name and shows its text. The Kelly calculator of the double hands its
// marked rows to the same window, which then saves by itself.
class Tfrmatginlamning : public QWidget
{
    Q_OBJECT

public:
    Tfrmatginlamning(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    // The feeder of the daily-double window ("Inlämning DD till ATG"): the
    // coupons at `stake` kr per row, stored, then shown in a new window.
    // Errors are shown in the error box; nullptr then.
    static Tfrmatginlamning *ToolBtnatgClick(QMdiArea *mdi, Tdm &dm, DailyDoubleChoices &choices, bool singleRowMode,
                                             bool lunch, const QDate &datum, const QString &bana, int stake,
                                             QWidget *opener);

    // The feeder of the daily-double Kelly calculator ("Inlämning till
    // ATG"): the head and its coupons live only in the window, a window of
    // its own outside the MDI area, which saves the file by itself
    // `Timer3`'s interval after it is shown.
    static Tfrmatginlamning *kellyinlamning(Tdm &dm, const DdBetHead &head);

    void visa(const DdBetHead &head);
    void ToolBtnsaveClick();

    QString filepath;
    QString filename;
    QString ddtyp;
    DdBetHead huvud;

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QDateEdit *DateTimePicker1;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QTableWidget *DBGridIssuer;
    QTableWidget *DBGridKup;
    QPlainTextEdit *Memo1;
    QToolButton *ToolBtnsave;
    QToolButton *ToolBtnATGinlogg;
    QToolButton *ToolBtnStarttid;
    QToolButton *ToolButton3;
    PanelStatusBar *StatusBar1;
    QTimer *Timer3; // the Kelly route's automatic save

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visaIssuer(const BetFileIssuer &issuer);
    Tdm &m_dm;
};
