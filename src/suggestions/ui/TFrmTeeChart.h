#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QChartView;
class QMdiArea;

// "Grafik": the bar chart the estimate windows of Spelförslag draw, one bar
// per (label, value) under a title; an MDI child that frees itself.
class TFrmTeeChart : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmTeeChart(QMdiArea *mdi, QWidget *parent = nullptr);

    void visa(const QString &titel, const std::vector<std::pair<QString, double>> &staplar);
    // Creates, fills and shows a chart window.
    static TFrmTeeChart *oppna(QMdiArea *mdi, const QString &titel,
                               const std::vector<std::pair<QString, double>> &staplar);

    QChartView *Chart1;

protected:
    void closeEvent(QCloseEvent *e) override;
};
