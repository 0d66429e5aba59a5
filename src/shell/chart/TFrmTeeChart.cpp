/*
 * Shows a bar chart in a window of its own and prints it on request. Both buttons end in skrivut
 * and differ only in the page orientation that the print dialog starts with. The chart data lives
 * in Chart1 alone, so a print shows what the chart holds at that moment.
 */
#include "TFrmTeeChart.h"

#include "BarChart.h"

#include <QHBoxLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTeeChart::TFrmTeeChart(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmTeeChart"));
    setWindowTitle(QStringLiteral("Grafik"));
    setAttribute(Qt::WA_DeleteOnClose);
    Chart1 = new BarChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setTitle(QStringLiteral("TChart"));
    Landscape = new QPushButton(QStringLiteral("Landscape"), this);
    Landscape->setObjectName(QStringLiteral("Landscape"));
    Portrait = new QPushButton(QStringLiteral("Portrait"), this);
    Portrait->setObjectName(QStringLiteral("Portrait"));
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(Landscape);
    knappar->addWidget(Portrait);
    knappar->addStretch(1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Chart1, 1);
    l->addLayout(knappar);
    connect(Landscape, &QPushButton::clicked, this, [this] { skrivut(true); });
    connect(Portrait, &QPushButton::clicked, this, [this] { skrivut(false); });
    resize(700, 450);
}

void TFrmTeeChart::skrivut(bool liggande)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(liggande ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The dialog stores the chosen printer and settings in printer, so painting may begin only
    // after it is accepted. Being declared last, p is destroyed before printer, which ends the
    // print job.
    QPainter p(&printer);
    Chart1->render(&p);
}
