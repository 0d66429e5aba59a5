#include "BarChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

BarChart::BarChart(QWidget *parent)
    : QChartView(parent)
    , m_series(new QBarSeries)
    , m_set(new QBarSet(QString()))
    , m_x(new QBarCategoryAxis)
    , m_y(new QValueAxis)
{
    auto *c = new QChart;
    m_series->append(m_set);
    m_sets << m_set;
    m_series->setLabelsVisible(true);
    m_series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    c->addSeries(m_series);
    c->addAxis(m_x, Qt::AlignBottom);
    c->addAxis(m_y, Qt::AlignLeft);
    m_series->attachAxis(m_x);
    m_series->attachAxis(m_y);
    c->legend()->hide();
    setChart(c);
    setRenderHint(QPainter::Antialiasing);
}

void BarChart::clear()
{
    for (QBarSet *s : std::as_const(m_sets))
        s->remove(0, s->count());
    m_labels.clear();
    axlar();
}

void BarChart::setTitle(const QString &title)
{
    // The chart reads its title as rich text: "kostnad < 500" would lose its end.
    m_title = title;
    chart()->setTitle(title.toHtmlEscaped());
}

QString BarChart::title() const { return m_title; }

void BarChart::setSeriesName(const QString &name)
{
    m_set->setLabel(name);
    chart()->legend()->setVisible(!name.isEmpty());
}

void BarChart::add(double value, const QString &label)
{
    m_set->append(value);
    m_labels << label;
    axlar();
}

void BarChart::setBars(const QStringList &labels, const QList<double> &values)
{
    m_set->remove(0, m_set->count());
    m_set->append(values);
    m_labels = labels;
    axlar();
}

void BarChart::setSeries(const QStringList &names)
{
    m_series->clear(); // frees every set
    m_sets.clear();
    for (const QString &n : names) {
        auto *s = new QBarSet(n);
        m_series->append(s);
        m_sets << s;
    }
    if (m_sets.isEmpty()) {
        m_sets << new QBarSet(QString());
        m_series->append(m_sets.first());
    }
    m_set = m_sets.first();
    m_labels.clear();
    chart()->legend()->setVisible(names.size() > 1);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    axlar();
}

void BarChart::addGroup(const QString &label, const QList<double> &values)
{
    for (int i = 0; i < m_sets.size(); ++i)
        m_sets.at(i)->append(values.value(i));
    m_labels << label;
    axlar();
}

QString BarChart::seriesName(int series) const { return m_sets.value(series) ? m_sets.at(series)->label() : QString(); }

void BarChart::setSeriesColor(int series, const QColor &colour)
{
    if (QBarSet *s = m_sets.value(series))
        s->setColor(colour);
}

double BarChart::value(int series, int i) const { return m_sets.at(series)->at(i); }

int BarChart::count() const { return m_set->count(); }

double BarChart::value(int i) const { return m_set->at(i); }

QString BarChart::label(int i) const { return m_labels.value(i); }

void BarChart::axlar()
{
    // A category axis joins equal labels into one: equal and empty labels are told apart by width.
    QStringList kategorier;
    for (int i = 0; i < m_labels.size(); ++i) {
        QString k = m_labels.at(i);
        while (k.isEmpty() || kategorier.contains(k))
            k += QLatin1Char(' ');
        kategorier << k;
    }
    m_x->clear();
    m_x->append(kategorier);
    double hogst = 0, lagst = 0;
    for (const QBarSet *s : std::as_const(m_sets))
        for (int i = 0; i < s->count(); ++i) {
            hogst = std::max(hogst, s->at(i));
            lagst = std::min(lagst, s->at(i));
        }
    // Room above the tallest bar for its value.
    // Net wins go below zero.
    const double lo = lagst < 0 ? std::floor(lagst * 1.1) : 0;
    const double hi = hogst > 0 ? std::ceil(hogst * 1.1) : 1;
    // A fixed count of ticks while the range moves: the old step over a much
    // wider range would lay out millions of ticks.
    m_y->setTickType(QValueAxis::TicksFixed);
    m_y->setRange(lo, hi);
    // Whole steps of 1, 2 or 5 times a power of ten, about five of them.
    const double grov = std::max(1.0, (hi - lo) / 5);
    const double tio = std::pow(10.0, std::floor(std::log10(grov)));
    const double steg = grov <= tio ? tio : grov <= 2 * tio ? 2 * tio : grov <= 5 * tio ? 5 * tio : 10 * tio;
    m_y->setTickAnchor(0);
    m_y->setTickInterval(steg);
    m_y->setTickType(QValueAxis::TicksDynamic);
    m_y->setLabelFormat(QStringLiteral("%.0f"));
}
