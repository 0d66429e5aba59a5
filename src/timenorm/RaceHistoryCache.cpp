#include "RaceHistoryCache.h"
#include "KmTimeForm.h"

#include "ClientDataSet.h"
#include "Db.h"
#include "DbRequests.h"
#include "KmTid.h"
#include "Maskintid.h"
#include "RaceWrites.h"
#include "ReleaseLater.h"
#include "SqlLiteral.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "UnitLib.h"

#include "Connection.h"
#include "ExactText.h"

#include <QDate>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <algorithm>
#include <bit>

namespace {

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The lines of `alla` that `med` keeps, as a run [fran, till) of `ut`: the list
// itself, shared and not copied, when they are one run of it (the lines are
// newest first, so those before a date are), else a copy of them.
template<typename F>
void urval(QList<RaceHistoryCache::Line> &ut, qsizetype &fran, qsizetype &till, const QList<RaceHistoryCache::Line> &alla,
           const F &med)
{
    qsizetype forsta = -1, sista = -1, antal = 0;
    for (qsizetype i = 0; i < alla.size(); ++i) {
        if (med(alla.at(i))) {
            if (forsta < 0)
                forsta = i;
            sista = i;
            ++antal;
        }
    }
    if (antal == 0) {
        ut.clear();
        fran = till = 0;
    } else if (sista - forsta + 1 == antal) {
        ut = alla;
        fran = forsta;
        till = sista + 1;
    } else {
        ut.clear();
        ut.reserve(antal);
        for (const RaceHistoryCache::Line &l : alla)
            if (med(l))
                ut.append(l);
        fran = 0;
        till = ut.size();
    }
}

// The values of a list a statement takes, filled up with values that match
// nothing to one of a few sizes, so that the statement's prepared forms are
// used again from day to day; a list of thousands goes as it is.
QVariantList iStorlek(QVariantList varden)
{
    qsizetype storlek = 16;
    while (storlek < varden.size())
        storlek *= 4;
    if (storlek > 4096)
        storlek = varden.size();
    while (varden.size() < storlek)
        varden << QVariant();
    return varden;
}

// Rows read horse by horse are gathered here and handed to each horse's list
// in one allocation of its size. Grown a row at a time, the lists of a day's
// new horses took most of the reading thread's time in reallocations (each
// growth a new block, the old one freed behind it), when every horse is new.
// The gathering room is kept from horse to horse.
template<typename T>
class Samlare
{
public:
    void add(T &&rad) { m_rader.push_back(std::move(rad)); }
    bool isEmpty() const { return m_rader.empty(); }
    // The rows gathered, appended to `till` in their order; the room is kept.
    void lamna(QList<T> &till)
    {
        till.reserve(till.size() + qsizetype(m_rader.size()));
        for (T &rad : m_rader)
            till.append(std::move(rad));
        m_rader.clear();
    }

private:
    std::vector<T> m_rader;
};

// The texts of the rows of one read, each distinct text held once and shared.
// A day's new horses bring a hundred thousand texts that are mostly the same
// few dates, tracks, race numbers, placings and times: held apart, each is
// memory of its own, which the reading thread first has to get from the
// system, at a cost above that of the reading itself.
class Texter
{
public:
    // A column's value as textOf gives it.
    QString text(const QVariant &v)
    {
        if (v.isNull())
            return {};
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort: {
            const qlonglong tal = v.toLongLong();
            const auto it = m_tal.constFind(tal);
            if (it != m_tal.cend())
                return *it;
            return *m_tal.insert(tal, del(v.toString()));
        }
        default:
            return del(v.toString());
        }
    }
    // A date column's value as sqlDateText gives it.
    QString datum(const QVariant &v)
    {
        if (v.isNull() || v.typeId() != QMetaType::QDate)
            return del(sqlDateText(v));
        const qint64 dag = v.toDate().toJulianDay();
        const auto it = m_datum.constFind(dag);
        if (it != m_datum.cend())
            return *it;
        return *m_datum.insert(dag, del(sqlDateText(v)));
    }
    // `t`, or the equal text met before.
    QString del(const QString &t)
    {
        if (t.isEmpty())
            return t;
        // Most texts are met many times and are a few characters long: a
        // simple hash of their characters, each looked up once, costs a
        // fraction of the general string hash that a QSet takes twice for a
        // text met for the first time.
        const auto *c = reinterpret_cast<const char16_t *>(t.constData());
        uint64_t h = 0xcbf29ce484222325ull;
        for (qsizetype i = 0; i < t.size(); ++i)
            h = (h ^ c[i]) * 0x100000001b3ull;
        if (2 * (m_antal + 1) > m_platser.size())
            vaxa();
        const size_t mask = m_platser.size() - 1;
        for (size_t i = plats(h);; i = (i + 1) & mask) {
            Plats &p = m_platser[i];
            if (p.text.isNull()) {
                p = {h, t};
                ++m_antal;
                return t;
            }
            if (p.hash == h && p.text == t)
                return p.text;
        }
    }

private:
    // Open addressing: an empty place holds a null text (no text kept is empty).
    struct Plats
    {
        uint64_t hash = 0;
        QString text;
    };
    size_t plats(uint64_t h) const { return size_t((h * 0x9E3779B97F4A7C15ull) >> m_skift); }
    void vaxa()
    {
        std::vector<Plats> forra = std::exchange(m_platser, std::vector<Plats>(std::max<size_t>(256, 2 * m_platser.size())));
        m_skift = 64 - std::countr_zero(m_platser.size());
        const size_t mask = m_platser.size() - 1;
        for (Plats &p : forra) {
            if (p.text.isNull())
                continue;
            size_t i = plats(p.hash);
            while (!m_platser[i].text.isNull())
                i = (i + 1) & mask;
            m_platser[i] = std::move(p);
        }
    }

    std::vector<Plats> m_platser;
    size_t m_antal = 0;
    int m_skift = 64;
    QHash<qlonglong, QString> m_tal;
    QHash<qint64, QString> m_datum;
};

} // namespace

QString RaceHistoryCache::starterMedRegister()
{
    return starterMedRegister(1);
}

QString RaceHistoryCache::starterMedRegister(int lopp)
{
    // The age is that of the race's calendar year.
    return QStringLiteral("SELECT p.*, t.datum AS reg_datum, h.id AS reg_hast, h.hemmabana AS reg_hemmabana, "
                          "a.proc AS reg_kaproc, a.segrar AS reg_kasegrar FROM prog p JOIN tvl t ON t.id = p.tvlid "
                          "LEFT JOIN horse h ON h.id = p.horseid "
                          "LEFT JOIN age a ON a.sex = TRIM(h.sex) AND a.alder = YEAR(t.datum) - h.fodd ")
        + (lopp <= 1 ? QStringLiteral("WHERE p.tvlid = ? ORDER BY p.spar, p.id")
                     : QStringLiteral("WHERE p.tvlid IN (%1) ORDER BY p.tvlid, p.spar, p.id").arg(Db::placeholders(lopp)));
}

RaceHistoryCache::RaceHistoryCache(Tdm &dm, int tvlid)
    : RaceHistoryCache(dm, tvlid, nullptr)
{
}

RaceHistoryCache::RaceHistoryCache(Tdm &dm, int tvlid, const ClientDataSet *starter)
    : m_tvlid(tvlid)
    , m_store(dm.horseHistory)
{
    // One start of the race with its horse row: date, horse, the horse row's id,
    // home track, and the age statistics' percentage and wins.
    // Every start is of the race, of the race's date: it is taken from the first.
    bool forsta = true;
    auto start = [this, &forsta](const QVariant &datum, const QVariant &horse, const QVariant &rad, const QVariant &hemmabana,
                                 const QVariant &kaproc, const QVariant &kasegrar) {
        if (std::exchange(forsta, false))
            m_datum = sqlDateText(datum);
        const int horseid = horse.toInt();
        m_loppetsHastar.append(horseid);
        Hast &h = m_hastar[horseid];
        h.harRad = !rad.isNull();
        h.hemmabana = textOf(hemmabana).trimmed();
        h.kaProc = kaproc.toInt();
        h.kaSegrar = kasegrar.toInt();
    };
    if (starter && starter->fieldIndex(QStringLiteral("reg_hast")) >= 0) {
        QList<int> falt;
        for (const char *namn : {"reg_datum", "horseid", "reg_hast", "reg_hemmabana", "reg_kaproc", "reg_kasegrar"})
            falt << starter->fieldIndex(QLatin1String(namn));
        for (int rad = 0; rad < starter->recordCount(); ++rad)
            start(starter->value(rad, falt.at(0)), starter->value(rad, falt.at(1)), starter->value(rad, falt.at(2)),
                  starter->value(rad, falt.at(3)), starter->value(rad, falt.at(4)), starter->value(rad, falt.at(5)));
    } else {
        // The race's starts with their horse rows. The age is that of the race's calendar year.
        QSqlQuery &q = dm.preparedExec(
            QStringLiteral("SELECT t.datum, p.horseid, h.id, h.hemmabana, a.proc, a.segrar FROM tvl t "
                           "JOIN prog p ON p.tvlid = t.id LEFT JOIN horse h ON h.id = p.horseid "
                           "LEFT JOIN age a ON a.sex = TRIM(h.sex) AND a.alder = YEAR(t.datum) - h.fodd "
                           "WHERE t.id = ? ORDER BY p.spar, p.id"),
            {tvlid});
        while (q.next())
            start(q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5));
    }
    if (m_hastar.isEmpty())
        return;
    if (!m_store) {
        lasHastar(dm, m_hastar.keys(), m_datum, m_tvlid, m_hastar, m_egna);
        for (Hast &h : m_hastar) {
            h.linjeTill = h.linjer.size();
            ordna(h);
        }
        return;
    }
    // The run's store: the horses it does not know yet are read with all their history.
    m_races = &m_store->m_races;
    const QList<int> hastar = m_hastar.keys();
    // A full store starts afresh when a race needs a horse it does not know.
    if (m_store->m_rader > m_store->m_maxRader
        && std::any_of(hastar.cbegin(), hastar.cend(), [this](int h) { return !m_store->kanner(h); }))
        m_store->clear();
    HorseHistoryStore::lasHastar(dm, hastar);
    // Read with the race day as a rule; a store started afresh reads them here.
    HorseHistoryStore::lasLoppLinjer(dm, hastar, m_datum);
    // The race's view: lines dated before the race, start rows of earlier dates or
    // of race ids up to the race's, as the statements below would select them.
    // The view reads the store's lists, sharing them and not copying.
    for (auto it = m_hastar.begin(); it != m_hastar.end(); ++it) {
        const auto lagrad = m_store->m_hastar.constFind(it.key());
        if (lagrad == m_store->m_hastar.cend())
            continue;
        it->lagrad = *lagrad;
        urval(it->linjer, it->linjeFran, it->linjeTill, it->lagrad->linjer,
              [this](const Line &l) { return !l.datum.isEmpty() && textBefore(l.datum, m_datum); });
    }
}

