#pragma once

#include <memory>
#include <vector>

// The list operations every item list of the ranking shares: the list owns
// its items and frees them when they are removed, replaced or the list goes.
template <class T>
class OwningList
{
public:
    OwningList() = default;
    OwningList(const OwningList &) = delete;
    OwningList &operator=(const OwningList &) = delete;

    // The item at `Index` (0-based); nullptr outside the list.
    T *GetObject(int Index) const
    {
        return Index >= 0 && Index < Count() ? m_list[std::size_t(Index)].get() : nullptr;
    }
    // Puts `Obj` at `Index`; the item it replaces is freed.
    void SetObject(int Index, std::unique_ptr<T> Obj)
    {
        if (Index >= 0 && Index < Count())
            m_list[std::size_t(Index)] = std::move(Obj);
    }
    int GetCount() const { return int(m_list.size()); }
    int Count() const { return GetCount(); }
    // The new item's position.
    int Add(std::unique_ptr<T> Obj)
    {
        m_list.push_back(std::move(Obj));
        return Count() - 1;
    }
    int IndexOf(const T *Obj) const
    {
        for (std::size_t i = 0; i < m_list.size(); ++i)
            if (m_list[i].get() == Obj)
                return int(i);
        return -1;
    }
    // Frees the item; its former position, -1 when it was not in the list.
    int Remove(const T *Obj)
    {
        const int i = IndexOf(Obj);
        if (i >= 0)
            m_list.erase(m_list.begin() + i);
        return i;
    }

protected:
    ~OwningList() = default;
    std::vector<std::unique_ptr<T>> m_list;
};
