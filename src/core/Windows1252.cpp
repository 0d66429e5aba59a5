/*
 * Converts between bytes and text through one table for 0x80 to 0x9F; the other byte values equal
 * their character codes. Decoding indexes the table and encoding searches it backwards, so both
 * directions stay in step.
 */
#include "Windows1252.h"

#include <QStringDecoder>

namespace Windows1252 {

namespace {

constexpr char16_t C1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or -1 when Windows-1252 has none.
int byteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (C1[i] == c)
            return 0x80 + i;
    return -1;
}

// Passes a surrogate pair on as one character, so encode writes a single "?" for it. A lone
// surrogate is passed on by itself and has no byte either.
template<typename F>
void eachCodePoint(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text.at(i + 1)), text.mid(i, 2));
            ++i;
        } else
            f(char32_t(c.unicode()), text.mid(i, 1));
    }
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = (u >= 0x80 && u < 0xA0) ? QChar(C1[u - 0x80]) : QChar(u);
    }
    return text;
}

QString decodeUtf8OrWindows1252(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error instead of something
    // kept for a next call. The conversion runs when t is built, so hasError must be asked after
    // that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8(bytes);
    if (!utf8.hasError())
        return t.startsWith(QChar(0xFEFF)) ? t.mid(1) : t;
    return decode(bytes);
}

bool canEncode(QStringView text)
{
    bool ok = true;
    eachCodePoint(text, [&ok](char32_t c, QStringView) { ok = ok && byteOf(c) >= 0; });
    return ok;
}

QString unencodable(QStringView text)
{
    QString ut;
    eachCodePoint(text, [&ut](char32_t c, QStringView s) {
        if (byteOf(c) < 0 && !ut.contains(s))
            ut += s;
    });
    return ut;
}

QByteArray encode(QStringView text)
{
    QByteArray ut;
    ut.reserve(text.size());
    eachCodePoint(text, [&ut](char32_t c, QStringView) {
        const int b = byteOf(c);
        ut.append(b >= 0 ? char(b) : '?');
    });
    return ut;
}

} // namespace Windows1252