void RaceHistoryCache::lasHastar(Tdm &dm, const QList<int> &horses, const QString &datum, int tvlid, QHash<int, Hast> &hastar,
                                 Races &races)
{
    lasHastar([&dm](const QString &sql, const QVariantList &values) -> QSqlQuery & { return dm.preparedExec(sql, values); },
              horses, datum, tvlid, hastar, races);
}

void RaceHistoryCache::lasHastar(const Reader &las, const QList<int> &horses, const QString &datum, int tvlid,
                                 QHash<int, Hast> &hastar, Races &races)
{
    const bool allaDatum = datum.isEmpty();
    // The horses by their ids, so that the statements below need no subquery to
    // find them; in a few sizes, the rest horses that match nothing.
    const QVariantList hastvarden = iStorlek(Db::values(horses));
    const QString hastarText = Db::placeholders(hastvarden.size());
    // Every line of the horses before the race, with what the look-ups ask about the line's
    // race: the stored race of the same date, track and number (the lowest id), the bet type
    // of the race day and the race's machine-time reference row. A race found twice gives
    // the line more than once; its first row carries the lowest ids, of reference rows
    // the first with a latest time, as the look-up of one race takes it.
    {
        QSqlQuery &q = las(
            QStringLiteral(
                "SELECT l.horseid, l.id, l.datum, l.bana, l.lopp, l.spar, l.verklspar, l.distans, l.tillagg, l.placering, "
                "l.tid, l.odds, t.id, t.forstapris, d.typ, m.id, m.senaste, m.besta, t.distans FROM lopp l "
                "LEFT JOIN tvl t ON t.datum = l.datum AND t.bana = l.bana AND t.lopp = l.lopp AND l.lopp >= 1 "
                "LEFT JOIN tvldag d ON d.datum = l.datum AND d.bana = l.bana "
                "LEFT JOIN mtid m ON m.datum = l.datum AND m.bana = l.bana AND m.lopp = l.lopp "
                "WHERE l.horseid IN (%1)%2 "
                "ORDER BY l.horseid, l.datum DESC, l.id DESC, t.id, d.id, m.senaste > 0 DESC, m.id")
                .arg(hastarText, allaDatum ? QString() : QStringLiteral(" AND l.datum < ?")),
            allaDatum ? hastvarden : QVariantList(hastvarden) << datum);
        int forra = 0;
        bool forst = true;
        Hast *denna = nullptr;
        int dennaId = 0;
        Samlare<Line> linjer;
        Texter texter;
        while (q.next()) {
            const int id = q.value(1).toInt();
            if (!forst && id == forra)
                continue;
            forst = false;
            forra = id;
            Line l;
            l.id = id;
            l.datum = texter.datum(q.value(2));
            const QVariant bana = q.value(3);
            l.bana = texter.text(bana);
            l.banaNull = bana.isNull();
            const QVariant lopp = q.value(4);
            l.lopp = texter.text(lopp);
            l.loppnr = lopp.toInt();
            auto falt = [&q, &texter](int i, QString &text, bool &tom) {
                const QVariant v = q.value(i);
                tom = v.isNull();
                text = texter.text(v);
            };
            bool ingen = false;
            falt(5, l.spar, ingen);
            falt(6, l.verklspar, l.verklsparNull);
            falt(7, l.distans, l.distansNull);
            falt(8, l.tillagg, ingen);
            falt(9, l.placering, l.placeringNull);
            falt(10, l.tid, l.tidNull);
            l.tid = texter.del(kmTimeStoredForm(l.tid));
            falt(11, l.odds, l.oddsNull);
            l.tvlid = std::max(0, q.value(12).toInt());
            if (l.tvlid > 0)
                races.forstapris.insert(l.tvlid, q.value(13));
            l.typ = texter.text(q.value(14));
            // A line without a track asks for the empty track, which a join on NULL would not find.
            if (!l.banaNull) {
                const QString nyckel = texter.del(mtidNyckel(l.datum, l.bana, l.lopp));
                l.nyckel = nyckel;
                if (l.loppnr >= 1)
                    races.lopp.insert(nyckel, {l.tvlid, texter.text(q.value(18))});
                MtidRow rad;
                rad.finns = !q.value(15).isNull();
                if (rad.finns) {
                    rad.senaste = q.value(16).toDouble();
                    rad.besta = q.value(17).toDouble();
                }
                races.mtidSatt(nyckel, rad);
            }
            // The rows come horse by horse.
            const int hast = q.value(0).toInt();
            if (!denna || hast != dennaId) {
                if (denna)
                    linjer.lamna(denna->linjer);
                denna = &hastar[hast];
                dennaId = hast;
            }
            linjer.add(std::move(l));
        }
        if (denna)
            linjer.lamna(denna->linjer);
    }

    // The horses' start rows: those of earlier dates for the machine time they carried, and
    // those of race ids up to this race for the means over their latest starts. The reference
    // rows of their races are seldom asked for (only where the newest start has no machine
    // time) and are read when they are.
    {
        QSqlQuery &q = las(
            QStringLiteral(
                "SELECT p.horseid, p.id, p.tvlid, t.id, t.datum, t.bana, t.lopp, t.distans, p.tid, p.v21, p.v57, p.v67, "
                "p.plac FROM prog p LEFT JOIN tvl t ON t.id = p.tvlid "
                "WHERE p.horseid IN (%1)%2")
                .arg(hastarText, allaDatum ? QString() : QStringLiteral(" AND (t.datum < ? OR p.tvlid <= ?)")),
            allaDatum ? hastvarden : QVariantList(hastvarden) << datum << tvlid);
        // Gathered first, then each horse's list is given its room at once.
        std::vector<std::pair<int, Start>> lasta;
        if (q.size() > 0)
            lasta.reserve(size_t(q.size()));
        QHash<int, qsizetype> antal;
        Texter texter;
        while (q.next()) {
            Start s;
            s.id = q.value(1).toInt();
            s.tvlid = q.value(2).toInt();
            s.harLopp = !q.value(3).isNull();
            s.loppid = q.value(3).toInt();
            s.datum = texter.datum(q.value(4));
            s.bana = texter.text(q.value(5));
            s.lopp = texter.text(q.value(6));
            s.distans = texter.text(q.value(7));
            s.tid = texter.del(kmTimeStoredForm(texter.text(q.value(8))));
            s.v21 = q.value(9);
            s.v57 = q.value(10);
            s.v67 = q.value(11);
            s.plac = texter.text(q.value(12));
            const int hast = q.value(0).toInt();
            ++antal[hast];
            lasta.emplace_back(hast, std::move(s));
        }
        for (auto it = antal.cbegin(); it != antal.cend(); ++it) {
            QList<Start> &starter = hastar[it.key()].starter;
            starter.reserve(starter.size() + it.value());
        }
        for (auto &[hast, s] : lasta)
            hastar[hast].starter.append(std::move(s));
    }

}

void RaceHistoryCache::ordna(Hast &h)
{
    const QList<Start> &s = h.starter;
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i).harLopp)
            h.efterDatum.append(i);
        h.efterLopp.append(i);
    }
    std::sort(h.efterDatum.begin(), h.efterDatum.end(), [&s](int a, int b) {
        if (const int c = compareText(s.at(a).datum, s.at(b).datum))
            return c > 0;
        if (s.at(a).loppid != s.at(b).loppid)
            return s.at(a).loppid > s.at(b).loppid;
        return s.at(a).id < s.at(b).id;
    });
    std::sort(h.efterLopp.begin(), h.efterLopp.end(), [&s](int a, int b) {
        if (s.at(a).tvlid != s.at(b).tvlid)
            return s.at(a).tvlid > s.at(b).tvlid;
        return s.at(a).id < s.at(b).id;
    });
}

const QList<RaceHistoryCache::Line> *HorseHistoryStore::linjer(Tdm &dm, int horseid)
{
    const HorseHistoryStore *s = dm.horseHistory;
    if (!s)
        return nullptr;
    const auto it = s->m_hastar.constFind(horseid);
    if (it != s->m_hastar.cend())
        return &(*it)->linjer;
    const auto bara = s->m_baraLinjer.constFind(horseid);
    return bara == s->m_baraLinjer.cend() ? nullptr : &*bara;
}

void HorseHistoryStore::lasLinjer(Tdm &dm, const QList<int> &horses)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (!s)
        return;
    QVariantList nya;
    QSet<int> valda;
    for (int h : horses) {
        if (!s->m_hastar.contains(h) && !s->m_baraLinjer.contains(h) && !valda.contains(h)) {
            valda.insert(h);
            nya << h;
        }
    }
    // A full store is started afresh at the next race, not under this one's feet:
    // until then these horses' lines are read where they are asked for.
    if (nya.isEmpty() || s->m_rader > s->m_maxRader)
        return;
    QHash<int, QList<RaceHistoryCache::Line>> lasta = lasBaraLinjer(
        [&dm](const QString &sql, const QVariantList &values) -> QSqlQuery & { return dm.preparedExec(sql, values); }, nya);
    for (auto it = lasta.begin(); it != lasta.end(); ++it) {
        s->m_rader += it->size();
        s->m_baraLinjer.insert(it.key(), std::move(*it));
    }
}

QHash<int, QList<RaceHistoryCache::Line>> HorseHistoryStore::lasBaraLinjer(const RaceHistoryCache::Reader &las,
                                                                          const QVariantList &nya)
{
    // The statement comes in a few sizes, the rest filled with horses that match nothing.
    const QVariantList varden = iStorlek(nya);
    QSqlQuery &q = las(QStringLiteral("SELECT horseid, datum, lopp, placering, tid, distans FROM lopp "
                                      "WHERE horseid IN (%1) ORDER BY horseid, datum DESC, id DESC")
                           .arg(Db::placeholders(varden.size())),
                       varden);
    QHash<int, QList<RaceHistoryCache::Line>> lasta;
    for (const QVariant &h : std::as_const(nya))
        lasta.insert(h.toInt(), {});
    // The rows come horse by horse.
    Samlare<RaceHistoryCache::Line> linjer;
    Texter texter;
    int denna = 0;
    while (q.next()) {
        const int hast = q.value(0).toInt();
        if (hast != denna && !linjer.isEmpty())
            linjer.lamna(lasta[denna]);
        denna = hast;
        RaceHistoryCache::Line l;
        l.datum = texter.datum(q.value(1));
        l.lopp = texter.text(q.value(2));
        l.placering = texter.text(q.value(3));
        l.tid = texter.del(kmTimeStoredForm(texter.text(q.value(4))));
        l.distans = texter.text(q.value(5));
        linjer.add(std::move(l));
    }
    if (!linjer.isEmpty())
        linjer.lamna(lasta[denna]);
    q.finish();
    return lasta;
}

