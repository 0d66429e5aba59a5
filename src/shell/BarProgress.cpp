#include "BarProgress.h"
#include "PanelStatusBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QWidget>
#include <QWindow>

namespace {
constexpr int PumpIntervalMs = 200;
RunInputGuard *g_current = nullptr;

QMdiSubWindow *frameOf(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return nullptr;
}

QWidget *widgetOf(QWindow *window)
{
    const QList<QWidget *> fonster = QApplication::topLevelWidgets();
    for (QWidget *w : fonster)
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

bool within(const QWidget *outer, const QWidget *w)
{
    return outer && w && (outer == w || outer->isAncestorOf(w));
}

// The window a run started by the user belongs to: the one with the focus.
QWidget *startingWindow()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return QApplication::activeWindow();
    if (QMdiSubWindow *sub = frameOf(w))
        return sub->widget() ? sub->widget() : sub;
    return w->window();
}
} // namespace

RunInputGuard::RunInputGuard(QObject *parent)
    : QObject(parent)
    , m_window(startingWindow())
    , m_job(JobSlot::program(), m_window ? m_window->windowTitle() : QString())
    , m_outer(g_current)
{
    g_current = this;
    resume();
}

RunInputGuard::~RunInputGuard()
{
    suspend();
    g_current = m_outer;
}

RunInputGuard *RunInputGuard::current()
{
    return g_current;
}

void RunInputGuard::suspend()
{
    if (!m_installed)
        return;
    qApp->removeEventFilter(this);
    if (m_cursor)
        QApplication::restoreOverrideCursor();
    m_cursor = false;
    m_installed = false;
}

void RunInputGuard::resume()
{
    if (m_installed)
        return;
    qApp->installEventFilter(this);
    m_installed = true;
    m_box.followCursor(m_cursor);
}

void RunInputGuard::pump(bool now)
{
    if (!now && m_sincePump.isValid() && m_sincePump.elapsed() < PumpIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_sincePump.start();
}

bool RunInputGuard::closesTheWindow(QObject *o, QEvent *e) const
{
    if (!m_window)
        return false;
    if (e->type() == QEvent::Close) {
        QWidget *w = o->isWindowType() ? widgetOf(static_cast<QWindow *>(o)) : static_cast<QWidget *>(o);
        return w && (w == m_window || w->isAncestorOf(m_window));
    }
    // Ctrl+F4 closes the window that holds the focus.
    const auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() != Qt::Key_F4 || (k->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    QWidget *ram = frameOf(m_window);
    return within(ram ? ram : m_window.data(), QApplication::focusWidget());
}

// The close box and the other buttons of the frame around the run's window,
// its system menu, and while it is maximised the buttons it puts in the main
// window's menu bar: moving, sizing and closing the window stay the user's.
bool RunInputGuard::onTheFrame(QObject *o, QEvent *e)
{
    QMdiSubWindow *sub = frameOf(m_window);
    if (!sub)
        return false;
    if (e->type() == QEvent::MouseButtonRelease) {
        const bool press = m_framePress;
        if (o->isWidgetType())
            m_framePress = false;
        return press;
    }
    QWidget *target = nullptr;
    if (o->isWindowType()) {
        QWidget *top = widgetOf(static_cast<QWindow *>(o));
        if (!top)
            return false;
        target = top->childAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        if (!target)
            target = top;
    } else {
        target = static_cast<QWidget *>(o);
    }
    bool frame = target == sub || within(sub->systemMenu(), target);
    if (!frame && sub->isMaximized())
        if (auto *main = qobject_cast<QMainWindow *>(sub->window()); main && main->menuWidget())
            if (auto *bar = qobject_cast<QMenuBar *>(main->menuWidget()))
                frame = within(bar->cornerWidget(Qt::TopLeftCorner), target)
                        || within(bar->cornerWidget(Qt::TopRightCorner), target);
    if (frame)
        m_framePress = true;
    return frame;
}

bool RunInputGuard::eventFilter(QObject *o, QEvent *e)
{
    if (!o->isWidgetType() && !o->isWindowType())
        return false;
    // A box asks the user: its keys, clicks and close box are the user's answer.
    m_box.followCursor(m_cursor);
    if (m_box.open()) {
        m_framePress = false;
        return false;
    }
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape || closesTheWindow(o, e)) {
            m_cancelled = true;
            e->accept();
        }
        return true;
    // A click now would start something else in the middle of the run.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return !onTheFrame(o, e);
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        return true;
    case QEvent::Close:
        // The window stays, with what the run got through, as after Escape.
        if (closesTheWindow(o, e)) {
            m_cancelled = true;
            e->ignore();
            return true;
        }
        return true;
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

void sayWhenWaiting(JobSlot &slot, QTimer *timer, PanelStatusBar *bar, int panel)
{
    QObject::connect(&slot, &JobSlot::waiting, bar, [timer, bar, panel](QTimer *t, const QString &job) {
        if (t == timer)
            bar->setText(panel, JobSlot::waitingText(job));
    });
}

#include "moc_BarProgress.cpp"
