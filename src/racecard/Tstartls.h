#pragma once

#include "Tstartl.h"

#include <QList>

#include <memory>
#include <vector>

class Db;

// The owning list of starts: the starters of one race in the start-list
// editor, or the drivers of a span of races for the update runs.
class Tstartls
{
public:
    Tstartls() = default;
    ~Tstartls() = default;
    Tstartls(const Tstartls &) = delete;
    Tstartls &operator=(const Tstartls &) = delete;

    // The entry at `Index` (0-based); nullptr outside the list.
    Tstartl *GetObject(int Index) const;
    // Puts `Obj` at `Index`; the entry it replaces is freed.
    void SetObject(int Index, std::unique_ptr<Tstartl> Obj);
    int Count() const { return int(m_list.size()); }
    int Add(std::unique_ptr<Tstartl> Obj);
    int IndexOf(const Tstartl *Obj) const;
    // Frees the entry; its former position, -1 when it was not in the list.
    int Remove(const Tstartl *Obj);
    // The first entry in list order with that start number, or nullptr.
    Tstartl *getstartlbyspar(int spar) const;
    // The entry of the start with that id (prog.id), or nullptr.
    Tstartl *getstartlbyid(int id) const;

    // Appends the starters of race `tvlid` with their horse names, by start
    // number. Returns whether any row was read. Throws DbError; the entries
    // read before the error stay.
    bool fetchstartl(const Db &db, int tvlid);
    // Appends the starts with these ids as the table holds them now, each
    // row locked until the caller's transaction ends; the horse names stay
    // empty. What a save compares with the starts as it loaded them. Returns
    // whether any row was read. Throws DbError.
    bool fetchstartsForUpdate(const Db &db, const QList<int> &ids);
    // Appends one entry (only `kusk` set) per driver above 0 of the starts of
    // races `first`..`last`, in the order each driver first appears by race
    // and start number. Returns whether any entry was added. Throws DbError.
    bool fetchkuskar(const Db &db, int first, int last);

private:
    std::vector<std::unique_ptr<Tstartl>> m_list;
};
