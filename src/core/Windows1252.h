#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The 8-bit text files the program reads and writes (member files, notes,
// settings copies, semicolon and TAB exports) are in the Windows code page of
// a Swedish system, Windows-1252. It differs from Latin-1 only in
// 0x80..0x9F, where it has the euro sign, typographic quotes and dashes; the
// five codes it leaves unused keep their C1 values, as Windows maps them, so
// every byte reads as one character and every such character writes back as
// its byte.
namespace Windows1252 {

QString decode(const QByteArray &bytes);
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped),
// else Windows-1252: files saved by newer editors next to the old ones.
QString decodeUtf8OrWindows1252(const QByteArray &bytes);

// True when every character of `text` has a Windows-1252 byte.
bool canEncode(QStringView text);
// The characters of `text` that have no Windows-1252 byte, each once, in the
// order they first appear (a character outside the basic plane as one).
QString unencodable(QStringView text);
// The bytes of `text`; a character without a byte becomes "?". Callers that
// must not lose a letter check with canEncode first and refuse.
QByteArray encode(QStringView text);

} // namespace Windows1252
