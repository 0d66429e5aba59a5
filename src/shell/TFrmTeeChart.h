#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QBarSeries;
class QMdiArea;
class QBarSet;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QPushButton;
class QValueAxis;

// "Grafik": the shared window of one bar series that many windows fill and
// show. The filler clears the series, sets the title and adds its bars; the
// window frees itself when closed and keeps its position. "Landscape" and
// "Portrait" print the chart, title shown, in that orientation.
class TFrmTeeChart : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmTeeChart(QWidget *parent = nullptr);

    QChartView *Chart1;
    QPushButton *BtnLandscape;
    QPushButton *BtnPortrait;

    // A new chart of `staplar` (label, value) titled `titel`, shown as a child
    // of `mdi` when there is one, else as a window of its own.
    static TFrmTeeChart *oppna(QMdiArea *mdi, const QString &titel, const std::vector<std::pair<QString, double>> &staplar);

    void clearSeries();
    void add(double value, const QString &label);
    void setTitle(const QString &title);
    QString title() const;
    // The bars as they stand: labels and values.
    QStringList labels() const { return m_labels; }
    QList<double> values() const;

    // How a print is made; tests take the orientation instead of a printer.
    std::function<void(QWidget *chart, bool landscape)> skrivUt;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void rita();

    QChart *m_chart;
    QBarSet *m_set;
    QBarSeries *m_series;
    QBarCategoryAxis *m_x;
    QValueAxis *m_y;
    QStringList m_labels;
};
