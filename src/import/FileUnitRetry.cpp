/*
 * Decides whether a file whose unit met a database error is read again, and words the message for
 * one that was not stored.
 */
#include "FileUnitRetry.h"

#include "Db.h"
#include "DbError.h"
#include "UnitErrors.h"

bool lasFilenIgen(const Db &db, const DbError &e, bool commitSkickad, int forsok, const QString &filnamn,
                  QStringList &obesvarade)
{
    // Tested before the reconnect, so a third failed try ends here.
    if (!UnitErrors::worthRetrying(e) || forsok >= 3)
        return false;
    try {
        db.reconnectIfLost();
    } catch (const DbError &) {
        // The server is still gone: the file is not read again, and the run says why.
        return false;
    }
    if (commitSkickad && UnitErrors::connectionLost(e) && !obesvarade.contains(filnamn))
        obesvarade << filnamn;
    return true;
}

QString filenSparadesInte(const DbError &e, bool commitSkickad, const QString &vad, const QString &hamta)
{
    if (commitSkickad && UnitErrors::connectionLost(e))
        return QStringLiteral("Förbindelsen med databasen bröts när %1 sparades, och om den sparades går inte att "
                              "avgöra: %2. %3 när databasen svarar.")
            .arg(vad.left(1).toLower() + vad.mid(1), e.text(), hamta);
    return QStringLiteral("%1 kunde inte sparas, inget av den sparades: %2").arg(vad, e.text());
}
