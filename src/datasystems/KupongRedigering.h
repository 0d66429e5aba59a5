#pragma once

#include "DsTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ds {

// A coupon typed or changed by hand in the coupon list: per leg the posts as
// the list shows them ("1 4 7", commas allowed, the reserves in brackets
// after them are the program's and are set again). `c` keeps its number; its
// horses, rows, cost and reserves are set from the texts and `f`. Returns the
// message for the user, empty when the coupon was taken; on a message `c` is
// unchanged.
QString kupongFranText(const QStringList &avdelningar, const Frame &f, bool reducerat, Coupon &c);

// The saving time typed into the list of stored systems ("yyyy-mm-dd hh:mm" or
// a date alone); invalid when it is neither.
QDateTime sparadFranText(const QString &text);

} // namespace ds
