#include "CommentRules.h"

#include "BulkRows.h"
#include "Db.h"
#include "Progress.h"
#include "Random.h"
#include "StartLookups.h"
#include "Tdm.h"

#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace {

constexpr int AntalRegler = 20;

struct Traff
{
    int id = 0;
    int tvlid = 0;
    int spar = 0;
    int kommid = 0;
    int typ = 0;
    qint64 varde = 0;
};

qint64 avrunda(double x)
{
    return std::llround(x);
}

// One run of the rules over one race day, its hits kept in memory until the
// end: whether a race has a comment is asked here, never of the table.
class Dagkorning
{
public:
    Dagkorning(Tdm &dm, const QString &datum, int first, int last, int maxlopp, int lastid)
        : m_dm(dm), m_db(dm.db()), m_datum(datum), m_first(first), m_last(last), m_maxlopp(maxlopp), m_lastid(lastid)
    {
    }

    void regel(int nr);
    const QList<Traff> &traffar() const { return m_traffar; }
    // The races that got a comment: rule 18's too, which is not bounded, and
    // not a race rule 5 counted against the bound without storing anything.
    int kommenterade() const { return int(m_kommenterade.size()); }

private:
    // A rule's rows: race, post, the value the order is by, and what it stores.
    struct Rad
    {
        int tvlid = 0;
        std::optional<int> spar;
        double varde = 0;
        int horseid = 0;
    };

    QList<Rad> rader(const QString &sql, bool medHast = false) const;
    void standard(int nr, const QList<Rad> &rader, int hogstGranskade = 0);
    void kollamtid2();
    void bastinne();
    void spara(int tvlid, int spar, int kommid, int typ, qint64 varde);
    bool ledig(int tvlid) const { return m_p < m_maxlopp && !m_kommenterade.contains(tvlid); }

    Tdm &m_dm;
    const Db &m_db;
    QString m_datum;
    int m_first;
    int m_last;
    int m_maxlopp;
    int m_lastid;
    int m_p = 0; // the races counted against maxlopp
    QList<Traff> m_traffar;
    QSet<int> m_kommenterade; // races with a hit of typ 1 or 2
    QSet<int> m_medTraff;     // races with a hit of any typ
};

void Dagkorning::spara(int tvlid, int spar, int kommid, int typ, qint64 varde)
{
    m_traffar.append({++m_lastid, tvlid, spar, kommid, typ, varde});
    m_medTraff.insert(tvlid);
    if (typ == 1 || typ == 2)
        m_kommenterade.insert(tvlid);
}

// The starts of the day's races in a rule's order. A start without a value is
// passed over as one without a post is: it cannot be the day's best by it.
QList<Dagkorning::Rad> Dagkorning::rader(const QString &sql, bool medHast) const
{
    QList<Rad> ut;
    QSqlQuery q = m_db.exec(sql, {m_first, m_last});
    while (q.next()) {
        Rad r;
        r.tvlid = q.value(0).toInt();
        if (!q.value(1).isNull())
            r.spar = q.value(1).toInt();
        r.varde = q.value(2).toDouble();
        if (medHast)
            r.horseid = q.value(3).toInt();
        ut.append(r);
    }
    return ut;
}

// The walk shared by the rules on one variable: the first examined row is the
// day's best and always kept; the first free race gives the comment.
void Dagkorning::standard(int nr, const QList<Rad> &rader, int hogstGranskade)
{
    int granskade = 0;
    for (const Rad &r : rader) {
        if (!r.spar)
            continue;
        ++granskade;
        const bool forsta = granskade == 1;
        int typ = 0;
        if (ledig(r.tvlid)) {
            ++m_p;
            typ = forsta ? 1 : 2;
        }
        if (forsta || typ != 0) {
            qint64 varde = avrunda(r.varde);
            bool lagra = true;
            if (nr == 5) {
                // The stored value is the horse's straight wins before the day.
                varde = getrakasegrar(m_dm, QString::number(r.horseid), m_datum).toLongLong();
                lagra = varde > 0;
            }
            if (lagra)
                spara(r.tvlid, *r.spar, nr, typ, varde);
        }
        if (typ != 0 || m_p >= m_maxlopp)
            return;
        if (hogstGranskade > 0 && granskade >= hogstGranskade)
            return;
    }
}

