/*
 * Holds one race day for random play and ties the database to the drawing. Loading a day fills the
 * leg ids, headings, starts and payout row, and a drawing then weighs those starts and produces a
 * system from them. Other methods translate between the grid's cell texts, the drawn system and a
 * frame that can be stored. They look starts up in the loaded day, so a day has to be loaded
 * before they give anything useful.
 */
#include "Slumpspel.h"

#include "BetTypes.h"
#include "Db.h"
#include "Spelforslag.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "UnitLib.h"

#include <QSqlQuery>

#include <algorithm>

Slumpspel::Slumpspel(Tdm &dm) : m_dm(dm), m_lager(dm) {}

QString Slumpspel::bannamn() const { return m_laddad ? bannamnellerkod(m_dm, m_bana) : QString(); }

double Slumpspel::radpris() const { return getradpris(m_dag.typ); }

QString Slumpspel::rubrik(int leg) const
{
    return m_laddad && leg >= 1 && leg <= 8 ? m_rubrik[std::size_t(leg)] : QString();
}

// The weights themselves are left in place; clearing m_slumpberaknad is what makes the next
// nyRanking compute them anew for another day.
void Slumpspel::tom()
{
    m_laddad = false;
    m_dagid = 0;
    m_datum.clear();
    m_bana.clear();
    m_first = m_last = 0;
    m_tvlid = {};
    m_rubrik = {};
    m_dag = SlumpDag{};
    m_utfall = Ramutfall{};
    m_system = SlumpSystem{};
    m_slumpberaknad = false;
}

Slumpspel::Laddning Slumpspel::laddaDag(int dagid)
{
    const Db &db = m_dm.db();
    QSqlQuery d = db.exec(QStringLiteral("SELECT datum, bana, typ FROM tvldag WHERE id = ?"), {dagid});
    // Returning before tom leaves the day loaded earlier untouched, whereas a bet type that is
    // refused below clears it.
    if (!d.next())
        return Laddning::Saknas;
    const QString typ = d.value(2).toString().trimmed().toUpper();
    // GS75 begins with a G and is refused with the rest; every V game has its legs in the bet-type table.
    if (!typ.startsWith(u'V') || betLegs(typ) == 0) {
        tom();
        return Laddning::FelTyp;
    }
    tom();
    m_laddad = true;
    m_dagid = dagid;
    m_datum = sqldatum(d.value(0));
    m_bana = d.value(1).toString();
    m_dag.typ = typ;
    m_dag.legs = betLegs(typ);
    m_dm.curdagid = dagid;

    const QString kolumn = betLegColumn(typ);
    // A column name cannot be bound as a parameter, so it is put into the text, at both places
    // marked %1. It comes from the bet-type lookup, after the type has passed the test above.
    QSqlQuery t = db.exec(QStringLiteral("SELECT id, startsatt, distans, division, %1 FROM tvl "
                                         "WHERE datum = ? AND bana = ? AND %1 BETWEEN 1 AND ? ORDER BY id")
                              .arg(kolumn),
                          {d.value(0), m_bana, m_dag.legs});
    while (t.next()) {
        const int leg = t.value(4).toInt();
        const int id = t.value(0).toInt();
        // Rows come in id order, so m_first and m_last end up as the lowest and highest race id of
        // the bet. Later queries use them as a range.
        if (m_first == 0)
            m_first = id;
        m_last = id;
        m_tvlid[std::size_t(leg)] = id;
        QString r = (leg == 1 ? QStringLiteral("AVD 1 ") : QStringLiteral("AVD %1  ").arg(leg)) + t.value(1).toString()
            + QLatin1Char(' ') + t.value(2).toString();
        if (typ == u"V75")
            r += QStringLiteral(" [") + t.value(3).toString() + QLatin1Char(']');
        m_rubrik[std::size_t(leg)] = r;
    }
    if (m_first > 0) {
        QSqlQuery s = db.exec(QStringLiteral("SELECT p.tvlid, p.spar, h.namn, p.pvalue, p.rank, p.v25, p.v39, p.v28, "
                                             "p.plac FROM prog p LEFT JOIN horse h ON h.id = p.horseid "
                                             "WHERE p.tvlid BETWEEN ? AND ? ORDER BY p.tvlid, p.spar"),
                              {m_first, m_last});
        while (s.next()) {
            const int tvl = s.value(0).toInt();
            // The search skips the unused slot 0, and the position found is the leg number. Races
            // inside the id range that belong to no leg are passed over.
            const auto it = std::find(m_tvlid.begin() + 1, m_tvlid.end(), tvl);
            if (it == m_tvlid.end())
                continue;
            SlumpStart st;
            st.spar = s.value(1).toInt();
            st.namn = s.value(2).toString();
            st.pvalue = s.value(3).toDouble();
            st.rank = s.value(4).toInt();
            st.v25 = s.value(5).toInt();
            st.v39 = s.value(6).toInt();
            st.v28 = s.value(7).toInt();
            // Compared as text, so only a placing of exactly "1" counts. Several starts in a leg
            // can carry the mark.
            st.vinnare = s.value(8).toString().trimmed() == u"1";
            m_dag.starter[std::size_t(it - m_tvlid.begin())].push_back(st);
        }
    }
    // Needs the date, the track and m_laddad set above, as it looks up the payout row by them.
    kollavinnare();
    return Laddning::Ok;
}

