#include "Maskintid.h"
#include "KmTimeForm.h"

#include "KmTid.h"
#include "RaceHistoryCache.h"
#include "SqlLiteral.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "UnitLib.h"
#include "Talfel.h"
#include "ExactText.h"

#include <QSqlQuery>
#include <QVariantList>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// The integer reading of a time text; anything else is an error for the caller.
int heltal(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    bool siffror = !t.isEmpty();
    for (qsizetype i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0; i < t.size(); ++i)
        siffror = siffror && t.at(i) >= u'0' && t.at(i) <= u'9';
    if (!ok || !siffror)
        throw std::invalid_argument(inteheltal(text).toStdString());
    return v;
}

struct MtidRad
{
    bool finns = false;
    double senaste = 0;
    double besta = 0;
};

MtidRad lasmtid(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp)
{
    MtidRad r;
    RaceHistoryCache *kopia = RaceHistoryCache::active(dm);
    RaceHistoryCache::MtidRow k;
    if (kopia && kopia->mtidrad(datum, bana, lopp, k))
        return {k.finns, k.senaste, k.besta};
    QSqlQuery &q = dm.timeStatement(
        // A race that holds more than one row (tables written before a race kept
        // to one) is measured by a row with a latest time, the first of those.
        QStringLiteral("SELECT id, senaste, besta FROM mtid WHERE datum = ? AND bana = ? AND lopp = ? "
                       "ORDER BY senaste > 0 DESC, id LIMIT 1"),
        {datum, bana, lopp});
    if (q.next()) {
        r.finns = true;
        r.senaste = q.value(1).toDouble();
        r.besta = q.value(2).toDouble();
    }
    if (kopia)
        kopia->mtidradLast(datum, bana, lopp, {r.finns, r.senaste, r.besta});
    return r;
}

// The machine time of a time T in a race whose reference row holds these means.
QString franRad(int T, double senaste, double besta)
{
    const double D = std::max(0.0, senaste - besta);
    double v = T - D;
    // A correction that would make the horse faster than 1.10 per km is not believed.
    if (v < 100)
        v = T;
    return QString::number(roundHalfEven(v));
}

// The machine time of the horse that makes a race's reference row: the row as
// it is stored gives it, as it gives it to every later horse of the race (and
// to this one at the next update), so that the result does not depend on which
// update made the row.
QString franNyRad(int T, int sumsenast, int sumbesta, int antal)
{
    const double senaste = double(sumsenast) / antal;
    const double besta = std::min(double(sumbesta) / antal, senaste);
    if (senaste > 0)
        return franRad(T, senaste, besta);
    return QString::number(roundHalfEven(T - std::max(0.0, double(sumsenast - sumbesta)) / antal));
}

// The reference of a race stored. A race without a row gets one; a race whose
// row holds no latest time (its reference found nothing to measure when it was
// made) has that row given the new means, so that a race keeps one row however
// often its reference is worked out.
void lagraRad(Tdm &dm, const MtidRad &rad, const QString &datum, const QString &bana, const QString &lopp, int sumsenast,
              int sumbesta, int antal)
{
    if (!rad.finns) {
        lagramaskintid(dm, datum, bana, lopp, sumsenast, sumbesta, antal);
        return;
    }
    if (antal <= 0)
        return;
    const double senaste = double(sumsenast) / antal;
    const double besta = std::min(double(sumbesta) / antal, senaste);
    // A row without a latest time is worked out again at every start that meets
    // its race, mostly to the means it holds already: those are not written again.
    if (rad.senaste == senaste && rad.besta == besta)
        return;
    // The row may still wait in the run's store to be sent first.
    HorseHistoryStore::mtidSkrivs(dm, datum, bana, lopp);
    HorseHistoryStore::skrivMtid(dm);
    dm.timeStatement(QStringLiteral("UPDATE mtid SET senaste = ?, besta = ? WHERE datum = ? AND bana = ? AND lopp = ?"),
                     {senaste, besta, datum, bana, lopp});
    if (RaceHistoryCache *kopia = RaceHistoryCache::active(dm))
        kopia->mtidAndrad(datum, bana, lopp, senaste, besta);
}

} // namespace

