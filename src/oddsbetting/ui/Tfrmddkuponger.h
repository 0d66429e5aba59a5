#pragma once

#include "DailyDoubleChoices.h"

#include <QDate>
#include <QWidget>

#include <functional>

class ClientDataSet;
class DBNavigator;
class QLabel;
class QLineEdit;
class QMdiArea;
class QToolButton;
class Tdm;

// "DD-Kuponger" / "LD-Kuponger": the coupons of the daily-double window one
// at a time, each horse coloured by its ranking value, and their printout.
// The window keeps its own copy of the coupons and starts, so it stays
// usable after the daily-double window has gone.
class Tfrmddkuponger : public QWidget
{
    Q_OBJECT

public:
    Tfrmddkuponger(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    // Shows `kuponger` of the lunch or daily double of `datum` at track `bana`.
    void visa(const QList<DdKupRow> &kuponger, const DailyDoubleStarters &starters, bool lunch, const QDate &datum,
              const QString &bana);
    // Empty positions of the coupon shown turn white.
    void rensacolor();

    ClientDataSet *dsKup;
    QLabel *Label1;
    QLineEdit *DBEditID;
    QLabel *Label6;
    DBNavigator *DBNavigator1;
    QToolButton *ToolBtnPrint;
    QToolButton *ToolBtnHelp;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *DBN[DdMaxPost + 1] = {};
    QLineEdit *DBA[DdMaxPost + 1] = {};
    QLineEdit *DBM[DdMaxPost + 1] = {};
    QLineEdit *DBB[DdMaxPost + 1] = {};

    // The printout's rows: one per coupon, the fields of the coupon list as texts.
    QList<QStringList> utskriftsrader() const;
    void ToolBtnPrintClick();
    // The printout: the preview unless a test takes it.
    std::function<void(const class BandedReport &)> visaRapport;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visaKupong();
    void farga(QLineEdit *post, QLineEdit *namn, int leg);

    Tdm &m_dm;
    DailyDoubleStarters m_starters;
    bool m_lunch = false;
    QDate m_datum;
    QString m_bana;
};
