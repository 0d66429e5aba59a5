#pragma once

#include <QChartView>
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

    int count() const;
    double value(int i) const;
    QString label(int i) const;

private:
    void axlar();

    QBarSeries *m_series;
    QBarSet *m_set;
    QBarCategoryAxis *m_x;
    QValueAxis *m_y;
    QStringList m_labels;
};