void HorseHistoryStore::lasHastar(Tdm &dm, const QList<int> &horses, bool baraForut)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (!s || s->m_rader > s->m_maxRader)
        return;
    QList<int> nya;
    for (int h : horses)
        if (!s->m_hastar.contains(h) && !nya.contains(h))
            nya << h;
    if (nya.isEmpty())
        return;
    // Read ahead, they come ordered from the reading thread.
    QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> lagrade;
    if (!s->m_forut || !s->m_forut->ta(*s, nya, lagrade)) {
        if (baraForut)
            return;
        QHash<int, RaceHistoryCache::Hast> lasta;
        for (int h : std::as_const(nya))
            lasta.insert(h, RaceHistoryCache::Hast());
        RaceHistoryCache::lasHastar(dm, nya, QString(), 0, lasta, s->m_races);
        lagrade = lagras(std::move(lasta));
    }
    for (auto it = lagrade.begin(); it != lagrade.end(); ++it) {
        s->m_rader += (*it)->linjer.size() + (*it)->starter.size();
        s->m_hastar.insert(it.key(), std::move(*it));
    }
}

QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> HorseHistoryStore::lagras(QHash<int, RaceHistoryCache::Hast> lasta,
                                                                              bool tidsform)
{
    QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> ut;
    ut.reserve(lasta.size());
    for (auto it = lasta.begin(); it != lasta.end(); ++it) {
        if (tidsform) {
            for (RaceHistoryCache::Line &l : it->linjer) {
                l.tidsform = HorseHistoryStore::tidsform(l);
                l.tidsformKand = true;
            }
        }
        auto k = std::make_shared<RaceHistoryCache::Hast>();
        k->linjer = std::move(it->linjer);
        k->starter = std::move(it->starter);
        RaceHistoryCache::ordna(*k);
        ut.insert(it.key(), std::move(k));
    }
    return ut;
}

bool HorseHistoryStore::vantaMtid(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, double senaste,
                                  double besta)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (!s || RaceHistoryCache::active(dm) == nullptr)
        return false;
    const QString k = RaceHistoryCache::mtidNyckel(datum, bana, lopp);
    if (k.isEmpty())
        return false;
    const auto it = s->m_races.mtid.constFind(k);
    if (it == s->m_races.mtid.cend() || it->finns)
        return false;
    s->m_nyaMtid.append({datum, bana, lopp, senaste, besta});
    s->mtidSkriven(k);
    return true;
}

void HorseHistoryStore::skrivMtid(Tdm &dm)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (!s || s->m_nyaMtid.isEmpty())
        return;
    const QList<NyMtid> nya = std::move(s->m_nyaMtid);
    s->m_nyaMtid.clear();
    // Each row went in as new unless the table held its race already (another
    // client wrote it meanwhile): then the table's row is what the race has,
    // and the look-ups ask it again. The count alone cannot tell: a new row
    // counts 1, an updated one 2 and a kept one 0, so one updated and one kept
    // row add up like two new ones; the server's count of kept rows tells them.
    auto skicka = [&dm, s](const QList<NyMtid> &rader) {
        QVariantList varden;
        QList<QVariantList> perRad;
        for (const NyMtid &n : rader) {
            varden << n.datum << n.bana << n.lopp << n.senaste << n.besta;
            perRad << QVariantList{n.datum, n.bana, n.lopp, n.senaste, n.besta};
        }
        // In the update run it waits for the race's commit, and so does its
        // answer: a refusal fails the race at its commit, and the race is run
        // again with its writes at once, where the refused row is passed over.
        // Written out, the insert goes in one request with the race's writes.
        const bool vantar = dm.retriesRefusedRaces && dm.db().writesWait();
        const QString text = insertMtidText(perRad, vantar);
        if (!text.isEmpty() && vantar) {
            dm.db().write(text);
            return;
        }
        qint64 andrade = 0;
        if (text.isEmpty())
            andrade = dm.preparedExec(insertMtidSql(int(rader.size())), varden).numRowsAffected();
        else
            andrade = dm.db().writeNow(text);
        if (andrade != rader.size() || dm.db().keptDuplicates() != 0) {
            for (const NyMtid &n : rader) {
                const QString k = RaceHistoryCache::mtidNyckel(n.datum, n.bana, n.lopp);
                s->m_races.mtidGlom(k);
                s->mtidSkriven(k);
            }
        }
    };
    try {
        skicka(nya);
        return;
    } catch (const DbError &e) {
        // A refused statement wrote none of its rows: each is sent on its own
        // to find the one refused. After an error that ends the unit nothing more goes.
        if (UnitErrors::endsUnit(e))
            throw;
        if (nya.size() == 1) {
            nekad(s, nya.first(), e);
            return;
        }
    }
    for (const NyMtid &n : nya) {
        try {
            skicka({n});
        } catch (const DbError &e) {
            if (UnitErrors::endsUnit(e))
                throw;
            nekad(s, n, e);
        }
    }
}

void HorseHistoryStore::nekad(HorseHistoryStore *s, const NyMtid &n, const DbError &e)
{
    // The table holds no row of the race: so its look-ups say, until one is written.
    const QString k = RaceHistoryCache::mtidNyckel(n.datum, n.bana, n.lopp);
    if (!k.isEmpty()) {
        s->m_races.mtidSatt(k, RaceHistoryCache::MtidRow{});
        s->mtidSkriven(k);
    }
    s->m_nekadeMtid.append({n.datum, n.bana, n.lopp, e.text()});
}

QList<HorseHistoryStore::NekadMtid> HorseHistoryStore::nekadeMtid(Tdm &dm)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (!s)
        return {};
    QList<NekadMtid> ut = std::move(s->m_nekadeMtid);
    s->m_nekadeMtid.clear();
    return ut;
}

QList<HorseHistoryStore::Placering> HorseHistoryStore::placeringar(Tdm &dm, const ClientDataSet &dsprog)
{
    QList<Placering> p;
    if (!dm.horseHistory)
        return p;
    const RaceWrites *kept = dm.raceWrites;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const int id = dsprog.value(rad, QStringLiteral("id")).toInt();
        auto varde = [&](const QString &kolumn) { return keptOrLoaded(kept, dsprog, rad, id, kolumn); };
        p.append({textOf(varde(QStringLiteral("plac"))), kmTimeStoredForm(textOf(varde(QStringLiteral("tid")))), varde(QStringLiteral("v21")),
                  varde(QStringLiteral("v41"))});
    }
    return p;
}

void HorseHistoryStore::loppSkrivet(Tdm &dm, int tvlid, QList<Placering> starter)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (!s)
        return;
    s->m_rader += starter.size();
    s->m_lopp.insert(tvlid, std::move(starter));
}

namespace {

// Whether the table's "plac >= '1' AND plac <= grans" holds for `plac` (NULL is
// empty), where that is sure: digits compare one by one, an empty placing is
// below '1' and one that begins with a letter above every digit. Anything else
// (a blank first, a sign) leaves it in doubt.
bool placeradTill(const QString &plac, const QString &grans, bool &saker)
{
    QString p = plac;
    while (p.endsWith(u' '))
        p.chop(1);
    if (p.isEmpty())
        return false;
    const auto siffra = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (std::all_of(p.cbegin(), p.cend(), siffra))
        return p >= QLatin1String("1") && p <= grans;
    const QChar c = p.front();
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return false;
    saker = false;
    return false;
}

} // namespace

