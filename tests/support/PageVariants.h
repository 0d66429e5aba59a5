#pragma once

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>

// The ways a saved page can look whole to a string search and still not be
// the page it seems: variants of a good page that no page reader may take.
// Each variant names the reason the reader must give (part of its text).
struct PageVariant
{
    QString namn;
    QString sida;
    QString fel;
};

// The whole line of `sida` that holds `merke` (its line end included).
inline QString pageLine(const QString &sida, const QString &merke)
{
    const qsizetype i = sida.indexOf(merke);
    Q_ASSERT(i >= 0);
    const qsizetype b = sida.lastIndexOf(u'\n', i) + 1;
    const qsizetype e = sida.indexOf(u'\n', i);
    return sida.mid(b, e < 0 ? -1 : e + 1 - b);
}

// Where the variants are made on a good page `sida`:
struct PageVariantPlace
{
    QString rad;     // a whole data row of the table read ("<TR>...</TR>"), not its last
    QString dubbel;  // what the reader says of that row doubled; empty: a doubled row is no fault
    QString rubrik;  // the page's heading element, exactly as it stands ("<H2>...</H2>")
    QString dag;     // the day it states ("2026-12-16")
    QString bana;    // the track it names ("Solvalla"); empty for a page of the day's tracks
    QString stump;   // what the reader says of an empty row of one cell after that row (a row cut short)
};

