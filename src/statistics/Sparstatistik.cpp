#include "Sparstatistik.h"

#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>

namespace {
QList<SparRad> rader(QSqlQuery &q)
{
    QList<SparRad> r;
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                  q.value(5).toInt(), q.value(6).toInt()});
    return r;
}
} // namespace

QList<SparRad> laddaspar(const Db &db, const QString &bankod)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT startsatt, distans, tillagg, spar, segrar, starter, proc FROM spar WHERE bana = ? "
                                         "ORDER BY startsatt, distans, tillagg, spar"),
                          {bankod});
    return rader(q);
}

QList<SparRad> laddasparklass(const Db &db, const QString &klass)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT startsatt, distans, tillagg, spar, segrar, starter, proc FROM sparklass "
                                         "WHERE klass = ? ORDER BY startsatt, distans, tillagg, spar"),
                          {klass});
    return rader(q);
}

QStringList sparbanor(Tdm &dm)
{
    QStringList koder;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT DISTINCT bana FROM tvldag ORDER BY bana"));
        while (q.next())
            if (q.value(0).toString().size() < 3)
                koder << q.value(0).toString();
    }
    QStringList namn;
    for (const QString &k : std::as_const(koder))
        namn << dm.getbana(k);
    return namn;
}

QStringList klassnamn(const Db &db)
{
    QStringList n;
    QSqlQuery q = db.exec(QStringLiteral("SELECT namn FROM klass ORDER BY kod"));
    while (q.next())
        n << q.value(0).toString();
    return n;
}

QList<SparRad> sparstaplar(const QList<SparRad> &rader, const SparGrafval &val, const QString &urval, QString &titel)
{
    const bool autostart = val.startsatt == u"Auto";
    titel = autostart ? QStringLiteral("Autostart ") : QStringLiteral("Voltstart ");
    if (!autostart && val.tillagg != 0)
        titel += QStringLiteral(" Tillägg ") + QString::number(val.tillagg) + QStringLiteral(" m. ");
    titel += val.distans + QStringLiteral(" distans");
    if (urval != u"Alla")
        titel += QStringLiteral("  ") + urval;
    const QString d = val.distans.left(1);
    QList<SparRad> r;
    for (const SparRad &s : rader) {
        const bool tas = autostart ? (s.startsatt == u"A" && s.distans == d)
                                   : (s.startsatt == u"V" && s.distans == d && s.tillagg == val.tillagg);
        if (tas && r.size() < 12)
            r << s;
    }
    return r;
}

QList<AgeRad> laddaage(const Db &db)
{
    QList<AgeRad> r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT sex, alder, segrar, starter, proc FROM age ORDER BY sex, alder"));
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
    return r;
}

std::array<std::array<int, 14>, 3> agestaplar(const QList<AgeRad> &rader)
{
    std::array<std::array<int, 14>, 3> v{};
    for (const AgeRad &a : rader) {
        const int s = a.sex == u"H" ? 0 : a.sex == u"V" ? 1 : a.sex == u"S" ? 2 : -1;
        if (s < 0 || a.alder < 2 || a.alder > 15)
            continue;
        v[s][a.alder - 2] = a.proc;
    }
    return v;
}
