/*
 * Looks up equation heads in mlr and their terms in mlrrad, and tests keys against the model mask;
 * nothing is written. The existence checks select a literal 1 and take an invalid scalar as "no
 * row". Head queries follow the active group in dm.ekvgrp, so their answers change with it,
 * whereas term queries go by the equation id alone.
 */
#include "EquationLookups.h"
#include "Tdm.h"

#include <QSqlQuery>
#include <optional>

bool mlrradexist(Tdm &dm, int mlrid, int varid, const QString &proc)
{
    return dm.db()
        .scalar(QStringLiteral("SELECT 1 FROM mlrrad WHERE mlrid = ? AND varid = ? AND proc = ? LIMIT 1"),
                {mlrid, varid, proc})
        .isValid();
}

bool mlrexist(Tdm &dm, const QString &starts, const QString &dist, const QString &division, const QString &bana,
              const QString &bortdiv)
{
    // bortdiv is compared exactly, so it must come in its stored form, with "_" for no excluded
    // classes.
    return dm.db()
        .scalar(QStringLiteral("SELECT 1 FROM mlr WHERE ekvgrp = ? AND typ = ? AND startsatt = ? AND distans = ? "
                               "AND division = ? AND bana = ? AND bortdivision = ? LIMIT 1"),
                {dm.ekvgrp, dm.beroende, starts, dist, division, bana, bortdiv})
        .isValid();
}

bool kvadratfinns(Tdm &dm, int mlrid, int varid)
{
    // Partners lie 200 apart and either one finds the other: 5 asks for 205, and 205 asks for 5.
    // The proc of the partner is not considered.
    const int partner = varid >= 200 ? varid - 200 : varid + 200;
    return dm.db()
        .scalar(QStringLiteral("SELECT 1 FROM mlrrad WHERE mlrid = ? AND varid = ? LIMIT 1"), {mlrid, partner})
        .isValid();
}

namespace {
// The heads of the active group in the order the pickers list them; `typ` narrows
// them to one dependent variable when given.
QList<EquationHead> lasHuvuden(Tdm &dm, std::optional<int> typ)
{
    QList<EquationHead> out;
    QString sql = QStringLiteral("SELECT id, startsatt, distans, division, bana, bortdivision, typ FROM mlr WHERE ekvgrp = ?");
    QVariantList values{dm.ekvgrp};
    // The test is whether a value was given, so a typ of 0 still narrows the list.
    if (typ) {
        sql += QStringLiteral(" AND typ = ?");
        values << *typ;
    }
    // The id comes last so that heads with equal keys keep a fixed order.
    sql += QStringLiteral(" ORDER BY startsatt, distans, division, bana, bortdivision, id");
    QSqlQuery q = dm.db().exec(sql, values);
    while (q.next()) {
        EquationHead h;
        h.id = q.value(0).toInt();
        h.startsatt = q.value(1).toString();
        h.distans = q.value(2).toString();
        h.division = q.value(3).toString();
        h.bana = q.value(4).toString();
        h.bortdivision = q.value(5).toString();
        h.typ = q.value(6).toInt();
        out << h;
    }
    return out;
}
} // namespace

QList<EquationHead> ekvationshuvuden(Tdm &dm)
{
    return lasHuvuden(dm, dm.beroende);
}

QList<EquationHead> gruppekvationer(Tdm &dm)
{
    return lasHuvuden(dm, std::nullopt);
}

QString parmmodell(Tdm &dm)
{
    // The row with the lowest id decides. Without rows the text is empty, which passarmodell
    // refuses for every equation.
    return dm.db().scalar(QStringLiteral("SELECT modell FROM parm ORDER BY id LIMIT 1")).toString();
}

bool passarmodell(const QString &modell, const QString &startsatt, const QString &distans, const QString &division,
                  const QString &bana)
{
    if (modell.size() < 4)
        return false;
    const QString nycklar[4] = {startsatt, distans, division, bana};
    // Only Z or not Z matters at each position: "ZXZZ" wants distans to be something other than
    // "Z" and the other three keys to be "Z". Characters after the fourth are ignored.
    for (int k = 0; k < 4; ++k) {
        const bool z = nycklar[k] == QLatin1String("Z");
        if ((modell.at(k) == QLatin1Char('Z')) != z)
            return false;
    }
    return true;
}
