/*
 * Shows twelve counts of horses as bars, one for each odds band. Each call builds a new chart,
 * puts it in the view and deletes the one before it.
 */
#include "TfrmOddsfordelning.h"

#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Spelutskrift.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QVBoxLayout>

TfrmOddsfordelning::TfrmOddsfordelning(QMdiArea *mdi, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOddsfordelning"));
    setWindowTitle(QStringLiteral("Oddsfördelning"));
    setAttribute(Qt::WA_DeleteOnClose);
    Chart1 = new QChartView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Chart1);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 60, 60, 700, 450, windowTitle());
}

void TfrmOddsfordelning::visa(const QString &titel, const std::array<int, 12> &n)
{
    // The counts are kept as given, beside the drawing, for code that wants the figures.
    antal = n;
    auto *chart = new QChart;
    chart->setTitle(titel);
    auto *set = new QBarSet(QStringLiteral("Hästar"));
    // Starts at 1, so that an empty frame still gives an axis from 0 to 1.
    int hogst = 1;
    for (int v : n) {
        *set << v;
        hogst = std::max(hogst, v);
    }
    auto *serie = new QBarSeries;
    serie->append(set);
    chart->addSeries(serie);
    auto *x = new QBarCategoryAxis;
    // Labels are paired with bars by position, so they must come in the same band order as the
    // counts.
    x->append(oddsEtiketter());
    chart->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    auto *y = new QValueAxis;
    y->setRange(0, hogst);
    y->setLabelFormat(QStringLiteral("%d"));
    // One tick per horse up to ten: a highest count of 4 gives five ticks, 0 to 4. Above ten the
    // number stays at eleven.
    y->setTickCount(std::min(hogst, 10) + 1);
    chart->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
    chart->legend()->hide();
    // The view gives up ownership of its old chart when a new one is set, so the old one is
    // deleted here, and only after the swap.
    QChart *gammal = Chart1->chart();
    Chart1->setChart(chart);
    delete gammal;
}
