#include "TFrmTeeChart.h"

#include "Formpositioner.h"
#include "MdiBarn.h"
#include "chart/BarChart.h"

#include <QBrush>
#include <QChart>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TFrmTeeChart::TFrmTeeChart(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmTeeChart"));
    setWindowTitle(QStringLiteral("Grafik"));
    setAttribute(Qt::WA_DeleteOnClose);
    Chart1 = new BarChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    auto *print = new QGroupBox(QStringLiteral("Print"), this);
    BtnLandscape = new QPushButton(QStringLiteral("Landscape"), print);
    BtnLandscape->setObjectName(QStringLiteral("BtnLandscape"));
    BtnPortrait = new QPushButton(QStringLiteral("Portrait"), print);
    BtnPortrait->setObjectName(QStringLiteral("BtnPortrait"));
    auto *pl = new QHBoxLayout(print);
    pl->addWidget(BtnLandscape);
    pl->addWidget(BtnPortrait);
    pl->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Chart1, 1);
    lay->addWidget(print);
    skrivUt = [](QWidget *chart, bool landscape) {
        QPrinter p;
        p.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPrintDialog d(&p, chart);
        if (d.exec() != QDialog::Accepted)
            return;
        QPainter painter(&p);
        // The chart as large as the page takes it, its shape kept.
        const QRect r = painter.viewport();
        const double skala = std::min(double(r.width()) / chart->width(), double(r.height()) / chart->height());
        painter.scale(skala, skala);
        chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    auto utskrift = [this](bool landscape) {
        // The title goes on paper even when the filler hid it here.
        Chart1->chart()->setTitleBrush(QBrush(Qt::black));
        skrivUt(Chart1, landscape);
    };
    connect(BtnLandscape, &QPushButton::clicked, this, [utskrift] { utskrift(true); });
    connect(BtnPortrait, &QPushButton::clicked, this, [utskrift] { utskrift(false); });
    laddaformpos(this, 148, 122, 696, 480, windowTitle());
}

TFrmTeeChart *TFrmTeeChart::oppna(QMdiArea *mdi, const QString &titel, const std::vector<std::pair<QString, double>> &staplar)
{
    auto *w = new TFrmTeeChart(nullptr);
    if (mdi) {
        w->setWindowFlags(Qt::Widget);
        laggTillMdi(mdi, w);
    }
    w->clearSeries();
    w->setTitle(titel);
    for (const auto &[etikett, varde] : staplar)
        w->add(varde, etikett);
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
    return w;
}

void TFrmTeeChart::clearSeries() { Chart1->clear(); }

void TFrmTeeChart::add(double value, const QString &label) { Chart1->add(value, label); }

void TFrmTeeChart::setTitle(const QString &title) { Chart1->setTitle(title); }

QString TFrmTeeChart::title() const { return Chart1->title(); }

QStringList TFrmTeeChart::labels() const
{
    QStringList l;
    for (int i = 0; i < Chart1->count(); ++i)
        l << Chart1->label(i);
    return l;
}

QList<double> TFrmTeeChart::values() const
{
    QList<double> v;
    for (int i = 0; i < Chart1->count(); ++i)
        v << Chart1->value(i);
    return v;
}

void TFrmTeeChart::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
