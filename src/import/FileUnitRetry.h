#pragma once

#include <QString>
#include <QStringList>

class Db;
class DbError;

// One member file written as one unit (a result file, a month's file) that met a
// server error. The unit ended (deadlock, lock wait, lost connection, also after
// the commit was sent) is read again on a connection opened again, up to three
// tries: a second load of the same file changes nothing already stored. A lost
// answer to the commit is noted in `obesvarade` so the run can say so.
// Returns true when the file is to be read again.
bool lasFilenIgen(const Db &db, const DbError &e, bool commitSkickad, int forsok, const QString &filnamn,
                  QStringList &obesvarade);

// Why the file's unit was not written, in the run's words: `vad` names the file
// ("Resultatfilen R250607.txt"), `hamta` what the user does then ("Hämta
// resultaten igen"). After a commit whose answer was lost it is not known
// whether the file was stored, and the text says so.
QString filenSparadesInte(const DbError &e, bool commitSkickad, const QString &vad, const QString &hamta);
