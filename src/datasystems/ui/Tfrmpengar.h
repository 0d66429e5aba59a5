#pragma once

#include "Grading.h"
#include "GradingDay.h"
#include "TfrmMall2.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class BandedReport;
class QLabel;
class QProgressBar;
class QTableWidget;
class QToolButton;
class Tdlgvinstrader;
class Tdm;
class TfrmDataSystem;

// "Rättning av system": grades the data system open in "DataSystem" against
// the correct row of its race day and the day's payouts. The correct row
// comes from the day's payout row and may be typed over (legs from the first
// up to the first empty cell; fewer than the bet type's legs grade a day in
// progress). Each grading works on a copy of the system's coupons, with the
// reserves of scratched horses entered where they won; the window's coupons
// stay as they are.
class Tfrmpengar : public TfrmMall2
{
    Q_OBJECT

public:
    Tfrmpengar(QMdiArea *mdi, Tdm &dm, TfrmDataSystem &system, QWidget *parent = nullptr);
    ~Tfrmpengar() override;

    QString datum, bana, typ;
    int loppant = 0;
    bool utdelningfinns = false; // after a grading: the correct row was whole
    qint64 totalt = 0;
    int progrank = 0; // 0 the bet-share rank, 1 the ranking's rank
    ds::GradingDay dag;
    std::vector<ds::PayoutRow> utdelning; // the payout table
    ds::GradingResult resultat;           // the last grading

    QTableWidget *DBGridRattrad;   // "Rätt rad": one row, legs 1..8
    QTableWidget *DBGridUtdelning; // "Utdelning": Antratt, kr
    QTableWidget *DBGridResultat;  // "Resultat": antratt, kr
    QLabel *LabelRanksumma;        // beside "Rätt rad"
    QToolButton *ToolBtnvizard;    // "Vinstrader"
    QToolButton *ToolBtnprint;     // "Utskrift"
    QToolButton *ToolBtnSave;      // "Töm bilden": not in use
    QProgressBar *ProgressBar1;

    // Reads the day's payout row into the correct row and the payout table.
    void initiera();
    // "Rättning av system".
    void ToolBtnBlixtClick();
    // "Vinstrader": the rows of the last grading in the dialog.
    void ToolBtnvizardClick();
    // "Utskrift": the printed grading.
    void ToolBtnprintClick();
    // "ATG resultat": the operator's result page of the day, in the
    // program's result reader. A payout row the reader stores is taken in
    // at once when the payout table is still empty.
    void ToolBtnSearchClick();
    // Reads the day's payout row again when the payout table is empty.
    void nyttResultat();
    // The address "ATG resultat" opens.
    QUrl resultatAdress() const;

    // Where messages, prints, the dialog and addresses go: tests catch them.
    std::function<void(const QString &)> meddela;
    std::function<void(const BandedReport &)> forhandsgranska;
    std::function<void(Tdlgvinstrader &)> visaVinstrader;
    std::function<bool(const QUrl &)> oppna;

protected:
    void changeEvent(QEvent *e) override;

private:
    void visaResultat();
    QString banNamn() const;

    Tdm &m_dm;
    QPointer<TfrmDataSystem> m_system;
    bool m_kor = false;
};
