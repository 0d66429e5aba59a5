#pragma once

#include <QByteArray>

// What the bytes of a text file say of UTF-8: whether they hold at least one
// whole sequence of two or more bytes (a file written as UTF-8, whatever else
// it holds), and where the first byte above ASCII stands that begins no whole
// sequence. Only the shortest form counts, no surrogates, nothing above
// U+10FFFF. The member files and the notes file judge their encoding by it.
struct Utf8Granskning {
    bool utf8 = false;
    qsizetype fel = -1; // offset of the first stray byte, or -1
};

Utf8Granskning granskaUtf8(const QByteArray &bytes);
