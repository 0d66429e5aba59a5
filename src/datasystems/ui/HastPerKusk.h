#pragma once

#include "DsTypes.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QWidget;
class Tdm;

// "Hästar per kusk" belongs to the bet-suggestion windows, which are built on
// this library and so cannot be linked back into it. The program registers
// the opener at start-up; without one the data-system buttons say so.
struct HastPerKuskFraga
{
    QString datum, bana, typ;
    std::array<std::vector<int>, ds::kMaxLegs> poster; // the frame's posts, leg 1 at index 0
    bool modal = false;
};
using HastPerKuskOppnare = std::function<void(QWidget *parent, Tdm &dm, const HastPerKuskFraga &)>;

void registreraHastPerKusk(HastPerKuskOppnare oppnare);
// False when no opener is registered.
bool oppnaHastPerKusk(QWidget *parent, Tdm &dm, const HastPerKuskFraga &fraga);
// The frame's posts per leg, as the dialog marks what the frame already holds.
std::array<std::vector<int>, ds::kMaxLegs> ramPoster(const ds::Frame &ram);
