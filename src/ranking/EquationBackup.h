#pragma once

#include <QString>

#include <stdexcept>

class Tdm;

// The equation backups: the tables mlr, mlrrad and ekvgrp as the XML data
// packets mlr.xml, mlrrad.xml and ekvgrp.xml, every row and every column.
//
// Reading back checks all three files before anything is written and writes
// in one transaction, so a damaged file or a refused row changes nothing.
// Each equation of the backup is brought back as it was: a head is rewritten
// in place, or takes the place of the equation that now holds its keys, or
// comes back under its old id when that id is free (else under a new one);
// its terms replace the terms the equation has now. Equations not in the
// backup are left alone.
class EquationBackup
{
public:
    // A file that is missing, unreadable or does not hold what the table
    // needs. Nothing has been written when it is thrown.
    class Error : public std::runtime_error
    {
    public:
        explicit Error(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
        const QString &text() const { return m_text; }

    private:
        QString m_text;
    };

    struct Resultat
    {
        int huvuden = 0;        // heads written
        int nyaId = 0;          // of them, heads whose old id held another equation
        int termer = 0;         // term rows written
        int utanEkvation = 0;   // term rows passed over: their equation is not in the backup
        int grupper = 0;        // equation groups written
    };

    explicit EquationBackup(Tdm &dm) : m_dm(dm) {}

    // The backup folder: "xml/" below the program folder.
    static QString mapp(const Tdm &dm);

    // Writes the three files into `folder`, replacing earlier ones only once
    // all three are written. Throws DbError or Error.
    void skriv(const QString &folder);
    // Reads the three files back. Throws Error (nothing written) or DbError
    // (everything taken back).
    Resultat las(const QString &folder);

private:
    Tdm &m_dm;
};
