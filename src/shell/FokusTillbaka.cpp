#include "FokusTillbaka.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

FokusTillbaka::FokusTillbaka(QWidget *parent)
    : m_parent(parent)
    , m_fokus(QApplication::focusWidget())
{
    // Only a widget of the box's own window is given the keyboard back.
    if (m_fokus && (!parent || m_fokus->window() != parent->window()))
        m_fokus = nullptr;
}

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
    QWidget *mal = m_fokus && m_fokus->isVisible() ? m_fokus.data() : nullptr;
    if (!mal) {
        // The widget of the parent that last had the keyboard, else the parent.
        QWidget *senast = m_parent->focusWidget();
        mal = senast && senast->isVisible() && m_parent->isAncestorOf(senast) ? senast : m_parent.data();
    }
    if (QApplication::focusWidget() != mal)
        mal->setFocus(Qt::ActiveWindowFocusReason);
}
