#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Numbers as a Swedish user reads and types them: a decimal comma, an ASCII
// minus and, where grouped, a plain blank between the thousands
// ("-1 234,50"). Qt's Swedish locale writes a typographic minus (U+2212) and
// a no-break space, which the program's own number tests do not read, an
// 8-bit file cannot always hold, and a spreadsheet takes for text; and it
// writes large and small values in exponent form ("1×10^+20"). These never do.
namespace SvenskaTal {

// `v` with `decimaler` decimals, rounded half away from zero; a value that
// rounds to zero has no minus.
QString tal(double v, int decimaler, bool grupperat = false);
// A whole number, grouped or not.
QString heltal(qint64 v, bool grupperat = false);
// The shortest text that reads back as exactly `v`: every digit written out
// (no exponent), a decimal comma only when there is a fraction, no grouping.
// What files for other programs and for reading back hold. Empty for NaN
// and infinity, which no such file can carry.
QString exakt(double v);
// The same with a decimal point: the form of workbooks and of the database.
QString exaktPunkt(double v);
// `v` to `siffror` significant digits, then written out as exakt writes it:
// 1e20 is "100000000000000000000", 1/3 to 10 digits "0,3333333333".
QString varsiffror(double v, int siffror);

} // namespace SvenskaTal

// A decimal number as a Swede types it into a field: the whole part as
// typatHeltal reads it (an optional minus, the thousands set apart by single
// blanks if at all), then, for a fraction, a decimal comma and at least one
// digit ("1 234,5", "-0,25", "12"). A point is no decimal mark here ("12.5"
// and "10.000" do not read), nor is an exponent. The decimal reader of every
// field, beside typatHeltal for whole numbers.
std::optional<double> typatTal(const QString &s);
