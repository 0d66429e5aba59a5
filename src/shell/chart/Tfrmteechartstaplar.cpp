#include "Tfrmteechartstaplar.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
// Red, green, yellow, blue, white, grey, fuchsia, teal, navy, maroon, lime, olive, purple, silver, aqua.
const QColor Farger[Tfrmteechartstaplar::Serier] = {
    QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(255, 255, 0), QColor(0, 0, 255),   QColor(255, 255, 255),
    QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 128, 128), QColor(0, 0, 128), QColor(128, 0, 0),
    QColor(0, 255, 0),   QColor(128, 128, 0), QColor(128, 0, 128), QColor(192, 192, 192), QColor(0, 255, 255)};
} // namespace

Tfrmteechartstaplar::Tfrmteechartstaplar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmteechartstaplar"));
    setWindowTitle(QStringLiteral("Grafik"));
    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_staplar = new QBarSeries(chart);
    for (int i = 0; i < Serier; ++i) {
        auto *s = new QBarSet(QString(), this);
        s->setObjectName(QStringLiteral("Series%1").arg(i + 1));
        s->setColor(Farger[i]);
        s->setBorderColor(Qt::black);
        Series << s;
        m_synlig << false;
    }
    chart->addSeries(m_staplar);
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Button1 = new QPushButton(QStringLiteral("Print"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(Button1);
    knappar->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Chart1, 1);
    lay->addLayout(knappar);
    lay->addWidget(StatusBar1);
    connect(Button1, &QPushButton::clicked, this, &Tfrmteechartstaplar::skrivUt);
    resize(760, 480);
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
    if (nr < 1 || nr > Serier)
        return;
    QBarSet *s = Series.at(nr - 1);
    s->remove(0, s->count());
    s->setLabel(titel);
    for (double v : varden)
        s->append(v);
    m_synlig[nr - 1] = synlig;
    bygg();
}

// A bar series keeps only the sets it shows: the hidden ones are taken out.
void Tfrmteechartstaplar::bygg()
{
    QChart *c = chart();
    for (QBarSet *s : m_staplar->barSets()) {
        m_staplar->take(s);
        s->setParent(this);
    }
    for (int i = 0; i < Serier; ++i)
        if (m_synlig.at(i))
            m_staplar->append(Series.at(i));
    for (QAbstractAxis *a : c->axes())
        c->removeAxis(a);
    auto *x = new QBarCategoryAxis;
    x->append(m_etiketter);
    c->addAxis(x, Qt::AlignBottom);
    m_staplar->attachAxis(x);
    auto *y = new QValueAxis;
    double lo = 0, hi = 0;
    for (int i = 0; i < Serier; ++i)
        if (m_synlig.at(i))
            for (int k = 0; k < Series.at(i)->count(); ++k) {
                lo = std::min(lo, Series.at(i)->at(k));
                hi = std::max(hi, Series.at(i)->at(k));
            }
    y->setRange(lo, hi > lo ? hi : lo + 1);
    // The values are compared bar against bar: the left axis stays out of the way.
    y->setVisible(false);
    c->addAxis(y, Qt::AlignLeft);
    m_staplar->attachAxis(y);
}

void Tfrmteechartstaplar::skrivUt()
{
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog d(&printer, this);
    if (d.exec() != QDialog::Accepted)
        return;
    QPainter p(&printer);
    Chart1->render(&p);
}
