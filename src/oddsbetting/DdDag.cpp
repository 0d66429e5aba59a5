/*
 * Reads from the database what the daily-double window shows for a race day and shapes it for the
 * matrix code. A DdDag holds the race numbers, lasddben picks one double's legs and resolves them
 * to race ids, ddstarter loads the starts of such an id, and ddfigurer turns them into an array
 * indexed by post. The stored operator odds are read separately, by the day's id. Nothing is kept
 * between calls, and missing data shows as 0, empty text or finns = false.
 */
#include "DdDag.h"

#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

namespace {
int heltal(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}
} // namespace

DdDag lasddag(const Tdm &dm, const QString &datum, const QString &bana)
{
    DdDag d;
    d.datum = datum;
    d.bana = bana;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, typ, dd1, dd2, ld1, ld2 FROM tvldag WHERE datum = ? AND bana = ? "
                                              "ORDER BY id LIMIT 1"),
                               {datum, bana});
    // On a miss the date and track are still filled in, so callers must test tvldagid for 0, not
    // look for empty fields.
    if (!q.next())
        return d;
    d.tvldagid = q.value(0).toInt();
    d.typ = q.value(1).toString();
    d.dd1 = heltal(q.value(2));
    d.dd2 = heltal(q.value(3));
    d.ld1 = heltal(q.value(4));
    d.ld2 = heltal(q.value(5));
    return d;
}

DdDag ddinitdag(const Tdm &dm, const QString &datum, const QString &bana)
{
    DdDag d = lasddag(dm, datum, bana);
    // Each early return keeps the day first read. A track code of three or more characters is
    // never moved, whatever the day's type.
    if (d.tvldagid == 0 || d.typ != QLatin1String("V86") || bana.size() > 2)
        return d;
    const QString xpress = dm.tvldagidv86XPress(datum);
    if (xpress.isEmpty())
        return d;
    // The lookup gives an id, but lasddag reads by date and track, so the track of that id is
    // fetched first.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT bana FROM tvldag WHERE id = ?"), {xpress.toInt()});
    if (!q.next())
        return d;
    return lasddag(dm, datum, q.value(0).toString());
}

DdBen lasddben(const Tdm &dm, const DdDag &dag, bool lunch)
{
    DdBen b;
    b.lopp1 = lunch ? dag.ld1 : dag.dd1;
    b.lopp2 = lunch ? dag.ld2 : dag.dd2;
    // The legs are resolved separately: one may be found while the other keeps id 0, and with it 0
    // posts and no winner.
    if (b.lopp1 > 0)
        b.tvlid1 = dm.gettvlidfromdatumbanalopp(dag.datum, dag.bana, QString::number(b.lopp1));
    if (b.lopp2 > 0)
        b.tvlid2 = dm.gettvlidfromdatumbanalopp(dag.datum, dag.bana, QString::number(b.lopp2));
    b.ant1 = b.tvlid1 ? dm.getantalbyid(b.tvlid1) : 0;
    b.ant2 = b.tvlid2 ? dm.getantalbyid(b.tvlid2) : 0;
    b.win1 = ddvinnare(dm, b.tvlid1);
    b.win2 = ddvinnare(dm, b.tvlid2);
    return b;
}

int ddvinnare(const Tdm &dm, int tvlid)
{
    return tvlid > 0 ? dm.getwinnerstartnr(tvlid) : 0;
}

QList<DdStart> ddstarter(const Tdm &dm, int tvlid)
{
    QList<DdStart> l;
    if (tvlid <= 0)
        return l;
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT spar, v65, v86, v87, v85, v90, v25 FROM prog WHERE tvlid = ? ORDER BY spar"), {tvlid});
    while (q.next()) {
        DdStart s;
        s.spar = q.value(0).toInt();
        s.v65 = q.value(1).toDouble();
        s.v86 = q.value(2).toDouble();
        s.v87 = q.value(3).toDouble();
        s.v85 = q.value(4).toDouble();
        s.v90 = q.value(5).toDouble();
        s.v25 = q.value(6).isNull() ? QString() : q.value(6).toString();
        l.append(s);
    }
    return l;
}

