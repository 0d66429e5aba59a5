/*
 * Walks the bytes once, skipping whole UTF-8 sequences and noting the first byte that fits none.
 */
#include "Utf8Granskning.h"

Utf8Granskning granskaUtf8(const QByteArray &bytes)
{
    Utf8Granskning g;
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return i < n ? uchar(bytes.at(i)) : uchar(0); };
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = at(i);
        if (c < 0x80)
            continue;
        int foljer = 0;
        // These limits apply to the second byte only: they shut out overlong forms after E0 and
        // F0, surrogates after ED and values above U+10FFFF after F4.
        uchar min = 0x80, max = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            foljer = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            foljer = 2, min = c == 0xE0 ? 0xA0 : 0x80, max = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4)
            foljer = 3, min = c == 0xF0 ? 0x90 : 0x80, max = c == 0xF4 ? 0x8F : 0xBF;
        bool hel = foljer > 0 && at(i + 1) >= min && at(i + 1) <= max;
        for (int k = 2; hel && k <= foljer; ++k)
            hel = at(i + k) >= 0x80 && at(i + k) <= 0xBF;
        if (hel) {
            g.utf8 = true;
            i += foljer;
        } else if (g.fel < 0) {
            g.fel = i;
        }
    }
    return g;
}
