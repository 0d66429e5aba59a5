#include "WindowKeys.h"

#include "WindowFetch.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DataSetModel.h"
#include "WindowFetch.h"

namespace {
// The MDI frame that a key pressed in `w` reaches: the frame around the
// child window it is in, or the main window's own frame.
QMdiArea *mdiOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub->mdiArea();
        // A dialog opened from a child window is not in the frame.
        if (p->isWindow())
            break;
    }
    if (auto *main = qobject_cast<QMainWindow *>(w ? w->window() : nullptr))
        return qobject_cast<QMdiArea *>(main->centralWidget());
    return nullptr;
}

// The desktop's keys for the windows inside the main window: Ctrl+F4 closes
// the active one, Ctrl+F6 (with Shift: backwards) goes to the next, Ctrl+F10
// maximises it or gives it its size back.
bool mdiKey(const QKeyEvent *k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    return (mods == Qt::ControlModifier && (k->key() == Qt::Key_F4 || k->key() == Qt::Key_F6 || k->key() == Qt::Key_F10))
        || (mods == (Qt::ControlModifier | Qt::ShiftModifier) && k->key() == Qt::Key_F6);
}

void mdiAction(QMdiArea *mdi, const QKeyEvent *k)
{
    QMdiSubWindow *aktiv = mdi->activeSubWindow();
    switch (k->key()) {
    case Qt::Key_F4:
        if (aktiv)
            aktiv->close();
        break;
    case Qt::Key_F6:
        if (k->modifiers() & Qt::ShiftModifier)
            mdi->activatePreviousSubWindow();
        else
            mdi->activateNextSubWindow();
        break;
    case Qt::Key_F10:
        if (aktiv)
            aktiv->isMaximized() ? aktiv->showNormal() : aktiv->showMaximized();
        break;
    default:
        break;
    }
}

// Enter on a focused button presses it, as Space does. A dialog's buttons
// already take Enter (or hand it to the dialog's default button), so only the
// buttons of the other windows need it: a push button there ignores Enter.
bool enterPressesButton(QWidget *w, const QKeyEvent *k)
{
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || k->isAutoRepeat())
        return false;
    auto *push = qobject_cast<QPushButton *>(w);
    auto *tool = qobject_cast<QToolButton *>(w);
    if ((!push && !tool) || !w->hasFocus() || !w->isEnabled() || qobject_cast<QDialog *>(w->window()))
        return false;
    if (push && push->autoDefault())
        return false;
    static_cast<QAbstractButton *>(w)->click();
    return true;
}

// An Alt key combination is a command, never text: Alt with a letter, digit
// or sign, without Ctrl or Meta (Ctrl+Alt is AltGr on some keyboards, which
// does type the signs printed on the keys). On macOS Option types letters of
// its own, so there it is text after all.
bool altKommando(const QKeyEvent *k)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(k);
    return false;
#else
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    return (mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier)) && k->key() < Qt::Key_Escape;
#endif
}

// Menus take their own letters; everything else that would make a letter of an
// Alt key (a line edit, a spin box, a grid cell's editor, a grid that starts
// editing on any key or searches by the letter) is kept from it.
bool menyHanterar(const QWidget *w)
{
    return qobject_cast<const QMenu *>(w) || qobject_cast<const QMenuBar *>(w);
}

// Escape stops a run or a page fetch in the windows that have them, so it
// never closes those: a second press to stop would throw the window away.
// Nor does it close a window while a row of its grids is being typed.
bool escapeHasAnotherUse(const QMdiSubWindow *sub)
{
    const QWidget *w = sub->widget();
    if (!w || w->findChild<QProgressBar *>() || w->findChild<WindowFetch *>())
        return true;
    const QList<DBGrid *> grids = w->findChildren<DBGrid *>();
    for (const DBGrid *g : grids)
        if (g->dataSetModel() && g->dataSetModel()->dataSet()
            && (g->dataSetModel()->dataSet()->state() == ClientDataSet::Edit
                || g->dataSetModel()->dataSet()->state() == ClientDataSet::Insert))
            return true;
    return false;
}
} // namespace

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
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (mdiKey(k)) {
            QMdiArea *mdi = mdiOf(w);
            if (!mdi)
                return false;
            if (event->type() == QEvent::KeyPress)
                mdiAction(mdi, k);
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        if (enterPressesButton(w, k))
            return true;
        // An Alt key that reaches a control as a key press was taken by no
        // access key of its window (those come first, as shortcuts). In the
        // main window and its child windows the menu bar had its chance too;
        // from a window of its own beside the main window the key opens the
        // main window's menu, as the menu bar there would. Either way it
        // types nothing: without this a line edit took Alt+U as a "u".
        if (altKommando(k) && !menyHanterar(w)) {
            if (isSeparateWindow(w->window()) && !QApplication::activePopupWidget())
                openMenu(mainWindow(), k->key());
            return true;
        }
        // A child window inside the main window that let Escape pass, with
        // every control in it, closes on it as a separate window does.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w); sub && k->key() == Qt::Key_Escape
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !QWidget::keyboardGrabber()
            && !escapeHasAnotherUse(sub)) {
            sub->close();
            return true;
        }
        // Only a key that every control of the window let pass reaches the
        // window itself: its own keys and access keys come first.
        if (!isSeparateWindow(w))
            return false;
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            // A fetch under way is stopped first, as in the browser windows;
            // closing would leave it to run on and store its page.
            if (!WindowFetch::cancelRunning(w))
                w->close();
            return true;
        }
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
