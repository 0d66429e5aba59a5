#pragma once

#include "Tdm.h"

// Keeps the time conversion's statements prepared for as long as it lives: a
// run that computes the times of many starts holds one, so that the same few
// statements are not prepared again for every start.
class TimeStatementScope
{
public:
    explicit TimeStatementScope(Tdm &dm) : m_dm(dm) { m_dm.holdTimeStatements(true); }
    ~TimeStatementScope() { m_dm.holdTimeStatements(false); }
    TimeStatementScope(const TimeStatementScope &) = delete;
    TimeStatementScope &operator=(const TimeStatementScope &) = delete;

private:
    Tdm &m_dm;
};
