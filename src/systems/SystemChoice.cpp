/*
 * Picks reduced-system templates from the table redu, prices them on one frame and stores the
 * chosen number on that frame. villkor turns typed text into conditions, lasLista fetches the
 * matching rows, prissatt fills in price and net win, and sortera and markera then work on that
 * list. redu is shared state: the prices in it stem from the latest pricing, whichever frame that
 * was for. markera stops at the first row below its limit, so the list has to be sorted by net
 * win, descending, before it is called.
 */
#include "SystemChoice.h"

#include "Db.h"
#include "Progress.h"
#include "Tdm.h"
#include "SvenskaTal.h"
#include "Talfel.h"
#include "UnitLib.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace SystemChoice {

Villkor villkor(const QString &systemnr, const QString &garderade, const QString &pris, const QString &typ,
                std::optional<Urvalsfel> *fel)
{
    // Keeps the first error only: once fel holds one, later fields do not overwrite it. A caller
    // that passes no fel gets no report.
    const auto felet = [fel](Urvalsfel::Falt f, const QString &text) {
        if (fel && !*fel)
            *fel = Urvalsfel{f, text};
    };
    // An error left from an earlier call would otherwise block the new one.
    if (fel)
        fel->reset();
    Villkor v;
    if (!systemnr.trimmed().isEmpty()) {
        v.nr = typatHeltal(systemnr);
        // Returning here leaves the other fields unread, so a faulty text in them is not reported
        // when the number decides.
        if (v.nr)
            return v;
        felet(Urvalsfel::Systemnr, inteheltal(systemnr));
    }
    if (!garderade.trimmed().isEmpty()) {
        // An editable box: a text that is no number names no template.
        v.garderade = typatHeltal(garderade).value_or(-1);
        if (!typatHeltal(garderade))
            felet(Urvalsfel::Garderade, inteheltal(garderade));
    }
    if (!pris.trimmed().isEmpty()) {
        v.prisHogst = typatTal(pris);
        // Unlike the guarded count, an unreadable price leaves no condition behind; the caller
        // learns of it through fel alone.
        if (!v.prisHogst)
            felet(Urvalsfel::Pris, intetal(pris));
    }
    v.typ = typ.trimmed();
    return v;
}

QList<Rad> lasLista(Tdm &dm, const Villkor &v)
{
    // Conditions and values are appended in pairs, so the placeholders stay in step with the
    // values: 3 guarded legs and price 500 give "garderade = ? AND pris <= ?" with 3, 500.
    QStringList villkor;
    QVariantList varden;
    if (v.nr) {
        villkor << QStringLiteral("nr = ?");
        varden << *v.nr;
    } else {
        if (v.garderade) {
            villkor << QStringLiteral("garderade = ?");
            varden << *v.garderade;
        }
        if (v.prisHogst) {
            villkor << QStringLiteral("pris <= ?");
            varden << *v.prisHogst;
        }
        if (!v.typ.isEmpty()) {
            villkor << QStringLiteral("typ = ?");
            varden << v.typ;
        }
    }
    QString sql = QStringLiteral("SELECT nr, typ, garderade, osym, antkup, pris, vinst, utv FROM redu");
    if (!villkor.isEmpty())
        sql += QStringLiteral(" WHERE ") + villkor.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY nr");
    QSqlQuery q = dm.db().exec(sql, varden);
    QList<Rad> rader;
    while (q.next()) {
        Rad r;
        r.nr = q.value(0).toInt();
        r.typ = q.value(1).toString();
        r.garderade = q.value(2).toInt();
        r.osym = q.value(3).toInt();
        r.antkup = q.value(4).toInt();
        r.pris = qRound64(q.value(5).toDouble());
        r.vinst = qRound64(q.value(6).toDouble());
        r.utv = q.value(7).toInt();
        rader << r;
    }
    return rader;
}

void sortera(QList<Rad> &rader, Ordning ordning)
{
    // Sorting by number first and then stably by the chosen key is what keeps ties in number
    // order: templates 7 and 3 at the same price come out as 3, 7.
    std::stable_sort(rader.begin(), rader.end(), [](const Rad &a, const Rad &b) { return a.nr < b.nr; });
    if (ordning == Ordning::Pris)
        std::stable_sort(rader.begin(), rader.end(), [](const Rad &a, const Rad &b) { return a.pris < b.pris; });
    else if (ordning == Ordning::Vinst)
        std::stable_sort(rader.begin(), rader.end(), [](const Rad &a, const Rad &b) { return a.vinst > b.vinst; });
}

int garderade(const Systemram &ram)
{
    int n = 0;
    // Legs with one horse or none do not count: 1, 3, 2 and 0 horses give 2.
    for (int leg = 1; leg <= 8; ++leg)
        if (ram.hastar[std::size_t(leg)].size() > 1)
            ++n;
    return n;
}

