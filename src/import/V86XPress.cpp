#include "V86XPress.h"

#include "BetLegs.h"
#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace V86XPress {

namespace {

bool kontrolleraTyp(const QString &typ) { return typ == u"V86" || typ == u"V65"; }

// The races of the date that carry legs of `typ` in their leg column (the
// column the race-day import fills and every betting window reads), at any
// track but a combined one. V65 shares its column with the V5 game of every
// day (a V75, V86 or GS75 day keeps its V5 legs there too): its legs are
// those of the tracks whose race day is a V65 day, and, when the two tracks
// are named, of those two only.
struct Benurval
{
    QString villkor; // SQL on `tvl` (unaliased), its column names fixed
    QVariantList varden;
};
Benurval benurval(const QString &datum, const QString &typ, const QPair<QString, QString> &tva = {})
{
    const QString kol = betLegColumn(typ);
    Benurval b;
    b.villkor = QStringLiteral("tvl.datum = ? AND tvl.%1 > 0 AND tvl.bana NOT LIKE '%/%' AND tvl.bana NOT LIKE '%\\_%'").arg(kol);
    b.varden << datum;
    bool delad = false;
    for (const char *t : {"V86", "V75", "GS75", "V65", "V64", "V5", "V4"}) {
        const QString annan = QString::fromLatin1(t);
        delad |= annan != typ && betLegColumn(annan) == kol;
    }
    if (delad) {
        b.villkor += QStringLiteral(" AND EXISTS (SELECT 1 FROM tvldag d WHERE d.datum = tvl.datum AND d.bana = tvl.bana "
                                    "AND d.typ = ?)");
        b.varden << typ;
        if (!tva.first.isEmpty() && !tva.second.isEmpty()) {
            b.villkor += QStringLiteral(" AND tvl.bana IN (?, ?)");
            b.varden << tva.first << tva.second;
        }
    }
    return b;
}

// Every race day of the date with the bet type lies at the combined code or one of its tracks.
QString kontrolleraDagar(Tdm &dm, const QString &datum, const QString &kod, const QPair<QString, QString> &b, const QString &typ)
{
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT bana FROM tvldag WHERE datum = ? AND typ = ?"), {datum, typ});
    int antal = 0;
    while (q.next()) {
        ++antal;
        const QString bana = q.value(0).toString();
        if (bana != kod && bana != b.first && bana != b.second)
            return QStringLiteral("Felaktigt bannamn");
    }
    return antal == 0 ? QStringLiteral("Felaktigt bannamn") : QString();
}

Resultat kopiera(Tdm &dm, const QDate &d, const QString &kod, const QString &typ, const QStringList &kolumner, bool oms)
{
    Resultat r;
    const QString k = kod.trimmed();
    if (k.isEmpty()) {
        r.fel = QStringLiteral("Bana måste anges");
        return r;
    }
    if (!kontrolleraTyp(typ)) {
        r.fel = QStringLiteral("Enbart V86 och V65 kan kombineras.");
        return r;
    }
    const auto b = banor(k);
    const QString datum = d.toString(Qt::ISODate);
    r.fel = kontrolleraDagar(dm, datum, k, b, typ);
    if (!r.fel.isEmpty())
        return r;
    const Db &db = dm.db();
    const QString kol = betLegColumn(typ);
    Transaction t(db);
    if (oms) {
        const int belopp = db.scalar(QStringLiteral("SELECT oms FROM tvldag WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"),
                                     {datum, b.first})
                               .toInt();
        if (belopp > 0)
            db.exec(QStringLiteral("UPDATE tvldag SET oms = ? WHERE datum = ? AND bana = ? AND typ = ?"), {belopp, datum, k, typ});
    }
    QStringList satt;
    for (const QString &c : kolumner)
        satt << QStringLiteral("p2.%1 = p1.%1").arg(c);
    // The combined race of a leg carries the leg in its own leg column. The
    // starts copied are those paired, whether their values changed or not.
    const QString par = QStringLiteral("prog p2 JOIN tvl t2 ON t2.id = p2.tvlid "
                                       "JOIN tvl t1 ON t1.datum = t2.datum AND t1.%1 = t2.%1 AND t1.bana IN (?, ?) "
                                       "JOIN prog p1 ON p1.tvlid = t1.id AND p1.spar = p2.spar "
                                       "WHERE t2.datum = ? AND t2.bana = ? AND t2.%1 > 0")
                            .arg(kol);
    const QVariantList parVarden{b.first, b.second, datum, k};
    r.starter = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + par, parVarden).toInt();
    const qsizetype where = par.indexOf(QStringLiteral(" WHERE "));
    db.exec(QStringLiteral("UPDATE ") + par.left(where) + QStringLiteral(" SET ") + satt.join(QStringLiteral(", ")) + par.mid(where),
            parVarden);
    t.commit();
    r.gjort = r.starter > 0;
    return r;
}

} // namespace

QPair<QString, QString> banor(const QString &kod)
{
    const QString k = kod.trimmed();
    qsizetype i = k.indexOf(u'_');
    if (i < 0)
        i = k.indexOf(u'/');
    if (i < 0)
        return {};
    QString andra = k.mid(i + 1);
    if (andra == u"A")
        andra = QStringLiteral("Å");
    return {k.left(i), andra};
}

