/*
 * Draws numbered bar series side by side and prints them in landscape. Titles, values and
 * visibility are kept in three lists indexed by series number minus one, and each setter stores
 * its part and has bygg rebuild the whole chart. Categories and series may therefore be set in any
 * order. The window's position is loaded on creation and saved on closing.
 */
#include "Tfrmteechartstaplar.h"

#include "BarChart.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"

#include <QChart>
#include <QCloseEvent>
#include <QColor>
#include <QLegend>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexed by series number minus one, not by the position among the shown series.
const QColor Farger[Tfrmteechartstaplar::Serier] = {
    QColor(255, 0, 0),     QColor(0, 128, 0),   QColor(255, 255, 0), QColor(0, 0, 255),   QColor(255, 255, 255),
    QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 128, 128), QColor(0, 0, 128),   QColor(128, 0, 0),
    QColor(0, 255, 0),     QColor(128, 128, 0), QColor(128, 0, 128), QColor(192, 192, 192), QColor(0, 255, 255)};

} // namespace

Tfrmteechartstaplar::Tfrmteechartstaplar(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_titlar(Serier)
    , m_varden(Serier)
    , m_synlig(Serier, false)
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
    connect(Button1, &QPushButton::clicked, this, &Tfrmteechartstaplar::skrivUt);
    laddaformpos(this, 60, 60, 900, 500, windowTitle());
}

void Tfrmteechartstaplar::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    QWidget::closeEvent(e);
}

QChart *Tfrmteechartstaplar::chart() const
{
    return Chart1->chart();
}

void Tfrmteechartstaplar::sattEtiketter(const QStringList &etiketter)
{
    m_etiketter = etiketter;
    bygg();
}

void Tfrmteechartstaplar::sattSerie(int nr, const QString &titel, const QList<double> &varden, bool synlig)
{
    // Numbers outside the range, such as 0 or 16, are ignored without a rebuild.
    if (nr < 1 || nr > Serier)
        return;
    m_titlar[nr - 1] = titel;
    m_varden[nr - 1] = varden;
    m_synlig[nr - 1] = synlig;
    bygg();
}

// The shown series in number order, each keeping its colour.
void Tfrmteechartstaplar::bygg()
{
    QStringList namn;
    QList<int> visade;
    for (int i = 0; i < Serier; ++i)
        if (m_synlig.at(i)) {
            namn << m_titlar.at(i);
            visade << i;
        }
    // Kept aside and put back last, so a rebuild does not change the title the caller gave the
    // chart.
    const QString titel = Chart1->title();
    Chart1->setSeries(namn);
    // k is the place in the chart and visade.at(k) the series' own index. With only series 2 and 5
    // shown, visade is {1, 4}, so the chart's first series is green and its second white.
    for (int k = 0; k < visade.size(); ++k)
        Chart1->setSeriesColor(k, Farger[visade.at(k)]);
    // The categories decide how many groups there are. A series with too few values gets 0 from
    // value(j) for the rest, and surplus values are left out.
    for (int j = 0; j < m_etiketter.size(); ++j) {
        QList<double> grupp;
        for (int i : std::as_const(visade))
            grupp << m_varden.at(i).value(j);
        Chart1->addGroup(m_etiketter.at(j), grupp);
    }
    Chart1->setTitle(titel);
    chart()->legend()->setVisible(!visade.isEmpty());
    chart()->legend()->setAlignment(Qt::AlignBottom);
}

void Tfrmteechartstaplar::skrivUt()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog d(&printer, this);
    if (d.exec() != QDialog::Accepted)
        return;
    // Created only after the dialog has put the user's choices into printer.
    QPainter p(&printer);
    Chart1->render(&p);
}
