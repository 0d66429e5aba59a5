/*
 * Formats numbers by letting QString::number write them with a decimal point and passing that text
 * through svenskt, which sets the comma, the grouping and the sign. exaktPunkt skips that last
 * step, so it handles negative zero itself.
 */
#include "SvenskaTal.h"

#include <QLocale>

#include <cmath>

namespace SvenskaTal {

namespace {

// "-1234.5" as "-1 234,5" (grouped) or "-1234,5".
QString svenskt(QString c, bool grupperat)
{
    const bool minus = c.startsWith(u'-');
    if (minus)
        c.remove(0, 1);
    qsizetype punkt = c.indexOf(u'.');
    if (punkt >= 0)
        c[punkt] = u',';
    else
        punkt = c.size();
    // Goes from the right, so that the positions still to come hold: "1234567" becomes "1234 567",
    // then "1 234 567".
    if (grupperat)
        for (qsizetype i = punkt - 3; i > 0; i -= 3)
            c.insert(i, u' ');
    // Looks at the rounded digits, not the value: -0.004 with two decimals arrives as "-0.00" and
    // leaves as "0,00".
    bool nolla = true;
    for (const QChar ch : std::as_const(c))
        nolla = nolla && !(ch >= u'1' && ch <= u'9');
    return minus && !nolla ? u'-' + c : c;
}

} // namespace

QString tal(double v, int decimaler, bool grupperat)
{
    if (!std::isfinite(v))
        return QString();
    return svenskt(QString::number(v, 'f', std::max(decimaler, 0)), grupperat);
}

QString heltal(qint64 v, bool grupperat) { return svenskt(QString::number(v), grupperat); }

QString exaktPunkt(double v)
{
    if (!std::isfinite(v))
        return QString();
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

QString exakt(double v) { return svenskt(exaktPunkt(v), false); }

QString varsiffror(double v, int siffror)
{
    if (!std::isfinite(v))
        return QString();
    // The 'g' form may carry an exponent, so it is read back and written out: 123456 to two digits
    // goes by "1.2e+05" to "120000".
    return exakt(QString::number(v, 'g', std::max(siffror, 1)).toDouble());
}

} // namespace SvenskaTal
