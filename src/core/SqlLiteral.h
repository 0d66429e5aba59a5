#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <string_view>

// The text of a value the program computed, as a statement takes it written
// in: whole numbers as they are, a fraction as a floating-point literal that
// reads back as the same double, an empty value as NULL. An empty view for
// anything else (a text, an infinite or undefined number): that value is bound.
std::string_view sqlLiteral(const QVariant &v, std::array<char, 40> &buf);

// A value as statement text: a number as sqlLiteral writes it, a text as a
// hexadecimal literal of its UTF-8 bytes (_utf8mb4 X'...'), in which nothing
// the text holds can end the literal, an empty value as NULL. Empty for
// anything else (an infinite or undefined number, a date): that value is bound.
QString sqlValueText(const QVariant &v);
// The same appended to `sql`, without a string of its own for the value; false
// (and nothing appended) for a value that is bound.
bool appendSqlValueText(QString &sql, const QVariant &v);