bool HorseHistoryStore::placerade(Tdm &dm, int tvlid, const QString &kolumn, const QString &grans,
                                  QList<std::pair<QString, QVariant>> &rader)
{
    const HorseHistoryStore *s = dm.horseHistory;
    if (!s)
        return false;
    const auto it = s->m_lopp.constFind(tvlid);
    if (it == s->m_lopp.cend() || grans.isEmpty()
        || !std::all_of(grans.cbegin(), grans.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const bool v21 = kolumn == u"v21";
    if (!v21 && kolumn != u"v41")
        return false;
    QList<std::pair<QString, QVariant>> ut;
    bool saker = true;
    for (const Placering &p : *it) {
        if (!placeradTill(p.plac, grans, saker))
            continue;
        const QVariant &v = v21 ? p.v21 : p.v41;
        // A value the table would have turned into a whole number itself is not guessed at.
        const int typ = v.typeId();
        if (!v.isNull() && typ != QMetaType::Int && typ != QMetaType::LongLong && typ != QMetaType::UInt
            && typ != QMetaType::ULongLong && typ != QMetaType::Short && typ != QMetaType::UShort)
            saker = false;
        ut.append({p.tid, v});
    }
    if (!saker)
        return false;
    rader = ut;
    return true;
}

HorseHistoryStore::~HorseHistoryStore()
{
    // A season's store holds some hundred thousand lines, which take a good
    // while to let go: the run that kept a large one ends without waiting for
    // that. Nothing else holds them.
    if (m_hastar.size() + m_baraLinjer.size() < 2000)
        return;
    struct Rader
    {
        QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> hastar;
        QHash<int, QList<RaceHistoryCache::Line>> baraLinjer;
        RaceHistoryCache::Races races;
        QHash<int, QList<Placering>> lopp;
        QHash<QString, QList<LoppLinje>> loppLinjer;
    };
    releaseLater(Rader{std::move(m_hastar), std::move(m_baraLinjer), std::move(m_races), std::move(m_lopp),
                       std::move(m_loppLinjer)});
}

void HorseHistoryStore::clear()
{
    ++m_utgava;
    m_nyaMtid.clear();
    m_nekadeMtid.clear();
    m_lopp.clear();
    m_loppLinjer.clear();
    m_ovregranser.clear();
    m_hastar.clear();
    m_baraLinjer.clear();
    m_races = RaceHistoryCache::Races();
    m_rader = 0;
}

const QList<HorseHistoryStore::LoppLinje> *HorseHistoryStore::loppLinjer(Tdm &dm, const QString &datum, const QString &bana,
                                                                          const QString &lopp)
{
    const HorseHistoryStore *s = dm.horseHistory;
    const QString k = RaceHistoryCache::mtidNyckel(datum, bana, lopp);
    if (!s || k.isEmpty())
        return nullptr;
    const auto it = s->m_loppLinjer.constFind(k);
    return it == s->m_loppLinjer.cend() ? nullptr : &*it;
}

void HorseHistoryStore::loppLinjerLasta(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp,
                                        QList<LoppLinje> linjer)
{
    HorseHistoryStore *s = dm.horseHistory;
    // A race number the key cannot read is asked of the table each time.
    const QString k = RaceHistoryCache::mtidNyckel(datum, bana, lopp);
    if (!s || k.isEmpty())
        return;
    s->m_rader += linjer.size();
    s->m_loppLinjer.insert(k, std::move(linjer));
}

namespace {

bool galoppTid(const QString &tid)
{
    return versaler(tid).contains(u'G');
}

} // namespace

RaceHistoryCache::Line::Tidsform HorseHistoryStore::tidsform(const RaceHistoryCache::Line &l)
{
    RaceHistoryCache::Line::Tidsform f;
    f.varde = timeKeyValue(l.tid, f.tal);
    f.kp = markedKP(l.lopp, l.placering);
    f.galopp = galoppTid(l.tid);
    return f;
}

void HorseHistoryStore::fragaLinjer(const QList<RaceHistoryCache::Line> &alla, const QString &datum, int antalLinjer,
                                     const std::function<bool(const RaceHistoryCache::Line &)> &normal,
                                     const std::function<void(const RaceHistoryCache::Line &)> &fraga)
{
    using Line = RaceHistoryCache::Line;
    // The lines before the date: newest first, so after those of the date
    // or later and before those without a date, which sort last.
    qsizetype fran = 0;
    while (fran < alla.size() && !alla.at(fran).datum.isEmpty() && !textBefore(alla.at(fran).datum, datum))
        ++fran;
    qsizetype till = fran;
    while (till < alla.size() && !alla.at(till).datum.isEmpty())
        ++till;
    if (fran == till)
        return;
    // As tidsform gives them, from the line when it was worked out there.
    auto varde = [&alla](qsizetype i, bool &tal) {
        const Line &l = alla.at(i);
        if (l.tidsformKand) {
            tal = l.tidsform.tal;
            return l.tidsform.varde;
        }
        return timeKeyValue(l.tid, tal);
    };
    const auto kp = [](const Line &l) { return l.tidsformKand ? l.tidsform.kp : markedKP(l.lopp, l.placering); };
    const auto galopp = [](const Line &l) { return l.tidsformKand ? l.tidsform.galopp : galoppTid(l.tid); };
    // The lines lasttid2 measures: from the first possible one, each usable
    // line while the machine time is still empty, which only a break leaves it.
    qsizetype forsta = fran;
    for (; forsta < till; ++forsta) {
        bool tal = false;
        const int v = varde(forsta, tal);
        if (tal && v >= 70 && v <= 500)
            break;
    }
    int antal = 0;
    for (qsizetype i = forsta; i < till && antal < antalLinjer; ++i) {
        const Line &l = alla.at(i);
        bool tal = false;
        const int v = varde(i, tal);
        if (v < 70 || v >= 500 || kp(l) || !normal(l))
            continue;
        ++antal;
        fraga(l);
        if (!galopp(l))
            break;
    }
    // Without a usable line the fallback measures the first possible line, or the oldest.
    if (antal == 0) {
        const Line &l = alla.at(forsta < till ? forsta : till - 1);
        if (normal(l))
            fraga(l);
    }
}

QList<QList<HorseHistoryStore::LoppLinje>> HorseHistoryStore::lasLoppensLinjer(const RaceHistoryCache::Reader &las,
                                                                              const QList<const RaceHistoryCache::Line *> &fragor)
{
    // Each race's lines as its own read takes them ("datum = ? AND bana = ? AND
    // lopp = ?" in the table's comparison, by id), numbered by the race asked.
    // The statements come in a few sizes, the rest of the last filled with races
    // that match nothing, so that their prepared forms are used again.
    QList<QList<LoppLinje>> alla(fragor.size());
    for (qsizetype fran = 0; fran < fragor.size();) {
        const qsizetype antal = std::min<qsizetype>(fragor.size() - fran, 256);
        int storlek = 16;
        while (storlek < antal)
            storlek *= 4;
        QStringList rader;
        QVariantList varden;
        for (int n = 0; n < storlek; ++n) {
            rader << (n == 0 ? QStringLiteral("SELECT 0 AS n, CAST(? AS DATE) AS datum, ? AS bana, ? AS lopp")
                             : QStringLiteral("SELECT %1, CAST(? AS DATE), ?, ?").arg(n));
            if (n < antal) {
                const RaceHistoryCache::Line &l = *fragor.at(fran + n);
                varden << l.datum << l.bana << l.loppnr;
            } else {
                varden << QVariant() << QVariant() << QVariant();
            }
        }
        QSqlQuery &q = las(QStringLiteral("SELECT k.n, l.horseid, l.tid, l.distans FROM (") + rader.join(QStringLiteral(" UNION ALL "))
                               + QStringLiteral(") k JOIN lopp l ON l.datum = k.datum AND l.bana = k.bana "
                                                "AND l.lopp = k.lopp ORDER BY k.n, l.id"),
                           varden);
        // The rows come race by race.
        Samlare<LoppLinje> linjer;
        Texter texter;
        int denna = -1;
        while (q.next()) {
            const int n = q.value(0).toInt();
            if (n < 0 || n >= antal)
                continue;
            if (n != denna && !linjer.isEmpty())
                linjer.lamna(alla[fran + denna]);
            denna = n;
            linjer.add({q.value(1).toInt(), texter.del(kmTimeStoredForm(q.value(2).toString())), texter.del(q.value(3).toString())});
        }
        if (!linjer.isEmpty())
            linjer.lamna(alla[fran + denna]);
        q.finish();
        fran += antal;
    }
    return alla;
}

bool HorseHistoryStore::lasesAvLinjer(int mtidtyp, const QList<LoppLinje> &linjer)
{
    // The best times that measure a race read its horses' lines.
    return mtidtyp != 2 && !linjer.isEmpty() && !linjer.first().distans.isEmpty();
}

void HorseHistoryStore::lasLoppLinjer(Tdm &dm, const QList<int> &horses, const QString &datum)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (!s || datum.isEmpty())
        return;
    // What was read ahead with the day's horses.
    if (s->m_forut)
        s->m_forut->taLinjer(*s);
    // A race's horses were gone through with their day's: what that read holds
    // still, unless the store started afresh or a race's row lost its latest
    // time since (its lines may then be wanted).
    const bool somForut = datum == s->m_lasLoppDatum && s->m_utgava == s->m_lasLoppUtgava
        && s->m_races.svagare == s->m_lasLoppSvagare;
    if (somForut && std::all_of(horses.cbegin(), horses.cend(), [s](int h) { return s->m_lasLoppHastar.contains(h); }))
        return;
    const quint64 utgava = s->m_utgava;
    const quint64 svagare = s->m_races.svagare;
    using Line = RaceHistoryCache::Line;
    // The races to read, each once, as a line names it; and the races in the
    // race table, which are measured from their placed starts.
    QList<const Line *> fragor;
    QSet<QString> nycklar;
    QList<int> stordaLopp;
    auto fraga = [&](const Line &l) {
        // A race without a track or a race number is not measured from lines at all.
        if (l.banaNull || l.loppnr < 1)
            return;
        const QString k = l.nyckel.isNull() ? RaceHistoryCache::mtidNyckel(l.datum, l.bana, l.lopp) : l.nyckel;
        if (k.isEmpty() || nycklar.contains(k))
            return;
        // A race whose row holds a latest time is measured by it.
        const auto rad = s->m_races.mtid.constFind(k);
        if (rad != s->m_races.mtid.cend() && rad->harSenaste())
            return;
        nycklar.insert(k);
        if (l.tvlid != 0) {
            if (!s->m_lopp.contains(l.tvlid))
                stordaLopp << l.tvlid;
        } else if (!s->m_loppLinjer.contains(k)) {
            fragor.append(&l);
        }
    };
    const auto normal = [&dm](const Line &l) { return !normaltid(dm, l.tid, l.distans).isEmpty(); };
    QSet<int> sedda;
    // The lines asked for are the horses' own, held here while they are read:
    // a read may meet a unit sent before as undone, which empties the store.
    QList<std::shared_ptr<RaceHistoryCache::Hast>> hallna;
    for (int h : horses) {
        if (sedda.contains(h))
            continue;
        sedda.insert(h);
        const auto it = s->m_hastar.constFind(h);
        if (it != s->m_hastar.cend()) {
            hallna << *it;
            fragaLinjer((*it)->linjer, datum, dm.bestatidantal, normal, fraga);
        }
    }
    // Once everything below is read, the horses the store holds are gone through.
    const auto klar = [&] {
        if (s->m_utgava != utgava)
            return;
        if (!(somForut && s->m_races.svagare == svagare)) {
            s->m_lasLoppDatum = datum;
            s->m_lasLoppUtgava = utgava;
            s->m_lasLoppSvagare = svagare;
            s->m_lasLoppHastar.clear();
        }
        for (int h : std::as_const(sedda))
            if (s->m_hastar.contains(h))
                s->m_lasLoppHastar.insert(h);
    };
    // The starts of the stored races, as placerade answers from them: races of
    // earlier dates, which the run has written whole or not at all (a race it
    // wrote whole is held already), so their rows are the table's.
    for (qsizetype fran = 0; fran < stordaLopp.size();) {
        const qsizetype antal = std::min<qsizetype>(stordaLopp.size() - fran, 256);
        QVariantList ids = Db::values(stordaLopp.mid(fran, antal));
        QHash<int, QList<Placering>> lasta;
        for (const QVariant &id : std::as_const(ids))
            lasta.insert(id.toInt(), {});
        // In a few sizes, the rest filled with ids that match nothing.
        int storlek = 16;
        while (storlek < antal)
            storlek *= 4;
        while (ids.size() < storlek)
            ids << QVariant();
        QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT tvlid, plac, tid, v21, v41 FROM prog WHERE tvlid IN (%1) ORDER BY tvlid, id")
                                           .arg(Db::placeholders(storlek)),
                                       ids);
        while (q.next())
            lasta[q.value(0).toInt()].append({textOf(q.value(1)), textOf(q.value(2)), q.value(3), q.value(4)});
        q.finish();
        for (auto it = lasta.begin(); it != lasta.end(); ++it)
            loppSkrivet(dm, it.key(), std::move(*it));
        fran += antal;
    }
    if (fragor.isEmpty()) {
        klar();
        return;
    }
    QList<QList<LoppLinje>> svar = lasLoppensLinjer(
        [&dm](const QString &sql, const QVariantList &values) -> QSqlQuery & { return dm.preparedExec(sql, values); }, fragor);
    QList<int> hastar;
    for (qsizetype n = 0; n < fragor.size(); ++n) {
        const Line &l = *fragor.at(n);
        if (lasesAvLinjer(dm.mtidtyp, svar.at(n)))
            for (const LoppLinje &ll : svar.at(n))
                hastar << ll.horseid;
        loppLinjerLasta(dm, l.datum, l.bana, l.lopp, std::move(svar[n]));
    }
    lasLinjer(dm, hastar);
    klar();
}

