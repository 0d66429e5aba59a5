#pragma once

#include "DbError.h"

#include <QStringList>

class Tdm;

// Rows the table refused (a duplicate key, a value out of range, a trigger's
// SIGNAL) that a step passed over on purpose, so that its unit of work went
// on without them. Passed over is not the same as written: each is named,
// "table id N: the server's text", so that the run's result counts and names
// it and its window tells the user.
//
// While one lives it collects for its data module, and the writers that pass
// refused rows over tell it of each (note). A run makes one per unit of work
// and takes its rows once the unit is written: a unit rolled back takes its
// refusals with it, and its rerun meets them again. One made inside another
// collects in its place until it goes.
class RefusedRows
{
public:
    explicit RefusedRows(Tdm &dm);
    ~RefusedRows();
    RefusedRows(const RefusedRows &) = delete;
    RefusedRows &operator=(const RefusedRows &) = delete;

    // Told by a step that passed over row `row` ("id 12") of `table`; nothing
    // when no run collects for the data module. A row met twice with the same
    // reason is named once.
    static void note(const Tdm &dm, const QString &table, const QString &row, const DbError &e);
    static void note(const Tdm &dm, const QString &table, int id, const DbError &e);

    QStringList rows;

private:
    const Tdm *m_dm;
    RefusedRows *m_before;
};

// What the end of a run says of the rows it passed over: "3 rader avvisades
// av databasen:" and the rows, a long list cut short. Empty when there were none.
QString avvisadeText(const QStringList &rows);
