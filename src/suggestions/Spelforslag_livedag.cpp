// The live betting day of the bet-suggestion window: ranking anew as odds
// arrive, removal by stability, and the automatic frame with bankers.

#include "Spelforslag.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "Automatram.h"
#include "BetTypes.h"
#include "Db.h"
#include "DbError.h"
#include "Progress.h"
#include "RaceRanking.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "Tfrmsystem2.h"
#include "TspelF.h"

#include <QSqlQuery>

#include <algorithm>

// The work runs in three steps: rank each race in the database, read the finished list, then
// reorder the frame from it. With no day loaded, or no first race, it returns the empty result
// before taking the job, so nothing is locked or ranked.
Spelforslag::Omrankning Spelforslag::nyRanking(int ranktyp, Progress &progress)
{
    Omrankning o;
    if (!m_laddad || m_first == 0)
        return o;
    // No other job changes the day's starts meanwhile, of this copy of the program or another.
    const DatabaseJob jobb(m_dm, QStringLiteral("rankingen"));
    const Db &db = m_dm.db();
    const QString kolumn = betLegColumn(m_typ);
    QList<QPair<int, int>> lopp; // (race id, leg)
    {
        // The leg column differs by bet type and a column name cannot be bound, so it is put in as
        // text while the values are bound. A race with leg 0 or a leg past m_antlopp is left out.
        QSqlQuery t = db.exec(QStringLiteral("SELECT id, %1 FROM tvl WHERE datum = ? AND bana = ? AND id BETWEEN ? AND ? "
                                             "AND %1 BETWEEN 1 AND ? ORDER BY id")
                                  .arg(kolumn),
                              {m_datum, m_bana, m_first, m_last, m_antlopp});
        while (t.next())
            lopp << qMakePair(t.value(0).toInt(), t.value(1).toInt());
    }
    m_dm.curtvlid = m_last;

    ProgressScope scope(progress);
    progress.start(QStringLiteral("Rankar avdelningarna"), int(lopp.size()));
    Rankningskorning korning(m_dm);
    for (const auto &[tvlid, leg] : lopp) {
        // The try stands inside the loop, so a DbError costs one leg its ranking and not the rest.
        // Such a leg lands in `fel` and is counted neither as ranked nor as lacking an equation.
        try {
            // The rows the race's steps pass over are named once it is stored.
            RefusedRows avvisade(m_dm);
            // A race the server ended (a deadlock, a lock wait, a lost
            // connection) is ranked again, on a connection opened again.
            if (UnitRetry::again(db, [&] { return korning.rankaLopp(tvlid); }) == IngenEkvation)
                o.utanEkvation << leg;
            else
                ++o.rankade;
            for (const QString &a : std::as_const(avvisade.rows))
                o.avvisade << QStringLiteral("Avd %1: %2").arg(leg).arg(a);
        } catch (const DbError &e) {
            // The race is left as it was; the others are ranked all the same.
            o.fel << QStringLiteral("Avd %1: %2").arg(leg).arg(e.text());
        }
        // Outside the try, so a race that failed also moves the bar and the count reaches the
        // total given to start().
        progress.advance();
    }

    // Read into a local list first: if fetchspelF throws, m_ranking and the frame are still the
    // old pair. The read must follow the loop above, or it would bring back the values from before
    // the ranking.
    auto lista = std::make_unique<TspelFs>();
    lista->fetchspelF(m_dm, m_datum, m_bana, m_typ, m_first, m_last, ranktyp);
    m_ranking = std::move(lista);

    for (int leg = 1; leg <= m_antlopp; ++leg) {
        const std::vector<int> gamla = m_ram.hastar(leg);
        if (gamla.empty())
            continue;
        // Example: the leg holds 7, 3, 12 and the new list has 3, 9, 7 for it. The walk gives 3,
        // 7, since 9 was not in the frame; then 12 is added last and reported, leaving 3, 7, 12.
        std::vector<int> nya;
        for (int i = 0; i < m_ranking->Count(); ++i) {
            const TspelF &e = *m_ranking->GetObject(i);
            if (e.avd != leg)
                continue;
            const int s = cellspar(e.spar);
            // The first search keeps out horses the user has not taken, the second a start number
            // the list holds twice.
            if (std::find(gamla.begin(), gamla.end(), s) != gamla.end()
                && std::find(nya.begin(), nya.end(), s) == nya.end()) {
                nya.push_back(s);
                // Horses missing from the list have no value and do not count here. Stopped legs
                // do, unlike in stabilitetborttag().
                o.hogsta = std::max(o.hogsta, e.pvalue);
            }
        }
        // A horse the list no longer holds is the user's choice all the same:
        // it stays, last, rather than vanish from the coupon unseen.
        for (int s : gamla)
            if (std::find(nya.begin(), nya.end(), s) == nya.end()) {
                nya.push_back(s);
                o.saknas << qMakePair(leg, s);
            }
        m_ram.satt(leg, nya);
    }
    return o;
}

