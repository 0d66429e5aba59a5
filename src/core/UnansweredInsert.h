#pragma once

#include <QList>

#include <functional>

class Db;
class DbError;
class Transaction;

// A save that adds rows under fresh keys (the highest id + 1, or the
// server's own) and loses its commit's answer cannot tell whether the server
// took them. Adding them again at the next try would store them twice; so the
// keys it sent are kept, with the question that finds each row, until the
// server has answered that question: at once after the lost answer, or at
// the next try while the server cannot be asked. The saver (a window, or the
// save it calls) keeps one for as long as the user may try again.
class UnansweredInsert
{
public:
    // Whether the server holds the row the save sent under `key`: its own
    // columns as sent, not a row another client added under the key since.
    using Holds = std::function<bool(const Db &db, int key)>;

    // Whether the server holds what a write that is a unit of its own sent
    // (write()): the rows as they were sent, looked for by their own columns.
    using Asks = std::function<bool(const Db &db)>;

    // Whether an answer is still to be had from the server.
    bool pending() const { return !m_keys.isEmpty() || bool(m_asks); }
    // The first key kept, 0 for none.
    int key() const { return m_keys.isEmpty() ? 0 : m_keys.first(); }

    // Asks the server about the kept rows. Returns the keys of those it holds
    // (the save went through: a unit's rows are there all or none); the keys
    // are let go either way. DbError while the server cannot be asked: the
    // keys stay for the next try.
    QList<int> settleAll(const Db &db);
    // As settleAll for a save of one row: its key, or 0.
    int settle(const Db &db);

    // Commits the save's unit `tx`, in which its rows went in under `keys`.
    // Should the commit's answer be lost, the server is asked at once: when it
    // holds them the save stands and nothing is thrown; when it does not, the
    // lost connection is thrown (nothing was stored); when it cannot be
    // asked, the keys are kept and notKnown() is thrown. Without keys (a unit
    // that only changed rows) a lost answer throws notKnown().
    void commit(Transaction &tx, const Db &db, const QList<int> &keys, Holds holds);
    void commit(Transaction &tx, const Db &db, int key, Holds holds) { commit(tx, db, QList<int>{key}, std::move(holds)); }

    // A whole save of one new row: a row kept from an earlier try is settled
    // first, and when the server holds it its key is returned and nothing is
    // written (the save the user repeats went through). Else one unit:
    // `freshKey()` is read inside it, `write(key)` writes the rows, and
    // commit() ends it. Returns the row's key. Throws DbError.
    int insert(const Db &db, const std::function<int()> &freshKey, const std::function<void(int key)> &write, Holds holds);

    // A write outside any transaction, which the server commits as it runs it
    // (a row of a dataset saved as it is posted): runs `write`. Should its
    // answer be lost, the server is asked at once with `holds`: when it holds
    // what was sent nothing is thrown; when it does not, the lost connection
    // is thrown (nothing was written); when it cannot be asked, the question
    // is kept (pending()) and notKnown() is thrown.
    void write(const Db &db, const std::function<void()> &write, Asks holds);
    // Asks the question write() kept: whether the server holds what was sent.
    // Forgotten either way; DbError while the server cannot be asked (kept).
    bool settleWrite(const Db &db);

    // Lets the kept rows go unasked: the saver shows what the server holds now.
    void forget();

    // What a save says when the server could not be asked whether it holds the rows.
    static DbError notKnown(const DbError &lost);

private:
    QList<int> m_keys;
    Holds m_holds;
    Asks m_asks;
};
