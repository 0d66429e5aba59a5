#pragma once

#include <QRandomGenerator>

// Every draw of the program goes through here, so that tests can seed it.
class Random
{
public:
    virtual ~Random() = default;
    // A whole number in [0, bound).
    virtual int bounded(int bound) = 0;
    // A real number in [0, 1).
    virtual double unit() = 0;

    static Random &instance();
    static void setInstance(Random *random);
};

class SystemRandom : public Random
{
public:
    int bounded(int bound) override { return bound > 0 ? int(QRandomGenerator::global()->bounded(bound)) : 0; }
    double unit() override { return QRandomGenerator::global()->generateDouble(); }
};

class SeededRandom : public Random
{
public:
    explicit SeededRandom(quint32 seed) : m_gen(seed) {}
    int bounded(int bound) override { return bound > 0 ? int(m_gen.bounded(bound)) : 0; }
    double unit() override { return m_gen.generateDouble(); }

private:
    QRandomGenerator m_gen;
};