// Each leg is rebuilt from the horses that stay, so 4, 9, 2 with 9 marked becomes 4, 2. A leg
// whose horses are all marked ends up empty.
double Spelforslag::stabilitetborttag()
{
    double hogsta = 0;
    for (int leg = 1; leg <= m_antlopp; ++leg) {
        std::vector<int> kvar;
        for (int s : m_ram.hastar(leg)) {
            const TspelF *e = m_ranking->getspelf(leg, s);
            // An entry without a horse name counts as not held by the list, so its mark is ignored
            // and the number stays. Blanks alone in `bort` are no mark.
            if (e && !e->horse.text().isEmpty() && !e->bort.text().trimmed().isEmpty())
                continue;
            kvar.push_back(s);
            if (e && !e->horse.text().isEmpty() && !stoppatlopp(leg))
                hogsta = std::max(hogsta, e->pvalue);
        }
        m_ram.satt(leg, kvar);
    }
    return hogsta;
}

// Writes the matrix as the day's frame 0 and returns its id. It can be called repeatedly: an
// existing header keeps its id and has its rows replaced, which skapaRam() relies on when it
// writes the frame a second time.
int Spelforslag::skrivnyram0(const std::array<std::vector<int>, 9> &sysmat, int systemnr)
{
    const Db &db = m_dm.db();
    Transaction tx(db);
    // No system is stored as NULL, not as number 0.
    const QVariant system = systemnr > 0 ? QVariant(systemnr) : QVariant(QMetaType(QMetaType::Int));
    int ram0id = 0;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM ramh WHERE tvldag = ? AND nr = 0 ORDER BY id LIMIT 1"), {m_dagid});
        if (q.next())
            ram0id = q.value(0).toInt();
    }
    if (ram0id > 0) {
        db.exec(QStringLiteral("UPDATE ramh SET systemnr = ? WHERE id = ?"), {system, ram0id});
        db.exec(QStringLiteral("DELETE FROM ram WHERE ramid = ?"), {ram0id});
    } else {
        ram0id = m_dm.getlastramhid() + 1;
        db.exec(QStringLiteral("INSERT INTO ramh (id, tvldag, nr, systemnr) VALUES (?, ?, 0, ?)"), {ram0id, m_dagid, system});
    }
    int id = m_dm.getlastramid();
    // Rows are numbered across the legs, best horses first: leg 1 with 5, 8 and leg 2 with 3 are
    // written as (1,5), (2,3), (1,8). Shorter legs and zero entries are passed over without using
    // up an id.
    for (std::size_t rad = 0; rad < std::size_t(Spelram::maxHastar); ++rad)
        for (int leg = 1; leg <= m_antlopp; ++leg) {
            const auto &h = sysmat[std::size_t(leg)];
            if (rad < h.size() && h[rad] > 0)
                db.execKept(QStringLiteral("INSERT INTO ram (id, ramid, avd, spar) VALUES (?, ?, ?, ?)"),
                            {++id, ram0id, leg, h[rad]});
        }
    tx.commit();
    return ram0id;
}

