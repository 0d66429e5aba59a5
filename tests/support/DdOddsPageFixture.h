#pragma once

#include <QString>
#include <QStringList>
#include <functional>

inline const QString ddOmsrad = QStringLiteral("<p>Omsättning kl 14.32 <b>1 234 567</b> kr</p>");

// A daily-double odds page laid out as the operator's: its heading with the
// day and the track (by default Solvalla 2026-12-16), the turnover line,
// the first table (a header of 65 tags counted from its marker, then one row
// per leg-1 post with leg-2 posts 1 to 8) and, for more than 8 leg-2
// starters, a second table of rows labelled by the leg-1 post with posts
// 9 and up. `cell(j, k)` gives the text of a cell.
inline QString ddOddsPage(int ant1, int ant2, const std::function<QString(int, int)> &cell,
                          const QString &omsrad = ddOmsrad,
                          const QString &rubrik = QStringLiteral("<h2>DD Solvalla 2026-12-16</h2>"))
{
    QString s = QStringLiteral("<html><head><title>DD-odds</title></head><body>\n") + rubrik + u'\n' + omsrad + u'\n';
    s += QStringLiteral("<!-- FÖRSTA TABELLEN -->\n<table>\n<tr><th>&nbsp;</th>");
    for (int k = 1; k <= 8; ++k)
        s += QStringLiteral("<th>%1</th>").arg(k);
    s += QStringLiteral("</tr>\n");
    // Column settings: the header is 65 tags with the first row's opening.
    s += QStringLiteral("<col>").repeated(41) + u'\n';
    for (int j = 1; j <= ant1; ++j) {
        s += QStringLiteral("<tr><td>&nbsp;%1&nbsp;").arg(j);
        for (int k = 1; k <= 8; ++k)
            s += QStringLiteral("</td><td>") + (k <= ant2 ? cell(j, k) : QString());
        s += QStringLiteral("</td></tr>\n");
    }
    s += QStringLiteral("</table>\n");
    if (ant2 > 8) {
        s += QStringLiteral("<!-- ANDRA TABELLEN -->\n<table>\n");
        for (int j = 1; j <= ant1; ++j) {
            s += QStringLiteral("<tr><td>&nbsp;%1&nbsp;").arg(j);
            for (int k = 9; k <= ant2; ++k)
                s += QStringLiteral("</td><td>") + cell(j, k);
            s += QStringLiteral("</td></tr>\n");
        }
        s += QStringLiteral("</table>\n");
    }
    s += QStringLiteral("<p>Spela ansvarsfullt</p></body></html>\n");
    return s;
}

// Odds that tell their cell: leg-1 post times 100 plus leg-2 post.
inline QString ddOddsCell(int j, int k)
{
    return QString::number(j * 100 + k);
}
