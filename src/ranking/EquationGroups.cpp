/*
 * Reads and writes the equation groups: group numbers taken from list lines, the active group, and
 * the equation heads in mlr with their terms in mlrrad. A copy is meant to pass kontrollera first,
 * since kopiera itself takes bare numbers and tests neither of them. The active group lives in
 * dm.ekvgrp, which aktivera sets and the status and ranking checks read. Those two checks both
 * build on saknas and absorb its DbError, while saknas itself lets it through. Deleting and
 * copying each run in one transaction that counts only once commit is reached.
 */
#include "EquationGroups.h"
#include "DbError.h"
#include "Progress.h"
#include "RaceRanking.h"
#include "Tdm.h"

#include <QSqlRecord>
#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace EquationGroups {

int gruppnummer(const QString &rad)
{
    // indexOf gives -1 without a blank and 0 for a leading one, and both end as 0. "12   Norr" has
    // its blank at 2, so "12" is converted; "12" alone gives 0.
    const qsizetype blank = rad.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return 0;
    bool ok = false;
    const int nr = rad.left(blank).toInt(&ok);
    return ok ? nr : 0;
}

QString gruppnrad(int id, const QString &namn)
{
    return QString::number(id) + QStringLiteral("   ") + namn;
}

Kontroll kontrollera(Tdm &dm, const QString &franRad, const QString &tillRad)
{
    const int fran = gruppnummer(franRad);
    const int till = gruppnummer(tillRad);
    if (fran == 0)
        return {QStringLiteral("Ekvationsgrupp måste väljas"), 1};
    if (till == 0)
        return {QStringLiteral("Ekvationsgrupp måste väljas"), 2};
    if (fran == till)
        return {QStringLiteral("Olika ekvationsgrupper måste väljas"), 1};
    if (dm.getekvigrupp(fran) == 0)
        return {QStringLiteral("Kopiering från tom grupp går ej"), 1};
    return {};
}

int hogstaId(Tdm &dm)
{
    // MAX over an empty table is NULL, which toInt turns into 0.
    return dm.db().scalar(QStringLiteral("SELECT MAX(id) FROM ekvgrp")).toInt();
}

void aktivera(Tdm &dm, int id)
{
    // The group is active for this run even when it cannot be stored; the caller says so.
    dm.ekvgrp = id;
    dm.db().exec(QStringLiteral("UPDATE installning SET ekvgrp = ? WHERE id = 1"), {id});
}

QString statustext(Tdm &dm)
{
    QString vad;
    try {
        vad = saknas(dm);
    } catch (const DbError &) {
        // Without an answer the line says only what it knows: the group's name.
    }
    // An empty text has two causes, a complete group or a failed query, and both show the name.
    return vad.isEmpty() ? QStringLiteral(" Ekvationsgrupp ") + dm.getekvgrpnamn(dm.ekvgrp) : QLatin1Char(' ') + vad;
}

QString saknas(Tdm &dm)
{
    // A number of 0 or below is not looked up at all, and a number whose name is blank counts as
    // no group.
    const QString namn = dm.ekvgrp > 0 ? dm.getekvgrpnamn(dm.ekvgrp) : QString();
    if (namn.trimmed().isEmpty())
        return QStringLiteral("Ekvationsgrupp saknas: skapa en under Inställningar → Ekvationsgrupper och gör den "
                              "aktiv med dubbelklick eller Enter");
    if (dm.getekvigrupp(dm.ekvgrp) == 0)
        return QStringLiteral("Ekvationsgrupp ") + namn
            + QStringLiteral(" har inga ekvationer: beräkna dem under Program → Regression");
    return {};
}

QString rankningHindras(Tdm &dm)
{
    QString hinder;
    try {
        hinder = saknas(dm);
    } catch (const DbError &) {
    }
    // The placing settings are asked about only when saknas found nothing or failed, so a missing
    // group is reported first.
    return hinder.isEmpty() ? placeringSaknas(dm) : hinder;
}

bool kanTasBort(const Tdm &dm, int id)
{
    return id != dm.ekvgrp;
}

void raderaEkvationer(Tdm &dm, int id)
{
    const Db &db = dm.db();
    // The equations go whole with their terms, or stay whole.
    Transaction tx(db);
    // Terms carry only their equation's id, not the group, so the ids must be collected while the
    // heads still exist. Deleting the heads first would leave terms that no group leads to.
    QList<int> ekvationer;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM mlr WHERE ekvgrp = ?"), {id});
        while (q.next())
            ekvationer << q.value(0).toInt();
    }
    for (int mlrid : ekvationer)
        db.exec(QStringLiteral("DELETE FROM mlrrad WHERE mlrid = ?"), {mlrid});
    db.exec(QStringLiteral("DELETE FROM mlr WHERE ekvgrp = ?"), {id});
    tx.commit();
}