void getmaskintid(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, const QString &tid,
                  QString &nymtid, bool &ok)
{
    const int T = heltal(tid);
    ok = true;
    MtidRad rad = lasmtid(dm, datum, bana, lopp);
    if (rad.finns && rad.senaste > 0) {
        if (rad.besta > rad.senaste) {
            rad.besta = rad.senaste;
            HorseHistoryStore::mtidSkrivs(dm, datum, bana, lopp);
            HorseHistoryStore::skrivMtid(dm);
            dm.timeStatement(QStringLiteral("UPDATE mtid SET besta = ? WHERE datum = ? AND bana = ? AND lopp = ?"),
                             {rad.besta, datum, bana, lopp});
            if (RaceHistoryCache *kopia = RaceHistoryCache::active(dm))
                kopia->mtidAndrad(datum, bana, lopp, rad.senaste, rad.besta);
        }
        nymtid = franRad(T, rad.senaste, rad.besta);
        return;
    }

    nymtid = tid;
    try {
        int tvlid = 0;
        QString distans;
        const RaceHistoryCache *kopia = RaceHistoryCache::active(dm);
        if (!kopia || !kopia->lopprad(datum, bana, lopp, tvlid, distans)) {
            QSqlQuery &q = dm.timeStatement(
                QStringLiteral("SELECT id, distans FROM tvl WHERE datum = ? AND bana = ? AND lopp = ? ORDER BY id LIMIT 1"),
                {datum, bana, lopp});
            if (q.next()) {
                tvlid = q.value(0).toInt();
                distans = q.value(1).toString();
            }
        }
        if (tvlid > 0) {
            int tidsenast = 0, tidbesta = 0, bestant = 0;
            if (!diffberak(dm, tvlid, distans, tidsenast, tidbesta, bestant)) {
                ok = false;
                return;
            }
            lagraRad(dm, rad, datum, bana, lopp, tidsenast, tidbesta, bestant);
            nymtid = franNyRad(T, tidsenast, tidbesta, bestant);
            return;
        }
        if (lopp.trimmed().isEmpty() || lopp == u"0")
            return;

        // A race outside the race table: its horses' own past-race lines measure it.
        using Linje = HorseHistoryStore::LoppLinje;
        QList<Linje> linjer;
        if (const QList<Linje> *kanda = HorseHistoryStore::loppLinjer(dm, datum, bana, lopp)) {
            linjer = *kanda;
        } else {
            QSqlQuery &l = dm.timeStatement(
                QStringLiteral("SELECT horseid, tid, distans FROM lopp WHERE datum = ? AND bana = ? AND lopp = ? ORDER BY id"),
                {datum, bana, lopp});
            while (l.next())
                linjer.append({l.value(0).toInt(), kmTimeStoredForm(l.value(1).toString()), l.value(2).toString()});
            HorseHistoryStore::loppLinjerLasta(dm, datum, bana, lopp, linjer);
        }
        if (linjer.isEmpty() || linjer.first().distans.isEmpty())
            return;
        // The best times below read each horse's lines: those the run does not hold yet come in one read.
        if (dm.mtidtyp != 2) {
            QList<int> hastar;
            for (const Linje &linje : std::as_const(linjer))
                hastar << linje.horseid;
            HorseHistoryStore::lasLinjer(dm, hastar);
        }

        double S1 = 0, S2 = 0;
        int antal = 0;
        for (const Linje &linje : linjer) {
            const QString n = normaltid(dm, linje.tid, linje.distans);
            if (!numerisk(n))
                continue;
            QString r;
            if (dm.mtidtyp == 2) {
                r = getmtid(dm, QString::number(linje.horseid), datum, bana, lopp);
                if (r.isEmpty() || texttilltal(r) < 100)
                    r = bestatid(dm, linje.horseid, datum, QString());
            } else {
                r = bestatid(dm, linje.horseid, datum, QString());
            }
            if (r != u"0" && numerisk(r)) {
                S1 += texttilltal(n);
                S2 += texttilltal(r);
                ++antal;
            }
        }
        if (antal == 0) {
            ok = false;
            return;
        }
        lagraRad(dm, rad, datum, bana, lopp, roundHalfEven(S1), roundHalfEven(S2), antal);
        // The whole mean difference, as every later horse of the race gets it from the row just added.
        nymtid = franNyRad(T, roundHalfEven(S1), roundHalfEven(S2), antal);
    } catch (const DbError &e) {
        // An error that ends the unit's transaction is the caller's: nothing more may be written in it.
        if (UnitErrors::endsUnit(e))
            throw;
        dm.showError(QStringLiteral("Fel vid hämtning av maskintid"));
        ok = false;
    } catch (const std::exception &) {
        dm.showError(QStringLiteral("Fel vid hämtning av maskintid"));
        ok = false;
    }
}