// Rule 2: the clearest machine-time lead of a race over its second start.
void Dagkorning::kollamtid2()
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT tvlid, spar, v21 FROM prog WHERE tvlid BETWEEN ? AND ? AND v21 IS NOT NULL "
                                           "ORDER BY tvlid, v21, id"),
                            {m_first, m_last});
    int basta = 0;
    qint64 bastaGap = 0;
    QVariant bastaSpar;
    qint64 bastaVarde = 0;
    int lopp = 0;
    int radILopp = 0;
    qint64 forstaV21 = 0;
    QVariant forstaSpar;
    while (q.next()) {
        const int tvlid = q.value(0).toInt();
        if (tvlid != lopp) {
            lopp = tvlid;
            radILopp = 0;
        }
        ++radILopp;
        const qint64 v21 = q.value(2).toLongLong();
        if (radILopp == 1) {
            forstaV21 = v21;
            forstaSpar = q.value(1);
        } else if (radILopp == 2) {
            const qint64 gap = v21 - forstaV21;
            if (gap > bastaGap) {
                bastaGap = gap;
                basta = tvlid;
                bastaSpar = forstaSpar;
                bastaVarde = forstaV21;
            }
        }
    }
    if (basta == 0 || bastaSpar.isNull())
        return;
    const int spar = bastaSpar.toInt();
    if (spar < 1 || spar > 15)
        return;
    int typ = 0;
    if (m_p < m_maxlopp && !m_medTraff.contains(basta))
        typ = 1;
    spara(basta, spar, 2, typ, bastaVarde);
    if (typ == 1)
        ++m_p;
}

// Rule 18: the clearest earnings lead, as a share of the second start's.
// It neither looks at nor counts the bound of commented races.
void Dagkorning::bastinne()
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT p.tvlid, p.spar, p.v10 FROM prog p JOIN horse h ON h.id = p.horseid "
                                           "JOIN tvl t ON t.id = p.tvlid WHERE p.tvlid BETWEEN ? AND ? AND p.v10 IS NOT NULL "
                                           "AND (t.division IS NULL OR t.division <> 'G') ORDER BY p.tvlid, p.v10 DESC, p.id"),
                            {m_first, m_last});
    int basta = 0;
    double bastaProc = 0;
    QVariant bastaSpar;
    qint64 bastaLed = 0;
    int lopp = 0;
    int radILopp = 0;
    qint64 forstaV10 = 0;
    QVariant forstaSpar;
    while (q.next()) {
        const int tvlid = q.value(0).toInt();
        if (tvlid != lopp) {
            lopp = tvlid;
            radILopp = 0;
        }
        ++radILopp;
        const qint64 v10 = q.value(2).toLongLong();
        if (radILopp == 1) {
            forstaV10 = v10;
            forstaSpar = q.value(1);
        } else if (radILopp == 2) {
            const qint64 led = forstaV10 - v10;
            const double proc = v10 > 0 ? double(led) * 100.0 / double(v10) : 0.0;
            if (proc > bastaProc) {
                bastaProc = proc;
                basta = tvlid;
                bastaSpar = forstaSpar;
                bastaLed = led;
            }
        }
    }
    if (basta == 0 || bastaSpar.isNull())
        return;
    const int spar = bastaSpar.toInt();
    if (spar < 1 || spar > 15)
        return;
    spara(basta, spar, 18, m_medTraff.contains(basta) ? 0 : 1, bastaLed);
}

