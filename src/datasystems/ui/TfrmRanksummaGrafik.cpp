/*
 * Draws counts as a bar chart in a window that deletes itself on closing. The constructor makes
 * one empty bar set and its two axes; sattStaplar refills that same set and finds the axes through
 * the chart, so it can be called again with new data.
 */
#include "TfrmRanksummaGrafik.h"

#include "Formpositioner.h"
#include "MdiBarn.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

TfrmRanksummaGrafik::TfrmRanksummaGrafik(QMdiArea *mdi, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmTeeChart"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *chart = new QChart;
    auto *staplar = new QBarSeries;
    Series1 = new QBarSet(QStringLiteral("Antal"));
    Series1->setObjectName(QStringLiteral("Series1"));
    staplar->append(Series1);
    chart->addSeries(staplar);
    auto *x = new QBarCategoryAxis;
    auto *y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // A series can be attached only to axes the chart already holds, so addAxis comes first.
    staplar->attachAxis(x);
    staplar->attachAxis(y);
    chart->legend()->setVisible(false);
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Chart1);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 148, 122, 696, 480, QStringLiteral("Grafik"));
}

void TfrmRanksummaGrafik::sattTitel(const QString &titel) { Chart1->chart()->setTitle(titel); }

void TfrmRanksummaGrafik::sattStaplar(const std::vector<std::pair<int, int>> &staplar)
{
    auto *x = qobject_cast<QBarCategoryAxis *>(Chart1->chart()->axes(Qt::Horizontal).value(0));
    auto *y = qobject_cast<QValueAxis *>(Chart1->chart()->axes(Qt::Vertical).value(0));
    Series1->remove(0, Series1->count());
    x->clear();
    QStringList etiketter;
    int hogst = 0;
    // The pairs (12, 3) and (15, 1) give labels 12 and 15, heights 3 and 1. Rank sums must be
    // distinct: the category axis drops a repeated label, and later bars would stand over the
    // wrong one.
    for (const auto &[rs, antal] : staplar) {
        etiketter << QString::number(rs);
        Series1->append(antal);
        hogst = std::max(hogst, antal);
    }
    x->append(etiketter);
    // With no bars hogst is 0; the floor of 1 keeps the range from collapsing to 0..0.
    y->setRange(0, std::max(1, hogst));
}

void TfrmRanksummaGrafik::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
