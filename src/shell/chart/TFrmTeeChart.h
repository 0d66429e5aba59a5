#pragma once

#include <QWidget>

class BarChart;
class QPushButton;

// "Grafik": a bar chart of its own window, created anew by its caller, who
// clears it, sets the title, adds bars and shows it; "Landscape" and
// "Portrait" print the chart. Closing frees it.
class TFrmTeeChart : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmTeeChart(QWidget *parent = nullptr);

    BarChart *Chart1;
    QPushButton *Landscape;
    QPushButton *Portrait;

private:
    void skrivut(bool liggande);
};
