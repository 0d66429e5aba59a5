#pragma once

#include "Db.h"

#include <QString>

class TdmHost;

// The data module: the one database connection and what is loaded over it.
class Tdm
{
public:
    static constexpr const char *ConnectionName = "plv";

    // `programDir` is where plvhost.txt and plvdb.txt live (the executable's folder).
    Tdm(TdmHost *host, const QString &programDir);
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // Sets the version and runs the connection set-up.
    void DataModuleCreate();
    // Reads the configuration files, connects and loads the cached rows. Any
    // failure stops the set-up with one error box; returns whether it got through.
    bool initieradm();
    // Closes the connection (the database switch does this before initieradm).
    void closeConnection();

    bool connected() const { return m_connected; }
    const Db &db() const { return m_db; }

    QString version;
    QString aktivdb;
    QString hostname;
    QString username;
    int curdagid = 0;
    int curtvlid = 0;

private:
    void loadCached();

    TdmHost *m_host;
    QString m_programDir;
    Db m_db;
    bool m_connected = false;
};
