#include "StartValues.h"

#include "DsTypes.h"

namespace ds {

namespace {

struct BetTypeRow
{
    const char *typ;
    int loppant;
    int typint;
    double radpris;
};

// The one table of bet-type facts of the data systems. GS75 has the legs and
// the index of V75 but its own row price.
constexpr BetTypeRow kBetTypes[] = {
    {"V86", 8, 0, 0.25}, {"V75", 7, 1, 0.5}, {"GS75", 7, 1, 1.0}, {"V65", 6, 2, 1.0},
    {"V64", 6, 3, 1.0},  {"V5", 5, 4, 1.0},  {"V4", 4, 5, 2.0},
};

} // namespace

bool betTypeRow(const std::string &typ, StartValues &out)
{
    for (const BetTypeRow &r : kBetTypes)
        if (typ == r.typ) {
            out.loppant = r.loppant;
            out.startvalue = std::uint64_t{1} << (2 * r.loppant);
            out.typint = r.typint;
            out.radpris = r.radpris;
            return true;
        }
    return false;
}

StartValues startValues(const std::string &typ)
{
    StartValues v;
    betTypeRow(typ, v);
    return v;
}

void setstartvalues(const std::string &typ, StartValues &v)
{
    betTypeRow(typ, v);
}

void setradpris(const std::string &typ, StartValues &v)
{
    StartValues row;
    if (betTypeRow(typ, row)) {
        v.radpris = row.radpris;
        v.loppant = row.loppant;
    } else {
        // Without a known type the window still has a price and legs to count with.
        v.radpris = 1.0;
        v.loppant = 6;
    }
}

double radprisFor(const std::string &typ)
{
    return startValues(typ).radpris;
}

int legsFor(const std::string &typ)
{
    return startValues(typ).loppant;
}

} // namespace ds
