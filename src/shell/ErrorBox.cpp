#include "ErrorBox.h"
#include "DbErrorBox.h"
#include "FokusTillbaka.h"

#include "Connection.h"
#include "DbError.h"
#include "UnitErrors.h"

#include <QMessageBox>

namespace ErrorBox {
namespace {
Handler g_handler = nullptr;
// The user's actions counted, and the action during which a lost connection was last told.
quint64 g_handling = 0;
quint64 g_forbindelseSagd = 0;
// The connections' opens when it was told: one opened again since has been lost anew.
quint64 g_oppningar = 0;
}

void userActed()
{
    ++g_handling;
}

void show(QWidget *parent, const QString &text)
{
    // One click, one box: the steps after the one that met the lost
    // connection meet it too, and would each say it again.
    if (text.contains(DbError::noConnectionText())) {
        const quint64 oppningar = Connection::reopens();
        if (g_handling != 0 && g_forbindelseSagd == g_handling && g_oppningar == oppningar)
            return;
        g_forbindelseSagd = g_handling;
        g_oppningar = oppningar;
    }
    // The key or click that closes the box is no new action: the steps after
    // it still belong to the one that met the lost connection.
    const quint64 handling = g_handling;
    if (g_handler) {
        g_handler(parent, text);
        g_handling = handling;
        return;
    }
    {
        const FokusTillbaka tillbaka(parent);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Fel"), text, QMessageBox::Ok, parent);
        box.exec();
    }
    g_handling = handling;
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
