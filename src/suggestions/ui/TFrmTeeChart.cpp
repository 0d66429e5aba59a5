/*
 * Draws labelled values as a bar chart in a window of its own or inside an MDI area. The static
 * opener creates the window, fills it and shows it; filling again replaces the series and axes in
 * the same chart. The window deletes itself when closed, after its position has been saved.
 */
#include "TFrmTeeChart.h"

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

#include <algorithm>

TFrmTeeChart::TFrmTeeChart(QMdiArea *mdi, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmTeeChart"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *chart = new QChart;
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

// Can be called repeatedly: the old series and axes are taken away first, so the chart never holds
// two sets. Bars and labels are paired by index, which is why both are added in the same loop.
void TFrmTeeChart::visa(const QString &titel, const std::vector<std::pair<QString, double>> &staplar)
{
    QChart *c = Chart1->chart();
    c->removeAllSeries();
    for (QAbstractAxis *a : c->axes())
        c->removeAxis(a);
    c->setTitle(titel);
    auto *serie = new QBarSeries;
    auto *set = new QBarSet(QString());
    auto *x = new QBarCategoryAxis;
    auto *y = new QValueAxis;
    QStringList etiketter;
    double hogst = 0;
    for (std::size_t i = 0; i < staplar.size(); ++i) {
        // A category is named by its label, and two bars of one name would
        // fall together: a label already used (two bars whose lower bounds
        // round alike, or bars without a label) gets invisible characters
        // until it is its own.
        QString e = staplar[i].first;
        // Three bars labelled "10" become "10", "10" with one invisible character and "10" with
        // two, and look alike on the axis.
        while (etiketter.contains(e) || e.isEmpty())
            e += QChar(0x200b);
        etiketter << e;
        set->append(staplar[i].second);
        hogst = std::max(hogst, staplar[i].second);
    }
    serie->append(set);
    c->addSeries(serie);
    x->append(etiketter);
    // With no bars, or none above zero, the axis runs from 0 to 1 so that it still has a height.
    y->setRange(0, hogst > 0 ? hogst : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    // A series can only be attached to an axis once both are in the chart, so these calls must
    // follow addSeries and addAxis.
    serie->attachAxis(x);
    serie->attachAxis(y);
}

// The returned pointer is valid only until the window is closed. Without an MDI area the chart is
// opened without a frame window around it.
TFrmTeeChart *TFrmTeeChart::oppna(QMdiArea *mdi, const QString &titel,
                                  const std::vector<std::pair<QString, double>> &staplar)
{
    auto *w = new TFrmTeeChart(mdi);
    w->visa(titel, staplar);
    // Inside an MDI area the parent is the frame window, which has to be shown as well as its
    // content.
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
    return w;
}

void TFrmTeeChart::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
