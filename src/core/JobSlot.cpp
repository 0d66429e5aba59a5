#include "JobSlot.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>
#include <QVariant>

namespace {
JobSlot *g_program = nullptr;
}

JobSlot::JobSlot() = default;

JobSlot::~JobSlot()
{
    if (g_program == this)
        g_program = nullptr;
}

JobSlot *JobSlot::program()
{
    return g_program;
}

void JobSlot::claimProgram()
{
    if (g_program)
        return;
    g_program = this;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QString JobSlot::waitingText(const QString &job)
{
    return job.isEmpty() ? QStringLiteral(" Väntar på att en körning blir klar")
                         : QStringLiteral(" Väntar på att %1 blir klar").arg(job);
}

JobSlot::Hold::Hold(JobSlot *slot, const QString &job)
    : m_slot(slot)
{
    if (m_slot)
        m_slot->take(job);
}

JobSlot::Hold::~Hold()
{
    if (m_slot)
        m_slot->release();
}

void JobSlot::take(const QString &job)
{
    if (m_holds++ == 0)
        m_job = job;
}

void JobSlot::release()
{
    if (m_holds == 0 || --m_holds > 0)
        return;
    m_job.clear();
    if (!m_waiting.isEmpty() && !m_deliveryPosted) {
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(this, &JobSlot::deliverWaiting, Qt::QueuedConnection);
    }
}

void JobSlot::deliverWaiting()
{
    m_deliveryPosted = false;
    if (busy())
        return; // the job now holding the slot posts the delivery again when it ends
    while (!m_waiting.isEmpty()) {
        QPointer<QTimer> t = m_waiting.takeFirst();
        // A timer stopped meanwhile (its window closed, its schedule switched off) is not due any more.
        if (!t || !t->isActive())
            continue;
        QTimerEvent tick(t->timerId());
        QCoreApplication::sendEvent(t, &tick);
        // One tick at a time, each from the event loop: the window of the next
        // one is repainted first, and a job begun meanwhile keeps its turn.
        if (!m_waiting.isEmpty() && !m_deliveryPosted) {
            m_deliveryPosted = true;
            QMetaObject::invokeMethod(this, &JobSlot::deliverWaiting, Qt::QueuedConnection);
        }
        return;
    }
}

QTimer *JobSlot::windowTimer(QObject *o)
{
    auto *t = qobject_cast<QTimer *>(o);
    if (!t || !t->parent() || !t->parent()->isWidgetType())
        return nullptr;
    return t;
}

bool JobSlot::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::Timer)
        return false;
    QTimer *t = windowTimer(o);
    if (!t || static_cast<QTimerEvent *>(e)->timerId() != t->timerId())
        return false;
    if (busy()) {
        if (!m_waiting.contains(t)) {
            m_waiting << t;
            Q_EMIT waiting(t, m_job);
        }
        return true;
    }
    // The tick is a job of its own: what it starts holds the slot until it returns.
    Hold tick(this, t->parent()->property("windowTitle").toString());
    t->event(e);
    return true;
}
