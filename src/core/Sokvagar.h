#pragma once

#include <QString>

class Db;

// The folders of the settings row `path`: row 1, one column per
// kind of file. A stored folder ends with "/", so that every reader puts the
// file name directly behind it.
class Sokvagar
{
public:
    enum class Mapp { Spel, Script, Html, Xml, Backup };

    QString data; // kept for data files; nothing reads it
    QString spel;
    QString script;
    QString html;
    QString xml;
    QString backup;

    // Row 1 of `path`; all folders empty when the row is missing.
    static Sokvagar load(const Db &db);
    // Stores the folders as row 1, inserting it when missing; a non-empty
    // folder without a trailing "/" gets one. Returns what was stored.
    // Throws DbError with the server's text.
    static Sokvagar save(const Db &db, const Sokvagar &s);

    // `folder` with a trailing "/" added when it is not empty and lacks one.
    static QString withTrailingSeparator(const QString &folder);

    // The folder for files of a kind: the stored one, or when it is empty the
    // one below the program folder (spel: the program folder itself; script,
    // html, xml, backup: "<program folder>/<name>/"). Always ends with "/".
    QString folder(Mapp kind, const QString &programDir) const;
};