namespace {
QString tomTillUnderstreck(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("_") : s;
}

// A sign without blanks or control characters; "_" when nothing remains.
QString rensatTecken(const QString &s)
{
    // The comparison with the blank drops the low control characters, isSpace the wider blanks
    // such as the no-break space, and the category test the remaining controls. " + " becomes "+",
    // and a lone tab becomes "_".
    QString ut;
    for (QChar c : s)
        if (c > QLatin1Char(' ') && !c.isSpace() && c.category() != QChar::Other_Control)
            ut += c;
    return tomTillUnderstreck(ut);
}

QString nyckel(const QVariant &typ, const QString &starts, const QString &dist, const QString &div, const QString &bana,
               const QString &bort)
{
    // The separator keeps neighbouring keys apart: without it "Z" followed by "ZZ" would read the
    // same as "ZZ" followed by "Z".
    return QStringList{typ.toString(), starts, dist, div, bana, bort}.join(QChar(0x1f));
}
} // namespace

int kopiera(Tdm &dm, int fran, int till, Progress &progress)
{
    ProgressScope scope(progress);
    const Db &db = dm.db();
    // One unit: an equation goes into the group with all its terms or not at
    // all, so that a copy made again (which passes over the equations the
    // group has) never leaves one with its constant only.
    Transaction tx(db);
    // Both numbers are read once and then counted up here, so a last id of 40 gives the new heads
    // 41, 42 and so on. radid runs on across equations and does not restart for each.
    int mlrid = dm.getlastmlrid();
    int radid = dm.getlastmlrradid();

    QSet<QString> finns;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT typ, startsatt, distans, division, bana, bortdivision FROM mlr "
                                             "WHERE ekvgrp = ?"),
                              {till});
        while (q.next())
            finns.insert(nyckel(q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                q.value(4).toString(), q.value(5).toString()));
    }

    struct Huvud
    {
        int id;
        QVariantList v; // typ, startsatt, distans, division, bana, antal, fvarde, datum, berakfromdatum,
                        // bortdivision, bortutdelning
    };
    QList<Huvud> kalla;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, typ, startsatt, distans, division, bana, antal, fvarde, datum, "
                                             "berakfromdatum, bortdivision, bortutdelning FROM mlr WHERE ekvgrp = ? "
                                             "ORDER BY id"),
                              {fran});
        while (q.next()) {
            Huvud h{q.value(0).toInt(), {}};
            // Column 0 is the id, so column i lands in v[i - 1]: v[0] is typ, v[7] datum and v[9]
            // bortdivision. A change to the SELECT list must be followed in the indexes below.
            for (int i = 1; i <= 11; ++i)
                h.v << q.value(i);
            kalla << h;
        }
    }

    // The total counts every source head, which is why a head that is passed over advances the bar
    // too.
    progress.start(QString(), int(kalla.size()));
    int tillagda = 0;
    for (const Huvud &h : kalla) {
        const QString bort = tomTillUnderstreck(h.v[9].toString());
        const QString k = nyckel(h.v[0], h.v[1].toString(), h.v[2].toString(), h.v[3].toString(), h.v[4].toString(), bort);
        if (finns.contains(k)) {
            progress.advance();
            continue;
        }
        // Adding the key at once also catches duplicates within the source group: of two heads
        // with the same key, only the one with the lowest id is copied.
        finns.insert(k);
        const QDate datum = h.v[7].toDate();
        // The copy is dated 30 days before its source, so 31 March becomes 1 March. A missing or
        // invalid date is stored as a NULL of date type.
        const QVariant nyttDatum = datum.isValid() ? QVariant(datum.addDays(-30)) : QVariant(QMetaType(QMetaType::QDate));
        ++mlrid;
        // bortfall starts at 0 in the copy and is not read from the source; antal and fvarde are
        // carried over as they stand.
        db.exec(QStringLiteral("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, antal, bortfall, "
                               "fvarde, datum, berakfromdatum, bortdivision, bortutdelning) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                {mlrid, till, h.v[0], h.v[1], h.v[2], h.v[3], h.v[4], h.v[5], h.v[6], nyttDatum, h.v[8], bort,
                 h.v[10]});
        ++tillagda;

        // The terms are read whole before any of them is written.
        QList<QVariantList> rader;
        {
            QSqlQuery t = db.exec(QStringLiteral("SELECT varid, proc, manuell, medel, sign, bvarde, varians, tvarde "
                                                 "FROM mlrrad WHERE mlrid = ? ORDER BY id"),
                                  {h.id});
            while (t.next()) {
                QVariantList r;
                for (int i = 0; i < 8; ++i)
                    r << t.value(i);
                rader << r;
            }
        }
        // A variable may occur several times with different proc values, so both form the key. For
        // a repeated pair the term with the lowest id is kept.
        QSet<QPair<int, QString>> termer;
        for (const QVariantList &t : std::as_const(rader)) {
            const int varid = t.at(0).toInt();
            const QString proc = t.at(1).toString();
            if (termer.contains({varid, proc}))
                continue;
            termer.insert({varid, proc});
            const QVariant tom(QMetaType(QMetaType::Double));
            // The term with varid 0 is the constant. Its bvarde, varians and tvarde are written as
            // NULL, while its medel is copied like that of other terms.
            const bool konstant = varid == 0;
            ++radid;
            db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell, medel, sign, bvarde, varians, "
                                   "tvarde) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {radid, mlrid, t.at(0), t.at(1), t.at(2), t.at(3), rensatTecken(t.at(4).toString()),
                     konstant ? tom : t.at(5), konstant ? tom : t.at(6), konstant ? tom : t.at(7)});
        }
        progress.advance();
    }
    tx.commit();
    return tillagda;
}

} // namespace EquationGroups
