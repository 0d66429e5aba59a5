#pragma once

#include <QString>

// A long run reports here; advance() answers false once the user pressed Escape.
class Progress
{
public:
    virtual ~Progress() = default;
    virtual void start(const QString &text, int total) = 0;
    virtual bool advance(int steps = 1) = 0;
    virtual void setText(const QString &text) = 0;
    virtual void finish() = 0;
};

class NullProgress : public Progress
{
public:
    void start(const QString &, int) override {}
    bool advance(int) override { return true; }
    void setText(const QString &) override {}
    void finish() override {}
};

// Finishes a run's progress however the run ends.
class ProgressScope
{
public:
    explicit ProgressScope(Progress &p) : m_p(p) {}
    ~ProgressScope() { m_p.finish(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

private:
    Progress &m_p;
};
