#pragma once

#include <cstdint>
#include <string>

namespace ds {

// What a bet type fixes of a data system, read by every part of the data
// systems from the one table in StartValues.cpp: its legs, the number of group
// patterns (4 to the power of the legs), its index among the bet types (V86 0,
// V75 and GS75 1, V65 2, V64 3, V5 4, V4 5) and the price of one row.
struct StartValues
{
    int loppant = 0;
    std::uint64_t startvalue = 0;
    int typint = -1;
    double radpris = 1.0;
};

// The table's row of `typ` (exact text); false for a type outside it.
bool betTypeRow(const std::string &typ, StartValues &out);

// The row of `typ`; an unknown type gives 0 legs, no patterns, index -1 and 1.0 kr.
StartValues startValues(const std::string &typ);

// The window's two setters. `setstartvalues` sets the legs, the pattern
// count and the bet-type index (and the row price, which the table fixes
// too) and leaves everything unchanged for a type outside the table.
// `setradpris` sets the row price and the legs, with 1.0 kr and 6 legs for
// a type outside the table.
void setstartvalues(const std::string &typ, StartValues &v);
void setradpris(const std::string &typ, StartValues &v);

} // namespace ds
