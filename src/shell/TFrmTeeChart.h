#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class BarChart;
class QMdiArea;
class QPushButton;

// "Grafik": the shared window of one bar series that many windows fill and
// show. The filler clears the series, sets the title and adds its bars (here
// or on Chart1 itself); the window frees itself when closed and keeps its
// position. "Landscape" and "Portrait" print the chart, title shown, in that
// orientation.
class TFrmTeeChart : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmTeeChart(QWidget *parent = nullptr);

    // A new chart of `staplar` (label, value) titled `titel`, shown as a child
    // of `mdi` when there is one, else as a window of its own.
    static TFrmTeeChart *oppna(QMdiArea *mdi, const QString &titel, const std::vector<std::pair<QString, double>> &staplar);

    BarChart *Chart1;
    QPushButton *BtnLandscape;
    QPushButton *BtnPortrait;

    void clearSeries();
    void add(double value, const QString &label);
    void setTitle(const QString &title);
    QString title() const;
    // The bars as they stand: labels and values.
    QStringList labels() const;
    QList<double> values() const;

    // How a print is made; tests take the orientation instead of a printer.
    std::function<void(QWidget *chart, bool landscape)> skrivUt;

protected:
    void closeEvent(QCloseEvent *e) override;
};
