/*
 * Adds a V4 or V5 bet type to an existing race day. The checks run first, and the first to fail
 * returns its message and control name before the transaction opens. After them, one transaction
 * inserts the tvldag row and numbers consecutive races in tvl as its legs.
 */
#include "ExtraSpelform.h"
#include "UnitLib.h"

#include "Db.h"
#include "Tdm.h"

namespace ExtraSpelform {

Resultat spara(Tdm &dm, const QDate &datum, const QString &bankod, const QString &typ, const QString &loppnr)
{
    Resultat r;
    // Returns a copy of the result, with tvldagid and avdelningar still 0.
    const auto fel = [&r](const QString &text, const char *falt) {
        r.fel = text;
        r.falt = QString::fromLatin1(falt);
        return r;
    };
    if (loppnr.trimmed().isEmpty())
        return fel(QStringLiteral("Loppnr för Avd 1 måste anges!"), "EditLoppnr");
    if (typ.isEmpty())
        return fel(QStringLiteral("Välj typ av spel!"), "ComboTyp");
    if (typ != u"V4" && typ != u"V5")
        return fel(QStringLiteral("Enbart V4 och V5 kan läggas till."), "ComboTyp");
    const QString bana = bankod.trimmed().toUpper();
    if (bana.isEmpty())
        return fel(QStringLiteral("Bana måste anges!"), "EditBankod");
    // Text that gives no number becomes 0 and so fails the same check as zero or a negative
    // number.
    const int forsta = typatHeltal(loppnr).value_or(0);
    if (forsta < 1)
        return fel(QStringLiteral("Loppnr för Avd 1 måste vara ett heltal!"), "EditLoppnr");
    const QString d = datum.toString(Qt::ISODate);
    if (dm.gettvldag(d, bana) == 0)
        return fel(QStringLiteral("Tävlingar för detta datum saknas med bankod ") + bana, "DateTimePicker1");
    const Db &db = dm.db();
    // A second row of the same type would make the day's bet type ambiguous to every window that looks it up.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag WHERE datum = ? AND bana = ? AND typ = ?"), {d, bana, typ}).toInt()
        > 0)
        return fel(QStringLiteral("Tävlingsdagen %1 %2 har redan spelformen %3.").arg(d, bana, typ), "ComboTyp");
    Transaction t(db);
    r.tvldagid = dm.getlasttvldagid() + 1;
    db.exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, ?)"), {r.tvldagid, d, bana, typ});
    const int antal = typ == u"V4" ? 4 : 5;
    // Both types number their legs in column v5: a V4 from race 5 gives races 5 to 8 the values 1
    // to 4.
    for (int n = 1; n <= antal; ++n)
        r.avdelningar += db.execAffected(QStringLiteral("UPDATE tvl SET v5 = ? WHERE datum = ? AND bana = ? AND lopp = ?"),
                                         {n, d, bana, forsta + n - 1})
                             > 0
                         ? 1
                         : 0;
    // A DbError thrown before this leaves t to roll back the new row and the legs together.
    t.commit();
    return r;
}

} // namespace ExtraSpelform
