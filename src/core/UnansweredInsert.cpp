/*
 * Keeps what a save sent when the connection is lost before the server answers, and puts the
 * matching question to the server before anything is written again. commit() keeps keys with one
 * question per key, write() a single question for the whole write; settleAll() and settleWrite()
 * ask them. A question that throws skips forget(), which is how it survives to the next try.
 */
#include "UnansweredInsert.h"

#include "Db.h"
#include "DbError.h"
#include "UnitErrors.h"

#include <utility>

QList<int> UnansweredInsert::settleAll(const Db &db)
{
    QList<int> held;
    // Thrown while the server is away: the keys stay for the next try.
    for (int key : std::as_const(m_keys))
        if (m_holds(db, key))
            held << key;
    forget();
    return held;
}

int UnansweredInsert::settle(const Db &db)
{
    const QList<int> held = settleAll(db);
    return held.isEmpty() ? 0 : held.first();
}

void UnansweredInsert::commit(Transaction &tx, const Db &db, const QList<int> &keys, Holds holds)
{
    try {
        tx.commit();
    } catch (const DbError &e) {
        if (!UnitErrors::connectionLost(e))
            throw;
        // A unit that added nothing new may or may not be there all the same.
        if (keys.isEmpty())
            throw notKnown(e);
        // Stored before asking, so that a failing settleAll() below leaves them behind for the
        // next try.
        m_keys = keys;
        m_holds = std::move(holds);
        bool held = false;
        try {
            held = !settleAll(db).isEmpty();
        } catch (const DbError &) {
            throw notKnown(e);
        }
        // The inner handler is done here, so the bare throw passes on the lost connection. One key
        // held is enough, since the unit's rows stand or fall together.
        if (!held)
            throw;
    }
}

int UnansweredInsert::insert(const Db &db, const std::function<int()> &freshKey, const std::function<void(int)> &write,
                             Holds holds)
{
    // Zero means that no kept row was found, so a real key must not be 0.
    if (const int held = settle(db))
        return held;
    Transaction tx(db);
    const int key = freshKey();
    write(key);
    commit(tx, db, key, std::move(holds));
    return key;
}

void UnansweredInsert::write(const Db &db, const std::function<void()> &write, Asks holds)
{
    try {
        write();
    } catch (const DbError &e) {
        if (!UnitErrors::connectionLost(e))
            throw;
        m_asks = std::move(holds);
        bool held = false;
        try {
            held = settleWrite(db);
        } catch (const DbError &) {
            throw notKnown(e);
        }
        if (!held)
            throw;
    }
}

bool UnansweredInsert::settleWrite(const Db &db)
{
    // With no question kept the answer is false, the same as when the server lacks the rows;
    // pending() tells them apart beforehand.
    if (!m_asks)
        return false;
    // Thrown while the server is away: the question stays for the next try.
    const bool held = m_asks(db);
    forget();
    return held;
}

void UnansweredInsert::forget()
{
    m_keys.clear();
    m_holds = {};
    m_asks = {};
}

DbError UnansweredInsert::notKnown(const DbError &lost)
{
    return DbError(QStringLiteral("Databasen svarade inte när ändringarna sparades, så det går inte att avgöra om de "
                                  "sparades. Försök igen när förbindelsen är tillbaka: då frågar programmet först "
                                  "databasen vad den har.\n")
                       + lost.text(),
                   lost.code());
}
