/*
 * Keeps win statistics per sex and age of horse, and two figures drawn from the same tables: the
 * konhv count of each race and the home track of a horse. konalderberak runs kornalder through
 * UnitRetry and turns a failure into an error box and false. kornalder first lets updkonhv fill
 * the missing counts, since its select picks races by them, then goes through the starts in one
 * transaction, giving each the figures of its class before its own result is counted.
 * kollaantalhingstvallack and updhorsehembana take no part in the walk.
 */
#include "SexAgeStatistics.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "Berakdatum.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DbError.h"
#include "Progress.h"
#include "RegisterWalks.h"
#include "StatisticResets.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

#include <exception>

namespace {

struct Start
{
    int id;
    QString sex;
    int fodd;
    QString plac;
    // Percentage and wins as stored now; kept as QVariant so that a null differs from 0 and gets
    // written.
    QVariant v13, v14;
    QString datum;
};

// The walk itself; konalderberak tells its failures.
void kornalder(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    // Must come before the transaction below: it commits its own groups, and a race whose konhv is
    // still null would fail the konhv > 0 test.
    updkonhv(dm, progress);
    progress.start(QStringLiteral("Beräkning av statistik per Kön Ålder"), 100);
    progress.advance(1);
    ProgressScope slut(progress);
    dm.stangvarcache(Tdm::VarCache::Age);

    Transaction tx(dm.db());
    QString fran;
    QString bana;
    getberak(dm, 2, fran, bana);
    fran = fran.trimmed();
    const bool hadeDatum = !fran.isEmpty();
    if (!hadeDatum)
        tomstatistikkonalder(dm);
    QString vantar;
    const QString klart = resultatKlartTill(dm, fran, &vantar);

    ClientDataSet &ds = dm.DsAge();
    ds.setApplyOnPost(false);
    bool klar = false;
    // Declared after tx, so on a failure it runs first: the pending counters are dropped, then the
    // transaction ends. klar turns true only after the commit.
    struct Aterstall
    {
        Tdm &dm;
        ClientDataSet &ds;
        bool &klar;
        ~Aterstall()
        {
            ds.setApplyOnPost(true);
            if (!klar) {
                ds.cancelUpdates();
                dm.stangvarcache(Tdm::VarCache::Age);
            }
        }
    } aterstall{dm, ds, klar};

    QString sql = QStringLiteral("SELECT p.id, h.sex, h.fodd, p.plac, p.v13, p.v14, t.datum FROM prog p "
                                 "JOIN tvl t ON t.id = p.tvlid JOIN horse h ON h.id = p.horseid WHERE t.konhv > 0");
    QVariantList params;
    if (hadeDatum) {
        sql += QStringLiteral(" AND t.datum > ?");
        params << fran;
    }
    // The order decides the figures: a start sees the results counted from starts with lower ids.
    sql += QStringLiteral(" ORDER BY p.id");
    std::vector<Start> starter;
    {
        QSqlQuery q = dm.db().exec(sql, params);
        while (q.next())
            starter.push_back({q.value(0).toInt(), versaler(q.value(1).toString().trimmed()), q.value(2).toInt(),
                               q.value(3).toString(), q.value(4), q.value(5), sqldatum(q.value(6))});
    }
    progress.start(QStringLiteral("Beräkning av statistik per Kön Ålder"), int(starter.size()));

    int raknade = 0;
    int gatt = 0;
    for (const Start &s : starter) {
        // Age counts calendar years: a race dated 2024-03-01 and a birth year of 2019 give 5,
        // whatever the day of birth.
        const int alder = s.datum.left(4).toInt() - s.fodd;
        if (!s.sex.isEmpty() && s.fodd > 0 && alder >= 2 && alder <= 15) {
            // A class met for the first time gets a row of zeros, so this start receives 0 and 0
            // and raknastart has a row to count into.
            if (!ds.findKey({s.sex, alder})) {
                ds.append();
                ds.setFieldValue(QStringLiteral("sex"), s.sex);
                ds.setFieldValue(QStringLiteral("alder"), alder);
                ds.setFieldValue(QStringLiteral("starter"), 0);
                ds.setFieldValue(QStringLiteral("segrar"), 0);
                ds.setFieldValue(QStringLiteral("proc"), 0);
                ds.post();
            }
            const QVariant segrar = ds.fieldByName(QStringLiteral("segrar"));
            const int proc = segrar.isNull() ? 0 : ds.fieldByName(QStringLiteral("proc")).toInt();
            const int vinster = segrar.toInt();
            // Both columns are compared: a walk from scratch may leave the wins and change the percentage.
            if (s.v13.isNull() || s.v14.isNull() || s.v13.toInt() != proc || s.v14.toInt() != vinster)
                dm.preparedExec(QStringLiteral("UPDATE prog SET v13 = ?, v14 = ? WHERE id = ?"), {proc, vinster, s.id});
            // Starts dated after klart still receive figures but are not counted; the stamp leaves
            // their days to the next walk.
            if (harresultat(s.plac) && s.datum <= klart) {
                // With threshold 20, 3 wins in 12 starts give 25, damped to 2; 3 wins in 20 starts
                // give 15.
                raknastart(ds, "starter", "segrar", "proc", arvinst(s.plac), 20);
                ++raknade;
            }
        }
        ++gatt;
        if (gatt % 100 == 0)
            progress.advance(100);
        // A counter that cannot be saved fails the walk: a stamp over lost counts would never be made good.
        if (gatt % 1000 == 0 && ds.applyUpdates() > 0)
            throw DbError(ds.lastError());
    }
    if (ds.applyUpdates() > 0)
        throw DbError(ds.lastError());
    Resultatgrans stampad;
    // A walk from scratch that counted nothing leaves no stamp, so the next one starts from
    // scratch too. qMax keeps an existing date from moving backwards.
    if (hadeDatum || raknade > 0) {
        stampad = {hadeDatum ? qMax(klart, fran) : klart, vantar};
        stamplaberak(dm, 2, stampad.raknatTom);
    }
    tx.commit();
    klar = true;
    if (grans)
        *grans = stampad;
}

} // namespace

