/*
 * Turns a data system into two HTML pages, one with the coupons and one without, and into the
 * bytes that go to disk. kupongSida and ramSida both fill a Sida line by line: borjan writes from
 * the doctype to the end of the frame table, and slut closes the elements borjan leaves open.
 * Between those two calls kupongSida adds its table of coupons. The functions for groups, rank
 * sum, front and back posts and conditions return plain text, which borjan escapes as it places
 * it. skrivHtmlFil comes last, since htmlBytes expects a page that is complete and already
 * escaped.
 */
#include "DsHtml.h"

#include "SafeSave.h"

#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace ds {

namespace {

// Double quotes are escaped along with the ampersand and the angle brackets, so the result can
// stand inside a quoted attribute, as the logo address does. Apply it once per text: a second pass
// would escape the ampersands the first one produced.
QString esc(const QString &s) { return s.toHtmlEscaped(); }

// Collects a page line by line. Callers pass lines without a line break, since the breaks are
// added when the text is read out.
class Sida
{
public:
    void rad(const QString &t) { m_rader << t; }
    // The join puts a break between the lines and the added one ends the last line, so the page
    // finishes with CR LF too.
    QString text() const { return m_rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

private:
    QStringList m_rader;
};

// Writes the style sheet. The class names defined here, such as trW, tdW, rubrik, namn and
// kuponger, are repeated as plain strings where the tables are written, so a renamed class must be
// changed in both places.
void stil(Sida &p)
{
    p.rad(QStringLiteral("  <style type=\"text/css\">"));
    p.rad(QStringLiteral("BODY, TABLE {"));
    p.rad(QStringLiteral("margin:0px 0 px 0px 0px;"));
    p.rad(QStringLiteral("font-family: arial,helvetica,geneva,sans-serif;"));
    p.rad(QStringLiteral("font-size:11pt;"));
    p.rad(QStringLiteral("text-decoration:none;"));
    p.rad(QStringLiteral("color:#000000;"));
    p.rad(QStringLiteral("}"));
    p.rad(QStringLiteral("/* ---------- text properties  ----------*/"));
    const struct { const char *klass; const char *storlek; } texter[] = {
        {"tiny", "7pt"}, {"rubrik", "14pt"}, {"namn", "12pt"}, {"kuponger", "10pt"}};
    for (const auto &t : texter) {
        p.rad(QStringLiteral(".%1 {").arg(QLatin1String(t.klass)));
        p.rad(QStringLiteral("font-size:%1;").arg(QLatin1String(t.storlek)));
        p.rad(QStringLiteral("color:#666769;"));
        p.rad(QStringLiteral("}"));
    }
    // The two arrays are read by the same index, so their order must agree, and the bound 7 in
    // both loops must match their length. Index 3, for instance, pairs W with #ffffff and gives
    // the white classes .trW and .tdW.
    const char *bokstav[] = {"E", "N", "C", "W", "S", "B", "R"};
    const char *farg[] = {"#eeeeee", "#666769", "#cccccc", "#ffffff", "#000000", "#003399", "#cc0033"};
    p.rad(QStringLiteral("/* ---------- horizontal ruler properties  ----------*/"));
    for (int i = 0; i < 7; ++i) {
        p.rad(QStringLiteral(".tr%1 {").arg(QLatin1String(bokstav[i])));
        p.rad(QStringLiteral("background-color:%1;").arg(QLatin1String(farg[i])));
        p.rad(QStringLiteral("height:1px;"));
        p.rad(QStringLiteral("}"));
    }
    p.rad(QStringLiteral("/* ---------- vertical ruler properties  ----------*/"));
    for (int i = 0; i < 7; ++i) {
        p.rad(QStringLiteral(".td%1 {").arg(QLatin1String(bokstav[i])));
        p.rad(QStringLiteral("background-color:%1;").arg(QLatin1String(farg[i])));
        p.rad(QStringLiteral("width:1px;"));
        p.rad(QStringLiteral("}"));
    }
    p.rad(QStringLiteral("A {"));
    p.rad(QStringLiteral("font-family: arial,helvetica,geneva,sans-serif;"));
    p.rad(QStringLiteral("text-decoration:none;"));
    p.rad(QStringLiteral("color:#3300cc;"));
    p.rad(QStringLiteral("}"));
    p.rad(QStringLiteral("A.norm:link, A.norm:visited, A.norm:active {"));
    p.rad(QStringLiteral("color:#003399;"));
    p.rad(QStringLiteral("}"));
    p.rad(QStringLiteral("A.norm:hover, A.norm:active:hover {"));
    p.rad(QStringLiteral("color:#cc0033;"));
    p.rad(QStringLiteral("}"));
    p.rad(QStringLiteral(" </style>"));
}

// Makes an empty table row used as a gap or a ruler. The colour comes from the class, which stil
// must define: spacer("trW", 20, 5) is a white row of height 20 across five columns.
QString spacer(const char *klass, int hojd, int kolumner)
{
    return QStringLiteral("<tr class=\"%1\"><td height=\"%2\" colspan=\"%3\"></td></tr>")
        .arg(QLatin1String(klass))
        .arg(hojd)
        .arg(kolumner);
}

// Writes the part both pages share and leaves the div, body and html elements open, so slut must
// follow. The flag kupongsida picks bana or bannamn for the heading, the target and text of the
// link, and the layout and wording of the extended guarantee.
void borjan(Sida &p, const HtmlSystem &s, bool kupongsida)
{
    p.rad(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                         "\"http://www.w3.org/TR/html4/loose.dtd\">"));
    p.rad(QStringLiteral("<html>"));
    p.rad(QStringLiteral(" <head>"));
    p.rad(QStringLiteral("  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"));
    p.rad(QStringLiteral("  <title>Travkupongerna</title>"));
    stil(p);
    p.rad(QStringLiteral("</head>"));
    p.rad(QStringLiteral("<body>"));
    p.rad(QStringLiteral("<div style=\"position:absolute;left:10px;top:10px;width:770px;padding-left:5px;\">"));