bool HorseHistoryStore::ovregrans(Tdm &dm, const QString &varnamn, QString &grans)
{
    const HorseHistoryStore *s = dm.horseHistory;
    if (!s)
        return false;
    const auto it = s->m_ovregranser.constFind(varnamn);
    if (it == s->m_ovregranser.cend())
        return false;
    grans = *it;
    return true;
}

void HorseHistoryStore::ovregransLast(Tdm &dm, const QString &varnamn, const QString &grans)
{
    if (HorseHistoryStore *s = dm.horseHistory)
        s->m_ovregranser.insert(varnamn, grans);
}

void RaceHistoryCache::Races::mtidSatt(const QString &nyckel, const MtidRow &rad)
{
    // A row not held yet comes in as one without a latest time.
    MtidRow &hallen = mtid[nyckel];
    if (hallen.harSenaste() && !rad.harSenaste())
        ++svagare;
    hallen = rad;
}

void RaceHistoryCache::Races::mtidGlom(const QString &nyckel)
{
    const auto it = mtid.constFind(nyckel);
    if (it == mtid.cend())
        return;
    if (it->harSenaste())
        ++svagare;
    mtid.remove(nyckel);
}

RaceHistoryCache *RaceHistoryCache::active(Tdm &dm)
{
    return dm.raceHistory;
}

RaceHistoryCache *RaceHistoryCache::of(Tdm &dm, int horseid, const QString &datum)
{
    RaceHistoryCache *c = dm.raceHistory;
    if (c && c->m_datum == datum && c->m_hastar.contains(horseid))
        return c;
    return nullptr;
}

RaceHistoryCache *RaceHistoryCache::ofRace(Tdm &dm, int horseid, int tvlid)
{
    RaceHistoryCache *c = dm.raceHistory;
    if (c && c->m_tvlid == tvlid && c->m_hastar.contains(horseid))
        return c;
    return nullptr;
}

std::span<const RaceHistoryCache::Line> RaceHistoryCache::linjer(int horseid) const
{
    const auto it = m_hastar.constFind(horseid);
    if (it == m_hastar.cend())
        return {};
    return std::span<const Line>(it->linjer.constData() + it->linjeFran, size_t(it->linjeTill - it->linjeFran));
}

bool RaceHistoryCache::synlig(const Start &s) const
{
    return (s.harLopp && textBefore(s.datum, m_datum)) || s.tvlid <= m_tvlid;
}

QList<const RaceHistoryCache::Start *> RaceHistoryCache::starterTillDatum(int horseid, const QString &datum, int antal) const
{
    QList<const Start *> ut;
    const auto it = m_hastar.constFind(horseid);
    if (it == m_hastar.cend())
        return ut;
    const Hast &h = it->lagrad ? *it->lagrad : *it;
    for (int i : h.efterDatum) {
        const Start &s = h.starter.at(i);
        if (textBefore(datum, s.datum) || (it->lagrad && !synlig(s)))
            continue;
        ut.append(&s);
        if (ut.size() >= antal)
            break;
    }
    return ut;
}

QList<const RaceHistoryCache::Start *> RaceHistoryCache::starterTillLopp(int horseid, int tvlid, int antal) const
{
    QList<const Start *> ut;
    const auto it = m_hastar.constFind(horseid);
    if (it == m_hastar.cend())
        return ut;
    const Hast &h = it->lagrad ? *it->lagrad : *it;
    for (int i : h.efterLopp) {
        const Start &s = h.starter.at(i);
        if (s.tvlid > tvlid || (it->lagrad && !synlig(s)))
            continue;
        ut.append(&s);
        if (ut.size() >= antal)
            break;
    }
    return ut;
}

bool RaceHistoryCache::forstapris(int tvlid, QVariant &pris) const
{
    const auto it = m_races->forstapris.constFind(tvlid);
    if (it == m_races->forstapris.cend())
        return false;
    pris = *it;
    return true;
}

bool RaceHistoryCache::hemmabana(int horseid, QString &bana) const
{
    const auto it = m_hastar.constFind(horseid);
    if (it == m_hastar.cend() || !it->harRad) {
        bana.clear();
        return false;
    }
    bana = it->hemmabana;
    return true;
}

void RaceHistoryCache::konalder(int horseid, int &proc, int &segrar) const
{
    const auto it = m_hastar.constFind(horseid);
    proc = it == m_hastar.cend() ? 0 : it->kaProc;
    segrar = it == m_hastar.cend() ? 0 : it->kaSegrar;
}

QString RaceHistoryCache::mtidNyckel(const QString &datum, const QString &bana, const QString &lopp)
{
    // The table compares tracks without regard to case or trailing blanks, and race numbers as numbers.
    QString b = bana;
    while (b.endsWith(u' '))
        b.chop(1);
    bool ok = false;
    const int nr = lopp.trimmed().toInt(&ok);
    if (!ok)
        return {};
    return datum + u'|' + b.toUpper() + u'|' + QString::number(nr);
}

bool RaceHistoryCache::lopprad(const QString &datum, const QString &bana, const QString &lopp, int &tvlid, QString &distans) const
{
    const QString k = mtidNyckel(datum, bana, lopp);
    if (k.isEmpty())
        return false;
    const auto it = m_races->lopp.constFind(k);
    if (it == m_races->lopp.cend())
        return false;
    tvlid = it->first;
    distans = it->second;
    return true;
}

bool RaceHistoryCache::mtidrad(const QString &datum, const QString &bana, const QString &lopp, MtidRow &rad) const
{
    const QString k = mtidNyckel(datum, bana, lopp);
    if (k.isEmpty())
        return false;
    const auto it = m_races->mtid.constFind(k);
    if (it == m_races->mtid.cend())
        return false;
    rad = *it;
    return true;
}

void RaceHistoryCache::mtidradLast(const QString &datum, const QString &bana, const QString &lopp, const MtidRow &rad)
{
    const QString k = mtidNyckel(datum, bana, lopp);
    if (!k.isEmpty())
        m_races->mtidSatt(k, rad);
}

void RaceHistoryCache::mtidradGlom(const QString &datum, const QString &bana, const QString &lopp)
{
    m_races->mtidGlom(mtidNyckel(datum, bana, lopp));
}

void RaceHistoryCache::mtidInsatt(const QString &datum, const QString &bana, const QString &lopp, double senaste, double besta)
{
    const QString k = mtidNyckel(datum, bana, lopp);
    if (k.isEmpty())
        return;
    auto it = m_races->mtid.find(k);
    if (it != m_races->mtid.end() && !it->finns)
        *it = MtidRow{true, senaste, besta};
}

void RaceHistoryCache::mtidAndrad(const QString &datum, const QString &bana, const QString &lopp, double senaste, double besta)
{
    auto it = m_races->mtid.find(mtidNyckel(datum, bana, lopp));
    if (it != m_races->mtid.end() && it->finns) {
        if (it->senaste > 0 && !(senaste > 0))
            ++m_races->svagare;
        it->senaste = senaste;
        it->besta = besta;
    }
}

void RaceHistoryCache::hemmabanaSatt(int horseid, const QString &bana)
{
    auto it = m_hastar.find(horseid);
    if (it != m_hastar.end() && it->harRad)
        it->hemmabana = bana.trimmed();
}

void RaceHistoryCache::startSkriven(int progid, const QString &kolumn, const QVariant &varde)
{
    QVariant Start::*falt = kolumn == u"v21" ? &Start::v21 : kolumn == u"v57" ? &Start::v57 : kolumn == u"v67" ? &Start::v67 : nullptr;
    if (!falt)
        return;
    // The start is looked for without touching the lists; only the one that holds it is written.
    auto skriv = [progid, falt, &varde](Hast &h) {
        const QList<Start> &starter = std::as_const(h.starter);
        for (qsizetype i = 0; i < starter.size(); ++i)
            if (starter.at(i).id == progid)
                h.starter[i].*falt = varde;
    };
    // A view of the store's rows writes them there, where it reads them.
    for (auto it = m_hastar.begin(); it != m_hastar.end(); ++it)
        skriv(it->lagrad ? *it->lagrad : *it);
}

void HorseHistoryStore::begarNasta(Tdm &dm, const QList<int> &lopp, const QString &datum, const QString &bana)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (s && s->m_forut && !lopp.isEmpty() && s->m_rader <= s->m_maxRader)
        s->m_forut->begar(*s, lopp, datum, bana);
}

QString HorseHistoryStore::dagstartSql(const QString &datum, const QString &bana)
{
    const QString dagen = QStringLiteral("datum = %1 AND bana = %2").arg(sqlValueText(datum), sqlValueText(bana));
    return QStringLiteral("SELECT (SELECT typ FROM tvldag WHERE %1 ORDER BY id LIMIT 1), "
                          "(SELECT id FROM tvldag WHERE %1 ORDER BY id LIMIT 1), "
                          "(SELECT id FROM tvl WHERE %1 ORDER BY lopp, id LIMIT 1), "
                          "(SELECT id FROM tvl WHERE %1 ORDER BY lopp DESC, id DESC LIMIT 1)")
        .arg(dagen);
}

bool HorseHistoryStore::taDagstart(Tdm &dm, const QString &datum, const QString &bana, Dagstart &dagen)
{
    HorseHistoryStore *s = dm.horseHistory;
    return s && s->m_forut && s->m_forut->taDagstart(datum, bana, dagen);
}

void HorseHistoryStore::mtidSkrivs(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp)
{
    if (HorseHistoryStore *s = dm.horseHistory)
        s->mtidSkriven(RaceHistoryCache::mtidNyckel(datum, bana, lopp));
}

bool HorseHistoryStore::taStarter(Tdm &dm, const QList<int> &lopp, ClientDataSet &ds, bool vanta)
{
    HorseHistoryStore *s = dm.horseHistory;
    return s && s->m_forut && s->m_forut->taStarter(*s, lopp, ds, vanta);
}

void HorseHistoryStore::progSkrivs(Tdm &dm, int fran, int till)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (s && s->m_forut)
        s->m_progSedan.append({std::min(fran, till), std::max(fran, till)});
}

