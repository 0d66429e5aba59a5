/*
 * Reads what the equation reports print: races won, the equation head, its terms, the optimisation
 * order and the win estimate. Each reader queries by one mlrid and copies columns by position, so
 * a SELECT list and its q.value indexes must change together; the head is the exception, keyed by
 * column name. The readers of terms and of the optimisation order first build a Variabelnamn,
 * which loads variab once and then names each row from memory. An mlrid without rows gives an
 * empty list, or a head with finns false.
 */
#include "EquationReportData.h"
#include "Tdm.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// A date or datetime becomes ISO text without its time part; other types go through toString, so a
// null gives an empty string.
QString datumtext(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}
} // namespace

QList<VinnareRad> vinnarrader(Tdm &dm, int mlrid)
{
    QList<VinnareRad> out;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT mlrid, tvlid, spar FROM vinnare WHERE mlrid = ? ORDER BY tvlid"),
                               {mlrid});
    while (q.next()) {
        VinnareRad r;
        r.mlrid = q.value(0).toInt();
        r.tvlid = q.value(1).toInt();
        r.spar = q.value(2).toInt();
        out << r;
    }
    // The winners are read to the end before the lookups start, and r is a reference so that the
    // lookups fill the rows already in the list. A row whose race or start is not found still
    // stays in it.
    for (VinnareRad &r : out) {
        QSqlQuery t = dm.db().exec(QStringLiteral("SELECT datum, bana, lopp FROM tvl WHERE id = ?"), {r.tvlid});
        if (!t.next())
            continue;
        r.Datum = datumtext(t.value(0));
        r.Bana = t.value(1).toString();
        r.lopp = t.value(2).toString();
        // The LEFT JOIN keeps a start whose horse has no row: placing, time and odds are filled
        // and just the name is empty.
        QSqlQuery p = dm.db().exec(QStringLiteral("SELECT p.plac, p.tid, p.v25, h.namn FROM prog p "
                                                  "LEFT JOIN horse h ON h.id = p.horseid WHERE p.tvlid = ? AND p.spar = ?"),
                                   {r.tvlid, r.spar});
        if (p.next()) {
            r.plac = p.value(0).toString();
            r.tid = p.value(1).toString();
            r.odds = p.value(2).toString();
            r.horse = p.value(3).toString();
        }
    }
    return out;
}

QString MlrHuvud::text(const QString &kolumn) const
{
    // The lookup is case sensitive and mlrhuvud stores lower-case keys, so kolumn must be lower
    // case. An unknown column gives an empty string.
    return datumtext(kolumner.value(kolumn));
}

MlrHuvud mlrhuvud(Tdm &dm, int mlrid)
{
    MlrHuvud h;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT * FROM mlr WHERE id = ?"), {mlrid});
    if (!q.next())
        return h;
    h.finns = true;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        h.kolumner.insert(rec.fieldName(i).toLower(), q.value(i));
    // A null or zero antlopp leaves vinnproc null, which avoids dividing by zero and differs from
    // a real 0 percent. With bortfall 30 and antlopp 120 it is 30 * 100.0 / 120 = 25.
    const int antlopp = h.kolumner.value(QStringLiteral("antlopp")).toInt();
    if (antlopp >= 1)
        h.vinnproc = h.kolumner.value(QStringLiteral("bortfall")).toDouble() * 100.0 / antlopp;
    return h;
}

Variabelnamn::Variabelnamn(Tdm &dm)
    : m_beroende(dm.beroende)
{
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, namn FROM variab"));
    while (q.next())
        m_namn.insert(q.value(0).toInt(), q.value(1).toString());
}

QString Variabelnamn::namn(int varid) const
{
    // 214 looks up 14 and appends "2"; without the contains test a missing name would print as a
    // bare "2".
    if (varid > 200)
        return m_namn.contains(varid - 200) ? m_namn.value(varid - 200) + QLatin1Char('2') : QString();
    if (varid >= 1)
        return m_namn.value(varid);
    if (varid == 0)
        return m_beroende == 1 ? QStringLiteral("Placering") : QStringLiteral("Tid");
    return QString();
}

QList<MlrradRad> mlrradrader(Tdm &dm, int mlrid)
{
    const Variabelnamn namn(dm);
    QList<MlrradRad> out;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, varid, proc, medel, bvarde, varians, tvarde, sign, manuell "
                                              "FROM mlrrad WHERE mlrid = ? ORDER BY id"),
                               {mlrid});
    while (q.next()) {
        MlrradRad r;
        r.id = q.value(0).toInt();
        r.varid = q.value(1).toInt();
        r.proc = q.value(2).toString();
        for (auto [falt, i] : {std::pair{&r.medel, 3}, {&r.bvarde, 4}, {&r.varians, 5}, {&r.tvarde, 6}})
            *falt = q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toDouble());
        r.sign = q.value(7).toString();
        r.manuell = q.value(8).toString();
        r.variabel = namn.namn(r.varid);
        out << r;
    }
    return out;
}

QList<OptvalRad> optvalrader(Tdm &dm, int mlrid)
{
    const Variabelnamn namn(dm);
    QList<OptvalRad> out;
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT nr, varid, proc, vinnare, vinnarproc, fvarde FROM optval WHERE mlrid = ? ORDER BY nr"),
        {mlrid});
    // Unlike in mlrradrader, a null number reads as 0 here.
    while (q.next()) {
        OptvalRad r;
        r.nr = q.value(0).toInt();
        r.varid = q.value(1).toInt();
        r.proc = q.value(2).toString();
        r.variabel = namn.namn(r.varid);
        r.vinnare = q.value(3).toInt();
        r.vinnarproc = q.value(4).toDouble();
        r.fvarde = q.value(5).toDouble();
        out << r;
    }
    return out;
}

QList<WinestRad> winestrader(Tdm &dm, int mlrid)
{
    QList<WinestRad> out;
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT rank, ant, vinnare, procent, odds FROM winest WHERE mlrid = ? ORDER BY rank"), {mlrid});
    // Ranks without a row are not filled in, so the position in the list need not follow the rank.
    while (q.next()) {
        WinestRad r;
        r.rank = q.value(0).toInt();
        r.ant = q.value(1).toInt();
        r.vinnare = q.value(2).toInt();
        r.procent = q.value(3).toDouble();
        r.odds = q.value(4).toInt();
        out << r;
    }
    return out;
}
