#include "WindowKeys.h"

#include "WindowFetch.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

void WindowKeys::install(QApplication &app)
{
    if (!app.findChild<WindowKeys *>(QString(), Qt::FindDirectChildrenOnly))
        app.installEventFilter(new WindowKeys(&app));
}

WindowKeys::WindowKeys(QObject *parent)
    : QObject(parent)
{
}

bool WindowKeys::isSeparateWindow(const QWidget *w)
{
    return w && w->isWindow() && w->windowType() == Qt::Window && !qobject_cast<const QDialog *>(w)
        && !qobject_cast<const QMainWindow *>(w);
}

QMainWindow *WindowKeys::mainWindow()
{
    const QList<QWidget *> fonster = QApplication::topLevelWidgets();
    for (QWidget *w : fonster)
        if (auto *m = qobject_cast<QMainWindow *>(w); m && m->isVisible() && m->menuBar())
            return m;
    return nullptr;
}

bool WindowKeys::openMenu(QMainWindow *main, int key)
{
    if (!main || !main->menuBar())
        return false;
    const QList<QAction *> menyer = main->menuBar()->actions();
    for (QAction *a : menyer) {
        if (!a->isVisible() || !a->isEnabled() || !a->menu())
            continue;
        const QKeySequence tangent = QKeySequence::mnemonic(a->text());
        if (tangent.isEmpty() || (tangent[0].toCombined() & ~Qt::KeyboardModifierMask) != key)
            continue;
        main->raise();
        main->activateWindow();
        main->menuBar()->setActiveAction(a);
        return true;
    }
    return false;
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Only a key that every control of the window let pass reaches the
        // window itself: its own keys and access keys come first.
        if (!isSeparateWindow(w))
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            // A fetch under way is stopped first, as in the browser windows;
            // closing would leave it to run on and store its page.
            if (!WindowFetch::cancelRunning(w))
                w->close();
            return true;
        }
        if (mods == Qt::AltModifier && k->key() < Qt::Key_Escape)
            return openMenu(mainWindow(), k->key());
        return false;
    }
    case QEvent::Hide:
        if (isSeparateWindow(w) && !w->isMinimized()) {
            // The keyboard goes back to the main window unless another window took it.
            QTimer::singleShot(0, this, [] {
                QWidget *aktiv = QApplication::activeWindow();
                if (aktiv && aktiv->isVisible())
                    return;
                if (QMainWindow *m = mainWindow())
                    m->activateWindow();
            });
        }
        return false;
    default:
        return false;
    }
}

#include "moc_WindowKeys.cpp"