bool diffberak(Tdm &dm, int tvlid, const QString &distans, int &tidsenast, int &tidbesta, int &bestant)
{
    if (dm.mtidant == 0)
        dm.mtidant = 5;
    const QString kolumn = dm.mtidtyp == 2 ? QStringLiteral("v21") : QStringLiteral("v41");
    const QString grans = QString::number(dm.mtidant);
    // A race the update run has written answers from what it wrote.
    QList<std::pair<QString, QVariant>> rader;
    if (!HorseHistoryStore::placerade(dm, tvlid, kolumn, grans, rader)) {
        QSqlQuery &q = dm.timeStatement(
            QStringLiteral("SELECT tid, %1 FROM prog WHERE tvlid = ? AND plac >= '1' AND plac <= ?").arg(kolumn), {tvlid, grans});
        while (q.next())
            rader.append({q.value(0).toString(), q.value(1)});
    }
    int senast = 0, basta = 0, antal = 0;
    for (const auto &[tid, varde] : std::as_const(rader)) {
        // The start rows keep the result time as the result file gives it ("14,5a"):
        // read with its comma the time would be 0, and so would the race's latest time.
        const QString k = normalMtid(dm, kmTimeStoredForm(tid), distans).left(3);
        const int ref = varde.toInt();
        if (numerisk(k) && ref > 0) {
            senast += texttillheltal(k);
            basta += ref;
            ++antal;
        }
    }
    if (antal == 0)
        return false;
    tidsenast = senast;
    tidbesta = std::min(basta, senast);
    bestant = antal;
    return true;
}

void lagramaskintid(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, int sumsenast,
                    int sumbesta, int horseant)
{
    if (horseant <= 0)
        return;
    const double senaste = double(sumsenast) / horseant;
    const double besta = std::min(double(sumbesta) / horseant, senaste);
    // An update run keeps the race's new rows and sends them together at the race's end.
    if (HorseHistoryStore::vantaMtid(dm, datum, bana, lopp, senaste, besta)) {
        RaceHistoryCache::active(dm)->mtidInsatt(datum, bana, lopp, senaste, besta);
        return;
    }
    // A refused row is the caller's error, as any other write of its unit is.
    HorseHistoryStore::mtidSkrivs(dm, datum, bana, lopp);
    QSqlQuery &q = dm.timeStatement(insertMtidSql(1), {datum, bana, lopp, senaste, besta});
    if (RaceHistoryCache *kopia = RaceHistoryCache::active(dm)) {
        // Another client's row of the race, kept by the table: the look-up asks it.
        if (q.numRowsAffected() == 1)
            kopia->mtidInsatt(datum, bana, lopp, senaste, besta);
        else
            kopia->mtidradGlom(datum, bana, lopp);
    }
}

