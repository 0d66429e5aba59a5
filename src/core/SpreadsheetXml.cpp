/*
 * Turns texts and doubles into spreadsheet cells and guards text values bound for delimited files.
 * isNumber decides the type for cell and exempts plain numbers from the apostrophe in
 * delimitedText; numberText then changes the decimal comma to a point. numberCell starts from a
 * double instead and takes its digits from SvenskaTal::exaktPunkt.
 */
#include "SpreadsheetXml.h"

#include "SvenskaTal.h"

#include <QRegularExpression>

namespace SpreadsheetXml {

QString escape(const QString &s)
{
    QString ut;
    ut.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A valid pair is copied whole and the index moved past both halves; the surrogate test
        // below would otherwise drop each half as a lone one.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            ut += c;
            ut += s.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        switch (u) {
        case u'<': ut += QLatin1String("&lt;"); break;
        case u'>': ut += QLatin1String("&gt;"); break;
        case u'&': ut += QLatin1String("&amp;"); break;
        case u'"': ut += QLatin1String("&quot;"); break;
        default: ut += c;
        }
    }
    return ut;
}

QString numberText(const QString &s)
{
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

bool isNumber(const QString &s)
{
    static const QRegularExpression tal(QStringLiteral("^-?(0|[1-9][0-9]*)([.,][0-9]+)?$"));
    const QString t = s.trimmed();
    if (!tal.match(t).hasMatch())
        return false;
    // A double keeps any decimal number of up to 15 significant digits. Zeros count here too, so
    // "0,5" has two digits.
    int siffror = 0;
    for (const QChar c : t)
        siffror += c.isDigit() ? 1 : 0;
    return siffror <= 15;
}

QString delimitedText(const QString &s)
{
    // Blanks, TABs and line breaks in front are passed over: a spreadsheet
    // that trims them on import would still meet the formula.
    qsizetype i = 0;
    while (i < s.size() && QStringView(u" \t\r\n").contains(s.at(i)))
        ++i;
    // A lone "-" has nothing after it and stays as it is.
    if (s.size() - i < 2 || !QStringView(u"=+-@").contains(s.at(i)))
        return s;
    // "+46" passes as a number once its plus is cut. "+-5" must not, though "-5" alone would,
    // hence the test of the second character.
    if (isNumber(s) || (s.front() == u'+' && s.at(1) != u'-' && isNumber(s.mid(1))))
        return s;
    return QLatin1Char('\'') + s;
}

QString cell(const QString &s)
{
    if (isNumber(s))
        return QStringLiteral("<Cell><Data ss:Type=\"Number\">%1</Data></Cell>").arg(numberText(s));
    return QStringLiteral("<Cell><Data ss:Type=\"String\">%1</Data></Cell>").arg(escape(s));
}

} // namespace SpreadsheetXml

namespace SpreadsheetXml {

QString numberCell(double v, const QString &shown)
{
    // An empty text is how exaktPunkt reports NaN or infinity.
    const QString t = SvenskaTal::exaktPunkt(v);
    if (t.isEmpty())
        return QStringLiteral("<Cell><Data ss:Type=\"String\">%1</Data></Cell>").arg(escape(shown));
    return QStringLiteral("<Cell><Data ss:Type=\"Number\">%1</Data></Cell>").arg(t);
}

} // namespace SpreadsheetXml
