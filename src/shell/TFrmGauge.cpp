/*
 * Shows how far a long run has come on a needle dial and holds back other input meanwhile.
 * GaugeProgress counts the steps, and its refresh() passes the count to the Gauge in the shared
 * window and lets waiting events through. That is when Escape can reach eventFilter(), which sets
 * the flag that advance() answers with. A run calls start(), then advance() repeatedly, then
 * finish().
 */
#include "TFrmGauge.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

TFrmGauge *FrmGauge = nullptr;

// ---------------------------------------------------------------- Gauge

Gauge::Gauge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Gauge1"));
    setMinimumSize(120, 60);
}

void Gauge::setProgress(int p)
{
    if (p == m_progress)
        return;
    m_progress = p;
    update();
}

void Gauge::setMaxValue(int m)
{
    if (m == m_max)
        return;
    m_max = m;
    update();
}

int Gauge::percentDone() const
{
    if (m_max <= 0)
        return 0;
    // Multiplied in 64 bits, since 30 million steps times 100 does not fit an int. The division
    // drops the fraction: 2 of 3 gives 66.
    return int(qBound(qint64(0), qint64(m_progress) * 100 / m_max, qint64(100)));
}

void Gauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.fillRect(rect(), Qt::yellow);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r);

    // A half dial standing on the bottom edge, as wide as fits.
    const qreal radius = qMax<qreal>(10, qMin(r.width() / 2 - 8, r.height() - 12));
    const QPointF centre(r.center().x(), r.bottom() - 6);
    const QRectF arc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(Qt::black, 2));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so this is the
    // upper half.
    p.drawArc(arc, 0, 180 * 16);
    for (int i = 0; i <= 10; ++i) {
        // Eleven marks from left (pi) to right (0); i = 5 points straight up. The sine is negated
        // because y grows downwards.
        const qreal a = M_PI - i * M_PI / 10;
        const QPointF dir(qCos(a), -qSin(a));
        p.drawLine(centre + dir * radius * 0.9, centre + dir * radius);
    }

    // Not rounded to whole per cent, so the needle moves more finely than the number. A quarter
    // done gives 3/4 pi, up to the left.
    const qreal fraction = m_max > 0 ? qBound<qreal>(0, qreal(m_progress) / m_max, 1) : 0;
    const qreal a = M_PI - fraction * M_PI;
    p.setPen(QPen(Qt::blue, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(qCos(a), -qSin(a)) * radius * 0.85);
    p.setBrush(Qt::blue);
    p.drawEllipse(centre, 4, 4);

    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    const QRectF text(centre.x() - radius, centre.y() - radius * 0.55, 2 * radius, radius * 0.4);
    p.drawText(text, Qt::AlignCenter, QStringLiteral("%1%").arg(percentDone()));
}

// ---------------------------------------------------------------- TFrmGauge

TFrmGauge::TFrmGauge(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , Gauge1(new Gauge(this))
{
    setObjectName(QStringLiteral("FrmGauge"));
    setWindowTitle(QStringLiteral("Gauge"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Gauge1);
    resize(471, 128);
}

void TFrmGauge::initiera(const QString &rubrik, int antal)
{
    setWindowTitle(rubrik);
    Gauge1->setProgress(0);
    Gauge1->setMaxValue(antal);
}

// ---------------------------------------------------------------- GaugeProgress

GaugeProgress::GaugeProgress(TFrmGauge &gauge, QObject *parent)
    : QObject(parent)
    , m_gauge(gauge)
{
}

GaugeProgress::~GaugeProgress()
{
    // Covers a run left by an exception or early return, which would otherwise keep the event
    // filter and the job slot.
    if (m_running)
        finish();
}

void GaugeProgress::start(const QString &text, int total)
{
    m_gauge.initiera(text, total);
    m_done = 0;
    m_cancelled = false;
    // A start() during a run only restarts the count, caption and cancel flag. Slot, box and
    // filter are taken once, as finish() releases them once.
    if (!m_running) {
        m_running = true;
        m_job = std::make_unique<JobSlot::Hold>(JobSlot::program(), text);
        m_box = std::make_unique<AskingBox>();
        qApp->installEventFilter(this);
        m_box->followCursor(m_cursor);
    }
    m_gauge.show();
    m_gauge.raise();
    refresh();
}

bool GaugeProgress::advance(int steps)
{
    m_done += steps;
    // Each refresh costs a repaint and a round of events, so steps in between are only counted.
    if (!m_sinceRefresh.isValid() || m_sinceRefresh.elapsed() >= m_interval)
        refresh();
    return !m_cancelled;
}

void GaugeProgress::setText(const QString &text)
{
    m_gauge.setWindowTitle(text);
}

void GaugeProgress::finish()
{
    if (m_running) {
        qApp->removeEventFilter(this);
        // Restored only if it is on, since one restore too many would remove a cursor set by other
        // code.
        if (m_cursor)
            QApplication::restoreOverrideCursor();
        m_cursor = false;
        m_box.reset();
        m_running = false;
        m_job.reset();
    }
    m_gauge.Gauge1->setProgress(m_gauge.Gauge1->maxValue());
    m_gauge.hide();
}

void GaugeProgress::refresh()
{
    m_gauge.Gauge1->setProgress(m_done);
    // repaint() draws at once, where update() would wait for the event loop.
    m_gauge.Gauge1->repaint();
    QCoreApplication::processEvents();
    // Restarted after the events, so time spent on them does not count towards the interval.
    m_sinceRefresh.start();
}

bool GaugeProgress::eventFilter(QObject *o, QEvent *e)
{
    // A box that asks while the run goes on takes the user's answer.
    if (m_box && (o->isWidgetType() || o->isWindowType())) {
        m_box->followCursor(m_cursor);
        // While such a box is open, Escape goes to it and does not cancel the run.
        if (m_box->open())
            return false;
    }
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            m_cancelled = true;
            e->accept(); // no shortcut may take it
        }
        // The filter sits on the application and sees events for other objects too; only those for
        // widgets and windows are held back.
        return o->isWidgetType() || o->isWindowType();
    // The run owns the one UI thread: a click or key now would start
    // something else in the middle of it.
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        return o->isWidgetType() || o->isWindowType();
    // Painting, timers and the rest pass, so the windows still redraw during the run.
    default:
        return false;
    }
}

#include "moc_TFrmGauge.cpp"