// With a stake the frame is built, written as frame 0, fitted to the system's price if there is
// one, and then saved under a new number. Without a stake nothing is stored. The early returns
// leave the frame and `utv` as they were.
Spelforslag::Automatresultat Spelforslag::skapaRam(const Automatval &val)
{
    Automatresultat r;
    if (!m_laddad)
        return r;
    const Db &db = m_dm.db();
    int rf = 0;
    if (val.kostnad > 0 && val.systemnr > 0) {
        // A number that names no system gives no size to fill to: the run
        // stops rather than borrow the size of some other system.
        QSqlQuery q = db.exec(QStringLiteral("SELECT rf FROM redu WHERE nr = ?"), {val.systemnr});
        if (!q.next()) {
            r.okantSystem = true;
            return r;
        }
        rf = q.value(0).toInt();
    }

    Automatram a(*m_ranking, m_antlopp, getradpris(m_typ));
    for (int leg = 1; leg <= m_antlopp; ++leg) {
        const auto l = std::size_t(leg);
        a.spikar[l] = val.spikar[l];
        // An own banker wins over own horses in the same leg. Own horses count only when the first
        // of the three places is filled.
        if (a.spikar[l] > 0) {
            a.egnaspikar = true;
        } else if (val.sparlopp[l][0] > 0) {
            a.sparlopp[l] = val.sparlopp[l];
            a.egnasparlopp = true;
        }
    }
    r.berakningsfel = !a.skapamatrisall(val.kostnad, val.maxhastar, val.spikant, val.spiktyp, rf);

    if (val.kostnad > 0) {
        // Frame 0 has to be in the database before the pricing below, because lasram() fetches it
        // by its id.
        r.ram0id = skrivnyram0(a.sysmat(), val.systemnr);
        if (val.systemnr > 0) {
            Tfrmsystem2 system(m_dm);
            Systemram sr;
            int snr = 0;
            Systemmall mall;
            // Both the frame and the system's template must be read; otherwise the price stays 0
            // and frame 0 stands as first written.
            if (system.lasram(r.ram0id, sr, snr) && system.lasmall(val.systemnr, mall)) {
                const std::vector<Systemmall> mallar{mall};
                // Prices one trial matrix: the trial horses replace those in `sr`, and the single
                // template is priced against them. No result, or an invalid one, gives 0.
                r.pris = a.anpassa(val.kostnad, [&sr, &mallar](const std::array<std::vector<int>, 9> &s) -> qint64 {
                    sr.hastar = s;
                    const auto p = Tfrmsystem2::prissattmallar(sr, mallar);
                    return p.empty() || !p.front().giltig ? 0 : p.front().summor.pris;
                });
                // Brings frame 0 in line with the matrix as anpassa() leaves it, so that it
                // matches the frame saved below.
                skrivnyram0(a.sysmat(), val.systemnr);
            }
        }
        Spelram ny(m_typ, m_dagid);
        for (int leg = 1; leg <= m_antlopp; ++leg)
            ny.satt(leg, a.sysmat()[std::size_t(leg)]);
        // The frame and system number are set before sparaRam(), which is handed neither.
        m_ram = ny;
        m_systemnr = val.systemnr;
        sparaRam();
        r.sparad = true;
    } else if (val.spikant > 0) {
        // Legs for which no banker was chosen keep their horses and their stop setting.
        for (int leg = 1; leg <= m_antlopp; ++leg) {
            const int spik = a.spikar[std::size_t(leg)];
            if (spik <= 0)
                continue;
            m_ram.satt(leg, {spik});
            setStopp(leg, true);
            r.stoppade << leg;
        }
    }
    for (int leg = 1; leg <= m_antlopp; ++leg)
        for (int s : m_ram.hastar(leg))
            r.hogsta = std::max(r.hogsta, pvalue(leg, s));
    // The general choices are kept for the next run, but own bankers and own horses are dropped.
    utv = val;
    utv.spikar = {};
    utv.sparlopp = {};
    return r;
}
