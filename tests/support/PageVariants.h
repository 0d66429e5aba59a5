#pragma once

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <utility>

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
                     QStringLiteral("Sidan gäller %1, inte %2").arg(annan, p.dag)};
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

    // Rule C: a reader that applies no style sheet cannot know what a
    // browser shows. A heading of today hidden in any of the ways a page
    // can hide it, before a visible bold block of another day: every day
    // stated before the table counts, shown or not.
    const QString tagg = p.rubrik.mid(1, p.rubrik.indexOf(u'>') - 1).section(u' ', 0, 0);
    const auto medAttribut = [&](const QString &attr) {
        return QString(p.rubrik).replace(0, tagg.size() + 1, u'<' + tagg + u' ' + attr);
    };
    const QString synlig = QStringLiteral("<DIV><B>") + QString(rubriktext).replace(p.dag, annan) + QStringLiteral("</B></DIV>");
    const QList<std::pair<QString, QString>> dolda{
        {QStringLiteral("by a class rule"), QStringLiteral("<STYLE>.dold{display:none}</STYLE>") + medAttribut(QStringLiteral("class=\"dold\""))},
        {QStringLiteral("by an id rule"), QStringLiteral("<STYLE>#r1{display:none}</STYLE>") + medAttribut(QStringLiteral("id=\"r1\""))},
        {QStringLiteral("by a tag rule"), QStringLiteral("<STYLE>") + tagg.toLower() + QStringLiteral("{display:none}</STYLE>") + p.rubrik},
        {QStringLiteral("by display:/**/none"), medAttribut(QStringLiteral("style=\"display:/**/none\""))},
        {QStringLiteral("by a CSS escape"), medAttribut(QStringLiteral("style=\"disp\\6c ay:none\""))},
        {QStringLiteral("by font-size 0"), medAttribut(QStringLiteral("style=\"font-size:0\""))},
        {QStringLiteral("by opacity 0"), medAttribut(QStringLiteral("style=\"opacity:0\""))},
        {QStringLiteral("off-screen"), medAttribut(QStringLiteral("style=\"position:absolute;left:-10000px\""))},
        {QStringLiteral("by the hidden attribute"), medAttribut(QStringLiteral("hidden"))},
        {QStringLiteral("inside a closed details"), QStringLiteral("<DETAILS><SUMMARY>Mer</SUMMARY>") + p.rubrik + QStringLiteral("</DETAILS>")},
        {QStringLiteral("inside a template"), QStringLiteral("<TEMPLATE>") + p.rubrik + QStringLiteral("</TEMPLATE>")},
        {QStringLiteral("inside a dialog"), QStringLiteral("<DIALOG>") + p.rubrik + QStringLiteral("</DIALOG>")},
        {QStringLiteral("inside a noscript"), QStringLiteral("<NOSCRIPT>") + p.rubrik + QStringLiteral("</NOSCRIPT>")},
    };
    for (const auto &[hur, dold] : dolda)
        v << PageVariant{QStringLiteral("a heading of today hidden ") + hur + QStringLiteral(", a visible block of another day"),
                         QString(sida).replace(p.rubrik, dold + synlig), QStringLiteral("Sidan gäller %1, inte %2").arg(annan, p.dag)};
    v << PageVariant{QStringLiteral("a style sheet writing another day after the heading"),
                     QString(sida).replace(p.rubrik, QStringLiteral("<STYLE>") + tagg.toLower() + QStringLiteral("::after{content:\" ")
                                                         + annan + QStringLiteral("\"}</STYLE>") + p.rubrik),
                     QStringLiteral("Sidan gäller %1, inte %2").arg(annan, p.dag)};
    // The reverse: the visible heading inside a parent that hides it, today in a footer.
    QString bakom = QString(sida).replace(p.rubrik, QStringLiteral("<DIV style=\"visibility:hidden\">") + QString(p.rubrik).replace(p.dag, annan)
                                                        + QStringLiteral("</DIV>"));
    bakom.replace(QRegularExpression(QStringLiteral("</body>"), QRegularExpression::CaseInsensitiveOption), fot + QStringLiteral("</BODY>"));
    v << PageVariant{QStringLiteral("a heading of another day in a hidden parent, today in an H6 footer"), bakom,
                     QStringLiteral("Sidan gäller %1, inte %2").arg(annan, p.dag)};

    // Rule D: a day or a track is read whole, whatever markup or invisible
    // characters stand inside it, and in every form a reader takes a day.
    const auto fore = [&](const QString &block) { return QString(sida).replace(p.rubrik, block + p.rubrik); };
    const QString bana = p.bana.isEmpty() ? QStringLiteral("Dagens banor") : p.bana;
    v << PageVariant{QStringLiteral("a lead block of another day, its day in bold"),
                     fore(QStringLiteral("<P>%1 %2 <B>%3</B> %4 %5</P>")
                              .arg(bana, dagar.at(a.dayOfWeek() - 1))
                              .arg(a.day())
                              .arg(manader.at(a.month() - 1))
                              .arg(a.year())),
                     QStringLiteral("Sidan gäller %1 %2 %3, inte %4").arg(a.day()).arg(manader.at(a.month() - 1)).arg(a.year()).arg(p.dag)};
    v << PageVariant{QStringLiteral("a lead block of another day, its day in a span"),
                     fore(QStringLiteral("<P>") + annan.left(8) + QStringLiteral("<SPAN>") + annan.mid(8) + QStringLiteral("</SPAN></P>")),
                     QStringLiteral("Sidan gäller %1, inte %2").arg(annan, p.dag)};
    const QString dd = QStringLiteral("%1").arg(a.day(), 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(a.month(), 2, 10, QLatin1Char('0'));
    static const QStringList engelska{QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                      QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                                      QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                                      QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    const QStringList former{
        QStringLiteral("%1/%2/%3").arg(a.year()).arg(mm, dd),
        QStringLiteral("%1-%2-%3").arg(dd, mm).arg(a.year()),
        QStringLiteral("%1.%2.%3").arg(a.day()).arg(a.month()).arg(a.year() % 100),
        QStringLiteral("%1 %2, %3").arg(manader.at(a.month() - 1)).arg(a.day()).arg(a.year()),
        QStringLiteral("%1 %2th, %3").arg(engelska.at(a.month() - 1).left(3)).arg(a.day()).arg(a.year()),
        QString(annan).replace(u'-', QChar(0x2011)),
        QString(annan).replace(u'-', QChar(0x2013)),
        QStringLiteral("%1 %2 %3").arg(QString(QChar(0xFF10 + a.day() / 10)) + QChar(0xFF10 + a.day() % 10), manader.at(a.month() - 1)).arg(a.year()),
        QStringLiteral("den %1:e %2").arg(a.day()).arg(manader.at(a.month() - 1)),
    };
    for (const QString &form : former)
        v << PageVariant{QStringLiteral("a lead block of another day written ") + form, fore(QStringLiteral("<P>") + form + QStringLiteral("</P>")),
                         QStringLiteral("Sidan gäller ")};
    v << PageVariant{QStringLiteral("a lead block saying yesterday"), fore(QStringLiteral("<P>Resultat fr&aring;n ig&aring;r</P>")),
                     QStringLiteral("Sidan gäller igår")};
    if (!p.bana.isEmpty()) {
        const bool berg = p.bana == u"Bergsåker";
        const QString delad = berg ? QStringLiteral("J&auml;g<SPAN>ersro</SPAN>") : QStringLiteral("Berg<SPAN>s&aring;ker</SPAN>");
        const QString namn = berg ? QStringLiteral("Jägersro") : QStringLiteral("Bergsåker");
        const QStringList skrivna{
            delad,
            berg ? QStringLiteral("<B>J&auml;g</B>ersro") : QStringLiteral("<B>Berg</B>s&aring;ker"),
            berg ? QStringLiteral("J&auml;g&shy;ersro") : QStringLiteral("Bergs&shy;&aring;ker"),
            berg ? QStringLiteral("J&auml;g&#8203;ersro") : QStringLiteral("Bergs&#8203;&aring;ker"),
            berg ? QStringLiteral("Ja\u0308gersro") : QStringLiteral("Bergsa\u030Aker"),
        };
        for (const QString &skriven : skrivna)
            v << PageVariant{QStringLiteral("another track written ") + skriven + QStringLiteral(" before the heading"),
                             fore(QStringLiteral("<DIV>") + skriven + QStringLiteral(" ") + p.dag + QStringLiteral("</DIV>")),
                             QStringLiteral("nämner även %1").arg(namn)};
    }
    return v;
}

// Variants of a good page whose heading writes the day and the track in
// another way a reader reads as the same: markup inside them, invisible
// characters, the day in words or numbers of another form. Every reader
// must still read them.
inline QList<PageVariant> pageHeadingControls(const QString &sida, const QString &rubrik, const QString &datum, const QString &bana)
{
    QList<PageVariant> v;
    const QDate dag = QDate::fromString(datum, Qt::ISODate);
    static const QStringList manader{QStringLiteral("januari"), QStringLiteral("februari"), QStringLiteral("mars"),
                                     QStringLiteral("april"), QStringLiteral("maj"), QStringLiteral("juni"),
                                     QStringLiteral("juli"), QStringLiteral("augusti"), QStringLiteral("september"),
                                     QStringLiteral("oktober"), QStringLiteral("november"), QStringLiteral("december")};
    const QString dd = QStringLiteral("%1").arg(dag.day(), 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(dag.month(), 2, 10, QLatin1Char('0'));
    const QStringList dagar{
        datum.left(8) + QStringLiteral("<B>") + datum.mid(8) + QStringLiteral("</B>"),
        QStringLiteral("%1 %2 %3").arg(dag.day()).arg(manader.at(dag.month() - 1)).arg(dag.year()),
        QStringLiteral("den %1:e %2").arg(dag.day()).arg(manader.at(dag.month() - 1)),
        QStringLiteral("%1 %2").arg(dag.day()).arg(manader.at(dag.month() - 1).left(3)),
        QStringLiteral("%1.%2.%3").arg(dag.day()).arg(dag.month()).arg(dag.year() % 100),
        QStringLiteral("%1/%2/%3").arg(dag.year()).arg(mm, dd),
        QStringLiteral("%1-%2-%3").arg(dd, mm).arg(dag.year()),
        QStringLiteral("%1 %2, %3").arg(manader.at(dag.month() - 1)).arg(dag.day()).arg(dag.year()),
        QString(datum).replace(u'-', QChar(0x2011)),
    };
    for (const QString &d : dagar)
        v << PageVariant{QStringLiteral("the heading's day written ") + d,
                         QString(sida).replace(rubrik, QString(rubrik).replace(datum, d)), QString()};
    if (!bana.isEmpty() && bana.size() > 3) {
        const QStringList banor{
            bana.left(3) + QStringLiteral("<SPAN>") + bana.mid(3) + QStringLiteral("</SPAN>"),
            bana.left(3) + QStringLiteral("&shy;") + bana.mid(3),
            bana.left(3) + QStringLiteral("&#8203;") + bana.mid(3),
            QStringLiteral("<B>") + bana.left(2) + QStringLiteral("</B>") + bana.mid(2),
        };
        for (const QString &b : banor)
            v << PageVariant{QStringLiteral("the heading's track written ") + b,
                             QString(sida).replace(rubrik, QString(rubrik).replace(bana, b)), QString()};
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
