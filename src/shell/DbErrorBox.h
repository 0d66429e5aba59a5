#pragma once

#include <QString>

class DbError;
class QWidget;

namespace ErrorBox {
// The error box for a database error: text(e).
void show(QWidget *parent, const DbError &e);
// What the box says of a database error: the server's text, and for a
// connection that is gone, first "Ingen förbindelse med databasen" and the
// server's text under it (the next job opens the connection again).
QString text(const DbError &e);
} // namespace ErrorBox
