#pragma once

#include <QChartView>
#include <QColor>
#include <QStringList>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QValueAxis;

// One bar series with a label under each bar and its value above it, the
// chart most statistics windows show. Callers clear it, set the title, add
// bars in order; tests read the bars back.
class BarChart : public QChartView
{
    Q_OBJECT

public:
    explicit BarChart(QWidget *parent = nullptr);

    void clear();
    void setTitle(const QString &title);
    QString title() const;
    void setSeriesName(const QString &name);
    void add(double value, const QString &label);
    // Every bar at once (labels and values of equal length).
    void setBars(const QStringList &labels, const QList<double> &values);

    // Several series side by side, named in the legend: each bar group gets
    // one value per series.
    void setSeries(const QStringList &names);
    void addGroup(const QString &label, const QList<double> &values);
    int seriesCount() const { return int(m_sets.size()); }
    QString seriesName(int series) const;
    void setSeriesColor(int series, const QColor &colour);

    int count() const;
    double value(int i) const;
    double value(int series, int i) const;
    QString label(int i) const;

private:
    void axlar();

    QBarSeries *m_series;
    QBarSet *m_set; // the first series
    QList<QBarSet *> m_sets;
    QBarCategoryAxis *m_x;
    QValueAxis *m_y;
    QStringList m_labels;
    QString m_title;
};
