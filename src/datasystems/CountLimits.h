#pragma once

#include "DsTypes.h"
#include "Groups.h"

#include <QString>
#include <QStringList>

#include <array>

namespace ds {

// The group and front/back count limits as the reduction reads them from the
// window's combo boxes.
struct CountLimits
{
    std::array<int, 4> garmin{0, 0, 0, 0}; // A..D
    std::array<int, 4> garmax{8, 8, 8, 8};
    int frontmin = 0, frontmax = 8, backmin = 0, backmax = 8;
    bool abcdkontroll = false; // some group has a limit
    bool sparkontroll = false; // some side has a limit
    QString fel;               // why a text was not a whole number; empty when all were read

    bool ok() const { return fel.isEmpty(); }
};

// Reads the twelve combo texts in the order A min, A max, B min, B max, C, D,
// front min, front max, back min, back max. A limit counts as set when a
// minimum is above 0 or a maximum below the number of legs. A text that is
// not a whole number from 0 to 8 leaves every limit off and says which box
// held it.
CountLimits setabcdkontroll(const QStringList &texts, int loppant);

// The filters with the count limits put in; limits that are not set stay off.
void putCountLimits(const CountLimits &c, Filters &f);

// The own group limits typed in the edits A..D, read as decimals the Swedish
// way ("2,5"). When one of them is not such a number nothing is taken and
// `fel` says which edit held what; the caller keeps its old limits.
struct OwnLimits
{
    Limits grans{};
    QString fel;

    bool ok() const { return fel.isEmpty(); }
};
OwnLimits skapagransegen(const std::array<QString, 4> &edits);

// A limit as the edits A..D show it: "#0.0" with a decimal comma.
QString gransText(double v);

} // namespace ds