void HorseHistoryStore::hemmabanaSkrivs(Tdm &dm, int horseid, const QString &bana)
{
    HorseHistoryStore *s = dm.horseHistory;
    if (s && s->m_forut)
        s->m_hemmabanaSedan.insert(horseid, bana);
}

// What one reading ahead was asked with, and what it read.
struct HorseHistoryPrefetch::Svar
{
    QList<int> lopp;
    quint64 nummer = 0;   // counted from 1, for the lines read after it
    QSet<int> kanda;      // the horses the store knew when it was asked
    quint64 utgava = 0;   // the store's, then
    quint64 generation = 0; // the run's connection's, then
    bool klar = false;
    bool ok = false;
    QSet<int> lasta;      // the horses read (all of the races' starts the store did not know)
    QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> hastar; // as the store keeps them
    RaceHistoryCache::Races races;
    // The day's date, and the data module's settings the lines' choice reads
    // (taken in the run's thread): the races outside the race table the new
    // horses' machine times are taken from, with their lines, and the lines of
    // those races' horses the store did not know.
    QString datum;
    int bestatidantal = 0;
    int mtidtyp = 0;
    // The day's track: with it the day's row is read too (empty: it is not).
    QString bana;
    // The starts of `lopp` with their registers (null: not read, or taken).
    std::shared_ptr<ClientDataSet::Result> starter;
};

// The lines read ahead for request `nummer`, read after its starts and horses
// are handed over: the races outside the race table its new horses' machine
// times are taken from, with their lines, and the lines of those races'
// horses the store did not know.
struct HorseHistoryPrefetch::Linjer
{
    quint64 nummer = 0;
    bool klar = false;
    bool ok = false;
    QHash<QString, QList<HorseHistoryStore::LoppLinje>> loppLinjer;
    QHash<int, QList<RaceHistoryCache::Line>> baraLinjer;
};

struct HorseHistoryPrefetch::Data
{
    QString huvud;   // the run's connection
    QString namn;    // the reading connection
    QString schema;  // the run's database
    std::mutex mutex;
    std::condition_variable vakna;
    std::optional<Svar> arbete; // asked, or read and not yet taken
    quint64 nummer = 0;         // requests asked
    std::optional<Linjer> linjer; // of the last request
    // The race days' rows read, by date and track, with the run's connection's
    // generation when they were asked; each taken once.
    QHash<QString, std::pair<quint64, HorseHistoryStore::Dagstart>> dagar;
    bool sluta = false;
    bool trasig = false; // the reading connection failed: nothing more is read ahead
    // Let go by the reading thread (slapp).
    std::vector<std::shared_ptr<void>> skrap;
    std::thread trad;

    // Further reading connections, each on a thread of its own (hjalpa):
    // while the reading thread reads one part of a day's new horses, they read
    // the others. A season's first days bring a hundred new horses each, whose
    // history takes longer to read than the day before takes to work out;
    // read by one connection, the run waits for it at each of those days' starts.
    std::vector<std::unique_ptr<Hjalpare>> hjalpare;
};

struct HorseHistoryPrefetch::Hjalpare
{
    QString namn;
    std::mutex mutex;
    std::condition_variable vakna;
    std::function<void(const RaceHistoryCache::Reader &)> uppgift; // asked of it, not yet done
    bool klar = true;    // what was asked of it last is done (`ok`: without an error)
    bool ok = false;
    bool sluta = false;
    bool trasig = false; // its connection failed or it has ended: it is asked nothing more
    std::thread trad;
};

HorseHistoryPrefetch::HorseHistoryPrefetch(Tdm &dm)
    : m_dm(dm)
    , d(std::make_unique<Data>())
{
    d->huvud = dm.db().connectionName();
    try {
        d->schema = dm.db().currentSchema();
    } catch (const DbError &) {
        // Nothing is read ahead then.
        d->trasig = true;
    }
    d->namn = QStringLiteral("%1.forut.%2").arg(d->huvud).arg(quintptr(this), 0, 16);
    // The reading connections are opened at once, while the run gets ready,
    // not when the first day is asked for.
    if (!d->trasig) {
        d->trad = std::thread([this] { arbeta(); });
        for (int i = 1; i < Anslutningar; ++i) {
            Hjalpare &h = *d->hjalpare.emplace_back(std::make_unique<Hjalpare>());
            h.namn = d->namn + QLatin1Char('.') + QString::number(i + 1);
            h.trad = std::thread([this, &h] { hjalpa(h); });
        }
    }
}

HorseHistoryPrefetch::~HorseHistoryPrefetch()
{
    {
        std::lock_guard<std::mutex> las(d->mutex);
        d->sluta = true;
    }
    d->vakna.notify_all();
    if (d->trad.joinable())
        d->trad.join();
    // The further connections' threads end after the reading thread, which may wait for them.
    for (const std::unique_ptr<Hjalpare> &h : d->hjalpare) {
        {
            std::lock_guard<std::mutex> las(h->mutex);
            h->sluta = true;
        }
        h->vakna.notify_all();
    }
    for (const std::unique_ptr<Hjalpare> &h : d->hjalpare)
        if (h->trad.joinable())
            h->trad.join();
}

void HorseHistoryPrefetch::begar(HorseHistoryStore &store, const QList<int> &lopp, const QString &datum, const QString &bana)
{
    // The lines read ahead for the horses taken last are the store's before
    // anything more is asked.
    taLinjer(store);
    Svar nytt;
    nytt.lopp = lopp;
    nytt.datum = datum;
    nytt.bana = bana;
    nytt.bestatidantal = m_dm.bestatidantal;
    nytt.mtidtyp = m_dm.mtidtyp;
    nytt.kanda.reserve(store.m_hastar.size());
    for (auto it = store.m_hastar.cbegin(); it != store.m_hastar.cend(); ++it)
        nytt.kanda.insert(it.key());
    nytt.utgava = store.m_utgava;
    nytt.generation = Connection::generation(d->huvud);
    {
        std::unique_lock<std::mutex> las(d->mutex);
        if (d->trasig)
            return;
        // One at a time: one asked before and not taken is let go once read.
        d->vakna.wait(las, [this] { return !d->arbete || d->arbete->klar; });
        nytt.nummer = ++d->nummer;
        d->arbete = std::move(nytt);
        d->linjer.emplace();
        d->linjer->nummer = d->nummer;
    }
    store.m_mtidSedan.clear();
    store.m_progSedan.clear();
    store.m_hemmabanaSedan.clear();
    if (!d->trad.joinable())
        d->trad = std::thread([this] { arbeta(); });
    d->vakna.notify_all();
}

bool HorseHistoryPrefetch::ta(HorseHistoryStore &store, const QList<int> &nya,
                              QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> &hastar)
{
    std::optional<Svar> svar;
    {
        std::unique_lock<std::mutex> las(d->mutex);
        if (!d->arbete)
            return false;
        d->vakna.wait(las, [this] { return d->arbete->klar; });
        svar = std::move(d->arbete);
        d->arbete.reset();
    }
    d->vakna.notify_all();
    const QSet<QString> skrivna = std::move(store.m_mtidSedan);
    store.m_mtidSedan.clear();
    if (!svar->ok || svar->utgava != store.m_utgava || svar->generation != Connection::generation(d->huvud))
        return false;
    for (int h : nya)
        if (!svar->lasta.contains(h))
            return false;
    for (int h : nya)
        hastar.insert(h, std::move(svar->hastar[h]));
    // The lines read after them are taken by the day's start (taLinjer).
    m_linjerFor = svar->nummer;
    m_linjerUtgava = store.m_utgava;
    RaceHistoryCache::Races &races = store.m_races;
    for (auto it = svar->races.forstapris.cbegin(); it != svar->races.forstapris.cend(); ++it)
        races.forstapris.insert(it.key(), it.value());
    for (auto it = svar->races.lopp.cbegin(); it != svar->races.lopp.cend(); ++it)
        races.lopp.insert(it.key(), it.value());
    // A row written since holds in the store as the run wrote it; one the
    // store does not hold is asked of the table when it is looked up.
    for (auto it = svar->races.mtid.cbegin(); it != svar->races.mtid.cend(); ++it)
        if (!skrivna.contains(it.key()))
            races.mtidSatt(it.key(), it.value());
    // What is left of the answer is let go on the reading thread.
    slapp(std::make_shared<Svar>(std::move(*svar)));
    return true;
}

void HorseHistoryPrefetch::taLinjer(HorseHistoryStore &store)
{
    const quint64 nummer = std::exchange(m_linjerFor, 0);
    if (nummer == 0)
        return;
    std::optional<Linjer> linjer;
    {
        std::unique_lock<std::mutex> las(d->mutex);
        d->vakna.wait(las, [this, nummer] { return d->trasig || !d->linjer || d->linjer->nummer != nummer || d->linjer->klar; });
        if (!d->linjer || d->linjer->nummer != nummer || !d->linjer->klar || !d->linjer->ok)
            return;
        linjer = std::move(d->linjer);
        d->linjer.reset();
    }
    if (store.m_utgava != m_linjerUtgava)
        return;
    // The run writes no line: those read ahead hold as the store's do.
    for (auto it = linjer->loppLinjer.begin(); it != linjer->loppLinjer.end(); ++it) {
        if (!store.m_loppLinjer.contains(it.key())) {
            store.m_rader += it->size();
            store.m_loppLinjer.insert(it.key(), std::move(*it));
        }
    }
    for (auto it = linjer->baraLinjer.begin(); it != linjer->baraLinjer.end(); ++it) {
        if (!store.m_hastar.contains(it.key()) && !store.m_baraLinjer.contains(it.key())) {
            store.m_rader += it->size();
            store.m_baraLinjer.insert(it.key(), std::move(*it));
        }
    }
}

bool HorseHistoryPrefetch::taDagstart(const QString &datum, const QString &bana, HorseHistoryStore::Dagstart &dagen)
{
    std::pair<quint64, HorseHistoryStore::Dagstart> last;
    {
        std::unique_lock<std::mutex> las(d->mutex);
        // Asked and still being read: it comes with the day's starts.
        if (d->arbete && d->arbete->datum == datum && d->arbete->bana == bana)
            d->vakna.wait(las, [this] { return !d->arbete || d->arbete->klar; });
        const auto it = d->dagar.find(datum + QLatin1Char('\n') + bana);
        if (it == d->dagar.end())
            return false;
        last = std::move(*it);
        d->dagar.erase(it);
    }
    if (last.first != Connection::generation(d->huvud))
        return false;
    dagen = std::move(last.second);
    return true;
}

