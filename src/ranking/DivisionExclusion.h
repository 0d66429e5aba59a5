#pragma once

#include <QString>
#include <QStringList>

// The divisions a selection leaves out, as the user types them ("UV", "U,V",
// "_" for none), and the condition that keeps the other races. A race
// without a division (NULL or empty) is of none of the letters and is kept:
// leaving out some divisions never drops the races that have none.
namespace DivisionExclusion {

// Each letter once, in upper case; commas, "_" and blanks are no letters.
QStringList letters(const QString &text);

// "COALESCE(<column>, '') NOT IN (?, ...)" with `count` placeholders, for the
// letters bound in order. `column` comes from the caller's fixed text.
QString condition(const QString &column, qsizetype count);

} // namespace DivisionExclusion
