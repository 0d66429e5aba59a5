#pragma once

#include <QWidget>

class BarChart;
class PanelStatusBar;
class QPushButton;

// "Grafik" with several bar series side by side, a "Print" button and a
// status bar that stays hidden until a caller has something to say in it.
// Created anew by its caller; closing frees it.
class Tfrmteechartstaplar : public QWidget
{
    Q_OBJECT

public:
    explicit Tfrmteechartstaplar(QWidget *parent = nullptr);

    BarChart *Chart1;
    QPushButton *Button1;
    PanelStatusBar *StatusBar1;
};
