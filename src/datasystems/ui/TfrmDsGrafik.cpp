/*
 * Draws a grouped bar chart in a window of its own, with one bar set per series over shared
 * category labels. The constructor builds an empty chart view and restores the window's position.
 * visa fills the chart and can be called again, since it takes out the old series and axes first.
 * closeEvent stores the position, and closing deletes the widget.
 */
#include "TfrmDsGrafik.h"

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

TfrmDsGrafik::TfrmDsGrafik(QMdiArea *mdi, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmteechartstaplar"));
    setAttribute(Qt::WA_DeleteOnClose);
    Chart1 = new QChartView(new QChart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Chart1);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 148, 122, 760, 500, QStringLiteral("Grafik"));
}

void TfrmDsGrafik::visa(const QString &titel, const QStringList &etiketter, const std::vector<Serie> &serier,
                        bool vardenOver)
{
    QChart *chart = Chart1->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *a : chart->axes())
        chart->removeAxis(a);
    chart->setTitle(titel);
    auto *staplar = new QBarSeries;
    double hogst = 0;
    for (const Serie &s : serier) {
        auto *set = new QBarSet(s.namn);
        for (double v : s.varden) {
            set->append(v);
            hogst = std::max(hogst, v);
        }
        staplar->append(set);
    }
    // The series must belong to the chart before attachAxis below can tie it to the axes.
    chart->addSeries(staplar);
    staplar->setLabelsVisible(vardenOver);
    staplar->setLabelsFormat(QStringLiteral("@value"));
    staplar->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    for (QBarSet *set : staplar->barSets())
        set->setLabelColor(Qt::black);
    auto *x = new QBarCategoryAxis;
    x->append(etiketter);
    auto *y = new QValueAxis;
    // Starting at zero, the scale leaves eight percent above the tallest bar for its label: 500
    // gives 540 before the ticks are evened out. Without values the top is 1, so the range has a
    // height.
    y->setRange(0, std::max(1.0, hogst * 1.08));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    staplar->attachAxis(x);
    staplar->attachAxis(y);
    chart->legend()->setVisible(serier.size() > 1);
}

void TfrmDsGrafik::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
