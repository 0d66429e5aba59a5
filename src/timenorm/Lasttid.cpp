#include "Lasttid.h"
#include "KmTimeForm.h"

#include "KmTid.h"
#include "Maskintid.h"
#include "RaceHistoryCache.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

using Rad = RaceHistoryCache::Line;

// A past line with its time in the stored form and that time's key read.
struct Linje
{
    const Rad *rad = nullptr;
    QString tid;
    bool numerisk = false;
    int varde = 0;
};

// A horse's past lines, newest first. A line's time is read when the line is
// first asked for: the look-ups stop at the newest few usable lines of
// histories that run to many more.
class Linjer
{
public:
    // The run's copy of the lines, which outlives this.
    explicit Linjer(std::span<const Rad> kopia)
        : m_rader(kopia)
    {
    }
    // Lines read here (only the date, track, race, time, distance, placing, id
    // and stored race of each).
    explicit Linjer(QList<Rad> egna)
        : m_egna(std::move(egna)), m_rader(m_egna.constData(), size_t(m_egna.size()))
    {
    }
    Linjer(const Linjer &) = delete;
    Linjer &operator=(const Linjer &) = delete;

    qsizetype size() const { return qsizetype(m_rader.size()); }
    bool isEmpty() const { return m_rader.empty(); }
    const Rad &rad(qsizetype i) const { return m_rader[size_t(i)]; }

    const Linje &at(qsizetype i) const
    {
        if (m_lasta.empty())
            m_lasta.resize(m_rader.size());
        Linje &l = m_lasta[size_t(i)];
        if (!l.rad) {
            l.rad = &m_rader[size_t(i)];
            // A time stored with its comma by an earlier version reads as the same time.
            l.tid = kmTimeStoredForm(l.rad->tid);
            l.varde = timeKeyValue(l.tid, l.numerisk);
        }
        return l;
    }

private:
    QList<Rad> m_egna;
    std::span<const Rad> m_rader;
    mutable std::vector<Linje> m_lasta; // by index; a line not read yet has no `rad`
};

Rad linje(int id, const QString &datum, const QString &bana, const QString &lopp, const QString &tid,
          const QString &distans, const QString &placering, int tvlid)
{
    Rad l;
    l.id = id;
    l.datum = datum;
    l.bana = bana;
    l.lopp = lopp;
    l.tid = tid;
    l.distans = distans;
    l.placering = placering;
    l.tvlid = tvlid;
    return l;
}

