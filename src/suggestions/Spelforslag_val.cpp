// Picks of Spelförslag beyond stepping through the ranking: by a ranking-value
// limit, by machine-time rank, per leg, and the ranking saved at bet stop.

#include "Spelforslag.h"

#include "BetTypes.h"
#include "Db.h"
#include "Tdm.h"
#include "TspelF.h"

#include <QSqlQuery>
#include <QVariant>

// Steps with nestahast() until a value passes a limit, then undoes the last step. Example with
// limit 5 and day's highest 10: from a last value of 2 it takes 3, then 6; 6 ends the loop and is
// given back, and `sista` is 3. If the starting value is already above a limit, nothing is taken
// or given back and `sista` stays 0.
Spelforslag::Ranktalsval Spelforslag::valjRanktal(double grans, double ovre)
{
    Ranktalsval r;
    if (!m_laddad || !m_ranking)
        return r;
    // The entry taken last: after the first-ranked horses, the one before the cursor.
    double aktuell = m_ranknr > 0 && m_ranknr <= m_ranking->Count() ? m_ranking->GetObject(m_ranknr - 1)->pvalue : 0;
    // Remembers that this call took a horse, so a horse from an earlier pick is not given back
    // below.
    bool tog = false;
    while (aktuell <= grans && aktuell <= ovre && m_ranknr < m_ranking->Count() - 1) {
        // Set only after the loop test has passed the value, so a value beyond either limit is not
        // reported.
        r.sista = aktuell;
        const Steg s = nestahast();
        // A full leg ends the picking just as the end of the list does; `aktuell` then still
        // belongs to the horse taken before.
        if (s.utfall != Steg::Tagen)
            break;
        aktuell = s.pvalue;
        tog = true;
    }
    r.slut = m_ranknr >= m_ranking->Count() - 1;
    if (tog && aktuell >= grans) {
        double pv = 0;
        taBortHast(pv);
    }
    return r;
}

// The horses go straight into the frame, past the ranking list, so the cursor of nestahast() does
// not move.
int Spelforslag::maskintidsrank(const QList<int> &rankar)
{
    // Nothing ticked asks for nothing.
    if (!m_laddad || rankar.isEmpty())
        return 0;
    // One placeholder for each rank, so three ranks give "?,?,?". The ranks are bound after date
    // and track, in the order the placeholders stand in the query.
    QStringList fragor;
    QVariantList v{m_datum, m_bana};
    for (int r : rankar) {
        fragor << QStringLiteral("?");
        v << r;
    }
    const QString ben = QStringLiteral("t.") + betLegColumn(m_typ);
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT %1, p.spar FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                "WHERE t.datum = ? AND t.bana = ? AND %1 >= 1 AND p.v68 IN (%2) "
                                                "ORDER BY %1, p.spar")
                                     .arg(ben, fragor.join(QLatin1Char(','))),
                                 v);
    int n = 0;
    while (q.next()) {
        const int leg = q.value(0).toInt();
        const int spar = q.value(1).toInt();
        // The query has no upper bound for the leg, so it is tested here. Horses already in the
        // frame are skipped and do not add to the count.
        if (leg < 1 || leg > m_antlopp || m_ram.finns(leg, spar))
            continue;
        if (m_ram.lagg(leg, spar) == Spelram::Tillagg::Ok)
            ++n;
    }
    return n;
}

QList<Spelforslag::Loppstart> Spelforslag::avdelningsstarter(int leg, int &lopp) const
{
    QList<Loppstart> l;
    // Cleared first, so a leg without starters gives race number 0 and not the caller's old value.
    lopp = 0;
    const QString ben = QStringLiteral("t.") + betLegColumn(m_typ);
    // The left join keeps a start whose horse has no row; its name is then empty. The backquotes
    // are needed where MySQL reserves the word rank.
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT p.`rank`, p.spar, h.namn, t.lopp FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                "LEFT JOIN horse h ON h.id = p.horseid "
                                                "WHERE t.datum = ? AND t.bana = ? AND %1 = ? ORDER BY p.`rank`, p.spar")
                                     .arg(ben),
                                 {m_datum, m_bana, leg});
    while (q.next()) {
        if (l.isEmpty())
            lopp = q.value(3).toInt();
        l << Loppstart{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
    }
    return l;
}

QString Spelforslag::spelstoppTid() const
{
    return m_dm.db().scalar(QStringLiteral("SELECT tid FROM stopphuv WHERE datum = ? AND bana = ?"), {m_datum, m_bana}).toString();
}

void Spelforslag::sparaSpelstopp() { m_dm.sparaspelstopp(m_datum, m_bana, m_typ); }

QString Spelforslag::smygensida(const QString &typ, const QString &datum, const QString &bana)
{
    // Only the exact text "V5" takes the address by date and track; a type such as "V75" gives
    // "spelform=V75" and leaves the other two arguments unused.
    if (typ != u"V5")
        return QStringLiteral("AktuellaResultatServlet?spelform=") + typ + QStringLiteral("&action=20");
    // The date keeps its digits alone, so hyphens fall away. Of the track code at most two letters
    // are used.
    QString siffror;
    for (QChar c : datum)
        if (c.isDigit())
            siffror += c;
    // The operator writes a track code with its second letter small ("BO" is "Bo").
    const QString kod = bana.size() <= 1 ? bana : bana.left(1) + bana.mid(1, 1).toLower();
    return QStringLiteral("ResultatServlet?datum=") + siffror + QStringLiteral("&bankod=") + kod
           + QStringLiteral("&action=smygen&betType=V5");
}

std::optional<Spelforslag::Kusksiffror> Spelforslag::kusksiffror(int tvlid, int spar) const
{
    // The fields below are read by position, and v15 and v16 stand last here. A change of the
    // column order must be made in both places.
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT kusk, v17, v18, v19, v20, v15, v16 FROM prog WHERE tvlid = ? AND spar = ?"),
                                 {tvlid, spar});
    // Having no such start is kept apart from a start whose figures are all 0; a NULL figure is
    // also read as 0.
    if (!q.next())
        return std::nullopt;
    Kusksiffror k;
    k.kusknr = q.value(0).toInt();
    k.proc = q.value(1).toInt();
    k.segrar = q.value(2).toInt();
    k.v75proc = q.value(3).toInt();
    k.v75segrar = q.value(4).toInt();
    k.banproc = q.value(5).toInt();
    k.bansegrar = q.value(6).toInt();
    return k;
}
