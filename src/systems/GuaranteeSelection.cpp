/*
 * Picks the system templates whose guarantee lines carry the ranges typed in a dialog. kontrollera
 * goes first, since it clears fields that the later steps read; systemurval then groups the
 * guarantee lines by template, filters the templates through garantiurval and replaces the rows of
 * redurv with those that pass. Ranges are matched as text: intervall builds the exact wording that
 * must occur in a line, and rubriker reuses it for the headings.
 */
#include "GuaranteeSelection.h"
#include "Db.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QHash>
#include <QSqlQuery>

namespace GuaranteeSelection {

namespace {
// There is no B, so group 1 is C and group 4 is F; fran and till use the same index.
const QString Bokstaver = QStringLiteral("ACDEF");

bool tom(const QString &s)
{
    return s.trimmed().isEmpty();
}

// "0" to "7" as one digit each, from not above to; "0 - 0" only when allowed.
bool giltigtPar(const QString &fran, const QString &till, bool nollNoll)
{
    auto siffra = [](const QString &s) { return s.size() == 1 && s[0] >= u'0' && s[0] <= u'7'; };
    // Comparing as text gives the numeric order here, because both sides are known to be a single
    // digit by then.
    if (!siffra(fran) || !siffra(till) || fran > till)
        return false;
    return nollNoll || fran != QStringLiteral("0") || till != QStringLiteral("0");
}

bool hittas(const QStringList &rader, const QString &text)
{
    for (const QString &r : rader)
        if (r.contains(text))
            return true;
    return false;
}

QString intervall(int g, const Kriterier &k)
{
    return Bokstaver[g] + QStringLiteral(" = ") + k.fran[g] + QStringLiteral(" - ") + k.till[g];
}
} // namespace

Kontroll kontrollera(Kriterier &k)
{
    const QString siffra = QStringLiteral("En siffra måste anges");
    // Numbers the ten fields the way Kontroll::falt does: 4 is D's "from", 5 is D's "to".
    auto falt = [&k](int f) -> QString & { return f % 2 ? k.till[f / 2] : k.fran[f / 2]; };
    for (int f : {0, 1})
        if (tom(falt(f)) || !numerisk(falt(f).trimmed()))
            return {siffra, f};
    for (int g : {1, 2}) { // C, then D
        const QString saknas = QStringLiteral("Garanti för %1 saknas").arg(Bokstaver[g]);
        if (tom(k.fran[g]) && !tom(k.till[g]))
            return {saknas, 2 * g};
        if (!tom(k.fran[g]) && tom(k.till[g]))
            return {saknas, 2 * g + 1};
        // Both fields of the group are empty here. An empty C clears fields 3 to 9 and an empty D
        // fields 5 to 9, so a later group never filters without the earlier one.
        if (tom(k.fran[g]))
            for (int f = 2 * g + 1; f < 10; ++f)
                falt(f).clear();
        const int sista = g == 1 ? 5 : 9; // C's check reads D's fields too
        for (int f = 2 * g; f <= sista; ++f)
            if (!tom(falt(f)) && !numerisk(falt(f).trimmed()))
                return {siffra, f};
    }
    if (!k.chanssystem && !k.reducerade)
        return {QStringLiteral("Minst en checkbox måste bäljas"), Reducerade};
    return {};
}

bool garantiurval(const QStringList &rader, int garderade, const Kriterier &k)
{
    if (!giltigtPar(k.fran[0], k.till[0], true) || !hittas(rader, intervall(0, k)))
        return false;
    for (int g = 1; g < 5; ++g) {
        // A pair with an empty side sets no condition.
        if (tom(k.fran[g]) || tom(k.till[g]))
            continue;
        if (!giltigtPar(k.fran[g], k.till[g], false) || !hittas(rader, intervall(g, k)))
            return false;
    }
    if (k.garderade != 0 && garderade != k.garderade)
        return false;
    // Equal boxes mean no filter. kontrollera refuses both being off, so after it this is the case
    // of both ticked.
    if (k.chanssystem != k.reducerade) {
        const bool arChans = hittas(rader, QStringLiteral("Chans"));
        if (arChans != k.chanssystem)
            return false;
    }
    return true;
}

QString chans(const QStringList &rader)
{
    for (const QString &r : rader) {
        if (!r.contains(QStringLiteral("Chans")))
            continue;
        const qsizetype slut = r.indexOf(QStringLiteral(" %"));
        if (slut < 0)
            return {};
        // In "Chanssystem 45 %" the blank before the percent sign is at 14 and the one before the
        // number at 11, so the two characters from 12 are taken. Without an earlier blank, -1 + 1
        // starts at 0.
        const qsizetype borjan = r.lastIndexOf(QLatin1Char(' '), slut - 1) + 1;
        return r.mid(borjan, slut - borjan);
    }
    return {};
}

std::array<QString, 5> rubriker(const Kriterier &k)
{
    std::array<QString, 5> t;
    t[0] = intervall(0, k);
    for (int g = 1; g < 5; ++g)
        if (!tom(k.fran[g]) && !tom(k.till[g]))
            t[g] = intervall(g, k);
    return t;
}

QList<Rad> systemurval(Tdm &dm, const Kriterier &k)
{
    const Db &db = dm.db();
    QHash<int, QStringList> garanti;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT systemnr, beskr FROM garanti ORDER BY systemnr, rad, id"));
        while (q.next())
            garanti[q.value(0).toInt()] << q.value(1).toString();
    }
    QList<Rad> valda;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT nr, typ, garderade, antkup FROM redu ORDER BY nr"));
        while (q.next()) {
            const int nr = q.value(0).toInt();
            // A template without guarantee lines gets an empty list and fails on range A. The
            // reference is good only until the next lookup, which may insert and move entries.
            const QStringList &rader = garanti[nr];
            if (!garantiurval(rader, q.value(2).toInt(), k))
                continue;
            valda.append({nr, q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(), chans(rader)});
        }
    }
    Transaction tr(db);
    db.exec(QStringLiteral("DELETE FROM redurv"));
    // An empty chance is stored as null, which keeps it apart from a chance of 0.
    for (const Rad &r : valda)
        db.exec(QStringLiteral("INSERT INTO redurv (nr, typ, garderade, antkup, chans) VALUES (?, ?, ?, ?, ?)"),
            {r.nr, r.typ, r.garderade, r.antkup, r.chans.isEmpty() ? QVariant() : QVariant(r.chans.toDouble())});
    tr.commit();
    return valda;
}

} // namespace GuaranteeSelection