QString getmtid(Tdm &dm, const QString &hid, const QString &datum, const QString &, const QString &)
{
    try {
        QSqlQuery &q = dm.timeStatement(QStringLiteral("SELECT datum, bana, lopp, tid, distans FROM lopp "
                                                  "WHERE horseid = ? AND datum < ? ORDER BY datum DESC, id DESC LIMIT 1"),
                                   {hid, datum});
        if (!q.next())
            return {};
        const QString ldatum = sqlDateText(q.value(0));
        const QString lbana = q.value(1).toString();
        const QString llopp = q.value(2).toString();
        const QString ltid = kmTimeStoredForm(q.value(3).toString());
        const QString ldistans = q.value(4).toString();

        if (finnsmtidbana(versaler(lbana))) {
            QSqlQuery &p = dm.timeStatement(QStringLiteral("SELECT p.v21 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                      "WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? AND p.horseid = ? "
                                                      "ORDER BY p.id LIMIT 1"),
                                       {ldatum, lbana, llopp, hid});
            return p.next() && !p.value(0).isNull() ? QString::number(p.value(0).toInt()) : QString();
        }
        if (ldistans.trimmed().isEmpty() || ltid.trimmed().isEmpty())
            return {};
        const MtidRad rad = lasmtid(dm, ldatum, lbana, llopp);
        const int senaste = rad.finns ? roundHalfEven(rad.senaste) : 0;
        const int besta = rad.finns ? roundHalfEven(rad.besta) : 0;
        const QString normal = normaltid(dm, ltid.trimmed(), ldistans);
        if (normal.isEmpty())
            return {};
        return QString::number(texttillheltal(normal) + besta - senaste);
    } catch (const DbError &e) {
        dm.showError(e.text());
        return {};
    }
}

QString bestatid(Tdm &dm, int horseid, const QString &lastdate, const QString &)
{
    using Rad = RaceHistoryCache::Line;
    QList<Rad> egna;
    QList<const Rad *> rader;
    if (const QList<Rad> *kanda = HorseHistoryStore::linjer(dm, horseid)) {
        // A horse the update run has met: its lines are held already, in the same order.
        rader.reserve(kanda->size());
        for (const Rad &l : *kanda)
            if (!l.datum.isEmpty() && textBefore(l.datum, lastdate))
                rader.append(&l);
    } else {
        QSqlQuery &q = dm.timeStatement(QStringLiteral("SELECT lopp, placering, tid, distans FROM lopp "
                                                       "WHERE horseid = ? AND datum < ? ORDER BY datum DESC, id DESC"),
                                        {horseid, lastdate});
        while (q.next()) {
            Rad l;
            l.lopp = q.value(0).toString();
            l.placering = q.value(1).toString();
            l.tid = kmTimeStoredForm(q.value(2).toString());
            l.distans = q.value(3).toString();
            egna.append(std::move(l));
        }
        for (const Rad &l : std::as_const(egna))
            rader.append(&l);
    }
    // A line's time key is read when the look-up reaches the line: it stops at the newest few.
    struct Linje
    {
        const Rad *rad = nullptr;
        double nyckel = 0;
    };
    std::vector<Linje> lasta(size_t(rader.size()));
    struct Linjer
    {
        const QList<const Rad *> &rader;
        std::vector<Linje> &lasta;
        qsizetype size() const { return rader.size(); }
        bool isEmpty() const { return rader.isEmpty(); }
        const Linje &at(qsizetype i) const
        {
            Linje &l = lasta[size_t(i)];
            if (!l.rad) {
                l.rad = rader.at(i);
                l.nyckel = texttilltal(l.rad->tid.trimmed().left(3));
            }
            return l;
        }
        const Linje &first() const { return at(0); }
    };
    const Linjer linjer{rader, lasta};
    auto utanfor = [](double nyckel) { return nyckel < 100 || nyckel > 500; };

    QString best = QStringLiteral("400");
    qsizetype i = 0;
    while (i < linjer.size() && utanfor(linjer.at(i).nyckel))
        ++i;
    int anvanda = 0;
    while (i < linjer.size() && anvanda < dm.bestatidantal) {
        const Linje &linje = linjer.at(i);
        const Rad &l = *linje.rad;
        if (linje.nyckel >= 100 && linje.nyckel < 500 && !markedKP(l.lopp, l.placering)
            && distanceClass(versaler(l.distans.trimmed())) != 0) {
            ++anvanda;
            const QString normal = normaltid(dm, l.tid, l.distans);
            if (!normal.isEmpty() && normal < best)
                best = normal;
        }
        if (anvanda < dm.bestatidantal)
            ++i;
    }
    if (best == u"400") {
        if (linjer.isEmpty() || utanfor(linjer.first().nyckel))
            return getovregrans(dm, QStringLiteral("TidBesta"));
        const QString normal = normaltid(dm, linjer.first().rad->tid, linjer.first().rad->distans);
        if (!normal.isEmpty() && normal < best)
            best = normal;
    }
    return best;
}

