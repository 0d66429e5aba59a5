#include "ErrorBox.h"

#include <QMessageBox>

namespace ErrorBox {
namespace {
Handler g_handler = nullptr;
}

void show(QWidget *parent, const QString &text)
{
    if (g_handler) {
        g_handler(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fel"), text, QMessageBox::Ok, parent);
    box.exec();
}

void setHandler(Handler h)
{
    g_handler = h;
}
} // namespace ErrorBox
