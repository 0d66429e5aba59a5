/*
 * Grades race days against a scale built from finished days of the same bet type.
 * uppdaterasvarighetsgrad reads the days of a period, finds the rule for each in regler and has
 * laddaskala fetch the calibration rows, which gradskala turns into a minimum and a maximum by a
 * line fit. svarighetsgrad then places the day's own psum between those ends, and the grade goes
 * into tvldag. Scales are cached for the run, and database errors met while grading are gathered
 * in the result, so that an ordinary failure on one day leaves the others to be graded.
 */
#include "Svarighetsgrad.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "BetLegs.h"
#include "Db.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "tmlr.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

// How the finished days of one bet type are found. Column names only ever come from here.
struct Regel
{
    const char *typ;
    const char *ratt;    // the payout for all legs right
    int avdelningar;
    bool utdtyp;         // the payout row must be of this bet type
    bool tidigare;       // only the newest days before the graded one
};

constexpr Regel regler[] = {
    {"V75", "ratt7", 7, false, false},
    {"V86", "ratt8", 8, false, false},
    {"V65", "ratt6", 6, true, false},
    {"V64", "ratt6", 6, true, false},
    {"V5", "ratt5", 5, true, true},
    {"V4", "ratt4", 4, true, false},
};

const Regel *regelFor(const QString &typ)
{
    // The match is exact. A type outside the table, the empty one included, gives null, and the
    // caller then counts the day as skipped.
    for (const Regel &r : regler)
        if (typ == QLatin1String(r.typ))
            return &r;
    return nullptr;
}

// Sums pvalue over the starts placed second in the type's legs, one sum per payout row, and hands
// the pairs to gradskala. Throws DbError when the set cannot be read.
Gradskala laddaskala(const Db &db, const Regel &regel, const QString &datum)
{
    QString sql = QStringLiteral("SELECT SUM(p.pvalue) - ? AS psum, MAX(u.%1), MAX(t.datum) AS dag "
                                 "FROM utd u JOIN tvldag d ON d.id = u.id "
                                 "JOIN tvl t ON t.datum = DATE(u.datum) AND t.bana = u.bana "
                                 "JOIN prog p ON p.tvlid = t.id "
                                 "WHERE t.%2 > 0 AND p.plac = '2' AND u.%1 > 0")
                      .arg(QLatin1String(regel.ratt), betLegColumn(QLatin1String(regel.typ)));
    // The values must follow the placeholders in the text: the leg count stands in the SELECT
    // list, then come the type and the date, each appended together with its own condition.
    QVariantList varden{regel.avdelningar};
    if (regel.utdtyp) {
        sql += QStringLiteral(" AND u.typ = ?");
        varden << QString::fromLatin1(regel.typ);
    }
    if (regel.tidigare) {
        sql += QStringLiteral(" AND t.datum < ?");
        varden << datum;
    }
    // One row per payout row: a day with two payout rows would otherwise count its starts twice.
    sql += QStringLiteral(" GROUP BY u.id");
    // The limit keeps the newest days only because of the descending order; u.id settles equal
    // dates, so the cut falls in the same place each time.
    sql += regel.tidigare ? QStringLiteral(" ORDER BY dag DESC, u.id DESC LIMIT 1000") : QStringLiteral(" ORDER BY psum, u.id");

    QList<std::pair<double, double>> dagar;
    QSqlQuery q = db.exec(sql, varden);
    while (q.next())
        dagar.append({q.value(0).toDouble(), q.value(1).toDouble()});
    return gradskala(dagar);
}

} // namespace

Gradskala gradskala(const QList<std::pair<double, double>> &dagar)
{
    Gradskala skala;
    QList<std::pair<double, double>> kvar;
    for (const auto &[psum, utdelning] : dagar) {
        if (psum <= 0 || utdelning <= 0)
            continue;
        kvar.append({psum, utdelning});
        if (psum < skala.min)
            skala.min = psum;
        if (psum > skala.max)
            skala.max = psum;
    }

    tmlr m;
    m.initiera(2, int(kvar.size()));
    // The payout goes in first, as the dependent value, and psum second. The means are read back
    // below in the same order, column 0 for the payout and column 1 for psum.
    for (const auto &[psum, utdelning] : kvar)
        m.ladda({static_cast<long double>(utdelning), static_cast<long double>(psum)});
    const vector *svar = m.regression();
    // giltig is still false here, so a caller must test it before using min and max, which the
    // loop above may already have moved.
    if (!svar || m.fvalue == 0)
        return skala;

    const long double b = (*svar)[0][1];
    const long double medelpsum = (*svar)[1][1];
    const long double medelutdelning = (*svar)[1][0];
    // Beyond the point where the line predicts no payout at all the scale would mean nothing.
    skala.max = 0;
    // With mean psum 20, mean payout 1000 and slope -100, a psum of 30 predicts 0 and may still be
    // the maximum, while 31 predicts -100 and is passed over.
    for (const auto &[psum, utdelning] : kvar)
        if ((psum - medelpsum) * b + medelutdelning >= 0 && psum > skala.max)
            skala.max = psum;
    // Guards the division in svarighetsgrad, whose divisor is max - min.
    skala.giltig = skala.max > skala.min;
    return skala;
}

