#include "Application.h"

#include "BarProgress.h"
#include "DbError.h"
#include "DbErrorBox.h"
#include "ErrorBox.h"

#include <QPointer>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        // Only a widget's own event: the window's copy of it is the same action.
        if (receiver && receiver->isWidgetType())
            ErrorBox::userActed();
        break;
    default:
        break;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        report(ErrorBox::text(e));
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("Ett okänt fel avbröt åtgärden"));
    }
    return false;
}

void Application::report(const QString &text)
{
    QMetaObject::invokeMethod(
        this,
        [text] {
            // A run in progress holds the user's input back; the box must still be answerable.
            RunInputGuard *run = RunInputGuard::current();
            if (run)
                run->suspend();
            ErrorBox::show(QApplication::activeWindow(), text);
            if (run)
                run->resume();
        },
        Qt::QueuedConnection);
}
