#include "BarProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace {
constexpr int PumpIntervalMs = 200;
}

RunInputGuard::RunInputGuard(QObject *parent)
    : QObject(parent)
{
    resume();
}

RunInputGuard::~RunInputGuard()
{
    suspend();
}

void RunInputGuard::suspend()
{
    if (!m_installed)
        return;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    m_installed = false;
}

void RunInputGuard::resume()
{
    if (m_installed)
        return;
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_installed = true;
}

void RunInputGuard::pump(bool now)
{
    if (!now && m_sincePump.isValid() && m_sincePump.elapsed() < PumpIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_sincePump.start();
}

bool RunInputGuard::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            m_cancelled = true;
            e->accept();
        }
        return o->isWidgetType() || o->isWindowType();
    // A click now would start something else in the middle of the run, or
    // close the window the run works for.
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        return o->isWidgetType() || o->isWindowType();
    case QEvent::Close:
        if (m_window && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w == m_window || w->isAncestorOf(m_window)) {
                m_cancelled = true;
                e->ignore();
                return true;
            }
        }
        return o->isWidgetType() || o->isWindowType();
    default:
        return false;
    }
}

BarProgress::BarProgress(QProgressBar *bar, RunInputGuard &guard, QLabel *text)
    : m_bar(bar)
    , m_guard(guard)
    , m_text(text)
{
}

void BarProgress::start(const QString &, int total)
{
    m_value = 0;
    m_total = total;
    // A window may run without a bar of its own: the run still answers Escape.
    if (m_bar) {
        m_bar->setRange(0, qMax(total, 1));
        m_bar->setValue(0);
        m_bar->show();
    }
    m_guard.pump(true);
}

bool BarProgress::advance(int steps)
{
    m_value += steps;
    if (m_bar) {
        if (m_value > m_bar->maximum())
            m_bar->setMaximum(m_value);
        m_bar->setValue(m_value);
    }
    m_guard.pump();
    return !m_guard.cancelled();
}

void BarProgress::setText(const QString &text)
{
    if (m_text)
        m_text->setText(text);
}

void BarProgress::finish()
{
    if (m_bar)
        m_bar->setValue(0);
}

#include "moc_BarProgress.cpp"