QString getprevmtid2(Tdm &dm, int horseid, const QString &datum, const QString &p_datum, const QString &p_bana,
                     const QString &p_lopp)
{
    try {
        if (!finnsmtidbana2(p_bana)) {
            ClientDataSet &utl = dm.dsutlmtid();
            if (utl.findKey({horseid, p_datum, p_bana, p_lopp.toInt()}))
                return utl.fieldByName(QStringLiteral("mtid")).isNull() ? QString()
                                                                        : QString::number(utl.asInteger(QStringLiteral("mtid")));
        }
        using Start = RaceHistoryCache::Start;
        QList<Start> egna;
        QList<const Start *> starter;
        if (const RaceHistoryCache *kopia = RaceHistoryCache::active(dm);
            kopia && kopia->harHast(horseid) && datum < kopia->datum()) {
            starter = kopia->starterTillDatum(horseid, datum, 5);
        } else {
            QSqlQuery &q = dm.timeStatement(QStringLiteral("SELECT t.datum, t.bana, t.lopp, t.distans, p.tid, p.v21 "
                                                      "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                      "WHERE p.horseid = ? AND t.datum <= ? "
                                                      "ORDER BY t.datum DESC, t.id DESC LIMIT 5"),
                                       {horseid, datum});
            while (q.next()) {
                Start s;
                s.datum = sqlDateText(q.value(0));
                s.bana = q.value(1).toString();
                s.lopp = q.value(2).toString();
                s.distans = q.value(3).toString();
                s.tid = q.value(4).toString();
                s.v21 = q.value(5);
                egna.append(std::move(s));
            }
            for (const Start &s : std::as_const(egna))
                starter.append(&s);
        }
        if (!starter.isEmpty() && !starter.first()->v21.isNull())
            return QString::number(starter.first()->v21.toInt());

        const Start *utanGalopp = nullptr;
        for (const Start *s : std::as_const(starter)) {
            if (!s->tid.contains(u'g', Qt::CaseInsensitive)) {
                utanGalopp = s;
                break;
            }
        }
        if (!utanGalopp || utanGalopp->datum.isEmpty() || utanGalopp->lopp.isEmpty())
            return {};
        const QString a = normalMtid(dm, versaler(kmTimeStoredForm(utanGalopp->tid)), utanGalopp->distans);
        if (!numerisk(a))
            return {};
        const MtidRad rad = lasmtid(dm, utanGalopp->datum, utanGalopp->bana, utanGalopp->lopp);
        if (!rad.finns || rad.senaste == 0)
            return {};
        return QString::number(roundHalfEven(texttilltal(a) - (rad.senaste - rad.besta)));
    } catch (const DbError &e) {
        dm.showError(e.text());
        return {};
    }
}

QString getprevmtid(Tdm &dm, int horseid, const QString &datum)
{
    if (const RaceHistoryCache *kopia = RaceHistoryCache::active(dm);
        kopia && kopia->harHast(horseid) && datum < kopia->datum()) {
        const QList<const RaceHistoryCache::Start *> s = kopia->starterTillDatum(horseid, datum, 1);
        if (!s.isEmpty() && !s.first()->v21.isNull())
            return QString::number(s.first()->v21.toInt());
        return {};
    }
    QSqlQuery &q = dm.timeStatement(QStringLiteral("SELECT p.v21 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                              "WHERE p.horseid = ? AND t.datum <= ? "
                                              "ORDER BY t.datum DESC, t.id DESC LIMIT 1"),
                               {horseid, datum});
    if (q.next() && !q.value(0).isNull())
        return QString::number(q.value(0).toInt());
    return {};
}

