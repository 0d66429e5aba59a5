/*
 * Shows three bar sets over shared categories in a window that remembers its place. The window
 * creates the sets once and reuses them, while satt throws away the series and axes on each call
 * and builds new ones around the same sets. The constructor adds no series, so the chart is empty
 * until satt is called.
 */
#include "TFrmTeeChartSex.h"

#include "Formpositioner.h"
#include "MdiBarn.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QValueAxis>
#include <QVBoxLayout>

TFrmTeeChartSex::TFrmTeeChartSex(QMdiArea *mdi, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmTeeChartSex"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Grafik"));
    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    Series1 = new QBarSet(QStringLiteral("Hingstar"), this);
    Series1->setColor(QColor(0, 128, 255));
    Series2 = new QBarSet(QStringLiteral("Valacker"), this);
    Series2->setColor(QColor(128, 255, 0));
    Series3 = new QBarSet(QStringLiteral("Ston"), this);
    Series3->setColor(QColor(255, 128, 128));
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Chart1);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 0, 0, 700, 450, windowTitle());
}

QChart *TFrmTeeChartSex::chart() const
{
    return Chart1->chart();
}

void TFrmTeeChartSex::satt(const QStringList &etiketter, const QList<double> &hingstar, const QList<double> &valacker,
                           const QList<double> &ston)
{
    QChart *c = chart();
    // The window keeps its three sets: they leave the old series before it goes.
    for (QAbstractSeries *a : c->series())
        if (auto *b = qobject_cast<QBarSeries *>(a))
            for (QBarSet *set : b->barSets()) {
                // removeAllSeries deletes the series together with the sets they still own, and
                // Series1 to Series3 would then dangle. take detaches a set without deleting it,
                // and barSets returns a copy, so the loop may change the series.
                b->take(set);
                set->setParent(this);
            }
    c->removeAllSeries();
    for (QAbstractAxis *a : c->axes())
        c->removeAxis(a);
    auto *serie = new QBarSeries;
    double hi = 0;
    for (auto [set, v] : {std::pair{Series1, &hingstar}, std::pair{Series2, &valacker}, std::pair{Series3, &ston}}) {
        set->remove(0, set->count());
        for (double x : *v) {
            set->append(x);
            hi = std::max(hi, x);
        }
        serie->append(set);
    }
    c->addSeries(serie);
    auto *x = new QBarCategoryAxis;
    x->append(etiketter);
    c->addAxis(x, Qt::AlignBottom);
    // An axis can be attached only when both it and the series already belong to the chart, hence
    // addSeries and addAxis first.
    serie->attachAxis(x);
    auto *y = new QValueAxis;
    // The axis ends exactly at the highest value: 3, 7 and 5 give 0 to 7. With no value above zero
    // it becomes 0 to 1, so the range is never empty.
    y->setRange(0, hi > 0 ? hi : 1);
    c->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
}

void TFrmTeeChartSex::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    QWidget::closeEvent(e);
}