    // Heading.
    p.rad(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">"));
    p.rad(spacer("trW", 10, 3));
    p.rad(QStringLiteral("<tr valign=\"middle\">"));
    p.rad(QStringLiteral("<td><img src=\"%1\" border=\"0\" alt=\"\"></td>").arg(esc(s.logo)));
    p.rad(QStringLiteral("<td>"));
    p.rad(QStringLiteral("<table cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" style=\"border:1px solid #666769;\">"));
    p.rad(QStringLiteral("<tr>"));
    p.rad(QStringLiteral("<td align=\"center\" width=\"70\" style=\"border-left:1px solid #666769;border-top:1px solid "
                         "#666769;border-bottom:1px solid #666769;\"><b class=\"rubrik\">%1</b></td>")
              .arg(esc(s.typ)));
    p.rad(QStringLiteral("<td align=\"center\" style=\"border-left:1px solid #666769;border-top:1px solid "
                         "#666769;border-bottom:1px solid #666769;\"><b class=\"rubrik\">%1</b></td>")
              .arg(esc(s.datum)));
    p.rad(QStringLiteral("<td align=\"center\" width=\"70\" style=\"border:1px solid #666769;\"><b class=\"rubrik\">%1</b></td>")
              .arg(esc(kupongsida ? s.bana : s.bannamn)));
    p.rad(QStringLiteral("</tr>"));
    p.rad(QStringLiteral("</table>"));
    p.rad(QStringLiteral("</td>"));
    p.rad(QStringLiteral("<td align=\"right\"><b class=\"rubrik\">%1</b></td>").arg(esc(s.webbplats)));
    p.rad(QStringLiteral("</tr>"));
    p.rad(QStringLiteral("</table>"));