Resultat skapa(Tdm &dm, const QDate &d, const QString &kod, const QString &typ)
{
    Resultat r;
    const QString k = kod.trimmed();
    if (k.isEmpty()) {
        r.fel = QStringLiteral("Bana måste anges");
        return r;
    }
    if (!kontrolleraTyp(typ)) {
        r.fel = QStringLiteral("Enbart V86 och V65 kan kombineras.");
        return r;
    }
    const auto b = banor(k);
    const QString datum = d.toString(Qt::ISODate);
    const Db &db = dm.db();
    if (b.first.isEmpty() || b.second.isEmpty() || dm.gettvldag(datum, b.first) == 0 || dm.gettvldag(datum, b.second) == 0) {
        r.fel = QStringLiteral("Tävlingen finns ej");
        return r;
    }
    if (dm.gettvldag(datum, k) != 0)
        return r;
    QString starttid = db.scalar(QStringLiteral("SELECT starttid FROM tvldag WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"),
                                 {datum, b.second})
                           .toString()
                           .trimmed();
    if (starttid.isEmpty())
        starttid = QStringLiteral("19:30");
    const QString kol = betLegColumn(typ);
    const Benurval urval = benurval(datum, typ, b);

    // The copied start keeps every column after its race, horse and post as it stands.
    QStringList progkolumner;
    {
        const QSqlRecord rec = db.exec(QStringLiteral("SELECT * FROM prog WHERE 1 = 0")).record();
        for (int i = 4; i < rec.count(); ++i)
            progkolumner << rec.fieldName(i);
    }
    const QString kopiaSql = QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, %1) SELECT ?, ?, horseid, spar, %1 "
                                            "FROM prog WHERE id = ?")
                                 .arg(progkolumner.join(QStringLiteral(", ")));

    Transaction t(db);
    // The leg races of the date, in leg order: a V86 leg run at a track the
    // code does not spell is a leg all the same; a V65 leg is one of the two
    // tracks' own. Combined days are copies, never sources.
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, startsatt, distans, division, banforh, forstapris, starttid, %1 FROM tvl "
                                         "WHERE %2 ORDER BY %1, bana")
                              .arg(kol, urval.villkor),
                          urval.varden);
    struct Lopp
    {
        QVariantList varden;
        int kalla;
    };
    QList<Lopp> lopp;
    while (q.next())
        lopp << Lopp{{q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7)}, q.value(0).toInt()};
    // A day without a race is no day: it would only stand in the way of the
    // next try, which finds the day made already.
    if (lopp.isEmpty()) {
        r.fel = QStringLiteral("Inga lopp med %1-avdelningar finns %2. Ingen tävlingsdag skapades.").arg(typ, datum);
        return r;
    }
    const int dagid = dm.getlasttvldagid() + 1;
    int tvlid = dm.getlasttvlid();
    int progid = dm.getlastprogid();
    db.exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ, starttid) VALUES (?, ?, ?, ?, ?)"),
            {dagid, datum, k, typ, starttid});
    int nr = 0;
    for (const Lopp &l : std::as_const(lopp)) {
        ++nr;
        ++tvlid;
        QVariantList v{tvlid, datum, k, nr};
        v << l.varden;
        db.exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, banforh, forstapris, "
                               "starttid, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kol),
                v);
        QSqlQuery s = db.exec(QStringLiteral("SELECT id FROM prog WHERE tvlid = ? ORDER BY spar, id"), {l.kalla});
        QList<int> starter;
        while (s.next())
            starter << s.value(0).toInt();
        for (int kalla : std::as_const(starter)) {
            db.exec(kopiaSql, {++progid, tvlid, kalla});
            ++r.starter;
        }
    }
    t.commit();
    r.gjort = true;
    r.lopp = nr;
    return r;
}

QStringList forslag(Tdm &dm, const QDate &d, const QString &typ)
{
    const QString datum = d.toString(Qt::ISODate);
    const QString kol = betLegColumn(typ);
    const Benurval urval = benurval(datum, typ);
    QStringList banor;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT bana FROM tvl WHERE %2 GROUP BY bana ORDER BY MIN(%1)").arg(kol, urval.villkor),
                               urval.varden);
    while (q.next())
        banor << q.value(0).toString();
    QStringList koder;
    if (banor.size() == 2)
        koder << banor.join(u'/');
    QSqlQuery k = dm.db().exec(QStringLiteral("SELECT bana FROM tvldag WHERE datum = ? AND typ = ? AND (bana LIKE '%/%' OR "
                                              "bana LIKE '%\\_%') ORDER BY bana"),
                               {datum, typ});
    while (k.next())
        if (!koder.contains(k.value(0).toString()))
            koder << k.value(0).toString();
    return koder;
}

Resultat kopieraOdds(Tdm &dm, const QDate &datum, const QString &kod, const QString &typ)
{
    return kopiera(dm, datum, kod, typ,
                   {QStringLiteral("v25"), QStringLiteral("v28"), QStringLiteral("v39"), QStringLiteral("v40"), QStringLiteral("v76")},
                   true);
}

Resultat kopieraResultat(Tdm &dm, const QDate &datum, const QString &kod, const QString &typ)
{
    return kopiera(dm, datum, kod, typ, {QStringLiteral("plac"), QStringLiteral("tid")}, false);
}

} // namespace V86XPress
