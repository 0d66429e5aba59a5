#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QBarSet;
class QChartView;
class QMdiArea;

// "Grafik": one bar per rank sum, its height the number of days that had it.
class TfrmRanksummaGrafik : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmRanksummaGrafik(QMdiArea *mdi, QWidget *parent = nullptr);

    void sattTitel(const QString &titel);
    // (label, count) per bar, in order.
    void sattStaplar(const std::vector<std::pair<int, int>> &staplar);

    QChartView *Chart1;
    QBarSet *Series1;

protected:
    void closeEvent(QCloseEvent *e) override;
};