QString startfraga(const char *varde, const char *villkor, const char *ordning)
{
    QString sql = QStringLiteral("SELECT tvlid, spar, %1 FROM prog WHERE tvlid BETWEEN ? AND ? AND %1 IS NOT NULL").arg(QLatin1String(varde));
    if (villkor && *villkor)
        sql += QStringLiteral(" AND ") + QLatin1String(villkor);
    return sql + QStringLiteral(" ORDER BY %1 %2, tvlid, spar, id").arg(QLatin1String(varde), QLatin1String(ordning));
}

void Dagkorning::regel(int nr)
{
    switch (nr) {
    case 1: {
        const QList<Rad> r = rader(startfraga("v40", "", "DESC"));
        if (!r.isEmpty() && r.first().varde > 0)
            standard(1, r);
        return;
    }
    case 2:
        kollamtid2();
        return;
    case 3: {
        // Per race, the pvalue (time rank when ranked on time) of its second
        // start; the comment names the race's first.
        const QString kolumn = m_dm.beroende != 1 ? QStringLiteral("tidsrank") : QStringLiteral("pvalue");
        const QString sql =
            QStringLiteral("SELECT r.tvlid, (SELECT f.spar FROM prog f WHERE f.tvlid = r.tvlid AND f.`rank` = 1 ORDER BY f.id LIMIT 1), "
                           "MAX(r.%1) AS diff FROM prog r WHERE r.tvlid BETWEEN ? AND ? AND r.`rank` = 2 AND r.%1 IS NOT NULL "
                           "GROUP BY r.tvlid ORDER BY diff DESC, r.tvlid")
                .arg(kolumn);
        standard(3, rader(sql));
        return;
    }
    case 4:
        standard(4, rader(startfraga("v42", "v42 > 100 AND v41 = v42", "ASC")));
        return;
    case 5:
        standard(5, rader(QStringLiteral("SELECT tvlid, spar, v29, horseid FROM prog WHERE tvlid BETWEEN ? AND ? AND v29 > 0 "
                                         "ORDER BY v29 DESC, tvlid, spar, id"),
                          true));
        return;
    case 6:
        standard(6, rader(startfraga("v21", "", "ASC")), 6);
        return;
    case 7:
        standard(7, rader(startfraga("v27", "", "DESC")));
        return;
    case 8:
        standard(8, rader(startfraga("v33", "v33 > 0", "DESC")));
        return;
    case 9:
        standard(9, rader(startfraga("v9", "v9 > 0", "DESC")));
        return;
    case 10:
        standard(10, rader(startfraga("v15", "v15 > 0", "DESC")));
        return;
    case 11:
        standard(11, rader(startfraga("v19", "v19 > 0", "DESC")));
        return;
    case 12:
        standard(12, rader(startfraga("v10", "v10 > 10", "DESC")), 6);
        return;
    case 13:
        standard(13, rader(startfraga("v11", "v11 > 0", "DESC")), 6);
        return;
    case 14:
        standard(14, rader(startfraga("v13", "v13 > 0", "DESC")));
        return;
    case 15:
        standard(15, rader(startfraga("v3", "v3 > 0", "DESC")));
        return;
    case 16:
        standard(16, rader(startfraga("v12", "v12 > 0", "DESC")), 6);
        return;
    case 17:
        standard(17, rader(startfraga("v25", "v25 >= 10", "ASC")));
        return;
    case 18:
        bastinne();
        return;
    case 19:
        standard(19, rader(startfraga("v22", "", "ASC")));
        return;
    case 20: {
        // How far the odds have fallen since the first odds, in percent.
        const QList<Rad> r = rader(QStringLiteral(
            "SELECT tvlid, spar, (odds1 - v25) / odds1 * 100 AS proc FROM prog WHERE tvlid BETWEEN ? AND ? "
            "AND odds1 > v25 AND odds1 > 9 AND v25 < 300 ORDER BY proc DESC, tvlid, spar, id"));
        if (!r.isEmpty() && r.first().varde > 0)
            standard(20, r);
        return;
    }
    default:
        return;
    }
}

