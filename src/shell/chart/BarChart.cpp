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
    m_set->remove(0, m_set->count());
    m_labels.clear();
    axlar();
}

void BarChart::setTitle(const QString &title) { chart()->setTitle(title); }

QString BarChart::title() const { return chart()->title(); }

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

int BarChart::count() const { return m_set->count(); }

double BarChart::value(int i) const { return m_set->at(i); }

QString BarChart::label(int i) const { return m_labels.value(i); }

void BarChart::axlar()
{
    // A category axis joins equal labels into one: empty labels are told apart by width.
    QStringList kategorier;
    for (int i = 0; i < m_labels.size(); ++i)
        kategorier << (m_labels.at(i).isEmpty() ? QString(i + 1, QLatin1Char(' ')) : m_labels.at(i));
    m_x->clear();
    m_x->append(kategorier);
    double hogst = 0;
    for (int i = 0; i < m_set->count(); ++i)
        hogst = std::max(hogst, m_set->at(i));
    // Room above the tallest bar for its value.
    m_y->setRange(0, hogst > 0 ? std::ceil(hogst * 1.1) : 1);
    m_y->setLabelFormat(QStringLiteral("%.0f"));
}