    // Frame heading with the link to the other page.
    p.rad(QStringLiteral("<!--- Ramen --->"));
    p.rad(QStringLiteral("<table cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" style=\"padding-left:3px;\">"));
    p.rad(spacer("trW", 20, 2));
    p.rad(QStringLiteral("<tr>"));
    p.rad(QStringLiteral("<td align=\"left\" width=\"100\"><b class=\"namn\">Ramen</b></td>"));
    p.rad(QStringLiteral("<td align=\"left\"><b class=\"namn\">Kostnad för systemet = %1 kr</b></td>").arg(esc(s.kr)));
    // The name comes back percent-encoded, so it goes into the href without esc. When it is empty
    // the cell is still written, only blank, and the row keeps its three cells.
    const QString lank = htmlLank(s.typ, s.kupongfil, kupongsida);
    // The address and the link text are filled in by one arg call, in a single pass. With two
    // chained calls a percent escape in the address, such as %20, could be read as a place marker.
    p.rad(QStringLiteral("<td align=\"right\" style=\"padding-right:4px;\">%1</td>")
              .arg(lank.isEmpty() ? QString()
                                  : QStringLiteral("<a class=\"norm\" href=\"%1\">%2</a>")
                                        .arg(lank, kupongsida ? QStringLiteral("<b><u>visa bara ramen</u> &raquo;</b>")
                                                              : QStringLiteral("<b><u>visa kupongerna</u> &raquo;</b>"))));
    p.rad(QStringLiteral("</tr>"));
    p.rad(spacer("trW", 1, 2));
    p.rad(QStringLiteral("</table>"));

    // The frame by groups, with the group guarantee beside it.
    const QStringList grupper = htmlGruppRader(s);
    p.rad(QStringLiteral("<table cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" style=\"border:1px solid #666769;padding:3px;\">"));
    p.rad(QStringLiteral("<tr valign=\"middle\" style=\"background-color:#eeeeee;font-weight:bold;\">"));
    p.rad(QStringLiteral("<td align=\"center\" width=\"50\" style=\"border-bottom:1px solid #666769;border-right:1px solid #666769;\">avd</td>"));
    for (const char *g : {"A", "B", "C", "D"}) {
        p.rad(QStringLiteral("<td class=\"tdW\" width=\"5\"></td>"));
        p.rad(QStringLiteral("<td align=\"left\" style=\"border-bottom:1px solid #666769;border-right:1px solid #666769;\">%1</td>")
                  .arg(QLatin1String(g)));
    }
    p.rad(QStringLiteral("<td class=\"tdW\" width=\"15\"></td>"));
    p.rad(QStringLiteral("<td align=\"left\" style=\"border-bottom:1px solid #666769;\">garanti</td>"));
    p.rad(QStringLiteral("</tr>"));
    // Legs count from 1 here while systarr2 counts from 0. The kMaxLegs bound keeps a larger
    // loppant from reading past the array.
    for (int l = 1; l <= s.loppant && l <= kMaxLegs; ++l) {
        if (l > 1)
            p.rad(spacer("trW", 2, 13));
        p.rad(QStringLiteral("<tr>"));
        p.rad(QStringLiteral("<td align=\"center\"><b>%1</b></td>").arg(l));
        for (int g = 0; g < 4; ++g) {
            const QString t = s.systarr2[std::size_t(l - 1)][std::size_t(g)];
            p.rad(QStringLiteral("<td class=\"tdW\" width=\"5\"></td>"));
            p.rad(QStringLiteral("<td align=\"left\">%1</td>").arg(l > 1 && t.isEmpty() ? QStringLiteral("&nbsp;") : esc(t)));
        }
        p.rad(QStringLiteral("<td class=\"tdW\" width=\"15\"></td>"));
        // The group lines stand beside the legs, starting at leg 2: legs 2 to 6 show entries 0 to
        // 4 of grupper, which is room for the title and four groups. If the list has two entries,
        // legs 2 and 3 show them and leg 4 gets a blank.
        QString garanti;
        if (l == 1)
            garanti = QStringLiteral("&nbsp;");
        else if (l <= 6)
            garanti = l - 2 < grupper.size() ? QStringLiteral("<i>") + esc(grupper[l - 2]) + QStringLiteral("</i>")
                                             : QStringLiteral("&nbsp;");
        p.rad(QStringLiteral("<td align=\"left\">%1</td>").arg(garanti));
        p.rad(QStringLiteral("</tr>"));
    }
    for (const char *k : {"trC", "trW", "trC"})
        p.rad(spacer(k, 1, 13));