// Needs a scale that is giltig, or the divisor may be zero. With min 10 and max 30, a psum of 15
// gives 100 - 5 * 100 / 20 = 75, 8 is lifted to 10 and gives 100, and 35 gives -25.
double svarighetsgrad(double psum, const Gradskala &skala)
{
    const double p = psum < skala.min ? skala.min : psum;
    const double grad = 100.0 - (p - skala.min) * 100.0 / (skala.max - skala.min);
    return std::round(grad * 1000.0) / 1000.0;
}

Gradresultat uppdaterasvarighetsgrad(Tdm &dm, const QString &from, const QString &tom, Progress &progress,
                                     const Statustext &status)
{
    const DatabaseJob jobb(dm, QStringLiteral("uppdateringen av svårighetsgrad"));
    const Db &db = dm.db();
    auto visa = [&](int panel, const QString &text) {
        if (status)
            status(panel, text);
    };
    Gradresultat r;

    struct Dag
    {
        QString datum, bana, typ;
    };
    QList<Dag> dagar;
    {
        // COALESCE keeps days whose type is NULL, since NULL <> 'TRI' is not true in SQL; they
        // have no rule and end among the skipped.
        QSqlQuery q = db.exec(QStringLiteral("SELECT datum, bana, typ FROM tvldag WHERE COALESCE(typ, '') <> 'TRI' "
                                             "AND datum >= ? AND datum <= ? ORDER BY datum, bana, id"),
                              {from, tom});
        while (q.next())
            dagar.append({sqldatum(q.value(0)), q.value(1).toString(), q.value(2).toString()});
    }
    visa(0, QStringLiteral(" Antal: ") + QString::number(dagar.size()));
    progress.start(QString(), int(dagar.size()));

    // The scale of a bet type does not change while the run writes grades; a V5
    // scale belongs to its day, as it only looks at the days before.
    QHash<QString, std::optional<Gradskala>> skalor;
    for (int i = 0; i < dagar.size(); ++i) {
        const Dag &d = dagar.at(i);
        const Regel *regel = regelFor(d.typ);
        bool graderad = false;
        bool misslyckad = false;
        if (regel) {
            const QString nyckel = regel->tidigare ? d.typ + QLatin1Char('|') + d.datum : d.typ;
            auto it = skalor.find(nyckel);
            if (it == skalor.end()) {
                std::optional<Gradskala> skala;
                try {
                    skala = laddaskala(db, *regel, d.datum);
                } catch (const DbError &e) {
                    r.fel << e.text();
                }
                // A failed read is stored as an empty optional, so its error is reported once and
                // the query is not repeated for later days with the same key.
                it = skalor.insert(nyckel, skala);
            }
            const std::optional<Gradskala> &skala = it.value();
            if (skala && skala->giltig) {
                try {
                    // A day the server ended (a deadlock, a lock wait, a lost
                    // connection) is graded again, on a connection opened again.
                    UnitRetry::run(db, [&] {
                        // The block may run more than once, so the flag starts over with each
                        // attempt.
                        graderad = false;
                        QSqlQuery q = db.exec(QStringLiteral("SELECT SUM(p.pvalue), COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                             "WHERE t.datum = ? AND t.bana = ? AND t.%1 > 0 AND p.rank = 2")
                                                  .arg(betLegColumn(QLatin1String(regel->typ))),
                                              {d.datum, d.bana});
                        // A day not ranked yet has no second-ranked starts, and so no measure of its own.
                        if (q.next() && q.value(1).toInt() > 0) {
                            // An aggregate without GROUP BY returns a row even when nothing
                            // matched, which is why the count decides. The legs are subtracted
                            // here as in laddaskala, so that the day and its scale share one
                            // measure.
                            const double psum = q.value(0).toDouble() - regel->avdelningar;
                            q.finish();
                            const double grad = svarighetsgrad(psum, *skala);
                            // The null-safe <=> lets a NULL grade be replaced, while an equal one
                            // is left without a write and the day still counts as graded. The
                            // grade is therefore bound twice.
                            db.exec(QStringLiteral("UPDATE tvldag SET grad = ? WHERE datum = ? AND bana = ? AND NOT (grad <=> ?)"),
                                    {grad, d.datum, d.bana, grad});
                            graderad = true;
                        }
                    });
                } catch (const DbError &e) {
                    misslyckad = true;
                    r.fel << e.text();
                }
            }
        }
        // Each handled day lands in exactly one counter, and a failure outranks whatever graderad
        // holds.
        if (misslyckad)
            ++r.misslyckade;
        else if (graderad)
            ++r.graderade;
        else
            ++r.overhoppade;

        // A stop takes effect between days: the day just handled is counted and shown before the
        // loop breaks.
        const bool vidare = progress.advance();
        visa(1, QString::number(i + 1));
        if (!vidare) {
            r.avbruten = true;
            break;
        }
        if (i + 1 < dagar.size()) {
            const Dag &nasta = dagar.at(i + 1);
            visa(2, kortdatum(nasta.datum) + QLatin1Char(' ') + nasta.bana + QLatin1Char(' ') + nasta.typ);
        }
    }
    progress.finish();
    visa(0, r.avbruten ? QStringLiteral(" Avbruten") : QStringLiteral(" KLART! "));
    return r;
}
