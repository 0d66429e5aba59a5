#include "FokusTillbaka.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

void efterCellen(QAbstractItemView *grid, const std::function<void()> &box)
{
    // A cell editor is a child of the grid holding the keyboard.
    QWidget *f = QApplication::focusWidget();
    if (!f || f == grid || !grid->isAncestorOf(f)) {
        box();
        return;
    }
    const QPointer<QAbstractItemView> g(grid);
    QTimer::singleShot(0, grid, [g, box] {
        if (!g)
            return;
        g->setFocus(Qt::OtherFocusReason);
        box();
    });
}

FokusTillbaka::FokusTillbaka(QWidget *parent)
    : m_parent(parent)
    , m_fokus(QApplication::focusWidget())
{
    // Only a widget of the box's own window is given the keyboard back.
    if (m_fokus && (!parent || m_fokus->window() != parent->window()))
        m_fokus = nullptr;
    if (m_fokus)
        for (QWidget *w = m_fokus->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (w->focusPolicy() != Qt::NoFocus) {
                m_ersatt = w;
                break;
            }
}

namespace {
QWidget *malFor(QWidget *parent, QWidget *fokus, QWidget *ersatt)
{
    if (fokus && fokus->isVisible())
        return fokus;
    if (ersatt && ersatt->isVisible())
        return ersatt;
    // The widget of the parent that last had the keyboard, else the parent.
    QWidget *senast = parent->focusWidget();
    return senast && senast->isVisible() && parent->isAncestorOf(senast) ? senast : parent;
}
} // namespace

FokusTillbaka::~FokusTillbaka() { aterstall(); }

void FokusTillbaka::aterstall()
{
    if (m_klar)
        return;
    m_klar = true;
    if (!m_parent || !m_parent->isVisible())
        return;
    // The user may have gone on to another box of the same chain: that one decides.
    if (QApplication::activeModalWidget())
        return;
    for (QWidget *w = m_parent; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            if (QMdiArea *mdi = sub->mdiArea(); mdi && mdi->activeSubWindow() != sub)
                mdi->setActiveSubWindow(sub);
            break;
        }
    QWidget *top = m_parent->window();
    if (QApplication::activeWindow() != top)
        top->activateWindow();
    QWidget *mal = malFor(m_parent, m_fokus, m_ersatt);
    if (QApplication::focusWidget() != mal)
        mal->setFocus(Qt::ActiveWindowFocusReason);
    // The window system's activation comes after this, and the steps after
    // the box (a cell editor closing) may take the widget away: once they
    // are through, the keyboard is put where it belongs again.
    QTimer::singleShot(0, m_parent, [parent = m_parent, fokus = m_fokus, ersatt = m_ersatt] {
        if (!parent || !parent->isVisible() || QApplication::activeModalWidget())
            return;
        if (QApplication::activeWindow() != parent->window())
            return;
        QWidget *nu = QApplication::focusWidget();
        // Something the user or the window chose since, inside the window, stands.
        if (nu && nu != parent && parent->isAncestorOf(nu) && nu->focusPolicy() != Qt::NoFocus)
            return;
        QWidget *mal = malFor(parent, fokus, ersatt);
        if (nu != mal)
            mal->setFocus(Qt::ActiveWindowFocusReason);
    });
}