std::unique_ptr<Linjer> lasLinjer(Tdm &dm, int horseid, const QString &lastdate)
{
    if (const RaceHistoryCache *c = RaceHistoryCache::of(dm, horseid, lastdate))
        return std::make_unique<Linjer>(c->linjer(horseid));
    QList<Rad> linjer;
    // The race each line names comes along, as gettvlidfromdatumbanalopp would find it.
    QSqlQuery &q = dm.timeStatement(
        QStringLiteral("SELECT l.id, l.datum, l.bana, l.lopp, l.tid, l.distans, l.placering, "
                       "(SELECT t.id FROM tvl t WHERE t.datum = l.datum AND t.bana = l.bana AND t.lopp = l.lopp "
                       "AND l.lopp >= 1 ORDER BY t.id LIMIT 1) "
                       "FROM lopp l WHERE l.horseid = ? AND l.datum < ? ORDER BY l.datum DESC, l.id DESC"),
        {horseid, lastdate});
    while (q.next())
        linjer.append(linje(q.value(0).toInt(), sqlDateText(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                            std::max(0, q.value(7).toInt())));
    return std::make_unique<Linjer>(std::move(linjer));
}

// The first line from the newest whose time is a possible one (70 to 500).
qsizetype forstaKandidat(const Linjer &linjer)
{
    qsizetype i = 0;
    while (i < linjer.size() && (!linjer.at(i).numerisk || linjer.at(i).varde < 70 || linjer.at(i).varde > 500))
        ++i;
    return i;
}

// The last time the lines give by themselves (the main pass and the fallback
// to the newest possible line, without machine times): what lasttid2 gives as
// `tid1` before it turns to the race. Empty when the lines give none.
QString egenSenasteTid(Tdm &dm, const Linjer &linjer)
{
    const int N = dm.bestatidantal;
    QString tid1;
    QString best = QStringLiteral("500");
    qsizetype i = forstaKandidat(linjer);
    int antal = 0;
    while (i < linjer.size() && antal < N) {
        const Linje &l = linjer.at(i);
        if (l.varde >= 70 && l.varde < 500 && !markedKP(l.rad->lopp, l.rad->placering)) {
            const QString normal = normaltid(dm, l.tid, l.rad->distans);
            if (!normal.isEmpty()) {
                ++antal;
                if (antal == 1)
                    tid1 = normal;
                if (normal < best)
                    best = normal;
            }
        }
        if (antal < N)
            ++i;
    }
    if (best == u"500" && !linjer.isEmpty()) {
        qsizetype j = forstaKandidat(linjer);
        if (j == linjer.size())
            j = linjer.size() - 1;
        const QString normal = normaltid(dm, linjer.at(j).tid, linjer.rad(j).distans);
        if (!normal.isEmpty())
            tid1 = normal;
    }
    return tid1;
}

class Tidsberakning
{
public:
    Tidsberakning(Tdm &dm, int horseid, const QString &lastdate, const QString &bana, const QString &lopp)
        : m_dm(dm), m_horseid(horseid), m_lastdate(lastdate), m_bana(bana), m_lopp(lopp)
    {
    }

    // The machine time from the usable line `l` into `tid3`.
    void maskintid(const Linje &linje, const QString &tid1, QString &tid3)
    {
        const Rad &l = *linje.rad;
        tid3 = normalMtid(m_dm, linje.tid, l.distans);
        QString prev = getprevmtid2(m_dm, m_horseid, l.datum, l.datum, l.bana, l.lopp);
        QString nymtid;
        bool ok = false;

        if (versaler(linje.tid).contains(u'G')) {
            // A break says nothing of the horse's speed: keep the previous machine time
            // unless the race's reference gives a better one.
            getmaskintid(m_dm, l.datum, l.bana, l.lopp, tid3, nymtid, ok);
            if (tid3 > prev)
                tid3 = prev;
            if (ok && nymtid < tid3)
                tid3 = nymtid;
            return;
        }

        if (!prev.isEmpty() && !m_bana.isEmpty() && !mtidbana(m_dm, l.bana, l.datum)) {
            getmaskintid(m_dm, l.datum, l.bana, l.lopp, tid3, nymtid, ok);
            tid3 = nymtid < prev ? nymtid : prev;
            registrera(tid3);
            return;
        }

        getmaskintid(m_dm, l.datum, l.bana, l.lopp, tid3, nymtid, ok);
        if (ok) {
            const bool hadePrev = !prev.isEmpty();
            if (!hadePrev)
                prev = nymtid;
            const double ny = texttilltal(nymtid);
            const double fg = texttilltal(prev);
            if (l.placering.trimmed() == u"1") {
                if (fg < ny)
                    nymtid = prev;
            } else if (hadePrev && m_dm.mtidfors > 0 && ny * 100 >= fg * (100 + m_dm.mtidfors)) {
                // Compared in whole percent so that exactly the allowed worsening counts as too much.
                if (m_dm.mtidfil == 1)
                    logga(l.id, nymtid, prev);
                nymtid = prev;
            }
            tid3 = nymtid.isEmpty() ? tid1 : nymtid;
        } else {
            tid3 = prev.isEmpty() ? tid1 : prev;
        }
        registrera(tid3);
    }

private:
    // The machine time carried into a race on a track outside the second set,
    // read back when that race comes up as a past race.
    void registrera(const QString &tid3)
    {
        if (finnsmtidbana2(m_bana) || m_lopp.isEmpty())
            return;
        bool ok = false;
        const int loppnr = m_lopp.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("'" + m_lopp.toStdString() + "' is not a race number");
        const QVariant mtid = tid3.trimmed().isEmpty() ? QVariant() : QVariant(texttillheltal(tid3));
        ClientDataSet &utl = m_dm.dsutlmtid();
        try {
            if (utl.findKey({m_horseid, m_lastdate, m_bana, loppnr})) {
                const QVariant fore = utl.fieldByName(QStringLiteral("mtid"));
                if (fore.isNull() == mtid.isNull() && fore.toInt() == mtid.toInt())
                    return;
                utl.edit();
                utl.setFieldValue(QStringLiteral("mtid"), mtid);
            } else {
                utl.append();
                utl.setFieldValue(QStringLiteral("horseid"), m_horseid);
                utl.setFieldValue(QStringLiteral("datum"), m_lastdate);
                utl.setFieldValue(QStringLiteral("bana"), m_bana);
                utl.setFieldValue(QStringLiteral("lopp"), loppnr);
                utl.setFieldValue(QStringLiteral("mtid"), mtid);
            }
            utl.post();
        } catch (...) {
            // The copy must not keep a row the table refused.
            utl.cancelUpdates();
            throw;
        }
    }

    void logga(int id, const QString &mtid, const QString &fgmtid)
    {
        ClientDataSet &chg = m_dm.dsmtidchg();
        try {
            if (chg.findKey({id})) {
                chg.edit();
            } else {
                chg.append();
                chg.setFieldValue(QStringLiteral("id"), id);
            }
            chg.setFieldValue(QStringLiteral("mtid"), texttillheltal(mtid));
            chg.setFieldValue(QStringLiteral("fgmtid"), texttillheltal(fgmtid));
            chg.post();
        } catch (...) {
            chg.cancelUpdates();
            throw;
        }
    }

    Tdm &m_dm;
    int m_horseid;
    QString m_lastdate, m_bana, m_lopp;
};

QString plactext(const Tdm &dm, const QString &placering)
{
    if (!placering.isEmpty() && placering.at(0) >= u'1' && placering.at(0) <= u'9')
        return placering;
    return QString::number(dm.oplacerad);
}

} // namespace

