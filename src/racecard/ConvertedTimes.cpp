/*
 * Turns a horse's past races into rows whose km times are converted to one race's conditions.
 * lasRader queries the races, passes each stored time through tidtext, drops the rows it rejects
 * and lets raknaom convert the rest through omrspartid. lagsta then reduces such a list to its
 * lowest converted time.
 */
#include "ConvertedTimes.h"
#include "KmTimeForm.h"
#include "Spartid.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

namespace ConvertedTimes {

QString tidtext(const QString &tid)
{
    // Upper case first, so that the letter tests below also find "a" and "g".
    const QString t = tid.toUpper();
    QString siffror;
    for (const QChar c : t)
        if (c.isDigit() || c == QLatin1Char(','))
            siffror += c;
    const int n = texttillheltal(siffror);
    if (n <= 49 || n >= 500)
        return {};
    // The letters come out as A before G wherever they stood in the text.
    return siffror + (t.contains(QLatin1Char('A')) ? QStringLiteral("A") : QString())
        + (t.contains(QLatin1Char('G')) ? QStringLiteral("G") : QString());
}

double raknaom(Tdm &dm, const Rad &r, const Villkor &v)
{
    double spartid = 0, sparsegerp = 0, kvot = 0;
    // Start method and distance class go in as one text: "A" and "M" become "AM".
    omrspartid(dm, r.tid, r.dist, r.spar, r.tillagg, v.starts + v.dist, v.spar, v.tillagg, spartid, sparsegerp, kvot);
    return spartid;
}

QList<Rad> lasRader(Tdm &dm, int horseid, const Villkor &v)
{
    // LIMIT counts rows before tidtext has judged them, so fewer than ten may remain.
    const char *const strikt =
        "SELECT DATE_FORMAT(datum, '%Y-%m-%d'), tid, distans, tillagg, verklspar, placering FROM lopp "
        "WHERE horseid = ? AND datum < ? AND placering <> '' AND placering NOT IN ('k', 'd', 'p') AND odds <> '' "
        "AND verklspar IS NOT NULL AND distans <> '' ORDER BY datum DESC, id DESC LIMIT 10";
    const char *const los =
        "SELECT DATE_FORMAT(datum, '%Y-%m-%d'), tid, distans, tillagg, verklspar, placering FROM lopp "
        "WHERE horseid = ? AND datum < ? AND placering <> '' AND tid <> '' AND verklspar IS NOT NULL AND distans <> '' "
        "ORDER BY datum DESC, id DESC LIMIT 10";
    QList<Rad> rader;
    for (const char *sql : {strikt, los}) {
        QSqlQuery q = dm.db().exec(QLatin1String(sql), {horseid, v.aktdatum});
        QList<Rad> lasta;
        while (q.next()) {
            Rad r;
            r.tid = tidtext(kmTimeStoredForm(q.value(1).toString()));
            if (r.tid.isEmpty())
                continue;
            r.datum = q.value(0).toString();
            r.dist = q.value(2).toString().toUpper().left(1);
            r.tillagg = q.value(3).toString();
            r.spar = q.value(4).toString();
            r.plac = q.value(5).toString();
            lasta << r;
        }
        for (Rad &r : lasta)
            r.omraknad = raknaom(dm, r, v);
        rader = lasta;
        // The second query runs also when the first gave rows but tidtext rejected each of them.
        if (!rader.isEmpty())
            break;
    }
    return rader;
}

double lagsta(const QList<Rad> &rader)
{
    double l = 500;
    for (const Rad &r : rader)
        l = std::min(l, r.omraknad);
    return l;
}

} // namespace ConvertedTimes
