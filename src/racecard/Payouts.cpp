/*
 * Fills the payout table utd from the race days and presents its figures. valjDag finds or adds a
 * day's row, uppdaterautd copies the day and its leg winners into it, and uppdateraAlla repeats
 * that for the days that have a row. The last two match utd to tvldag by id, which is why valjDag
 * inserts under the day's own id. utdRegister lays out the columns and gets the bet shares from
 * streckp, while fordelning sorts a period's payouts into eleven classes.
 */
#include "Payouts.h"
#include "UnitRetry.h"
#include "BetLegs.h"
#include "DatabaseJob.h"
#include "Progress.h"
#include "Tdm.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <memory>

namespace Payouts {
namespace {
// The order is shared with the headings and the field indexes in utdRegister, where 2 is progv and
// 5 is plats; move one and the others must follow.
const char *const avdFalt[] = {"vinnare", "rank", "progv", "odds", "streck", "plats"};

bool vspel(const QString &typ)
{
    return avdelningar(typ) > 0;
}

// The legs' winners of a day: leg number -> the winning start's figures.
void skrivVinnare(const Db &db, int utdid, const QString &datum, const QString &bana, const QString &typ)
{
    // The column name goes in through arg, since placeholders can bind values but not names.
    const QString kol = betLegColumn(typ);
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.%1, p.rank, p.spar, p.pvalue, p.v25, p.v39, p.v28 FROM tvl t "
                                         "JOIN prog p ON p.tvlid = t.id AND p.plac = '1' "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.%1 BETWEEN 1 AND ? ORDER BY t.%1, p.id")
                              .arg(kol),
                          {datum, bana, avdelningar(typ)});
    // Read whole before the writes: no query stays open under another statement.
    QList<QVariantList> vinnare;
    while (q.next())
        vinnare << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)};
    // The leg number picks the columns, so leg 3 writes rank3, vinnare3 and so on. With two starts
    // placed first in a leg the row is written twice and the one with the higher prog id stays. A
    // leg without a winner keeps its old figures.
    for (const QVariantList &v : std::as_const(vinnare))
        db.exec(QStringLiteral("UPDATE utd SET rank%1 = ?, vinnare%1 = ?, progv%1 = ?, odds%1 = ?, streck%1 = ?, plats%1 = ? "
                               "WHERE id = ?")
                    .arg(v.at(0).toInt()),
                {v.at(1), v.at(2), v.at(3), v.at(4), v.at(5), v.at(6), utdid});
}
} // namespace

int avdelningar(const QString &typ)
{
    return betLegs(typ);
}

// Eight columns come before leg 1: datum, bana, typ and the five from ratt8 down to ratt4. The
// step per leg has to agree with what utdRegister adds for each, six stored fields and one
// computed share.
int forstaKolumn(int avd)
{
    return 8 + (avd - 1) * FaltPerAvd;
}

