#pragma once

#include "DbError.h"

// A server error inside a unit of work (a race, a race day) is one of two kinds.
// Either the table refused a row by its own rules (a duplicate key, a value out
// of range, a trigger's SIGNAL): the transaction is still the server's and the
// unit may pass the row over where its job says so. Or the transaction is gone
// or can no longer be trusted: InnoDB rolled a deadlock victim back already, a
// lock wait timed out, the connection was lost or killed, the server is going
// down. Then nothing more may be written in the unit: it is rolled back whole
// and run again or counted failed.
namespace UnitErrors {

// Client library codes (Connector/C) for a connection that is not there any more.
inline bool connectionLost(int code)
{
    switch (code) {
    case 2002: // CR_CONNECTION_ERROR
    case 2003: // CR_CONN_HOST_ERROR
    case 2006: // CR_SERVER_GONE_ERROR
    case 2013: // CR_SERVER_LOST
    case 2055: // CR_SERVER_LOST_EXTENDED
    case 1927: // ER_CONNECTION_KILLED
    case 1053: // ER_SERVER_SHUTDOWN
    case 4031: // ER_CLIENT_INTERACTION_TIMEOUT: closed by the server after wait_timeout
        return true;
    default:
        return false;
    }
}

inline bool connectionLost(const DbError &e)
{
    return connectionLost(e.code()) || (e.code() == 0 && e.text() == DbError::noConnectionText());
}

// True when the error ends the unit's transaction: the unit must not write on.
inline bool endsUnit(int code)
{
    switch (code) {
    case 1213: // ER_LOCK_DEADLOCK: InnoDB has rolled the transaction back
    case 1205: // ER_LOCK_WAIT_TIMEOUT
    case 1180: // ER_ERROR_DURING_COMMIT
    case 1181: // ER_ERROR_DURING_ROLLBACK
    case 1317: // ER_QUERY_INTERRUPTED
    case 1969: // ER_STATEMENT_TIMEOUT
    case 2014: // CR_COMMANDS_OUT_OF_SYNC
    case 1021: // ER_DISK_FULL
    case 1037: // ER_OUTOFMEMORY
    case 1038: // ER_OUT_OF_SORTMEMORY
    case 1041: // ER_OUT_OF_RESOURCES
    case 1114: // ER_RECORD_FILE_FULL: the table is full
    case 1036: // ER_OPEN_AS_READONLY: "Table ... is read only" (innodb_read_only)
    case 1290: // ER_OPTION_PREVENTS_STATEMENT: a server gone read-only
    case 1637: // ER_TOO_MANY_CONCURRENT_TRXS
    case 1792: // ER_CANT_EXECUTE_IN_READ_ONLY_TRANSACTION
        return true;
    default:
        return connectionLost(code);
    }
}

inline bool endsUnit(const DbError &e)
{
    return endsUnit(e.code()) || connectionLost(e);
}

// Whether a row the unit's job may pass over was refused by the table's own
// rules: every error that does not end the unit (a duplicate key, a value out
// of range, a trigger's SIGNAL, a check or a foreign key).
inline bool refusedRow(const DbError &e)
{
    return !endsUnit(e);
}

// The server takes no writes at all (read-only, or its tables are): no later
// unit of a run can be written either.
inline bool serverReadOnly(const DbError &e)
{
    return e.code() == 1036 || e.code() == 1290 || e.code() == 1792;
}

// A deadlock victim is run again, as InnoDB asks of its applications.
inline bool worthRetrying(const DbError &e)
{
    return e.code() == 1213 || e.code() == 1205 || connectionLost(e);
}

} // namespace UnitErrors
