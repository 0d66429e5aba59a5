#pragma once

#include "PayoutBands.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PanelStatusBar;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTimer;
class TfrmDataSystem;

// "Välj önskad utdelning - Kvarvarande system": a wanted payout range
// becomes a range of the row's remaining-systems figure, the top tier's share
// of the pool over the payout; OK writes the bounds into the data-system
// window it was opened from.
class Tfrmdlgraderkvar : public QWidget
{
    Q_OBJECT

public:
    Tfrmdlgraderkvar(QMdiArea *mdi, TfrmDataSystem &ds);

    bool ok = false;
    QString datum, bana, typ;
    int antlopp = 0;
    std::uint64_t maxrader = 0;
    ds::Turnovers oms;
    double vinstandel = 0;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QLabel *lblmax, *lblmin, *Label3, *Label5;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    QTimer *Timer1;
    PanelStatusBar *StatusBar1;

    // Reads the average and the day's turnover.
    void initiera();
    void Button4Click(); // "Kör" of the lower payout: the upper bound
    void Button5Click(); // "Kör" of the upper payout: both bounds
    void Button1Click(); // "&OK"
    void Button2Click(); // "&Avsluta"
    void Button3Click(); // "&Hjälp"

    std::function<void(const QString &)> meddela;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    std::optional<double> figure(QLineEdit *payout);

    QPointer<TfrmDataSystem> m_ds;
};