    // The extended guarantee.
    const QString rs = htmlRanksummaRad(s), fb = htmlFramBakRad(s);
    // The coupon page closes the gap when there is no rank sum: the front and back text then moves
    // into the first cell. The frame page keeps the places fixed, so there the first cell stays
    // blank and the front and back text stands in the second.
    QString forsta, andra;
    if (kupongsida) {
        forsta = rs.isEmpty() ? fb : rs;
        andra = rs.isEmpty() ? QString() : fb;
    } else {
        forsta = rs;
        andra = fb;
    }
    const QStringList villkor = htmlVillkorRader(s, kupongsida);
    p.rad(QStringLiteral("<tr valign=\"top\" style=\"font-size:9pt;\">"));
    p.rad(QStringLiteral("<td align=\"left\" colspan=\"4\"><b>utökad garanti:</b></td>"));
    p.rad(QStringLiteral("<td align=\"left\" colspan=\"4\">%1</td>")
              .arg(forsta.isEmpty() ? QStringLiteral("&nbsp;<br>") : esc(forsta) + QStringLiteral("<br>")));
    // This last cell is written only when it has something to hold. The second text comes first in
    // it, then the conditions, one to a line.
    if (!andra.isEmpty() || !villkor.isEmpty()) {
        p.rad(QStringLiteral("<td align=\"left\" colspan=\"5\">"));
        if (!andra.isEmpty())
            p.rad(esc(andra) + QStringLiteral("<br>"));
        for (const QString &v : villkor)
            p.rad(esc(v) + QStringLiteral("<br>"));
        p.rad(QStringLiteral("</td>"));
    }
    p.rad(QStringLiteral("</tr>"));
    p.rad(QStringLiteral("</table>"));
}

// Closes what borjan left open, innermost first. Whatever belongs inside the positioned div must
// be written before this call.
void slut(Sida &p)
{
    p.rad(QStringLiteral("</div>"));
    p.rad(QStringLiteral("</body>"));
    p.rad(QStringLiteral("</html>"));
}

// Writes one coupon as a table of its own inside a single cell, so the caller must have opened a
// row and must close it. The flag vanster marks the left one of a pair and changes a column width
// and an HTML comment, not the coupon's data.
void kupong(Sida &p, const Coupon &c, int loppant, bool vanster)
{
    p.rad(QStringLiteral("<td align=\"left\">"));
    p.rad(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"375\" class=\"kuponger\">"));
    p.rad(spacer("trW", 20, 5));
    p.rad(QStringLiteral("<tr><td align=\"left\" valign=\"middle\" colspan=\"5\"><b>Kupong %1</b>%2</td></tr>")
              .arg(c.kup)
              .arg(vanster ? QStringLiteral(" <!--- variabel för kupongnummer in här --->") : QString()));
    p.rad(spacer("trW", 1, 5));
    p.rad(QStringLiteral("<tr style=\"background-color:#eeeeee;font-weight:bold;\">"));
    p.rad(QStringLiteral("<td align=\"center\" width=\"40\" style=\"border-bottom:1px solid #666769;border-right:1px solid #666769;\">avd</td>"));
    p.rad(QStringLiteral("<td class=\"tdW\" width=\"8\"></td>"));
    p.rad(QStringLiteral("<td style=\"border-bottom:1px solid #666769;border-right:1px solid #666769;padding-left:3px;\">hästar</td>"));
    p.rad(QStringLiteral("<td class=\"tdW\" width=\"%1\"></td>").arg(vanster ? 8 : 5));
    p.rad(QStringLiteral("<td width=\"40\" style=\"border-bottom:1px solid #666769;border-right:1px solid #666769;padding-left:3px;\">res.</td>"));
    p.rad(QStringLiteral("</tr>"));
    for (int l = 0; l < loppant && l < kMaxLegs; ++l) {
        QStringList poster;
        // The count says how many entries of post are in use, and the kMaxHorses bound keeps the
        // read inside the array. Posts 3, 7 and 11 with a count of 2 give "3, 7".
        for (int i = 0; i < c.count[std::size_t(l)] && i < kMaxHorses; ++i)
            poster << QString::number(c.post[std::size_t(l)][std::size_t(i)]);
        // A zero is not printed: r1 = 4 with r2 = 0 gives "4", r1 = 4 with r2 = 9 gives "4, 9",
        // and two zeros leave the cell empty.
        QString res;
        if (c.r1[std::size_t(l)])
            res = QString::number(c.r1[std::size_t(l)]);
        if (c.r2[std::size_t(l)])
            res += QStringLiteral(", ") + QString::number(c.r2[std::size_t(l)]);
        p.rad(QStringLiteral("<tr>"));
        p.rad(QStringLiteral("<td align=\"center\"><b>%1</b></td>").arg(l + 1));
        p.rad(QStringLiteral("<td class=\"tdW\" width=\"8\"></td>"));
        p.rad(QStringLiteral("<td align=\"left\" style=\"padding-left:3px;\">%1</td>").arg(poster.join(QStringLiteral(", "))));
        p.rad(QStringLiteral("<td class=\"tdW\" width=\"8\"></td>"));
        p.rad(QStringLiteral("<td align=\"left\" style=\"padding-left:3px;\">%1</td>").arg(res));
        p.rad(QStringLiteral("</tr>"));
        p.rad(spacer("trW", 3, 5));
    }
    p.rad(QStringLiteral("</table>"));
    p.rad(QStringLiteral("</td>"));
}

} // namespace