RegisterDef utdRegister(Tdm &dm)
{
    using Col = RegisterDef::Column;
    RegisterDef s;
    s.table = QStringLiteral("utd");
    s.key = QStringLiteral("id");
    s.columns = {Col{QStringLiteral("datum"), QStringLiteral("Datum")}, Col{QStringLiteral("bana"), QStringLiteral("Bana")},
                 Col{QStringLiteral("typ"), QStringLiteral("Typ")}};
    for (int r = 8; r >= 4; --r) {
        Col c{QStringLiteral("ratt%1").arg(r), QStringLiteral("%1 rätt").arg(r)};
        c.zeroWhenEmpty = true;
        s.columns << c;
    }
    // The bet shares of a row's winners, read once per row shown.
    auto cache = std::make_shared<QHash<QString, QList<QVariant>>>();
    for (int n = 1; n <= 8; ++n) {
        const QStringList titlar{QStringLiteral("Vinnare %1").arg(n), QStringLiteral("Rank %1").arg(n),
                                 QStringLiteral("Ranktal %1").arg(n), QStringLiteral("Odds %1").arg(n),
                                 QStringLiteral("Streck %1").arg(n), QStringLiteral("Plats %1").arg(n)};
        for (int f = 0; f < 6; ++f) {
            Col c{QLatin1String(avdFalt[f]) + QString::number(n), titlar[f]};
            c.zeroWhenEmpty = f != 5;
            if (f == 2)
                c.decimals = 2;
            s.columns << c;
        }
        Col p{QStringLiteral("streckp%1").arg(n), QStringLiteral("Streck% %1").arg(n), true};
        // The eight share columns hold the same cache through the shared pointer, so one query
        // serves them all, and a share once read is not read again while the cache lives. dm is
        // captured by reference and must outlive the register.
        p.compute = [&dm, cache, n](const QVariantList &v) -> QVariant {
            // Values 0, 1 and 2 are datum, bana and typ, which therefore have to stay the first
            // three columns.
            const QString datum = v.value(0).toDateTime().date().toString(Qt::ISODate);
            const QString nyckel = datum + QLatin1Char('|') + v.value(1).toString();
            if (!cache->contains(nyckel))
                cache->insert(nyckel, streckp(dm, datum, v.value(1).toString(), v.value(2).toString()));
            // A leg beyond the end of the list gives an invalid QVariant instead of failing.
            return cache->value(nyckel).value(n - 1);
        };
        s.columns << p;
    }
    s.orders = {RegisterDef::Order{QStringLiteral("Datum"), QStringLiteral("datum, bana")}};
    s.newKey = RegisterDef::NewKey::Next;
    return s;
}

// Returns the id of the day's row in utd, or 0 when tvldagid is unknown. An existing row is found
// by date and track, so its id can differ from tvldagid.
int valjDag(Tdm &dm, int tvldagid)
{
    const Db &db = dm.db();
    QSqlQuery d = db.exec(QStringLiteral("SELECT DATE_FORMAT(datum, '%Y-%m-%d'), bana, typ FROM tvldag WHERE id = ?"), {tvldagid});
    if (!d.next())
        return 0;
    const QString datum = d.value(0).toString();
    const QString bana = d.value(1).toString();
    const QString typ = d.value(2).toString();
    Transaction t(db);
    const QVariant finns = db.scalar(QStringLiteral("SELECT id FROM utd WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"),
                                     {datum, bana});
    if (finns.isValid()) {
        t.commit();
        return finns.toInt();
    }
    db.exec(QStringLiteral("INSERT INTO utd (id, datum, bana, typ) VALUES (?, ?, ?, ?)"), {tvldagid, datum, bana, typ});
    t.commit();
    return tvldagid;
}

// The id is looked up in tvldag and then used for utd as well. Returns false before anything is
// written when there is no such day; otherwise the day's fields and its legs are committed
// together. The ratt columns are left alone.
bool uppdaterautd(Tdm &dm, int utdid)
{
    const Db &db = dm.db();
    QSqlQuery d = db.exec(QStringLiteral("SELECT DATE_FORMAT(datum, '%Y-%m-%d'), bana, typ FROM tvldag WHERE id = ?"), {utdid});
    if (!d.next())
        return false;
    const QString datum = d.value(0).toString();
    const QString bana = d.value(1).toString();
    const QString typ = d.value(2).toString();
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE utd SET datum = ?, bana = ?, typ = ? WHERE id = ?"), {datum, bana, typ, utdid});
    if (vspel(typ))
        skrivVinnare(db, utdid, datum, bana, typ);
    t.commit();
    return true;
}

