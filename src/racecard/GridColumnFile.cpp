/*
 * Reads and writes a grid's column layout as text, one line per column. read skips lines it cannot
 * use, while write produces the same four fields and leaves the saving to SafeSave.
 */
#include "GridColumnFile.h"

#include "SafeSave.h"

#include <QFile>

namespace GridColumnFile {

QList<GridColumn> read(const QString &path)
{
    QList<GridColumn> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        // The title is last and may itself hold ";".
        const QStringList parts = line.split(QLatin1Char(';'));
        // This also drops the empty piece after the final line break.
        if (parts.size() < 4 || parts.at(0).trimmed().isEmpty())
            continue;
        bool okWidth = false;
        const int width = parts.at(1).toInt(&okWidth);
        if (!okWidth || width < 0 || (parts.at(2) != QLatin1String("0") && parts.at(2) != QLatin1String("1")))
            continue;
        GridColumn c;
        c.field = parts.at(0).trimmed();
        c.width = width;
        c.visible = parts.at(2) == QLatin1String("1");
        // Joins the title again: "namn;120;1;A;B" gives the title "A;B".
        c.title = parts.mid(3).join(QLatin1Char(';'));
        out << c;
    }
    return out;
}

QString write(const QString &path, const QList<GridColumn> &columns)
{
    QString text;
    for (const GridColumn &c : columns) {
        QString title = c.title;
        // A line break in the title would split the record in two. field is written as it stands,
        // so it must hold neither ";" nor a line break.
        title.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        text += c.field + QLatin1Char(';') + QString::number(c.width) + QLatin1Char(';')
            + QLatin1Char(c.visible ? '1' : '0') + QLatin1Char(';') + title + QLatin1Char('\n');
    }
    return SafeSave::saveBytes(path, text.toUtf8());
}

} // namespace GridColumnFile
