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

// What OK of a band dialog takes: the two payouts in whole kronor and the
// two bounds (0 where the edit is empty).
struct Bandval
{
    int bel1 = 0, bel2 = 0;
    double grans1 = 0, grans2 = 0;
};

// Reads the two payout edits and the two bound edits of a band dialog; on a
// value that is no number, nullopt and the message to show in `fel`.
inline std::optional<Bandval> lasBandval(const QString &bel1, const QString &bel2, const QString &grans1,
                                         const QString &grans2, QString &fel)
{
    const std::optional<int> b1 = kronor(bel1), b2 = kronor(bel2);
    if (!b1 || !b2) {
        fel = QStringLiteral("Utdelning anges i hela kronor");
        return std::nullopt;
    }
    const std::optional<double> g1 = tal(grans1), g2 = tal(grans2);
    if ((!grans1.trimmed().isEmpty() && !g1) || (!grans2.trimmed().isEmpty() && !g2)) {
        fel = QStringLiteral("Gränsen måste vara ett tal");
        return std::nullopt;
    }
    return Bandval{*b1, *b2, g1 ? *g1 : 0, g2 ? *g2 : 0};
}

// "##0.0" in Swedish.
inline QString procent1(double v)
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    sv.setNumberOptions(QLocale::OmitGroupSeparator);
    return sv.toString(v, 'f', 1);
}

} // namespace bandtext