int getbestatid(Tdm &dm, int progid)
{
    QSqlQuery &q = dm.timeStatement(QStringLiteral("SELECT v41 FROM prog WHERE id = ?"), {progid});
    const int v = q.next() ? q.value(0).toInt() : 0;
    return v > 0 ? v : 0;
}

QString getovregrans(Tdm &dm, const QString &varnamn)
{
    QString grans;
    if (HorseHistoryStore::ovregrans(dm, varnamn, grans))
        return grans;
    QSqlQuery &q = dm.timeStatement(QStringLiteral("SELECT grans2 FROM variab WHERE namn = ? ORDER BY id LIMIT 1"), {varnamn});
    if (q.next() && !q.value(0).isNull())
        grans = QString::number(q.value(0).toInt());
    HorseHistoryStore::ovregransLast(dm, varnamn, grans);
    return grans;
}

namespace {
// The insert of the rows whose values ("datum, bana, lopp, senaste, besta",
// each a text or a placeholder) are `rader`.
QString insertMtid(const QList<QStringList> &rader, bool nyaBara = false)
{
    // The new rows' ids follow the table's highest, read by the statement itself
    // (a locking read: a second writer waits for this one's commit), so that
    // they are the table's next ones however many clients write. A race the
    // table holds a row of keeps it when it has a latest time; else it takes
    // the new means, as a second reference of the race would give it them.
    // One row (the most usual) is selected from the table itself: the server
    // then builds no tables of its own for the statement's parts.
    QString sql = QStringLiteral("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) ");
    if (rader.size() == 1) {
        sql += QStringLiteral("SELECT IFNULL(MAX(m.id), 0) + 1, ") + rader.first().join(QStringLiteral(", "))
               + QStringLiteral(" FROM mtid m");
    } else {
        QStringList v;
        for (qsizetype n = 0; n < rader.size(); ++n) {
            static const char *const Namn[] = {"datum", "bana", "lopp", "senaste", "besta"};
            QString s = QStringLiteral("SELECT ") + QString::number(n + 1) + (n == 0 ? QStringLiteral(" AS n") : QString());
            for (int i = 0; i < 5; ++i) {
                s += QStringLiteral(", ") + rader.at(n).at(i);
                if (n == 0)
                    s += QStringLiteral(" AS ") + QLatin1String(Namn[i]);
            }
            v << s;
        }
        sql += QStringLiteral("SELECT h.id + v.n, v.datum, v.bana, v.lopp, v.senaste, v.besta "
                              "FROM (SELECT IFNULL(MAX(id), 0) AS id FROM mtid) h CROSS JOIN (")
               + v.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") v");
    }
    if (nyaBara)
        return sql;
    return sql + QStringLiteral(" WHERE TRUE ON DUPLICATE KEY UPDATE "
                                "besta = IF(mtid.senaste > 0, mtid.besta, VALUES(besta)), "
                                "senaste = IF(mtid.senaste > 0, mtid.senaste, VALUES(senaste))");
}
} // namespace

QString insertMtidSql(int rader)
{
    const QStringList fem(5, QStringLiteral("?"));
    return insertMtid(QList<QStringList>(rader, fem));
}

QString insertMtidText(const QList<QVariantList> &rader, bool nyaBara)
{
    QList<QStringList> texter;
    for (const QVariantList &rad : rader) {
        if (rad.size() != 5)
            return {};
        QStringList t;
        for (const QVariant &v : rad) {
            t << sqlValueText(v);
            if (t.last().isEmpty())
                return {};
        }
        texter << t;
    }
    return texter.isEmpty() ? QString() : insertMtid(texter, nyaBara);
}
