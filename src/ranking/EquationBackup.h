#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

class Tdm;

// The equation backups: the tables mlr, mlrrad and ekvgrp as the XML data
// packets mlr.xml, mlrrad.xml and ekvgrp.xml, every row and every column.
//
// Reading back checks all three files before anything is written and writes
// in one transaction, so a damaged file or a refused row changes nothing.
// Every row goes back under its id: a row that still has its id is
// rewritten in place, one whose id is free comes back under it. Rows made
// since the backup are left alone, also when one of them was given the id
// of a backed-up row deleted since: a head under that id with other keys
// (or a term of another equation or variable) stays, and the backed-up row
// comes back under a new id, an equation together with its terms. Terms of
// an equation that now hold the variable and form of a backed-up term under
// another id give way to it.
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
        int huvuden = 0;      // heads written
        int aterskapade = 0;  // of them, heads that were not in the table, back under their own ids
        int nyttId = 0;       // of them, heads back under a new id: a later equation holds their own
        int termer = 0;       // term rows written
        int undantrangda = 0; // term rows removed to make room for a backed-up term of the same variable and form
        int grupper = 0;      // equation groups written
    };

    // Moves the file `from` over `to`, replacing it; false when it cannot.
    using Rename = std::function<bool(const QString &from, const QString &to)>;

    explicit EquationBackup(Tdm &dm);

    // Replaces the step that moves a file into place (a test makes it fail).
    void setRename(Rename rename) { m_rename = std::move(rename); }

    // The backup folder: "xml/" below the program folder.
    static QString mapp(const Tdm &dm);

    // Writes the three files into `folder`. The earlier three are replaced
    // only once all three new ones are written, and are put back whole when
    // one of the new ones cannot take its place. Throws DbError or Error.
    void skriv(const QString &folder);
    // Reads the three files back. Throws Error (nothing written) or DbError
    // (everything taken back).
    Resultat las(const QString &folder);

private:
    Tdm &m_dm;
    Rename m_rename;
};
