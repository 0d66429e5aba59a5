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

bool appendSqlValueText(QString &sql, const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString &t = *static_cast<const QString *>(v.constData());
        // A null text goes to the server as NULL, as the driver binds it.
        if (t.isNull()) {
            sql += QLatin1StringView("NULL");
            return true;
        }
        sql += QLatin1StringView("_utf8mb4 X'");
        // The UTF-8 bytes counted and written as hexadecimal digits straight
        // into the statement; a text with a surrogate goes through the codec.
        qsizetype bytes = 0;
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            if (QChar::isSurrogate(u)) {
                sql += QLatin1StringView(t.toUtf8().toHex());
                sql += u'\'';
                return true;
            }
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
        const qsizetype at = sql.size();
        sql.resize(at + 2 * bytes);
        char16_t *p = reinterpret_cast<char16_t *>(sql.data()) + at;
        const auto put = [&p](unsigned b) {
            constexpr char16_t hex[] = u"0123456789abcdef";
            *p++ = hex[(b >> 4) & 15];
            *p++ = hex[b & 15];
        };
        for (const QChar c : t) {
            const unsigned u = c.unicode();
            if (u < 0x80) {
                put(u);
            } else if (u < 0x800) {
                put(0xC0 | (u >> 6));
                put(0x80 | (u & 0x3F));
            } else {
                put(0xE0 | (u >> 12));
                put(0x80 | ((u >> 6) & 0x3F));
                put(0x80 | (u & 0x3F));
            }
        }
        sql += u'\'';
        return true;
    }
    std::array<char, 40> buf;
    const std::string_view s = sqlLiteral(v, buf);
    if (s.empty())
        return false;
    sql += QLatin1StringView(s.data(), qsizetype(s.size()));
    return true;
}

QString sqlValueText(const QVariant &v)
{
    QString t;
    return appendSqlValueText(t, v) ? t : QString();
}
