#pragma once

#include "PayoutBands.h"
#include "TfrmRamfonster.h"

#include <optional>

// "Utdelningsram": what every single row of a ticked frame would pay for all
// correct, from the sum S of its starters' bet shares through the bet type's
// payout model. Shows the frame's smallest and largest S with their payouts,
// turns a wanted payout band into an S band and counts the rows inside it.
class TfrmUtdRam : public TfrmRamfonster
{
    Q_OBJECT

public:
    TfrmUtdRam(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *editshmin, *editshmax; // S limits of the wanted minimum and maximum payout
    qint64 urvant = 0;

    // Loads the day's legs of the bet type. Throws DbError.
    void initb();
    void Button1Click(); // minimum band
    void Button2Click(); // maximum band

protected:
    double faktor(const ramrader::Starter &s) const override { return s.sh; }
    ramrader::Radtal radtal() const override { return ramrader::Radtal::Summa; }
    double minstStart() const override { return 10.0; }
    void modell() override;
    bool bandvarden(Spelforslag::Band &b) override;
    void diagram() override;
    void tomt() override;

private:
    std::optional<ds::PayoutModel> modellFor(const QString &t);
    double m_minsh = 0, m_maxsh = 0;
    std::optional<ds::PayoutModel> m_modell; // the frame's bet type's, once read
};
