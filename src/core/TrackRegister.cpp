/*
 * Translates between track codes and track names using the ban table, and adds names to it.
 * bannamnellerkod goes from code to name, valdbankod from a chosen text back to a code, and
 * registreraban fills in a missing name without overwriting a real one. A code with no name stands
 * as its own name throughout.
 */
#include "TrackRegister.h"

#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>

QString bannamnellerkod(const Tdm &dm, const QString &bankod)
{
    const QString namn = dm.getbana(bankod).trimmed();
    return namn.isEmpty() ? bankod : namn;
}

// Exactly one of kod and fel is filled, except for a blank text, which leaves both as they were
// initialised. A name is tried before a code.
ValdBana valdbankod(const Tdm &dm, const QString &text)
{
    ValdBana v;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return v;
    v.kod = dm.getbankod(t);
    if (!v.kod.isEmpty())
        return v;
    // A list shows a code where the register has no name: the code is its own choice.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT bankod FROM ban WHERE bankod = ? AND (bana IS NULL OR TRIM(bana) = '' OR bana = bankod) "
                                              "UNION SELECT bana FROM tvldag WHERE bana = ? LIMIT 1"),
                               {t, t});
    // The comparison in C++ is exact, while the database may match texts that differ in case.
    if (q.next() && q.value(0).toString() == t) {
        v.kod = t;
        return v;
    }
    v.fel = QStringLiteral("Banan %1 har ingen bankod i bantabellen. Lägg in banans namn och bankod under "
                           "Register > Banor och välj den sedan igen.")
                .arg(t);
    return v;
}

// Returns true only when a row was inserted or updated. A name equal to its code, ignoring case,
// is refused since it tells nothing new.
bool registreraban(Tdm &dm, const QString &bankod, const QString &bana)
{
    const Db &db = dm.db();
    const QString kod = bankod.trimmed();
    const QString namn = bana.trimmed();
    if (kod.isEmpty() || namn.isEmpty() || namn.compare(kod, Qt::CaseInsensitive) == 0)
        return false;
    // Names compare as the look-up by name compares them (the column's collation).
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ban WHERE bana = ? AND bankod <> ?"), {namn, kod}).toInt() > 0)
        return false;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, bana FROM ban WHERE bankod = ? ORDER BY id"), {kod});
    if (!q.next()) {
        db.exec(QStringLiteral("INSERT INTO ban (id, bankod, bana, avstand, segrar, starter, proc) VALUES (?, ?, ?, 100, 0, 0, 0)"),
                  {dm.getlastbanid() + 1, kod, namn});
        return true;
    }
    const int id = q.value(0).toInt();
    const QString har = q.value(1).toString().trimmed();
    // A stored name that merely repeats the code, such as "ab" for "AB", counts as missing and may
    // be replaced.
    if (!har.isEmpty() && har.compare(kod, Qt::CaseInsensitive) != 0)
        return false;
    db.exec(QStringLiteral("UPDATE ban SET bana = ? WHERE id = ?"), {namn, id});
    return true;
}
