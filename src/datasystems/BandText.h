#pragma once

#include <QLocale>
#include <QString>

#include <cmath>
#include <optional>

// Numbers as the band dialogs read and write them: Swedish decimal comma,
// thousands grouped with spaces (which are dropped when read back).
namespace bandtext {

// A decimal number typed or shown in a band edit; nullopt when empty or not a number.
inline std::optional<double> tal(QString s)
{
    s.remove(u' ');
    s.remove(QChar(0x00a0));
    s.replace(u',', u'.');
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Whole kronor of a payout edit: 0 when empty, nullopt when not a whole number.
inline std::optional<int> kronor(const QString &s)
{
    if (s.trimmed().isEmpty())
        return 0;
    const std::optional<double> v = tal(s);
    if (!v || *v != std::floor(*v) || *v < 0 || *v > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(*v);
}

// "##0.0" in Swedish.
inline QString procent1(double v)
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    sv.setNumberOptions(QLocale::OmitGroupSeparator);
    return sv.toString(v, 'f', 1);
}

} // namespace bandtext
