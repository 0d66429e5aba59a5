#pragma once

#include <QApplication>

// The program's application object. Every event and every queued slot is
// delivered through notify(), so this is the one place where an exception
// that a handler or a slot let through is caught: the error box says what
// went wrong (a lost connection in the program's own words, the server's
// text under them) and the program goes on, instead of ending because an
// exception crossed the event loop. The windows' tests run on it too.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Shows the box from the event loop, not from inside the event that
    // failed (a paint, a close, a timer).
    void report(const QString &text);
};
