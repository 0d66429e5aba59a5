#pragma once

#include <QString>

class QWidget;

namespace ErrorBox {
// The program's error box: error icon, the text, one OK button. Modal.
// Tests replace it with a recorder so that nothing waits for a click.
void show(QWidget *parent, const QString &text);

using Handler = void (*)(QWidget *parent, const QString &text);
void setHandler(Handler h);

// The user pressed a key or a mouse button (the program's application
// object says so before it hands the event on). A lost connection is told
// once for what the user did: a second box that says the connection is gone,
// before the user has done anything else and while no connection has been
// opened again, is not shown. Until the first such word nothing is held back.
void userActed();

} // namespace ErrorBox
