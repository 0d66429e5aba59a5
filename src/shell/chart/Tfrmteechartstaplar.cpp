#include "Tfrmteechartstaplar.h"

#include "BarChart.h"
#include "PanelStatusBar.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmteechartstaplar::Tfrmteechartstaplar(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmteechartstaplar"));
    setWindowTitle(QStringLiteral("Grafik"));
    setAttribute(Qt::WA_DeleteOnClose);
    Chart1 = new BarChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Button1 = new QPushButton(QStringLiteral("Print"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    StatusBar1 = new PanelStatusBar({600}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->hide();
    auto *l = new QVBoxLayout(this);
    l->addWidget(Chart1, 1);
    l->addWidget(Button1, 0, Qt::AlignLeft);
    l->addWidget(StatusBar1);
    connect(Button1, &QPushButton::clicked, this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPrintDialog dlg(&printer, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        QPainter p(&printer);
        Chart1->render(&p);
    });
    resize(900, 500);
}