bool konalderberak(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    const DatabaseJob jobb(dm, QStringLiteral("kön- och åldersstatistiken"));
    QString fel;
    // A new attempt repeats all of kornalder, updkonhv included, which then finds only the races
    // still without a count.
    try {
        // The statistics is made again from the rows: when the server ends its
        // unit (a deadlock, a lock wait, a lost connection) it runs again.
        UnitRetry::again(dm.db(), [&] { kornalder(dm, progress, grans); });
        return true;
    } catch (const DbError &e) {
        fel = e.text() + QLatin1Char(' ') + QString::number(e.code());
    } catch (const std::exception &e) {
        fel = QString::fromUtf8(e.what()) + QStringLiteral(" 0");
    }
    dm.showError(QStringLiteral("Errormessage: ") + fel);
    return false;
}

int kollaantalhingstvallack(Tdm &dm, const QString &tvlid)
{
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN horse h ON h.id = p.horseid "
                               "WHERE p.tvlid = ? AND h.sex IN ('H', 'V')"),
                {tvlid.trimmed().toInt()})
        .toInt();
}

void updkonhv(Tdm &dm, Progress &progress)
{
    QList<int> lopp;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id FROM tvl WHERE konhv IS NULL ORDER BY id"));
        while (q.next())
            lopp << q.value(0).toInt();
    }
    if (lopp.isEmpty())
        return;
    progress.start(QStringLiteral("Beräkning av Hingst/Valack per Lopp"), int(lopp.size()));
    ProgressScope slut(progress);
    // A thousand races per statement: the same count as one query per race, without ten thousand round trips.
    constexpr int Grupp = 1000;
    // 2500 races go as 1000, 1000 and 500. Each group commits by itself, so a later failure keeps
    // the groups already done. A race without such horses gets 0, not null, and is not picked
    // again.
    for (qsizetype i = 0; i < lopp.size(); i += Grupp) {
        const QList<int> del = lopp.mid(i, Grupp);
        QStringList marks;
        QVariantList ids;
        for (int id : del) {
            marks << QStringLiteral("?");
            ids << id;
        }
        Transaction tx(dm.db());
        dm.db().exec(QStringLiteral("UPDATE tvl t SET t.konhv = (SELECT COUNT(*) FROM prog p JOIN horse h ON h.id = p.horseid "
                                    "WHERE p.tvlid = t.id AND h.sex IN ('H', 'V')) WHERE t.konhv IS NULL AND t.id IN (%1)")
                         .arg(marks.join(QLatin1Char(','))),
                     ids);
        tx.commit();
        progress.advance(int(del.size()));
    }
}

QString updhorsehembana(Tdm &dm, const QString &horseid, const QString &aktbana)
{
    const int id = horseid.trimmed().toInt();
    const QString fran = sqldatum(Clock::instance().today().addDays(-365));
    // Equal counts go to the track raced at last, then to the lowest bana. A race exactly 365 days
    // back is left out.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT COUNT(*) AS antal, bana FROM lopp WHERE horseid = ? AND datum > ? "
                                              "GROUP BY bana ORDER BY antal DESC, MAX(datum) DESC, bana"),
                               {id, fran});
    // Stays when the horse has no race in the period, as the grouped select then gives no row; it
    // is stored all the same.
    QString hembana = aktbana;
    if (q.next() && q.value(0).toInt() > 0)
        hembana = q.value(1).toString();
    dm.db().exec(QStringLiteral("UPDATE horse SET hemmabana = ? WHERE id = ?"), {hembana, id});
    return hembana;
}
