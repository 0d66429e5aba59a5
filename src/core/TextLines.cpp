#include "TextLines.h"

QList<TextLine> splitTextLines(const QString &text)
{
    QList<TextLine> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append({text.mid(start, i - start), true});
        // CR LF is one break; a LF after a LF ends an empty line of its own.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append({text.mid(start), false});
    return lines;
}
