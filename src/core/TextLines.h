#pragma once

#include <QList>
#include <QString>

// How a text file read whole splits into lines: the member files of the
// import, the notes file, the local copies. CR LF, LF and CR are each one
// line break, so "\n\n" ends a line and then an empty line: an empty line is
// a line. `terminated` is false only for a last line that has no line break
// (a text that ends with its break gives no empty line after it).
struct TextLine
{
    QString text;
    bool terminated = true;
};
QList<TextLine> splitTextLines(const QString &text);
