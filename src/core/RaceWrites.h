#pragma once

#include "SlotScope.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

class ClientDataSet;
class Tdm;

// A kept or stored whole number as toLongLong gives it, an empty value as 0;
// the columns' own types are read straight, without the general conversion.
inline qint64 storedWhole(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Int:
        return *static_cast<const int *>(v.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(v.constData());
    default:
        return v.toLongLong();
    }
}

// The writes to one race's start rows (`prog`), kept while one lives instead
// of sent step by step, and sent by `write` in one statement: the start
// updates and the per-race steps after them each change a column or two of
// every start, and on a new season that is a statement per step. The rows end
// the same as when every step writes at once.
//
// While one lives (Tdm::raceWrites), the start update and BatchUpdate hand
// their writes to it, and the steps that read a column one of them may have
// written ask `pending` first. A batch run makes one per race after the
// race's starts are loaded, and calls `write` before the race is committed.
class RaceWrites
{
public:
    explicit RaceWrites(Tdm &dm);
    ~RaceWrites();
    RaceWrites(const RaceWrites &) = delete;
    RaceWrites &operator=(const RaceWrites &) = delete;

    // One start's changed columns and values (column names from the code, never
    // from outside text). A refusal of the table fails the whole write.
    void add(int progid, const QStringList &columns, const QVariantList &values);
    // The same with the columns by their numbers (`columnNumber`).
    void add(int progid, const QList<int> &columns, const QVariantList &values);
    // One step's new values of `columns` for the rows `ids` (values in the order
    // of the columns). With `passOverRefused`, a row the table refuses is passed
    // over and the others are still written, as the step on its own does; the
    // row is named to the run's RefusedRows.
    void addStep(const QStringList &columns, const QList<int> &ids, const QList<QVariantList> &values, bool passOverRefused);

    // A column every start of the one statement takes from an expression of its
    // own row (both from the code, never from outside text), such as a value
    // another table holds for it. It is a convenience: when the statement is
    // refused with it, it is dropped and the rows are written without it; the
    // steps written one by one after a refusal leave it out too.
    void addAssignment(const QString &column, const QString &expression);
    // Whether the assignments went in with the kept writes (false when nothing
    // was kept, and before `write`).
    bool assignmentsWritten() const { return m_assignmentsWritten; }
    // Whether a write is kept for the start.
    bool holds(int progid) const;
    // The number of starts a write is kept for.
    qsizetype rowsHeld() const;

    // The value kept for a start's column, or null when none is kept.
    const QVariant *pending(int progid, const QString &column) const;
    // The same by the column's number (`columnNumber`), for loops over many columns.
    const QVariant *pending(int progid, int column) const;
    // Every value kept for a start, or null when none is kept: for a loop
    // over many columns of each start.
    class KeptRow;
    const KeptRow *pendingRow(int progid) const;
    // The number a column name has among the names the writes have used (names
    // compare exactly, as the code spells them); numbers are never reused.
    static int columnNumber(const QString &column);
    bool isEmpty() const { return m_steps.isEmpty(); }

    // Sends at once the values kept for `columns` (for the starts that have
    // any), for a statement that reads them from the table before `write`;
    // they stay kept and go again with the rest. Throws DbError.
    void sendPending(const QStringList &columns) const;
    // Said by a step that writes the race's starts by a statement of its own
    // while this lives (sendPending says it too): what was kept is then not
    // all that changed.
    void notePastWrite() const { m_writtenPast = true; }

    // Sends what was kept and forgets it. Throws DbError; then nothing of a
    // write that may not be passed over is written. The write may wait for
    // the commit of the caller's transaction (Db::write), whose refusal then
    // comes from there and fails the unit of work whole: a caller under a
    // WritePipeline whose steps pass refused rows over, or that has
    // assignments, runs the unit again with its writes at once (WritesAtOnce)
    // to have them so (the assignments dropped on a refusal). False when a refusal made
    // it write step by step, passing refused rows over: then the table may hold
    // less than was kept.
    bool write();
    // As write(), and the loaded starts (rows of `loaded`, found by their id)
    // then take the values written, as if read so. True when they then stand
    // as the table holds them: all went in one statement, without assignments,
    // and nothing wrote the starts past this. A fraction kept for a
    // whole-number column (the table rounds it its own way) is not taken, and
    // neither is any value when the answer is false.
    bool writeInto(ClientDataSet &loaded);

    // One step's rows sent at once, without a RaceWrites, when every value is a
    // number or empty (written into the statement: one request, nothing to
    // prepare). False, and nothing sent, when a value must be bound. Throws DbError.
    // With `mayWait` the caller's unit of work fails whole on a refusal, which
    // may then come out of its commit (Db::write).
    static bool sendWritten(Tdm &dm, const QStringList &columns, const QList<int> &ids, const QList<QVariantList> &values,
                            bool mayWait = false);

private:
    struct Row
    {
        int id = 0;
        QList<int> columns; // column numbers
        QVariantList values;
    };
    struct Step
    {
        QList<Row> rows;
        bool passOverRefused = false;
        bool starts = false; // the start updates' rows, one step for them all
    };
    static void send(Tdm &dm, const QList<Row> &rows, const QStringList &assignments = {}, bool mayWait = false);
    qsizetype keptAt(int progid) const;
    KeptRow &keptFor(int progid);

    Tdm &m_dm;
    SlotScope<RaceWrites> m_scope;
    QList<Step> m_steps;
    // Each start once, in the order first written: what the steps' rows come
    // to when each start takes the last value of each of its columns.
    std::vector<KeptRow> m_kept;
    mutable qsizetype m_lastKept = 0; // where the last look-up found its start
    QStringList m_assignments; // "column = expression"
    bool m_assignmentsWritten = false;
    mutable bool m_writtenPast = false;
};

// A start's kept values by column number (RaceWrites::columnNumber).
class RaceWrites::KeptRow
{
public:
    const QVariant *value(int column) const
    {
        if (column < 0 || size_t(column) >= places.size() || places[size_t(column)] < 0)
            return nullptr;
        return &row.values.at(places[size_t(column)]);
    }

private:
    friend class RaceWrites;
    void keep(int column, const QVariant &value);
    // The start's columns in the order first written, each with its last value.
    Row row;
    // Each column's place in `row` by column number; -1, or past the end: not kept.
    std::vector<int> places;
};

// A column of a start the caller loaded (row `row` of `dsprog`, id `progid`) as
// it stands with the writes `kept` holds (none when null).
QVariant keptOrLoaded(const RaceWrites *kept, const ClientDataSet &dsprog, int row, int progid, const QString &column);
