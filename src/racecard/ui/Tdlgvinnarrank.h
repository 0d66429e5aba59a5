#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QWidget;
class Tdm;
class BandedReport;

// "Utskrift vinnarrank": a period and the bet types of the winner-rank list
// (and of the payout distribution).
class Tdlgvinnarrank : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgvinnarrank(QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    std::array<QCheckBox *, 6> CheckBox{}; // V75, V65, V64, V5, V4, V86
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *Button1;

    QStringList valdaTyper() const;
    void OKBtnClick();

protected:
    void done(int r) override;
};

// The printed list ("Tqrvinnarrank"): the dialog, then the preview of the
// payout rows of the period and types.
namespace Tqrvinnarrank {
void skrivUt(Tdm &dm, QWidget *parent);
// The report of those rows (the preview's content).
BandedReport rapport(Tdm &dm, const Tdlgvinnarrank &d);
// How the dialog and the preview are shown; tests answer them.
extern std::function<int(Tdlgvinnarrank &)> visaDialog;
extern std::function<void(const BandedReport &, QWidget *)> forhandsgranska;
} // namespace Tqrvinnarrank
