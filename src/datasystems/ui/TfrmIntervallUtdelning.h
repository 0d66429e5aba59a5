#pragma once

#include "PayoutBands.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class PanelStatusBar;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class TfrmDataSystem;

// "Välj önskad utdelning": a wanted payout range becomes a range of the
// row's share sum through the bet type's payout model; OK writes the bounds
// into the data-system window it was opened from.
class TfrmIntervallUtdelning : public QWidget
{
    Q_OBJECT

public:
    TfrmIntervallUtdelning(QMdiArea *mdi, TfrmDataSystem &ds);

    bool ok = false;
    double maxsh = 0, minsh = 0;
    std::uint64_t urvant = 0;
    std::optional<ds::PayoutModel> modell; // the bet type's `shhuv` row

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QLabel *lblmax, *lblmin;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    PanelStatusBar *StatusBar1;

    void Button1Click(); // "Kör" of the lower payout: the upper share-sum bound
    void Button2Click(); // "Kör" of the upper payout: the lower bound
    void Button3Click(); // "&OK"
    void Button4Click(); // "&Avsluta"
    void Button5Click(); // "&Hjälp"

    std::function<void(const QString &)> meddela;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    std::optional<double> bound(QLineEdit *payout);
    void visaUrval();

    QPointer<TfrmDataSystem> m_ds;
};
