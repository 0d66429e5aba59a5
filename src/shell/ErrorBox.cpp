#include "ErrorBox.h"
#include "DbErrorBox.h"

#include "DbError.h"
#include "UnitErrors.h"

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

void show(QWidget *parent, const DbError &e)
{
    show(parent, text(e));
}

QString text(const DbError &e)
{
    if (!UnitErrors::connectionLost(e) || e.text().startsWith(DbError::noConnectionText()))
        return e.text();
    return DbError::noConnectionText() + QStringLiteral("\n\n") + e.text();
}

void setHandler(Handler h)
{
    g_handler = h;
}
} // namespace ErrorBox
