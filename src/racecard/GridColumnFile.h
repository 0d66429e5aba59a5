#pragma once

#include <QList>
#include <QString>

// The user's column layout of a grid, kept in a small text file of his home
// folder: one line per column in display order, "field;width;shown;title".
struct GridColumn
{
    QString field;
    int width = 0;
    bool visible = true;
    QString title;
};

namespace GridColumnFile {
// The columns of the file; empty when it is missing or unreadable. Lines that
// do not parse are skipped.
QList<GridColumn> read(const QString &path);
// Returns an empty text when saved, otherwise why it was not (the earlier file is kept).
QString write(const QString &path, const QList<GridColumn> &columns);
} // namespace GridColumnFile
