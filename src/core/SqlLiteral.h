#pragma once

#include <QVariant>

#include <array>
#include <string_view>

// The text of a value the program computed, as a statement takes it written
// in: whole numbers as they are, a fraction as a floating-point literal that
// reads back as the same double, an empty value as NULL. An empty view for
// anything else (a text, an infinite or undefined number): that value is bound.
std::string_view sqlLiteral(const QVariant &v, std::array<char, 40> &buf);
