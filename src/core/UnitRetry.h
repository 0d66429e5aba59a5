#pragma once

#include "Db.h"
#include "UnitErrors.h"

#include <functional>

namespace UnitRetry {

// Tries of a unit whose transaction the server ended, before it counts as failed.
constexpr int Tries = 3;

// The connection opened again after the server ended a unit with `ended`.
// Still gone: the unit fails with the error that ended it. A server that
// answers but refuses the connection, or what the unit held on it (the
// database's job lock), says that instead.
inline void reopen(const Db &db, const DbError &ended)
{
    try {
        db.reconnectIfLost();
    } catch (const DbError &r) {
        if (UnitErrors::connectionLost(r))
            throw ended;
        throw;
    }
}

// Runs `work` as one unit of work on `db`'s connection: in a transaction,
// committed when `work` returns. When the server ends the unit (a deadlock, a
// lock wait, a lost connection) it is rolled back and run again, on a
// connection opened again when the old one was lost, up to `tries` tries;
// `again` runs before each new try, to set back what the try before changed
// outside the server. Any other error, and that of the last try, is thrown
// once the unit is rolled back.
template<typename Work>
void run(const Db &db, Work &&work, const std::function<void()> &again = {}, int tries = Tries)
{
    for (int forsok = 1;; ++forsok) {
        try {
            Transaction t(db);
            work();
            t.commit();
            return;
        } catch (const DbError &e) {
            if (!UnitErrors::worthRetrying(e) || forsok >= tries)
                throw;
            reopen(db, e);
            if (again)
                again();
        }
    }
}

} // namespace UnitRetry

namespace UnitRetry {

// Runs a whole job that writes in units of its own and makes its figures
// again from the rows each time it runs (a statistics that rebuilds its
// table): when the server ends a unit of it (a deadlock, a lock wait, a lost
// connection) the job is run again from the start, on a connection opened
// again, up to `tries` tries. Any other error, and that of the last try, is
// thrown.
template<typename Job>
auto again(const Db &db, Job &&job, int tries = Tries) -> decltype(job())
{
    for (int forsok = 1;; ++forsok) {
        try {
            return job();
        } catch (const DbError &e) {
            if (!UnitErrors::worthRetrying(e) || forsok >= tries || db.transactionOpen())
                throw;
            reopen(db, e);
        }
    }
}

} // namespace UnitRetry
