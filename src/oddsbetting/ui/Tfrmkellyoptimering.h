#pragma once

#include "Kelly.h"

#include <QWidget>

#include <optional>
#include <vector>

class PanelStatusBar;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QToolButton;
class Tdm;

// "Kellykalkylator - Optimering": a simplified back-test run many times to
// find the lower and upper odds limits with the best net (phases 1 and 2),
// then one run with a fixed Kelly limit and factor (phase 3).
class Tfrmkellyoptimering : public QWidget
{
    Q_OBJECT

public:
    explicit Tfrmkellyoptimering(Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateFran, *DateTill;
    QLineEdit *EditBank;
    QComboBox *ComboBoxTyp, *ComboBoxRank;
    QLineEdit *EditVinst, *EditInsats, *EditNetto;
    // The result table: value, count (wins) and net of each row.
    QLineEdit *EditMinVarde, *EditMinAntal, *EditMinVinst;
    QLineEdit *EditMaxVarde, *EditMaxAntal, *EditMaxVinst;
    QLineEdit *EditFaktorVarde, *EditFaktorAntal, *EditFaktorVinst;
    QLineEdit *EditGransVarde, *EditGransAntal, *EditGransVinst;
    QToolButton *ToolBtnEmpty, *ToolBtnBlixt, *ToolBtnHelp;
    PanelStatusBar *StatusBar1;
    QProgressBar *ProgressBar1;

    // The sweep; the number of back-tests run.
    int ToolBtnBlixtClick();

private:
    void visa(int fas, const Kelly::SvepKorning &k);

    Tdm &m_dm;
    // The period's starts, read on the first run and kept while the period,
    // the type and the rank count stay as they were read with.
    std::optional<std::vector<Kelly::SvepStart>> m_starter;
    QString m_starterFor;
    double m_basta[4] = {0, 0, 0, 0};
    bool m_running = false;
};
