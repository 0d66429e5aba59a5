#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>

class QAreaSeries;
class QChart;
class QChartView;
class QLabel;
class QListWidget;
class QMdiArea;

// "Ranking grafiskt": the ranking window draws the starts of a race as area
// series, one per start, beside the list of the variables behind them.
class Tfrmteechartrank : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Serier = 15;

    Tfrmteechartrank(QMdiArea *mdi, QWidget *parent = nullptr);

    QChartView *Chart1;
    QLabel *Label1; // "Variabler"
    QLabel *Label2;
    QListWidget *ListBox1;
    QList<QAreaSeries *> Series; // Series1 .. Series15

    QChart *chart() const;
    // Gives series `nr` (1 .. 15) its title and points; the chart's axes follow.
    void sattSerie(int nr, const QString &titel, const QList<QPointF> &punkter);

protected:
    void closeEvent(QCloseEvent *e) override;
};
