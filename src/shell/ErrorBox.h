#pragma once

#include <QString>

class QWidget;

namespace ErrorBox {
// The program's error box: error icon, the text, one OK button. Modal.
// Tests replace it with a recorder so that nothing waits for a click.
void show(QWidget *parent, const QString &text);

using Handler = void (*)(QWidget *parent, const QString &text);
void setHandler(Handler h);
} // namespace ErrorBox
