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
class QToolButton;
class Tdm;

// "XML fil till ATG": the bet file of a daily or lunch double. The head and
// coupons come from the daily-double window (and are stored in atghuv and
// atgkup); "Spara" writes the file into the bet-file folder under its final
// name and shows its text.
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
    QToolButton *ToolButton3;
    PanelStatusBar *StatusBar1;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visaIssuer(const BetFileIssuer &issuer);
    Tdm &m_dm;
};