namespace pagevariants {

inline qsizetype afterFirstCellTag(const QString &rad)
{
    static const QRegularExpression td(QStringLiteral("<td[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const auto m = td.match(rad);
    return m.hasMatch() ? m.capturedEnd() : -1;
}

// The table element of `sida` that holds position `at`.
inline QString tableAround(const QString &sida, qsizetype at)
{
    const qsizetype b = sida.lastIndexOf(QStringLiteral("<table"), at, Qt::CaseInsensitive);
    const qsizetype e = sida.indexOf(QStringLiteral("</table>"), at, Qt::CaseInsensitive);
    return b < 0 || e < 0 ? QString() : sida.mid(b, e + 8 - b);
}

} // namespace pagevariants

// The page-level variants (rule A: read to the parser's own end, the table
// read whole and alone) and, when the place names a heading, the heading
// variants (rule B: the day and track the page's own heading states).
inline QList<PageVariant> pageVariants(const QString &sida, const PageVariantPlace &p)
{
    using namespace pagevariants;
    QList<PageVariant> v;
    const qsizetype r0 = sida.indexOf(p.rad);
    Q_ASSERT(r0 >= 0);
    const qsizetype r1 = r0 + p.rad.size();
    const qsizetype cell = afterFirstCellTag(p.rad);
    Q_ASSERT(cell > 0);
    const auto iRaden = [&](const QString &in) { return QString(sida).insert(r0 + cell, in); };

    // A page cut after a whole row, with "</html>" earlier as a script's string and in a comment.
    QString huvud = sida;
    const QRegularExpression head(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QString skript = QStringLiteral("<script>var slut = \"</html>\";</script><!-- </html> -->");
    const auto hm = head.match(huvud);
    qsizetype extra = 0;
    if (hm.hasMatch()) {
        huvud.insert(hm.capturedEnd(), skript);
        extra = skript.size();
    } else {
        const qsizetype html = huvud.indexOf(QStringLiteral("<html>"), 0, Qt::CaseInsensitive);
        Q_ASSERT(html >= 0);
        huvud.insert(html + 6, skript);
        extra = skript.size();
    }
    v << PageVariant{QStringLiteral("cut after a whole row, </html> in a script and a comment"), huvud.left(r1 + extra),
                     QStringLiteral("ofullständig")};
    // Right after the row's end tag: libxml2 stops there without a word (in text it would say so).
    const qsizetype etter = r0 + p.rad.lastIndexOf(u'>') + 1;
    v << PageVariant{QStringLiteral("a NUL byte between two rows"), QString(sida).insert(etter, QChar(0)),
                     QStringLiteral("tecken som ingen webbsida har")};
    v << PageVariant{QStringLiteral("<? in a cell"), iRaden(QStringLiteral("<?")), QStringLiteral("\"<?\"")};
    v << PageVariant{QStringLiteral("<?php in a cell"), iRaden(QStringLiteral("<?php echo 1 ?>")), QStringLiteral("\"<?\"")};
    v << PageVariant{QStringLiteral("an unclosed TABLE in a cell"), iRaden(QStringLiteral("<TABLE>")),
                     QStringLiteral("avslutas inte av sitt eget sluttecken")};
    v << PageVariant{QStringLiteral("a table nested in a cell"),
                     iRaden(QStringLiteral("<TABLE><TR><TD>x</TD></TR></TABLE>")), QStringLiteral("innehåller en tabell")};
    const QString tabell = tableAround(sida, r0);
    Q_ASSERT(!tabell.isEmpty());
    v << PageVariant{QStringLiteral("a second table of the same rows"),
                     QString(sida).replace(tabell, tabell + QStringLiteral("\n<TABLE>") + p.rad + QStringLiteral("</TABLE>")),
                     QStringLiteral("en rad av tabellens slag utanför tabellen")};
    v << PageVariant{QStringLiteral("content after the page's end"), sida + QStringLiteral("<P>mer</P>"),
                     QStringLiteral("innehåll efter sitt slut")};
    if (!p.stump.isEmpty())
        v << PageVariant{QStringLiteral("a stump row of one empty cell"), QString(sida).insert(r1, QStringLiteral("<TR><TD></TD></TR>")),
                         p.stump};
    if (!p.dubbel.isEmpty())
        v << PageVariant{QStringLiteral("a row doubled"), QString(sida).insert(r1, p.rad), p.dubbel};

    if (p.rubrik.isEmpty())
        return v;
    Q_ASSERT(sida.contains(p.rubrik) && p.rubrik.contains(p.dag));
    const QDate dag = QDate::fromString(p.dag, Qt::ISODate);
    const QString annan = dag.addDays(-7).toString(Qt::ISODate); // the same weekday a week earlier
    static const QStringList manader{QStringLiteral("januari"), QStringLiteral("februari"), QStringLiteral("mars"),
                                     QStringLiteral("april"), QStringLiteral("maj"), QStringLiteral("juni"),
                                     QStringLiteral("juli"), QStringLiteral("augusti"), QStringLiteral("september"),
                                     QStringLiteral("oktober"), QStringLiteral("november"), QStringLiteral("december")};
    static const QStringList dagar{QStringLiteral("måndag"), QStringLiteral("tisdag"), QStringLiteral("onsdag"),
                                   QStringLiteral("torsdag"), QStringLiteral("fredag"), QStringLiteral("lördag"),
                                   QStringLiteral("söndag")};
    const QDate a = dag.addDays(-7);
    const QString iOrd = QStringLiteral("%1 %2 %3 %4")
                             .arg(dagar.at(a.dayOfWeek() - 1))
                             .arg(a.day())
                             .arg(manader.at(a.month() - 1))
                             .arg(a.year());
    const qsizetype rb = p.rubrik.indexOf(u'>') + 1;
    const QString rubriktext = p.rubrik.mid(rb, p.rubrik.lastIndexOf(u'<') - rb);
    const QString fot = QStringLiteral("<H6>") + rubriktext + QStringLiteral("</H6>");
    QString ord = QString(sida).replace(p.rubrik, QString(p.rubrik).replace(p.dag, iOrd));
    ord.replace(QRegularExpression(QStringLiteral("</body>"), QRegularExpression::CaseInsensitiveOption), fot + QStringLiteral("</BODY>"));
    v << PageVariant{QStringLiteral("the day in words, another day; today in an H6 footer"), ord,
                     QStringLiteral("Sidan gäller %1 %2 %3, inte %4").arg(a.day()).arg(manader.at(a.month() - 1)).arg(a.year()).arg(p.dag)};
    const QString div = QStringLiteral("<DIV class=\"rubrik\">") + QString(rubriktext).replace(p.dag, annan) + QStringLiteral("</DIV>");
    const QString dold = QStringLiteral("<H1 style=\"display: none\">") + rubriktext + QStringLiteral("</H1>");
    v << PageVariant{QStringLiteral("a visible div of another day, a hidden h1 of today"), QString(sida).replace(p.rubrik, div + dold),
                     QStringLiteral("anger inte i sin rubrik")};
    v << PageVariant{QStringLiteral("a visible div of another day before the heading of today"),
                     QString(sida).replace(p.rubrik, div + dold + p.rubrik),
                     QStringLiteral("Sidan gäller %1, inte %2").arg(annan, p.dag)};
    v << PageVariant{QStringLiteral("today and another day in the heading"),
                     QString(sida).replace(p.rubrik, QString(p.rubrik).replace(p.dag, p.dag + QStringLiteral(" (och ") + annan + u')')),
                     QStringLiteral("Sidan gäller %1, inte %2").arg(annan, p.dag)};
    if (!p.bana.isEmpty()) {
        const QString annanBana = p.bana == u"Bergsåker" ? QStringLiteral("Romme") : QStringLiteral("Bergsåker");
        v << PageVariant{QStringLiteral("a second track in the heading"),
                         QString(sida).replace(p.rubrik, QString(p.rubrik).replace(p.bana, annanBana).replace(p.dag, p.dag + QStringLiteral(" (nästa omgång: ") + p.bana + u')')),
                         QStringLiteral("nämner även %1").arg(annanBana)};
    }
    return v;
}

// Variants of a good page that every reader must still read as before: the
// page inside a layout table, an XML declaration before it and a comment
// after its end, and a numbered table of links as wide as any data table.
inline QList<PageVariant> pageLayoutVariants(const QString &sida)
{
    QList<PageVariant> v;
    const QRegularExpression body(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression bodySlut(QStringLiteral("</body>"), QRegularExpression::CaseInsensitiveOption);
    const auto bm = body.match(sida);
    Q_ASSERT(bm.hasMatch());
    QString ram = sida;
    ram.replace(bodySlut, QStringLiteral("</TD></TR></TABLE></BODY>"));
    ram.insert(bm.capturedEnd(), QStringLiteral("<TABLE width=\"100%\"><TR><TD>Meny</TD><TD>"));
    v << PageVariant{QStringLiteral("inside a layout table"), ram, QString()};
    v << PageVariant{QStringLiteral("an XML declaration before it, a comment after its end"),
                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + sida + QStringLiteral("\n<!-- 0,12 s -->\n"),
                     QString()};
    QString lankar = QStringLiteral("<TABLE class=\"fot\">");
    for (const int bredd : {2, 4, 5, 7, 8, 9, 20}) {
        lankar += QStringLiteral("<TR><TD>%1</TD>").arg(bredd % 9 + 1);
        for (int k = 1; k < bredd; ++k)
            lankar += QStringLiteral("<TD><A href=\"/lank%1\">L&auml;nk</A></TD>").arg(k);
        lankar += QStringLiteral("</TR>");
    }
    lankar += QStringLiteral("</TABLE>");
    QString fot = sida;
    fot.replace(bodySlut, lankar + QStringLiteral("</BODY>"));
    v << PageVariant{QStringLiteral("a numbered table of links"), fot, QString()};
    return v;
}
