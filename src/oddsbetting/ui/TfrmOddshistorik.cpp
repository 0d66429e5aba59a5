/*
 * Charts a list of odds snapshots as one line in a window of its own. The constructor builds an
 * empty chart with a single series; visa fills it, clearing the previous points and axes first, so
 * it can be called again with other data. The title and the point count are read back from the
 * chart itself.
 */
#include "TfrmOddshistorik.h"

#include "Formpositioner.h"
#include "MdiBarn.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QMdiSubWindow>

TfrmOddshistorik::TfrmOddshistorik(QMdiArea *mdi, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmTeeChart"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *chart = new QChart;
    chart->legend()->hide();
    Series1 = new QLineSeries(chart);
    Series1->setObjectName(QStringLiteral("Series1"));
    chart->addSeries(Series1);
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Chart1);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 0, 0, 600, 380, windowTitle());
}

void TfrmOddshistorik::visa(const QString &titel, const QList<Oddspunkt> &punkter)
{
    QChart *c = Chart1->chart();
    Series1->clear();
    // A second call would otherwise stack new axes beside the old pair.
    for (QAbstractAxis *a : c->axes())
        c->removeAxis(a);
    c->setTitle(titel);
    setWindowTitle(titel);
    QStringList etiketter;
    int hogst = 0;
    for (int i = 0; i < punkter.size(); ++i) {
        // Ten times the odds are shown as odds.
        Series1->append(i, punkter[i].odds / 10.0);
        // Two snapshots of one minute keep their own place on the axis.
        QString e = punkter[i].tid;
        // The category axis drops repeated labels, so a third "12:05" gets two trailing spaces and
        // the labels stay in step with the points.
        while (etiketter.contains(e))
            e += u' ';
        etiketter << e;
        hogst = std::max(hogst, punkter[i].odds);
    }
    auto *x = new QBarCategoryAxis(c);
    x->append(etiketter.isEmpty() ? QStringList{QString()} : etiketter);
    auto *y = new QValueAxis(c);
    // With hogst at 85 the top is 9.35, a tenth above 8.5; with no points it is 1.0, so the range
    // never collapses.
    y->setRange(0, std::max(1.0, hogst / 10.0 * 1.1));
    y->setLabelFormat(QStringLiteral("%.1f"));
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    // The chart must already hold an axis before a series can be attached to it.
    Series1->attachAxis(x);
    Series1->attachAxis(y);
}

QString TfrmOddshistorik::titel() const { return Chart1->chart()->title(); }
int TfrmOddshistorik::antalPunkter() const { return int(Series1->count()); }

void TfrmOddshistorik::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    QWidget::closeEvent(e);
}