DdArr ddfigurer(const QList<DdStart> &starter, int metod)
{
    // Zero-filled because ddfigur gives at least 1: a 0 left here can then only mean a post
    // without a start.
    DdArr a{};
    for (const DdStart &s : starter) {
        if (s.spar >= 1 && s.spar <= DdPoster)
            a[s.spar] = ddfigur(s, metod);
    }
    return a;
}

QString ddgridodds(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const qint64 n = v.toLongLong();
    return n >= 10000 ? QStringLiteral("9999") : QString::number(n);
}

DdOperatorOdds lasddais(const Tdm &dm, int tvldagid, int ddtyp)
{
    DdOperatorOdds o;
    const Db &db = dm.db();
    QSqlQuery h = db.exec(QStringLiteral("SELECT typ, tid, oms, dd1ant, dd2ant FROM ddaishuv WHERE tvldagid = ? ORDER BY typ"),
                          {tvldagid});
    struct Huvud
    {
        // The append below fills the members in this order, which differs from the column order of
        // the query.
        int typ, ant1, ant2;
        QString tid, oms;
    };
    QList<Huvud> huvuden;
    while (h.next())
        huvuden.append({h.value(0).toInt(), heltal(h.value(3)), heltal(h.value(4)), h.value(1).toString(),
                        h.value(2).isNull() ? QString() : h.value(2).toString()});
    if (huvuden.isEmpty())
        return o;
    // The lowest type stands when several heads exist but none has the wanted one.
    Huvud valt = huvuden.first();
    if (huvuden.size() > 1) {
        const int onskad = ddtyp == 2 ? 2 : 1;
        for (const Huvud &x : std::as_const(huvuden))
            if (x.typ == onskad)
                valt = x;
    }
    o.finns = true;
    o.typ = valt.typ;
    o.tid = valt.tid;
    o.oms = valt.oms;
    // The counts index the 16-entry lists below, so stored values are clamped to 0..15.
    o.ant1 = qBound(0, valt.ant1, DdPoster);
    o.ant2 = qBound(0, valt.ant2, DdPoster);
    o.celler = QList<QStringList>(DdPoster + 1, QStringList(DdPoster + 1));
    o.radfinns = QList<bool>(DdPoster + 1, false);
    QString kol = QStringLiteral("rad");
    // rad takes result column 0, so n<c> lies at index c and r.value(c) needs no offset.
    for (int c = 1; c <= DdPoster; ++c)
        kol += QStringLiteral(", n%1").arg(c);
    QSqlQuery r = db.exec(QStringLiteral("SELECT ") + kol + QStringLiteral(" FROM ddais WHERE tvldagid = ? AND typ = ?"),
                          {tvldagid, o.typ});
    while (r.next()) {
        const int rad = r.value(0).toInt();
        if (rad < 1 || rad > o.ant1)
            continue;
        o.radfinns[rad] = true;
        for (int c = 1; c <= o.ant2; ++c)
            o.celler[rad][c] = ddgridodds(r.value(c));
    }
    return o;
}

QList<DdOddsRankRad> ddoddsrank(const QList<DdStart> &starter, int metod)
{
    QList<DdOddsRankRad> l;
    for (const DdStart &s : starter) {
        DdOddsRankRad r;
        r.spar = s.spar;
        switch (Rankmetod(metod)) {
        // The percentage is rounded before it is inverted: 12.5 becomes 12, and 10 / 0.12 gives
        // "83". PlvOdds is already in tenths and is only cut to a whole number.
        case Rankmetod::SHRank: r.egna = oddsberak(int(avrundajamn(s.v86))); break;
        case Rankmetod::SHRankTid: r.egna = oddsberak(int(avrundajamn(s.v87))); break;
        case Rankmetod::PlvOdds: r.egna = QString::number(qint64(s.v65)); break;
        default: break;
        }
        r.atg = s.v25;
        l.append(r);
    }
    return l;
}