void HorseHistoryPrefetch::slapp(std::shared_ptr<void> skrap)
{
    {
        std::lock_guard<std::mutex> las(d->mutex);
        d->skrap.push_back(std::move(skrap));
    }
    d->vakna.notify_all();
}

void HorseHistoryPrefetch::vanta()
{
    std::unique_lock<std::mutex> las(d->mutex);
    d->vakna.wait(las, [this] { return !d->arbete || d->arbete->klar; });
}

bool HorseHistoryPrefetch::taStarter(HorseHistoryStore &store, const QList<int> &lopp, ClientDataSet &ds, bool vanta)
{
    std::shared_ptr<ClientDataSet::Result> starter;
    {
        std::unique_lock<std::mutex> las(d->mutex);
        if (!d->arbete || d->arbete->lopp != lopp || (!vanta && !d->arbete->klar))
            return false;
        d->vakna.wait(las, [this] { return d->arbete->klar; });
        if (!d->arbete->ok || d->arbete->utgava != store.m_utgava
            || d->arbete->generation != Connection::generation(d->huvud))
            return false;
        starter = std::move(d->arbete->starter);
        d->arbete->starter.reset();
    }
    if (!starter)
        return false;
    // A day's end writes the starts of a range of race ids (its drivers'
    // ranks), which may hold races of this day where ids of days interleave.
    for (const auto &[fran, till] : std::as_const(store.m_progSedan))
        for (int id : lopp)
            if (id >= fran && id <= till)
                return false;
    ds.openRead(*starter);
    // A home track the run wrote since holds as it wrote it.
    if (!store.m_hemmabanaSedan.isEmpty()) {
        const int hastfalt = ds.fieldIndex(QStringLiteral("horseid"));
        const int radfalt = ds.fieldIndex(QStringLiteral("reg_hast"));
        const int banfalt = ds.fieldIndex(QStringLiteral("reg_hemmabana"));
        for (int rad = 0; hastfalt >= 0 && radfalt >= 0 && banfalt >= 0 && rad < ds.recordCount(); ++rad) {
            const auto it = store.m_hemmabanaSedan.constFind(ds.value(rad, hastfalt).toInt());
            if (it != store.m_hemmabanaSedan.cend() && !ds.value(rad, radfalt).isNull())
                ds.setLoadedValue(rad, banfalt, *it);
        }
    }
    return true;
}

QList<RaceHistoryCache::Line> HorseHistoryPrefetch::fragorForut(const QList<int> &hastar, const Svar &arbete,
                                                                const QSet<QString> &lasta)
{
    using Line = RaceHistoryCache::Line;
    if (arbete.datum.isEmpty() || hastar.isEmpty())
        return {};
    // As the day's start chooses them for these horses, but without the data
    // module, which is the run's thread's: a line is taken to have a normal time
    // when its time and distance have the form of one. A line chosen so that the
    // day's start would not choose costs a read; one it would choose and this
    // does not is read there. Races of the race table are left to the day's
    // start: the run writes their starts.
    QList<const Line *> fragor;
    QSet<QString> nycklar;
    const auto fraga = [&](const Line &l) {
        if (l.banaNull || l.loppnr < 1 || l.tvlid != 0)
            return;
        const QString k = RaceHistoryCache::mtidNyckel(l.datum, l.bana, l.lopp);
        if (k.isEmpty() || nycklar.contains(k) || lasta.contains(k))
            return;
        const auto rad = arbete.races.mtid.constFind(k);
        if (rad != arbete.races.mtid.cend() && rad->harSenaste())
            return;
        nycklar.insert(k);
        fragor.append(&l);
    };
    const auto normal = [](const Line &l) { return normaltidsform(l.tid, l.distans); };
    for (int h : hastar) {
        const auto it = arbete.hastar.constFind(h);
        if (it != arbete.hastar.cend())
            HorseHistoryStore::fragaLinjer((*it)->linjer, arbete.datum, arbete.bestatidantal, normal, fraga);
    }
    QList<Line> kopior;
    kopior.reserve(fragor.size());
    for (const Line *l : std::as_const(fragor))
        kopior.append(*l);
    return kopior;
}

namespace {
// Part `i` of `k` of `lista`, the parts one after the other and as even as they come.
template<typename Lista>
Lista delen(const Lista &lista, qsizetype i, qsizetype k)
{
    const qsizetype fran = i * lista.size() / k;
    return lista.sliced(fran, (i + 1) * lista.size() / k - fran);
}
} // namespace

void HorseHistoryPrefetch::lasLinjerForut(const RaceHistoryCache::Reader &las, const QList<RaceHistoryCache::Line> &fragor,
                                          const QSet<int> &kanda, int mtidtyp, Linjer &linjer)
{
    using Line = RaceHistoryCache::Line;
    if (fragor.isEmpty())
        return;
    QList<const Line *> pekare;
    for (const Line &l : fragor)
        pekare.append(&l);
    // Many races' lines, and then many horses' lines, a part on each reading
    // connection: each race and each horse is read as its own read takes it.
    const qsizetype k = delar(pekare.size(), 16);
    QList<QList<QList<HorseHistoryStore::LoppLinje>>> svaren(k);
    QList<std::function<void(const RaceHistoryCache::Reader &)>> uppgifter;
    for (qsizetype i = 0; i < k; ++i) {
        const QList<const Line *> del = delen(pekare, i, k);
        uppgifter << [&svar = svaren[i], del](const RaceHistoryCache::Reader &l) { svar = HorseHistoryStore::lasLoppensLinjer(l, del); };
    }
    paAlla(las, uppgifter);
    QList<QList<HorseHistoryStore::LoppLinje>> svar = std::move(svaren.first());
    for (qsizetype i = 1; i < k; ++i)
        svar.append(std::move(svaren[i]));
    QVariantList nya;
    QSet<int> valda;
    for (qsizetype n = 0; n < fragor.size(); ++n) {
        const Line &l = fragor.at(n);
        if (HorseHistoryStore::lasesAvLinjer(mtidtyp, svar.at(n))) {
            for (const HorseHistoryStore::LoppLinje &ll : svar.at(n)) {
                const int h = ll.horseid;
                if (!kanda.contains(h) && !valda.contains(h)) {
                    valda.insert(h);
                    nya << h;
                }
            }
        }
        linjer.loppLinjer.insert(RaceHistoryCache::mtidNyckel(l.datum, l.bana, l.lopp), std::move(svar[n]));
    }
    if (nya.isEmpty())
        return;
    const qsizetype kNya = delar(nya.size(), 16);
    QList<QHash<int, QList<Line>>> lastaNya(kNya);
    QList<std::function<void(const RaceHistoryCache::Reader &)>> uppgifterNya;
    for (qsizetype i = 0; i < kNya; ++i) {
        const QVariantList del = delen(nya, i, kNya);
        uppgifterNya << [&lasta = lastaNya[i], del](const RaceHistoryCache::Reader &l) { lasta = HorseHistoryStore::lasBaraLinjer(l, del); };
    }
    paAlla(las, uppgifterNya);
    linjer.baraLinjer = std::move(lastaNya.first());
    for (qsizetype i = 1; i < kNya; ++i)
        for (auto it = lastaNya[i].begin(); it != lastaNya[i].end(); ++it)
            linjer.baraLinjer.insert(it.key(), std::move(*it));
}

namespace {
// A statement of the reading connection, prepared.
QSqlQuery forberedd(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    return q;
}

// A prepared statement bound and run.
void kor(QSqlQuery &q, const QVariantList &values)
{
    q.finish();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(q.lastError());
}

// The reading connection's reader: each statement prepared once and kept in `satser`.
std::function<QSqlQuery &(const QString &, const QVariantList &)> lasare(QHash<QString, QSqlQuery> &satser, const QSqlDatabase &db)
{
    return [&satser, &db](const QString &sql, const QVariantList &values) -> QSqlQuery & {
        auto it = satser.find(sql);
        if (it == satser.end())
            it = satser.insert(sql, forberedd(db, sql));
        kor(*it, values);
        return *it;
    };
}
} // namespace

void HorseHistoryPrefetch::hjalpa(Hjalpare &h)
{
    bool oppen = false;
    {
        QHash<QString, QSqlQuery> satser;
        try {
            Connection::openReader(d->huvud, h.namn, d->schema);
            oppen = true;
        } catch (const std::exception &) {
        }
        for (;;) {
            std::function<void(const RaceHistoryCache::Reader &)> uppgift;
            {
                std::unique_lock<std::mutex> las(h.mutex);
                if (!oppen)
                    break;
                h.vakna.wait(las, [&h] { return h.sluta || h.uppgift; });
                if (h.sluta)
                    break;
                uppgift = std::move(h.uppgift);
                h.uppgift = nullptr;
            }
            bool ok = false;
            try {
                const QSqlDatabase db = QSqlDatabase::database(h.namn, false);
                uppgift(lasare(satser, db));
                ok = true;
            } catch (const std::exception &) {
            }
            {
                std::lock_guard<std::mutex> las(h.mutex);
                h.ok = ok;
                h.klar = true;
                if (!ok)
                    h.trasig = true;
            }
            h.vakna.notify_all();
            if (!ok)
                break;
        }
        {
            std::lock_guard<std::mutex> las(h.mutex);
            h.trasig = true;
        }
        h.vakna.notify_all();
        // Closed before its statements are let go, as the reading connection is.
        if (oppen)
            QSqlDatabase::database(h.namn, false).close();
        satser.clear();
    }
    if (oppen)
        Connection::closeReader(h.namn);
}

qsizetype HorseHistoryPrefetch::delar(qsizetype n, qsizetype minst) const
{
    return std::clamp<qsizetype>(n / minst, 1, qsizetype(d->hjalpare.size()) + 1);
}