// With seven legs, garmin 1, 0, 0, 0 and garmax 3, 8, 2, 8 the result is "Alla rätt om", "A = 1 -
// 3" and " C = 0 - 2". Groups B and D are skipped because their most, 8, is not below 7.
QStringList htmlGruppRader(const HtmlSystem &s)
{
    QStringList rader;
    for (int g = 0; g < 4; ++g) {
        // A most at or above the number of legs limits nothing (a V4 keeps the box's 8).
        if (s.garmax[std::size_t(g)] >= s.loppant)
            continue;
        rader << (g == 0 ? QString() : QStringLiteral(" ")) + QString(QChar(u'A' + g))
                     + QStringLiteral(" = %1 - %2").arg(s.garmin[std::size_t(g)]).arg(s.garmax[std::size_t(g)]);
    }
    // The title is put in front only after the groups are known, so an empty list tells the caller
    // that there is nothing to show.
    if (!rader.isEmpty())
        rader.prepend(QStringLiteral("Alla rätt om"));
    return rader;
}

// The least value decides alone: at 0 or below the text is empty, whatever ranksummax holds.
QString htmlRanksummaRad(const HtmlSystem &s)
{
    return s.ranksummin > 0 ? QStringLiteral("Ranksumma %1 - %2").arg(s.ranksummin).arg(s.ranksummax) : QString();
}

// A side counts as limited when its least is 1 or more or its most is below the number of legs.
// With seven legs, front 2 - 5 and back 0 - 8 give only "Framspår 2 - 5"; if both sides are
// limited they share one line, front first.
QString htmlFramBakRad(const HtmlSystem &s)
{
    const bool fram = s.frammin >= 1 || s.frammax < s.loppant;
    const bool bak = s.bakmin >= 1 || s.bakmax < s.loppant;
    const QString f = QStringLiteral("Framspår %1 - %2").arg(s.frammin).arg(s.frammax);
    const QString b = QStringLiteral("Bakspår %1 - %2").arg(s.bakmin).arg(s.bakmax);
    if (fram && bak)
        return f + QLatin1Char(' ') + b;
    return fram ? f : bak ? b : QString();
}

// For names X and Y, least 1 and most 3 in seven legs, the coupon page says "X,Y vinner 1 - 3
// lopp." and the frame page "X,Y vinner minst 1 lopp". A most of 0 or equal to the number of legs
// counts as no upper bound. The names are joined on outside arg, so a percent sign in one stays as
// it is.
QStringList htmlVillkorRader(const HtmlSystem &s, bool kupongsida)
{
    QStringList out;
    for (const HtmlVillkor &v : s.villkor) {
        QString t = v.namn.join(QLatin1Char(','));
        if (!kupongsida)
            t += QStringLiteral(" vinner minst %1 lopp").arg(v.min);
        else if (v.max != s.loppant && v.max != 0)
            t += QStringLiteral(" vinner %1 - %2 lopp.").arg(v.min).arg(v.max);
        else
            t += QStringLiteral(" vinner minst %1 lopp.").arg(v.min);
        out << t;
    }
    return out;
}

