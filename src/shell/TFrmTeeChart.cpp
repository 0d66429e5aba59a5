/*
 * Draws labelled values as one bar series, in a window of its own or inside an MDI area, and
 * prints the result. The static oppna builds the window, empties it, sets the title and passes the
 * bars one at a time to add. Both add and clearSeries end in rita, which rebuilds the category
 * axis and the value range from m_labels and m_set. Those two must stay equally long, since a bar
 * finds its label by position.
 */
#include "TFrmTeeChart.h"
#include "Formpositioner.h"
#include "MdiBarn.h"

#include <QBarCategoryAxis>
#include <QBrush>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

TFrmTeeChart::TFrmTeeChart(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmTeeChart"));
    setWindowTitle(QStringLiteral("Grafik"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_set = new QBarSet(QStringLiteral("Series1"));
    m_set->setColor(QColor(0, 128, 255));
    m_series = new QBarSeries;
    m_series->append(m_set);
    m_chart->addSeries(m_series);
    m_x = new QBarCategoryAxis;
    m_y = new QValueAxis;
    m_chart->addAxis(m_x, Qt::AlignBottom);
    m_chart->addAxis(m_y, Qt::AlignLeft);
    // An axis can be attached to a series only once both belong to the same chart, so this follows
    // addSeries and addAxis.
    m_series->attachAxis(m_x);
    m_series->attachAxis(m_y);
    Chart1 = new QChartView(m_chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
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
        // The smaller ratio wins so that neither side runs off the page: a chart of 800 x 400 on a
        // page of 4000 x 6000 gives 5 and 15, and is scaled by 5.
        const double skala = std::min(double(r.width()) / chart->width(), double(r.height()) / chart->height());
        painter.scale(skala, skala);
        chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    // skrivUt is looked up at the click, not here, so a function assigned after construction is
    // the one that runs.
    auto utskrift = [this](bool landscape) {
        // The title goes on paper even when the filler hid it here.
        m_chart->setTitleBrush(QBrush(Qt::black));
        skrivUt(Chart1, landscape);
    };
    connect(BtnLandscape, &QPushButton::clicked, this, [utskrift] { utskrift(true); });
    connect(BtnPortrait, &QPushButton::clicked, this, [utskrift] { utskrift(false); });
    laddaformpos(this, 148, 122, 696, 480, windowTitle());
}

// The window belongs to itself: WA_DeleteOnClose frees it when it closes, so the returned pointer
// must not be used after that.
TFrmTeeChart *TFrmTeeChart::oppna(QMdiArea *mdi, const QString &titel, const std::vector<std::pair<QString, double>> &staplar)
{
    auto *w = new TFrmTeeChart(nullptr);
    if (mdi) {
        // The constructor makes a top-level window; that flag has to go before the widget is
        // placed inside the MDI area.
        w->setWindowFlags(Qt::Widget);
        laggTillMdi(mdi, w);
    }
    w->clearSeries();
    w->setTitle(titel);
    for (const auto &[etikett, varde] : staplar)
        w->add(varde, etikett.isEmpty() ? QStringLiteral(" ") : etikett);
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
    return w;
}

void TFrmTeeChart::clearSeries()
{
    m_set->remove(0, m_set->count());
    m_labels.clear();
    rita();
}

void TFrmTeeChart::add(double value, const QString &label)
{
    m_set->append(value);
    m_labels << label;
    rita();
}

// Rebuilds both axes from scratch after each change to the bars.
void TFrmTeeChart::rita()
{
    m_x->clear();
    // Equal labels would merge bars: a label repeated is told apart by blanks.
    QStringList l;
    // Three bars labelled "A" get the categories "A", "A" with one blank and "A" with two. Only
    // the axis sees the blanks; m_labels keeps the labels as given.
    for (const QString &s : std::as_const(m_labels)) {
        QString t = s;
        while (l.contains(t))
            t += QLatin1Char(' ');
        l << t;
    }
    m_x->append(l);
    double max = 0;
    for (int i = 0; i < m_set->count(); ++i)
        max = std::max(max, m_set->at(i));
    // Leaves a tenth of headroom above the tallest bar: a maximum of 50 gives 0 to 55. With no
    // bars, or none above zero, the range is 0 to 1 so that it never has zero height.
    m_y->setRange(0, max > 0 ? max * 1.1 : 1);
}

void TFrmTeeChart::setTitle(const QString &title)
{
    m_chart->setTitle(title);
}

QString TFrmTeeChart::title() const
{
    return m_chart->title();
}

QList<double> TFrmTeeChart::values() const
{
    QList<double> v;
    for (int i = 0; i < m_set->count(); ++i)
        v << m_set->at(i);
    return v;
}

void TFrmTeeChart::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}

#include "moc_TFrmTeeChart.cpp"