void HorseHistoryPrefetch::paAlla(const RaceHistoryCache::Reader &las,
                                  const QList<std::function<void(const RaceHistoryCache::Reader &)>> &uppgifter)
{
    // Which parts a further connection took: the one after the first is the first connection's, and so on.
    std::vector<char> givna(size_t(uppgifter.size()), 0);
    for (qsizetype i = 1; i < uppgifter.size() && size_t(i - 1) < d->hjalpare.size(); ++i) {
        Hjalpare &h = *d->hjalpare[size_t(i - 1)];
        {
            std::lock_guard<std::mutex> l(h.mutex);
            if (h.trasig || !h.klar)
                continue;
            h.klar = false;
            h.uppgift = uppgifter.at(i);
            givna[size_t(i)] = 1;
        }
        h.vakna.notify_all();
    }
    std::exception_ptr fel;
    try {
        if (!uppgifter.isEmpty())
            uppgifter.first()(las);
    } catch (...) {
        fel = std::current_exception();
    }
    // What a connection was given is this thread's again only once it is done with it.
    std::vector<char> gjorda(size_t(uppgifter.size()), 0);
    for (qsizetype i = 1; i < uppgifter.size(); ++i) {
        if (!givna[size_t(i)])
            continue;
        Hjalpare &h = *d->hjalpare[size_t(i - 1)];
        std::unique_lock<std::mutex> l(h.mutex);
        h.vakna.wait(l, [&h] { return h.klar || h.trasig; });
        gjorda[size_t(i)] = h.klar && h.ok;
        if (!h.klar) {
            // It ended without taking it: nothing of it was touched.
            h.uppgift = nullptr;
            h.klar = true;
        }
    }
    if (fel)
        std::rethrow_exception(fel);
    for (qsizetype i = 1; i < uppgifter.size(); ++i)
        if (!gjorda[size_t(i)])
            uppgifter.at(i)(las);
}

void HorseHistoryPrefetch::lasHastarDelat(const RaceHistoryCache::Reader &las, const QList<int> &hastar,
                                          QHash<int, RaceHistoryCache::Hast> &lasta, RaceHistoryCache::Races &races)
{
    const qsizetype k = delar(hastar.size(), 16);
    if (k == 1) {
        RaceHistoryCache::lasHastar(las, hastar, QString(), 0, lasta, races);
        return;
    }
    // The first part is read into `lasta` and `races`, each other one into its own.
    struct Del
    {
        QList<int> hastar;
        QHash<int, RaceHistoryCache::Hast> lasta;
        RaceHistoryCache::Races races;
    };
    std::vector<Del> andra(size_t(k - 1));
    QList<std::function<void(const RaceHistoryCache::Reader &)>> uppgifter;
    const QList<int> forsta = delen(hastar, 0, k);
    uppgifter << [&](const RaceHistoryCache::Reader &l) { RaceHistoryCache::lasHastar(l, forsta, QString(), 0, lasta, races); };
    for (qsizetype i = 1; i < k; ++i) {
        Del &del = andra[size_t(i - 1)];
        del.hastar = delen(hastar, i, k);
        // Where its connection failed or has ended, the part is read again here, from the start.
        uppgifter << [&del](const RaceHistoryCache::Reader &l) {
            del.lasta.clear();
            for (int h : std::as_const(del.hastar))
                del.lasta.insert(h, RaceHistoryCache::Hast());
            del.races = RaceHistoryCache::Races();
            RaceHistoryCache::lasHastar(l, del.hastar, QString(), 0, del.lasta, del.races);
        };
    }
    paAlla(las, uppgifter);
    // Each horse is read by one of them; a race its lines name is read the
    // same by any (each of its lines takes its first joined row), so the
    // parts' races go together whichever is taken first.
    for (Del &del : andra) {
        for (auto it = del.lasta.begin(); it != del.lasta.end(); ++it)
            lasta[it.key()] = std::move(*it);
        for (auto it = del.races.forstapris.cbegin(); it != del.races.forstapris.cend(); ++it)
            races.forstapris.insert(it.key(), it.value());
        for (auto it = del.races.lopp.cbegin(); it != del.races.lopp.cend(); ++it)
            races.lopp.insert(it.key(), it.value());
        for (auto it = del.races.mtid.cbegin(); it != del.races.mtid.cend(); ++it)
            races.mtidSatt(it.key(), it.value());
        races.svagare += del.races.svagare;
    }
}

void HorseHistoryPrefetch::arbeta()
{
    bool oppen = false;
    {
        // The reading connection's statements, prepared once each. A read
        // that fails leaves its statement here, to be let go with the others
        // once the connection is closed: let go on a connection that lost its
        // server, it would ask that server to free it.
        QHash<QString, QSqlQuery> satser;
        // The races and horses whose lines were read ahead before: the store
        // took them, or where it did not (a request let go, a store cleared
        // since) reads them itself where it asks.
        QSet<QString> lastaLopp;
        QSet<int> lastaHastar;
        // Opened before anything is asked; should it fail, the first request
        // tries again and fails as its own read.
        try {
            Connection::openReader(d->huvud, d->namn, d->schema);
            oppen = true;
        } catch (const std::exception &) {
        }
        for (;;) {
            Svar arbete;
            QList<RaceHistoryCache::Line> fragor;
            QSet<int> kanda;
            std::vector<std::shared_ptr<void>> skrap;
            {
                std::unique_lock<std::mutex> las(d->mutex);
                d->vakna.wait(las, [this] { return d->sluta || !d->skrap.empty() || (d->arbete && !d->arbete->klar); });
                if (d->sluta)
                    break;
                skrap.swap(d->skrap);
            }
            // Let go outside the lock, while the run's thread goes on.
            skrap.clear();
            {
                std::unique_lock<std::mutex> las(d->mutex);
                if (d->sluta)
                    break;
                if (!d->arbete || d->arbete->klar)
                    continue;
                arbete.lopp = d->arbete->lopp;
                arbete.nummer = d->arbete->nummer;
                arbete.kanda = d->arbete->kanda;
                arbete.datum = d->arbete->datum;
                arbete.bestatidantal = d->arbete->bestatidantal;
                arbete.mtidtyp = d->arbete->mtidtyp;
                arbete.bana = d->arbete->bana;
                arbete.generation = d->arbete->generation;
            }
            std::optional<HorseHistoryStore::Dagstart> dagen;
            try {
                if (!oppen) {
                    Connection::openReader(d->huvud, d->namn, d->schema);
                    oppen = true;
                }
                const QSqlDatabase db = QSqlDatabase::database(d->namn, false);
                const RaceHistoryCache::Reader las = lasare(satser, db);
                // The day's starts as its start reads them, in a statement of one
                // of a few sizes (the rest races that match nothing), prepared
                // once for the days of its size and not again each day.
                {
                    const QVariantList lopp = iStorlek(Db::values(arbete.lopp));
                    arbete.starter = ClientDataSet::readResult(
                        las(RaceHistoryCache::starterMedRegister(int(lopp.size())), lopp));
                }
                // The day's row and its first and last race, as the day's start reads them.
                if (!arbete.datum.isEmpty() && !arbete.bana.isEmpty()) {
                    QSqlQuery q(db);
                    q.setForwardOnly(true);
                    if (!q.exec(HorseHistoryStore::dagstartSql(arbete.datum, arbete.bana)))
                        throw DbError(q.lastError());
                    HorseHistoryStore::Dagstart dag;
                    if (q.next()) {
                        dag.typ = q.value(0);
                        dag.tvldag = q.value(1).toInt();
                        dag.forsta = q.value(2).toInt();
                        dag.sista = q.value(3).toInt();
                    }
                    q.finish();
                    dagen = std::move(dag);
                }
                QList<int> hastar;
                {
                    const QVariantList lopp = iStorlek(Db::values(arbete.lopp));
                    QSqlQuery &q = las(QStringLiteral("SELECT DISTINCT horseid FROM prog WHERE tvlid IN (%1)")
                                           .arg(Db::placeholders(lopp.size())),
                                       lopp);
                    while (q.next()) {
                        const int h = q.value(0).toInt();
                        if (!arbete.kanda.contains(h) && !arbete.lasta.contains(h)) {
                            arbete.lasta.insert(h);
                            hastar << h;
                        }
                    }
                    q.finish();
                }
                std::sort(hastar.begin(), hastar.end());
                if (!hastar.isEmpty()) {
                    // Every horse read has its entry, with or without rows, ordered
                    // here as the store keeps it.
                    QHash<int, RaceHistoryCache::Hast> lasta;
                    lasta.reserve(hastar.size());
                    for (int h : std::as_const(hastar))
                        lasta.insert(h, RaceHistoryCache::Hast());
                    lasHastarDelat(las, hastar, lasta, arbete.races);
                    arbete.hastar = HorseHistoryStore::lagras(std::move(lasta), true);
                }
                fragor = fragorForut(hastar, arbete, lastaLopp);
                // The horses known then and read now are not read again with the lines.
                kanda = arbete.kanda;
                kanda.unite(arbete.lasta);
                kanda.unite(lastaHastar);
                arbete.ok = true;
            } catch (const std::exception &) {
                arbete.ok = false;
            }
            {
                std::lock_guard<std::mutex> las(d->mutex);
                if (!arbete.ok)
                    d->trasig = true;
                if (arbete.ok && dagen) {
                    // Days asked and never started are let go.
                    if (d->dagar.size() > 8)
                        d->dagar.clear();
                    d->dagar.insert(arbete.datum + QLatin1Char('\n') + arbete.bana, {arbete.generation, std::move(*dagen)});
                }
                if (d->arbete) {
                    d->arbete->ok = arbete.ok;
                    d->arbete->lasta = std::move(arbete.lasta);
                    d->arbete->hastar = std::move(arbete.hastar);
                    d->arbete->races = std::move(arbete.races);
                    d->arbete->starter = std::move(arbete.starter);
                    d->arbete->klar = true;
                }
                if (!arbete.ok && d->linjer && d->linjer->nummer == arbete.nummer)
                    d->linjer->klar = true;
            }
            d->vakna.notify_all();
            if (!arbete.ok)
                break;
            // Then the lines, while the day's starts and horses may be taken.
            Linjer linjer;
            linjer.nummer = arbete.nummer;
            try {
                const QSqlDatabase db = QSqlDatabase::database(d->namn, false);
                const RaceHistoryCache::Reader las = lasare(satser, db);
                lasLinjerForut(las, fragor, kanda, arbete.mtidtyp, linjer);
                for (auto it = linjer.loppLinjer.cbegin(); it != linjer.loppLinjer.cend(); ++it)
                    lastaLopp.insert(it.key());
                for (auto it = linjer.baraLinjer.cbegin(); it != linjer.baraLinjer.cend(); ++it)
                    lastaHastar.insert(it.key());
                linjer.ok = true;
            } catch (const std::exception &) {
                linjer.ok = false;
            }
            {
                std::lock_guard<std::mutex> las(d->mutex);
                if (!linjer.ok)
                    d->trasig = true;
                if (d->linjer && d->linjer->nummer == linjer.nummer) {
                    *d->linjer = std::move(linjer);
                    d->linjer->klar = true;
                }
            }
            d->vakna.notify_all();
            if (d->trasig)
                break;
        }
        // Closed before its statements are let go: the client library then
        // frees their handles without asking a server that may be gone.
        if (oppen)
            QSqlDatabase::database(d->namn, false).close();
        satser.clear();
    }
    if (oppen)
        Connection::closeReader(d->namn);
}