// A bet type outside the list below gives an empty address, which borjan shows as no link. For a
// coupon file "mapp/Min rad.html" the coupon page points to "Min%20radramen.html" and the frame
// page to "Min%20rad.html"; the folder is dropped because both files lie side by side.
QString htmlLank(const QString &typ, const QString &kupongfil, bool kupongsida)
{
    if (typ != u"V75" && typ != u"GS75" && typ != u"V65" && typ != u"V64" && typ != u"V5" && typ != u"V4")
        return {};
    const QString kupong = kupongfil.isEmpty() ? typ + QStringLiteral(".html") : kupongfil;
    const QString annan = QFileInfo(kupongsida ? ramFilnamn(kupong) : kupong).fileName();
    // A relative address: a blank, '#', '%' or '?' in the name is part of the name.
    return QString::fromLatin1(QUrl::toPercentEncoding(annan));
}

QString kupongSida(const HtmlSystem &s)
{
    Sida p;
    borjan(p, s, true);
    p.rad(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">"));
    // The coupons are laid out two to a table row. With an odd number the last row holds just the
    // left one, which is why the second is checked against the size before it is read.
    for (std::size_t k = 0; k < s.kuponger.size(); k += 2) {
        p.rad(QStringLiteral("<tr valign=\"top\">"));
        kupong(p, s.kuponger[k], s.loppant, true);
        if (k + 1 < s.kuponger.size())
            kupong(p, s.kuponger[k + 1], s.loppant, false);
        p.rad(QStringLiteral("</tr>"));
    }
    p.rad(spacer("trW", 30, 2));
    p.rad(QStringLiteral("</table>"));
    slut(p);
    return p.text();
}

QString ramSida(const HtmlSystem &s)
{
    Sida p;
    borjan(p, s, false);
    slut(p);
    return p.text();
}

namespace {
// The chosen name without its extension; a dot in a folder's name is no extension.
QString utanFiltyp(const QString &fil)
{
    const QFileInfo fi(fil);
    const QString namn = fi.fileName();
    // The last dot decides, so "a.b.html" becomes "a.b". A name without a dot is kept whole.
    const qsizetype punkt = namn.lastIndexOf(QLatin1Char('.'));
    // The folder part is what remains of the path once the file name's length is cut from its end,
    // so it keeps its separator and spelling.
    const QString mapp = fil.left(fil.size() - namn.size());
    return mapp + (punkt < 0 ? namn : namn.left(punkt));
}
} // namespace

// The suffix follows the bare name directly: "V75.html" gives "V75ramen.html". htmlLank uses the
// same function, so the link and the file name follow one rule.
QString ramFilnamn(const QString &kupongfil) { return utanFiltyp(kupongfil) + QStringLiteral("ramen.html"); }
QString kupFilnamn(const QString &kupongfil) { return utanFiltyp(kupongfil) + QStringLiteral("_kup.skv"); }

// Runs on the finished page, after esc, so the ampersands of the references it adds are not
// escaped again. The letter ä (0xE4) stays one byte, while the euro sign (0x20AC) becomes the
// seven characters of reference 8364.
QByteArray htmlBytes(const QString &page)
{
    QByteArray out;
    out.reserve(page.size());
    for (qsizetype i = 0; i < page.size(); ++i) {
        const char32_t c = page.at(i).isHighSurrogate() && i + 1 < page.size()
                               ? QChar::surrogateToUcs4(page.at(i), page.at(i + 1))
                               : page.at(i).unicode();
        // A character above 0xFFFF took two QChars, so the second half is skipped here; otherwise
        // it would be written again as a character of its own.
        if (c > 0xFFFF)
            ++i;
        // The range 0x80 to 0x9F is left out because ISO-8859-1 has control codes there, not
        // printable characters. Such values are written as numeric references like those above
        // 0xFF.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            out.append(char(c));
        else
            out.append("&#" + QByteArray::number(quint32(c)) + ';');
    }
    return out;
}

void skrivHtmlFil(const QString &path, const QString &page)
{
    SafeSave::saveBytesOrThrow(path, htmlBytes(page));
}

} // namespace ds