// The order the rules run in: by number while the table is young, later by
// how well each rule has paid; then two places swapped at random, so that no
// rule always gets the first pick of the day's races.
QList<int> regelordning(const Db &db, int lastid, Random &slump)
{
    QList<int> ordning(AntalRegler, 0);
    if (lastid < 200) {
        for (int i = 0; i < AntalRegler; ++i)
            ordning[i] = i + 1;
    } else {
        QSqlQuery q = db.exec(QStringLiteral("SELECT nr FROM kommreg ORDER BY totproc DESC, nr LIMIT 20"));
        for (int i = 0; q.next() && i < AntalRegler; ++i)
            ordning[i] = q.value(0).toInt();
    }
    for (int byte = 0; byte < 2; ++byte) {
        const int a = slump.bounded(AntalRegler);
        const int b = slump.bounded(AntalRegler);
        std::swap(ordning[a], ordning[b]);
    }
    return ordning;
}

} // namespace

KommentarDag automatkommentar(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, int maxlopp,
                              Random &slump)
{
    Q_UNUSED(typ);
    const Db &db = dm.db();
    int first = 0;
    int last = 0;
    dm.getfirstlasttvlid(datum, bana, first, last);

    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM kommstat WHERE tvlid BETWEEN ? AND ?"), {first, last});
    const int lastid = dm.getlastkommstatid();
    QSet<int> regler;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT nr FROM kommreg"));
        while (q.next())
            regler.insert(q.value(0).toInt());
    }
    Dagkorning korning(dm, datum, first, last, maxlopp, lastid);
    for (int nr : regelordning(db, lastid, slump))
        if (nr >= 1 && nr <= AntalRegler && regler.contains(nr))
            korning.regel(nr);

    BulkRows rader(QStringLiteral("kommstat"), {QStringLiteral("id"), QStringLiteral("tvlid"), QStringLiteral("spar"),
                                                QStringLiteral("kommid"), QStringLiteral("typ"), QStringLiteral("varde")});
    for (const Traff &h : korning.traffar())
        rader.add({h.id, h.tvlid, h.spar, h.kommid, h.typ, h.varde});
    if (!rader.isEmpty())
        rader.insert(db);
    t.commit();
    return {korning.kommenterade(), int(korning.traffar().size())};
}

Kommentarperiod kommentarperiod(Tdm &dm, const QString &from, const QString &tom, Progress &progress, Random &slump,
                                bool enbartNya, const std::function<void(int)> &kommenterade)
{
    Kommentarperiod r;
    QList<std::pair<QString, QString>> dagar;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT DISTINCT datum, bana FROM tvl WHERE datum >= ? AND datum <= ? ORDER BY datum, bana"),
                                   {from, tom});
        while (q.next())
            dagar.append({q.value(0).toDate().toString(QStringLiteral("yyyy-MM-dd")), q.value(1).toString()});
    }
    ProgressScope scope(progress);
    progress.start(QStringLiteral(" Skapar kommentarer"), int(dagar.size()));
    for (const auto &[datum, bana] : std::as_const(dagar)) {
        progress.setText(QStringLiteral(" %1 %2").arg(datum, bana));
        int first = 0;
        int last = 0;
        dm.getfirstlasttvlid(datum, bana, first, last);
        if (enbartNya
            && dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM kommstat WHERE tvlid BETWEEN ? AND ?"), {first, last}).toInt() > 0) {
            ++r.redan;
            if (!progress.advance()) {
                r.avbruten = true;
                break;
            }
            continue;
        }
        try {
            const KommentarDag d = automatkommentar(dm, datum, bana, dm.gettvltyp(datum, bana), last - first + 1, slump);
            r.kommenterade += d.kommenterade;
            ++r.dagar;
            if (kommenterade)
                kommenterade(r.kommenterade);
        } catch (const DbError &e) {
            r.fel << QStringLiteral("%1 %2: %3").arg(datum, bana, e.text());
        }
        if (!progress.advance()) {
            r.avbruten = true;
            break;
        }
    }
    r.antalKommentarer = dm.getkommentarantal();
    return r;
}