void lasttid2(Tdm &dm, int horseid, const QString &lastdate, const QString &bana, const QString &lopp,
              const QString &, const QString &dist, int tvlid, QString &tid1, QString &tid2, QString &tid3,
              QString &tid4, QString &senplac, int &sentvlid)
{
    const std::unique_ptr<Linjer> las = lasLinjer(dm, horseid, lastdate);
    const Linjer &linjer = *las;

    senplac.clear();
    sentvlid = 0;
    if (!linjer.isEmpty() && !linjer.rad(0).placering.isEmpty()) {
        bool hittad = false;
        for (qsizetype i = 0; i < linjer.size(); ++i) {
            const Rad &l = linjer.rad(i);
            if (l.tvlid != 0) {
                sentvlid = l.tvlid;
                senplac = plactext(dm, l.placering);
                hittad = true;
                break;
            }
        }
        if (!hittad)
            senplac = plactext(dm, linjer.rad(0).placering);
    }

    tid1.clear();
    tid2.clear();
    tid3.clear();
    if (dist.trimmed().isEmpty())
        return;

    const int N = dm.bestatidantal;
    QString best = QStringLiteral("500");
    Tidsberakning berakning(dm, horseid, lastdate, bana, lopp);
    try {
        qsizetype i = forstaKandidat(linjer);
        int antal = 0;
        while (i < linjer.size() && antal < N) {
            const Linje &l = linjer.at(i);
            bool anvandbar = l.varde >= 70 && l.varde < 500 && !markedKP(l.rad->lopp, l.rad->placering);
            QString normal;
            if (anvandbar) {
                normal = normaltid(dm, l.tid, l.rad->distans);
                anvandbar = !normal.isEmpty();
            }
            if (anvandbar) {
                ++antal;
                if (antal == 1)
                    tid1 = normal;
                if (normal < best)
                    best = normal;
                if (tid3.isEmpty())
                    berakning.maskintid(l, tid1, tid3);
            }
            if (antal < N)
                ++i;
        }
    } catch (const std::exception &) {
        // What was found before the failing line stands.
    }

    if (best == u"500" && !linjer.isEmpty()) {
        qsizetype j = forstaKandidat(linjer);
        if (j == linjer.size())
            j = linjer.size() - 1;
        const Rad &l = linjer.rad(j);
        const QString normal = normaltid(dm, linjer.at(j).tid, l.distans);
        if (!normal.isEmpty()) {
            tid1 = normal;
            QString nymtid;
            bool ok = false;
            getmaskintid(dm, l.datum, l.bana, l.lopp, tid1, nymtid, ok);
            if (ok) {
                tid3 = nymtid;
            } else {
                tid3 = getprevmtid(dm, horseid, l.datum);
                if (tid3.isEmpty())
                    tid3 = tid1;
            }
            if (normal < best)
                best = normal;
        }
    }
    if (best == u"500" && tvlid > 0)
        best = getmaxtid(dm, tvlid);

    tid2 = best;
    tid4 = tid1 == tid2 ? QStringLiteral("0") : QStringLiteral("1");
    if (tid1.isEmpty())
        tid1 = best;
    if (tid3.isEmpty())
        tid3 = best;
}

QString getmaxtid(Tdm &dm, int tvlid)
{
    // The race's last times as its starters have them from their own lines. A
    // starter that has none takes its time from this very routine, so its
    // stored time is left out: counting it would make every update of the race
    // one tenth slower than the one before.
    std::unordered_map<int, std::unique_ptr<Linjer>> linjer;
    if (const RaceHistoryCache *c = RaceHistoryCache::active(dm); c && c->tvlid() == tvlid) {
        for (int h : c->loppetsHastar())
            if (!linjer.contains(h))
                linjer.emplace(h, std::make_unique<Linjer>(c->linjer(h)));
    } else {
        QHash<int, QList<Rad>> lasta;
        QSqlQuery &q = dm.timeStatement(
            QStringLiteral("SELECT p.horseid, l.id, l.datum, l.bana, l.lopp, l.tid, l.distans, l.placering "
                           "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                           "LEFT JOIN lopp l ON l.horseid = p.horseid AND l.datum < t.datum "
                           "WHERE p.tvlid = ? ORDER BY p.horseid, l.datum DESC, l.id DESC"),
            {tvlid});
        while (q.next()) {
            const int h = q.value(0).toInt();
            QList<Rad> &egna = lasta[h];
            if (!q.value(1).isNull())
                egna.append(linje(q.value(1).toInt(), sqlDateText(q.value(2)), q.value(3).toString(),
                                       q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                                       q.value(7).toString(), 0));
        }
        for (auto it = lasta.begin(); it != lasta.end(); ++it)
            linjer.emplace(it.key(), std::make_unique<Linjer>(std::move(*it)));
    }
    bool finns = false;
    int hogsta = 0;
    for (const auto &[h, egna] : linjer) {
        const QString tid = egenSenasteTid(dm, *egna).trimmed();
        bool ok = false;
        const int v = tid.toInt(&ok);
        if (ok && v < 500 && (!finns || v > hogsta)) {
            hogsta = v;
            finns = true;
        }
    }
    return finns ? QString::number(hogsta + 1) : QStringLiteral("500");
}
