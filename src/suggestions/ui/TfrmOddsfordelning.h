#pragma once

#include <QWidget>

#include <array>

class QChartView;
class QMdiArea;

// "Oddsfördelning": how many horses of the frame fall into each odds band, as bars.
class TfrmOddsfordelning : public QWidget
{
    Q_OBJECT
public:
    TfrmOddsfordelning(QMdiArea *mdi, QWidget *parent = nullptr);
    QChartView *Chart1;
    void visa(const QString &titel, const std::array<int, 12> &antal);
    std::array<int, 12> antal{};
};
