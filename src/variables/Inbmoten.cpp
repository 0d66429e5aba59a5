/*
 * Counts, for each horse of a race's field, how often it finished ahead of and behind the others
 * of that field in races of the past year. One query fetches the field's earlier starts, and its
 * rows are grouped in memory both by race and by horse. The counting then walks each horse's races
 * and compares its placing with those of the others there, storing report rows along the way when
 * asked. Report rows and the counts in `prog` are written inside one transaction, after the
 * reading of the earlier starts is done.
 */
#include "Inbmoten.h"

#include "Db.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// One start of an earlier race by a horse of the field.
struct TidigareStart
{
    int tvlid = 0;
    int horseid = 0;
    QString plac;
    // Held as QVariant, like the fields below that are, so that a null in `prog` reaches the
    // report insert as a null and not as 0.
    QVariant spar;
    QVariant atgkod;
    QVariant v25;
    QVariant tid;
    QString datum;
    QString bana;
    QVariant lopp;
};

// Unplaced, disqualified, broken and blank placings all rank as 9, behind every placed horse.
int placvarde(const QString &plac)
{
    if (!numerisk(plac))
        return 9;
    // A numeric placing of 0 also gives 9, so "3" against "0" compares as 3 against 9.
    const int v = texttillheltal(plac);
    return v > 0 ? v : 9;
}

QString rapportnyckel(const QString &datum, const QString &bana, const QVariant &lopp, const QVariant &spar)
{
    // The track is put in upper case so that rows differing only in its letter case give the same
    // key.
    return datum + u'|' + versaler(bana) + u'|' + lopp.toString() + u'|' + spar.toString();
}

} // namespace

int getlastinbmotenid(Tdm &dm)
{
    return dm.db().scalar(QStringLiteral("SELECT MAX(id) FROM inbmoten")).toInt();
}

