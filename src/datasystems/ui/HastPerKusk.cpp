/*
 * Keeps one program-wide opener for the dialog, called through a registered function, and collects
 * the frame's posts for it.
 */
#include "HastPerKusk.h"

namespace {
HastPerKuskOppnare &oppnaren()
{
    // Built on first use, so registering works even during static initialisation.
    static HastPerKuskOppnare o;
    return o;
}
} // namespace

void registreraHastPerKusk(HastPerKuskOppnare oppnare) { oppnaren() = std::move(oppnare); }

bool oppnaHastPerKusk(QWidget *parent, Tdm &dm, const HastPerKuskFraga &fraga)
{
    if (!oppnaren())
        return false;
    oppnaren()(parent, dm, fraga);
    return true;
}

std::array<std::vector<int>, ds::kMaxLegs> ramPoster(const ds::Frame &ram)
{
    // `gard` is capped at the array's size.
    std::array<std::vector<int>, ds::kMaxLegs> p;
    for (int l = 0; l < ds::kMaxLegs; ++l)
        for (int n = 0; n < ram.gard[std::size_t(l)] && n < ds::kMaxHorses; ++n)
            p[std::size_t(l)].push_back(ram.horse[std::size_t(l)][std::size_t(n)].post);
    return p;
}
