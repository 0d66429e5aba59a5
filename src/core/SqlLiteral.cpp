#include "SqlLiteral.h"

#include <charconv>
#include <cmath>

std::string_view sqlLiteral(const QVariant &v, std::array<char, 40> &buf)
{
    if (v.isNull())
        return "NULL";
    char *const first = buf.data();
    char *const last = first + buf.size();
    std::to_chars_result r{};
    switch (v.typeId()) {
    case QMetaType::Int:
        r = std::to_chars(first, last, *static_cast<const int *>(v.constData()));
        break;
    case QMetaType::LongLong:
        r = std::to_chars(first, last, *static_cast<const qlonglong *>(v.constData()));
        break;
    case QMetaType::Short:
        r = std::to_chars(first, last, v.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        r = std::to_chars(first, last, v.toULongLong());
        break;
    case QMetaType::Double: {
        const double d = *static_cast<const double *>(v.constData());
        if (!std::isfinite(d))
            return {};
        // With an exponent the server reads a double, not a decimal; the
        // fewest digits that give the same double back, so that a value such
        // as 1 or 0.5 costs the statement a few characters, not twenty-two.
        r = std::to_chars(first, last, d, std::chars_format::scientific);
        break;
    }
    default:
        return {};
    }
    return {first, std::size_t(r.ptr - first)};
}

QString sqlValueText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString &t = *static_cast<const QString *>(v.constData());
        // A null text goes to the server as NULL, as the driver binds it.
        if (t.isNull())
            return QStringLiteral("NULL");
        return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(t.toUtf8().toHex()) + QLatin1Char('\'');
    }
    std::array<char, 40> buf;
    const std::string_view s = sqlLiteral(v, buf);
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
