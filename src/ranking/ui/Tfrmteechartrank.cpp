/*
 * Draws up to a fixed number of coloured area series in one chart, beside a column with two labels
 * and a list. The constructor creates all series empty and ties them to one shared pair of axes.
 * sattSerie then replaces the name and points of one series and fits the axes to the points of all
 * of them.
 */
#include "Tfrmteechartrank.h"
#include "Formpositioner.h"
#include "MdiBarn.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
// red, green, yellow, blue, white, grey, fuchsia, teal, navy, maroon, lime,
// olive, purple, silver, aqua
const QColor Farger[Tfrmteechartrank::Serier] = {
    QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(255, 255, 0), QColor(0, 0, 255),     QColor(255, 255, 255),
    QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 128, 128), QColor(0, 0, 128),   QColor(128, 0, 0),
    QColor(0, 255, 0),   QColor(128, 128, 0), QColor(128, 0, 128), QColor(192, 192, 192), QColor(0, 255, 255)};
} // namespace

Tfrmteechartrank::Tfrmteechartrank(QMdiArea *mdi, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmteechartrank"));
    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *x = new QValueAxis;
    auto *y = new QValueAxis;
    y->setLineVisible(false);
    y->setGridLineVisible(false);
    y->setMinorTickCount(0);
    y->setMinorGridLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (int i = 0; i < Serier; ++i) {
        // The area series does not own its upper line, so the window is made the line's parent and
        // frees it.
        auto *s = new QAreaSeries(new QLineSeries(this));
        s->setObjectName(QStringLiteral("Series%1").arg(i + 1));
        s->setColor(Farger[i]);
        // The series must belong to the chart before the axes can be attached. The chart takes
        // ownership of it here.
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        Series << s;
    }
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Label1 = new QLabel(QStringLiteral("Variabler"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));

    auto *vanster = new QVBoxLayout;
    vanster->addWidget(Label1);
    vanster->addWidget(Label2);
    vanster->addWidget(ListBox1, 1);
    auto *lay = new QHBoxLayout(this);
    lay->addLayout(vanster);
    lay->addWidget(Chart1, 1);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 60, 120, 700, 450, QStringLiteral("Ranking grafiskt"));
}

QChart *Tfrmteechartrank::chart() const
{
    return Chart1->chart();
}

// Series numbers start at 1, matching the object names: number 3 is "Series3", at index 2. Numbers
// outside 1 to Serier are ignored. An empty point list blanks the series, which then no longer
// affects the axes.
void Tfrmteechartrank::sattSerie(int nr, const QString &titel, const QList<QPointF> &punkter)
{
    if (nr < 1 || nr > Serier)
        return;
    QAreaSeries *s = Series.at(nr - 1);
    s->setName(titel);
    s->upperSeries()->replace(punkter);
    // These values stand when no series has a point, giving both axes the range 0 to 1.
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    bool forst = true;
    for (QAreaSeries *a : std::as_const(Series))
        for (const QPointF &p : a->upperSeries()->points()) {
            if (forst) {
                xmin = xmax = p.x();
                // The vertical range starts from zero or lower, so areas with positive values are
                // drawn from a zero base. Points (2, 3) and (7, 5) give 2 to 7 across and 0 to 5
                // upwards.
                ymin = ymax = std::min(0.0, p.y());
                forst = false;
            }
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
    const auto axlar = chart()->axes();
    // The axes are told apart by the alignment they were added with in the constructor, so the
    // bottom one gets the x range.
    for (QAbstractAxis *a : axlar) {
        if (a->alignment() == Qt::AlignBottom)
            a->setRange(xmin, xmax);
        else
            a->setRange(ymin, ymax);
    }
}

void Tfrmteechartrank::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
