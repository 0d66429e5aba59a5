#pragma once

#include "PayoutBands.h"
#include "TfrmRamfonster.h"

class QLabel;

// "Kvarvarande system": for every single row of a ticked frame, how many
// played rows hold the same combination (the leg-1 starter's bet count times
// the other starters' bet shares) and what the row pays from the day's pool.
// Wanted payouts become limits on the remaining systems; the jackpot search
// finds the rows no played row is expected to hold.
class TfrmRaderKvar : public TfrmRamfonster
{
    Q_OBJECT

public:
    TfrmRaderKvar(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolButton3; // "Jackpot rader"
    QLineEdit *editantmax, *editantmin;
    QLabel *LabelOms, *LabelAvgoms;
    ds::Turnovers oms;
    bool resultatfinns = false;
    double vinstandel = 0;
    qint64 beroms = 0;

    // Loads the turnovers and the day's legs. Throws DbError.
    void initiera();
    void Timer1Timer();
    void Button1Click();
    void Button2Click();
    void ToolButton3Click();
    // Where the jackpot search's "nothing found" goes: tests answer it.
    std::function<void(const QString &)> meddela;

protected:
    double faktor(const ramrader::Starter &s) const override { return s.avd == 1 ? double(s.v76) : s.sh; }
    ramrader::Radtal radtal() const override { return ramrader::Radtal::Produkt; }
    double minstStart() const override { return 100000.0; }
    void modell() override;
    bool bandvarden(Spelforslag::Band &b) override;
    void diagram() override;
    void tomt() override;
    bool stoppRaknar() const override { return false; }

private:
    qint64 T() const;
};
