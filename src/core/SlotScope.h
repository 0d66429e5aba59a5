#pragma once

// Points a slot of the data module (such as Tdm::raceWrites) at an object while
// the scope lives, and gives the slot back what it held before.
template <typename T>
class SlotScope
{
public:
    SlotScope(T *&slot, T *value)
        : m_slot(slot)
        , m_before(slot)
    {
        m_slot = value;
    }
    ~SlotScope() { m_slot = m_before; }
    SlotScope(const SlotScope &) = delete;
    SlotScope &operator=(const SlotScope &) = delete;

private:
    T *&m_slot;
    T *m_before;
};