int uppdateraAlla(Tdm &dm, Progress &progress, QStringList *misslyckade)
{
    const DatabaseJob jobb(dm, QStringLiteral("uppdateringen av utdelningar"));
    const Db &db = dm.db();
    QList<int> dagar;
    QSqlQuery q = db.exec(QStringLiteral("SELECT d.id FROM tvldag d JOIN utd u ON u.id = d.id ORDER BY d.id"));
    while (q.next())
        dagar << q.value(0).toInt();
    ProgressScope scope(progress);
    progress.start(QStringLiteral("Utdelning"), int(dagar.size()));
    int klara = 0;
    // Each day has its own transaction, so stopping midway keeps the days already done. Repeating
    // a day is harmless because the updates set values and add to none.
    for (int id : dagar) {
        try {
            // A day the server ended (a deadlock, a lock wait, a lost
            // connection) is filled again, on a connection opened again.
            UnitRetry::again(db, [&] { uppdaterautd(dm, id); });
            ++klara;
        } catch (const DbError &e) {
            // A failing day is passed over, and named; the others are filled.
            if (misslyckade)
                *misslyckade << QStringLiteral("tävlingsdag %1: %2").arg(id).arg(e.text());
        }
        if (!progress.advance())
            break;
    }
    return klara;
}

QList<QVariant> streckp(Tdm &dm, const QString &datum, const QString &bana, const QString &typ)
{
    const QString kol = betLegColumn(typ);
    // A type without legs is read as if it had six.
    const int max = betLegs(typ) > 0 ? betLegs(typ) : 6;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT p.v40 FROM tvl t JOIN prog p ON p.tvlid = t.id AND p.plac = '1' "
                                              "WHERE t.datum = ? AND t.bana = ? AND t.%1 BETWEEN 1 AND ? ORDER BY t.id, p.id")
                                   .arg(kol),
                               {datum, bana, max});
    QList<QVariant> l;
    while (q.next() && l.size() < 8)
        l << q.value(0);
    return l;
}

// Spreads the payouts for all legs right over eleven classes of equal width between the lowest and
// the highest. Zero payouts are left out, and a class without payouts keeps an empty label.
QList<Klass> fordelning(Tdm &dm, const QString &typ, const QDate &fran, const QDate &till)
{
    const int topp = avdelningar(typ) == 8 ? 8 : avdelningar(typ) == 7 ? 7 : avdelningar(typ) == 6 ? 6 : avdelningar(typ);
    QList<qint64> utd;
    // The table's payout columns start at ratt4, so a type with fewer legs has none to read and
    // gets eleven empty classes.
    if (topp >= 4) {
        // The upper bound is the day after till, exclusive, so the whole last day counts even if
        // datum carries a time.
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT ratt%1 FROM utd WHERE typ = ? AND datum >= ? AND datum < ?").arg(topp),
                                   {typ, fran.toString(Qt::ISODate), till.addDays(1).toString(Qt::ISODate)});
        while (q.next())
            utd << q.value(0).toLongLong();
    }
    qint64 storst = 0, minst = 99000000;
    for (qint64 v : utd) {
        // The cap keeps a single huge payout from stretching the classes; the payout itself is
        // still counted and summed in full.
        storst = std::max(storst, std::min<qint64>(v, 1000000));
        if (v > 0)
            minst = std::min(minst, v);
    }
    const qint64 steg = (storst - minst) / 11;
    QList<qint64> summa(11, 0);
    QList<Klass> k(11);
    for (qint64 v : utd) {
        if (v < minst)
            continue;
        int c = -1;
        // The last lower bound reached wins. With minst 1000 and storst 12000 steg is 1000, so
        // 3500 lands in class 2 and 12000 in class 10. When steg is 0, as with a single payout
        // below the cap, everything lands in class 10.
        for (int i = 0; i < 11; ++i)
            if (v >= minst + i * steg)
                c = i;
        if (c < 0)
            continue;
        ++k[c].antal;
        summa[c] += v;
    }
    for (int i = 0; i < 11; ++i) {
        if (k[i].antal == 0)
            continue;
        // The label is the class average cut down to whole thousands: 12345 becomes 12000, while
        // 950 is short enough to stay as it is.
        QString e = QString::number(summa[i] / k[i].antal);
        if (e.size() > 3)
            e = e.left(e.size() - 3) + QStringLiteral("000");
        k[i].etikett = e;
    }
    return k;
}

} // namespace Payouts
