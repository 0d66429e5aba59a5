/*
 * Hands out the installed clock, which is borrowed and must outlive its use.
 */
#include "Clock.h"

namespace {
SystemClock g_system;
Clock *g_clock = nullptr;
} // namespace

Clock &Clock::instance()
{
    return g_clock ? *g_clock : g_system;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock;
}