void inbmoten(Tdm &dm, int tvlid, const QString &datum, bool utskr)
{
    const QDate dag = QDate::fromString(datum, QStringLiteral("yyyy-MM-dd"));
    if (!dag.isValid())
        throw std::invalid_argument(("Ogiltigt datum: " + datum).toStdString());
    // Both limits are compared with strict signs: for 2023-05-10 the start is 2022-05-10, and
    // races from 2022-05-11 to 2023-05-09 count.
    const QString fonsterstart = sqldatum(dag.addDays(-365));
    const QString loppdatum = sqldatum(dag);
    const Db &db = dm.db();

    struct Start
    {
        int id;
        int horseid;
        QVariant v8;
        QVariant v9;
    };
    QList<Start> starter;
    QList<int> falt; // each known horse once, in start order
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, horseid, v8, v9 FROM prog WHERE tvlid = ? ORDER BY spar, id"), {tvlid});
        while (q.next()) {
            const Start s{q.value(0).toInt(), q.value(1).toInt(), q.value(2), q.value(3)};
            starter.append(s);
            // Starts without a known horse stay in `starter`, so their counts are still written,
            // but are kept out of here: they would otherwise meet as one and the same horse.
            if (s.horseid > 0 && !falt.contains(s.horseid))
                falt.append(s.horseid);
        }
    }

    // Every earlier start of the field in the window at once: a horse's
    // earlier races and who of the field ran in them come from the same rows.
    QHash<int, QList<TidigareStart>> perLopp;
    QHash<int, QList<int>> hastensLopp; // horse -> its earlier races, in date order
    if (!falt.isEmpty()) {
        QVariantList values = Db::values(falt);
        values << fonsterstart << loppdatum;
        QSqlQuery q = db.exec(QStringLiteral("SELECT p.tvlid, p.horseid, p.plac, p.spar, p.atgkod, p.v25, p.tid, t.datum, t.bana, t.lopp "
                                             "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                             "WHERE p.horseid IN (%1) AND t.datum > ? AND t.datum < ? "
                                             "ORDER BY t.datum, t.bana, t.lopp, t.id, p.spar, p.id")
                                  .arg(Db::placeholders(falt.size())),
                              values);
        while (q.next()) {
            TidigareStart s;
            s.tvlid = q.value(0).toInt();
            s.horseid = q.value(1).toInt();
            s.plac = q.value(2).toString();
            s.spar = q.value(3);
            s.atgkod = q.value(4);
            s.v25 = q.value(5);
            s.tid = q.value(6);
            s.datum = sqldatum(q.value(7));
            s.bana = q.value(8).toString();
            s.lopp = q.value(9);
            QList<int> &egna = hastensLopp[s.horseid];
            // The query's order keeps the rows of one race together, so comparing with the last id
            // is enough to list a race once even if the horse has two rows in it.
            if (egna.isEmpty() || egna.constLast() != s.tvlid)
                egna.append(s.tvlid);
            perLopp[s.tvlid].append(std::move(s));
        }
    }

    // The race's report rows and its starts' figures are one unit: a rerun
    // after a failure finds the rows stored by their race and post, or none.
    Transaction tx(db);
    QSet<QString> rapporterade;
    int sistaid = 0;
    QHash<int, QString> namn;
    if (utskr && !perLopp.isEmpty()) {
        sistaid = getlastinbmotenid(dm);
        // Rows stored by earlier runs are loaded as keys, so a rerun inserts only what is not
        // there yet.
        QSqlQuery q = db.exec(QStringLiteral("SELECT datum, bana, lopp, spar FROM inbmoten WHERE datum > ? AND datum < ?"),
                              {fonsterstart, loppdatum});
        while (q.next())
            rapporterade.insert(rapportnyckel(q.value(0).toString(), q.value(1).toString(), q.value(2), q.value(3)));
    }

    QHash<int, std::pair<int, int>> resultat; // horse -> lost, won
    for (int h : std::as_const(falt)) {
        int forlorade = 0;
        int vunna = 0;
        for (int r : hastensLopp.value(h)) {
            const QList<TidigareStart> &lopp = perLopp[r];
            for (const TidigareStart &egen : lopp) {
                if (egen.horseid != h)
                    continue;
                for (const TidigareStart &s : lopp) {
                    if (s.horseid == h)
                        continue;
                    if (utskr) {
                        // Only opponents are stored, so a race with a single horse of the field
                        // leaves no row. When A and B met, A's pass stores B and B's pass stores
                        // A; with a third horse C, the key stops C from being stored twice.
                        const QString nyckel = rapportnyckel(s.datum, s.bana, s.lopp, s.spar);
                        if (!rapporterade.contains(nyckel)) {
                            auto it = namn.find(s.horseid);
                            if (it == namn.end())
                                it = namn.insert(s.horseid, dm.gethorsenamn(s.horseid));
                            db.exec(QStringLiteral("INSERT INTO inbmoten (id, datum, bana, lopp, horse, spar, kusk, odds, tid, plac) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                    {sistaid + 1, s.datum, s.bana, s.lopp, *it, s.spar, s.atgkod, s.v25, s.tid, s.plac});
                            ++sistaid;
                            rapporterade.insert(nyckel);
                        }
                    }
                    // The lower value wins. Equal values, such as two unplaced horses at 9 each,
                    // count for neither.
                    const int hv = placvarde(egen.plac);
                    const int sv = placvarde(s.plac);
                    if (hv > sv)
                        ++forlorade;
                    else if (hv < sv)
                        ++vunna;
                }
                break; // a horse meets the others of a race once
            }
        }
        resultat.insert(h, {forlorade, vunna});
    }

    for (const Start &s : std::as_const(starter)) {
        const auto [forlorade, vunna] = resultat.value(s.horseid, {0, 0});
        // Null is tested apart because toInt would read it as 0, and a start never counted would
        // then pass as already holding 0 and 0.
        if (!s.v8.isNull() && !s.v9.isNull() && s.v8.toInt() == forlorade && s.v9.toInt() == vunna)
            continue;
        dm.preparedExec(QStringLiteral("UPDATE prog SET v8 = ?, v9 = ? WHERE id = ?"), {forlorade, vunna, s.id});
    }
    tx.commit();
}