bool prissatt(Tdm &dm, const Systemram &ram, const std::vector<Systemmall> &mallar, QList<Rad> &rader,
              Progress &progress, bool &vinstFinns)
{
    vinstFinns = false;
    // The map points into mallar, which must stay unchanged while the rows are priced. If a number
    // occurs twice, the later template is used.
    QHash<int, const Systemmall *> mall;
    for (const Systemmall &m : mallar)
        mall.insert(m.nr, &m);
    // In number order, as the list is priced; the caller sorts afterwards.
    sortera(rader, Ordning::Nr);
    ProgressScope scope(progress);
    progress.start(QString(), int(rader.size()));
    // Pricing fills a copy, so a cancelled run leaves the caller's prices alone, though its rows
    // have already been put in number order.
    QList<Rad> prissatta = rader;
    for (Rad &r : prissatta) {
        Systemsummor s;
        const Systemmall *m = mall.value(r.nr);
        // A number missing from the library gives a null pointer, and a template that cannot be
        // planned for the frame is passed over too; both keep the empty sums.
        if (m && planera(ram, *m).giltig)
            s = prissatt(ram, *m);
        r.pris = s.pris;
        r.vinst = s.vinst - s.pris;
        // Judged on the win before the price is taken off: price 500 and win 300 give a net of
        // -200 but still set the flag.
        if (s.vinst > 0)
            vinstFinns = true;
        // Cancelling is possible only here, before the transaction is opened, so there is nothing
        // to roll back.
        if (!progress.advance())
            return false;
    }
    const Db &db = dm.db();
    Transaction tx(db);
    // A whole library is a thousand rows: written a few hundred to a
    // statement, a round trip each, not one per template.
    constexpr qsizetype bit = 250;
    // 600 rows are written as 250, 250 and 100.
    for (qsizetype forsta = 0; forsta < prissatta.size(); forsta += bit) {
        const qsizetype n = std::min(bit, prissatta.size() - forsta);
        QString pris, vinst;
        QVariantList pv, vv, nr;
        for (qsizetype i = forsta; i < forsta + n; ++i) {
            const Rad &r = prissatta[i];
            pris += QStringLiteral(" WHEN ? THEN ?");
            vinst += QStringLiteral(" WHEN ? THEN ?");
            pv << r.nr << double(r.pris);
            vv << r.nr << double(r.vinst);
            nr << r.nr;
        }
        // The values must follow the placeholders: first all number and price pairs, then all
        // number and win pairs, then the numbers for IN; two rows make 4 + 4 + 2 values. The WHERE
        // is essential, since a CASE without ELSE would set the templates outside this batch to
        // null.
        db.execAffected(QStringLiteral("UPDATE redu SET pris = CASE nr%1 END, vinst = CASE nr%2 END WHERE nr IN (%3)")
                            .arg(pris, vinst, Db::placeholders(n)),
                        pv + vv + nr);
    }
    tx.commit();
    // The caller sees the new prices only once they are committed.
    rader = prissatta;
    return true;
}

int markera(Tdm &dm, const QList<Rad> &rader, double grans, bool taBortForst)
{
    const Db &db = dm.db();
    Transaction tx(db);
    if (taBortForst)
        db.exec(QStringLiteral("UPDATE redu SET utv = 0"));
    int antal = 0;
    for (const Rad &r : rader) {
        // Ends the walk and does not merely skip the row: with a limit of 100, net wins of 300,
        // 120, 80, 150 mark two templates and never reach the 150.
        if (double(r.vinst) < grans)
            break;
        db.execAffected(QStringLiteral("UPDATE redu SET utv = 1 WHERE nr = ?"), {r.nr});
        ++antal;
    }
    tx.commit();
    return antal;
}

void aterstallPriser(Tdm &dm)
{
    const Db &db = dm.db();
    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE redu SET pris = 0, vinst = 0"));
    tx.commit();
}

bool valjSystem(Tdm &dm, int ramid, int nr)
{
    const Db &db = dm.db();
    Transaction tx(db);
    // The check runs in the same transaction as the update; on false nothing has been written yet.
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM ramh WHERE id = ?"), {ramid}).toInt())
        return false;
    db.exec(QStringLiteral("UPDATE ramh SET systemnr = ? WHERE id = ?"), {nr, ramid});
    tx.commit();
    return true;
}

int systemnr(Tdm &dm, int ramid)
{
    // A null number and a missing frame both come out as 0, so callers cannot tell them apart.
    return dm.db().scalar(QStringLiteral("SELECT systemnr FROM ramh WHERE id = ?"), {ramid}).toInt();
}

QString listrubrik(Tdm &dm, int tvldag)
{
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT datum, bana FROM tvldag WHERE id = ?"), {tvldag});
    if (!q.next())
        return QString();
    // The track appears as tvldag stores it, without a lookup of its name.
    return sqldatum(q.value(0)) + QStringLiteral("  ") + q.value(1).toString();
}

} // namespace SystemChoice
