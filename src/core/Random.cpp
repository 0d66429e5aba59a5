/*
 * Hands out one shared Random: the one set, else the system's.
 */
#include "Random.h"

namespace {
SystemRandom g_system;
Random *g_random = nullptr;
} // namespace

Random &Random::instance()
{
    return g_random ? *g_random : g_system;
}

void Random::setInstance(Random *random)
{
    g_random = random;
}
