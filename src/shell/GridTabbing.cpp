#include "GridTabbing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace {
// The grid a key press belongs to: the grid itself, or the editor of one of its cells.
QAbstractItemView *gridOf(QWidget *w)
{
    if (auto *v = qobject_cast<QAbstractItemView *>(w))
        return v;
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto *v = qobject_cast<QAbstractItemView *>(p))
            return v->viewport()->isAncestorOf(w) ? v : nullptr;
    return nullptr;
}
} // namespace

GridTabbing::GridTabbing(QObject *parent)
    : QObject(parent)
{
}

void GridTabbing::install(QApplication &app)
{
    if (!app.findChild<GridTabbing *>(QString(), Qt::FindDirectChildrenOnly))
        app.installEventFilter(new GridTabbing(&app));
}

bool GridTabbing::eventFilter(QObject *watched, QEvent *event)
{
    if (m_forwarding || event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
        return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QAbstractItemView *grid = gridOf(static_cast<QWidget *>(watched));
    // A combo box's list is a grid in a popup: Tab there belongs to the combo box.
    if (!grid || (grid->window()->windowType() == Qt::Popup))
        return false;
    const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
    // Focus back on the grid ends an edit the way a click elsewhere does: the
    // cell keeps what was typed.
    if (watched != grid)
        grid->setFocus(Qt::TabFocusReason);
    // The grid's own step to the next control, with its cell-to-cell tabbing off for this one key.
    const bool cells = grid->tabKeyNavigation();
    grid->setTabKeyNavigation(false);
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    m_forwarding = true;
    QCoreApplication::sendEvent(grid, &tab);
    m_forwarding = false;
    grid->setTabKeyNavigation(cells);
    return true;
}

namespace {
class EnterSomDubbelklick : public QObject
{
public:
    explicit EnterSomDubbelklick(QAbstractItemView *view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(QStringLiteral("enterSomDubbelklick"));
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != m_view || e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QModelIndex rad = m_view->currentIndex();
        // A key that comes up from a cell's editor belongs to the edit. The
        // grid itself holds the focus whenever no cell is edited, and counts
        // as its own ancestor: only a focus below it is an editor's.
        const QWidget *fokus = QApplication::focusWidget();
        if ((fokus && fokus != m_view && m_view->isAncestorOf(fokus)) || !rad.isValid())
            return false;
        Q_EMIT m_view->doubleClicked(rad);
        return true;
    }

private:
    QAbstractItemView *m_view;
};
} // namespace

void enterSomDubbelklick(QAbstractItemView *view)
{
    if (view && !view->findChild<QObject *>(QStringLiteral("enterSomDubbelklick"), Qt::FindDirectChildrenOnly))
        new EnterSomDubbelklick(view);
}

#include "moc_GridTabbing.cpp"
