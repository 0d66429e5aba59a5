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