// Builds the outcome afresh and replaces the old one even when no row is found; finns is then
// false and the payout sums come out as 0. Should the day have several rows, the one with the
// lowest id is used.
void Slumpspel::kollavinnare()
{
    Ramutfall u;
    if (m_laddad) {
        QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, "
                                                    "vinnare6, vinnare7, vinnare8, ratt4, ratt5, ratt6, ratt7, ratt8 "
                                                    "FROM utd WHERE DATE(datum) = ? AND bana = ? ORDER BY id LIMIT 1"),
                                     {m_datum, m_bana});
        if (q.next()) {
            u.finns = true;
            for (int leg = 1; leg <= 8; ++leg)
                u.vinnare[std::size_t(leg)] = q.value(leg - 1).toInt();
            // The payouts follow the eight winners in the query, so four right is column 8 and
            // eight right is column 12.
            for (int k = 4; k <= 8; ++k)
                u.ratt[std::size_t(k)] = q.value(8 + k - 4).toInt();
        }
    }
    m_utfall = u;
}

// Settings are read again for each drawing, so a new price limit takes effect at once. The weights
// are computed on the first drawing and reused until m_slumpberaknad is cleared, which spares
// reading the table each time.
const SlumpSystem &Slumpspel::nyRanking(Random &random)
{
    m_inst = lasSlumpInstallning(m_dm.db());
    const int kriterium = slumpkriterium(m_inst.slumptyp);
    if (!m_slumpberaknad) {
        m_vikter = slumpvikter(m_dag, lasSlumptabell(m_dm.db()), kriterium, m_inst.favoritspel);
        m_slumpberaknad = true;
    }
    m_system = slumpa(m_dag, m_vikter, val, kriterium, m_inst.slumprader, random);
    return m_system;
}

SlumpCeller Slumpspel::systemceller() const
{
    SlumpCeller c;
    for (int leg = 1; leg <= m_system.legs; ++leg)
        for (int spar : m_system.hastar[std::size_t(leg)]) {
            const SlumpStart *s = m_dag.start(leg, spar);
            c[std::size_t(leg)] << slumpCell(spar, s ? s->namn : QString());
        }
    return c;
}

// Rewrites the cells with names from the loaded day. Cells without a known start are dropped and
// the rest move up, so a leg can come back with fewer cells. maxpvalue covers only the cells kept
// and is 0 when there are none.
SlumpCeller Slumpspel::hemtanamn(const SlumpCeller &celler, double &maxpvalue) const
{
    SlumpCeller ut;
    maxpvalue = 0;
    for (int leg = 1; leg <= antlopp(); ++leg)
        for (const QString &cell : celler[std::size_t(leg)]) {
            const int spar = Spelforslag::cellspar(cell);
            const SlumpStart *s = spar > 0 ? m_dag.start(leg, spar) : nullptr;
            if (!s)
                continue;
            ut[std::size_t(leg)] << Spelforslag::celltext(spar, s->namn);
            maxpvalue = std::max(maxpvalue, s->pvalue);
        }
    return ut;
}

Spelram Slumpspel::ram(const SlumpCeller &celler) const
{
    Spelram r(m_dag.typ, m_dagid);
    for (int leg = 1; leg <= antlopp(); ++leg) {
        std::vector<int> spar;
        for (const QString &cell : celler[std::size_t(leg)])
            spar.push_back(Spelforslag::cellspar(cell));
        r.satt(leg, spar);
    }
    return r;
}

// The reverse of ram: a post in the frame that has no start in the loaded day gets no cell and
// does not affect maxpvalue.
SlumpCeller Slumpspel::celler(const Spelram &ram, double &maxpvalue) const
{
    SlumpCeller ut;
    maxpvalue = 0;
    for (int leg = 1; leg <= antlopp(); ++leg)
        for (int spar : ram.hastar(leg))
            if (const SlumpStart *s = m_dag.start(leg, spar)) {
                ut[std::size_t(leg)] << Spelforslag::celltext(spar, s->namn);
                maxpvalue = std::max(maxpvalue, s->pvalue);
            }
    return ut;
}

Spelram Slumpspel::sparaRam(const SlumpCeller &celler, std::optional<int> nr)
{
    Spelram r = ram(celler);
    // The system number is reset before the frame goes to the store; nr is handed over separately
    // and may be empty.
    r.systemnr = 0;
    m_lager.spara(r, nr);
    return r;
}
