/*
 * Holds a betting proposal for one race day: a ranking list of its starts and a frame of chosen
 * horses per leg. laddaDag reads the day, fetches the ranking and puts its first entries in the
 * frame; nestahast, allaHastar and taBortHast then move m_ranknr, the index of the next ranking
 * entry, forwards or back while changing the frame. The grid's cells are text that starts with the
 * post number, which lasCeller turns back into a frame. Saved frames go through m_lager, and
 * kollavinnare fetches the winners and payouts that status sets against the frame.
 */
#include "Spelforslag.h"
#include "BetLegs.h"

#include "BetTypes.h"
#include "Db.h"
#include "DbError.h"
#include "Tdm.h"
#include "SvenskaTal.h"
#include "TrackRegister.h"
#include "TspelF.h"
#include "UnitLib.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The comparison is exact, so the caller passes the type in upper case.
bool kandTyp(const QString &typ)
{
    static const QStringList typer{"V86", "V75", "GS75", "V65", "V64", "V5", "V4"};
    return typer.contains(typ);
}

// "### ### ##0": thousands apart by a blank.
QString tusental(double v)
{
    QString s = QString::number(qint64(std::llround(v)));
    const bool minus = s.startsWith(u'-');
    if (minus)
        s.remove(0, 1);
    // Works from the right: 1234567 becomes "1234 567", then "1 234 567". Stopping above 0 avoids
    // a leading blank, and the sign is taken off first so that -123 does not become "- 123".
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, u' ');
    return minus ? QLatin1Char('-') + s : s;
}

} // namespace

// Starts with an empty ranking so that lookups and Count have a list to work on before a day is
// loaded.
Spelforslag::Spelforslag(Tdm &dm) : m_dm(dm), m_lager(dm), m_ranking(std::make_unique<TspelFs>()) {}

Spelforslag::~Spelforslag() = default;

QString Spelforslag::bannamn() const { return m_laddad ? bannamnellerkod(m_dm, m_bana) : QString(); }

QString Spelforslag::rubrik(int leg) const
{
    return m_laddad && leg >= 1 && leg <= 8 ? m_rubrik[std::size_t(leg)] : QString();
}

// A day that is not found leaves the loaded state as it was, while a refused type clears it
// through tom. With TomRanking the day is loaded but its frame has no horses and the winners are
// not fetched.
Spelforslag::Laddning Spelforslag::laddaDag(int dagid, const QString &typ, int ranktyp, bool spelstoppat)
{
    const Db &db = m_dm.db();
    QSqlQuery d = db.exec(QStringLiteral("SELECT id, datum, bana, typ, oms FROM tvldag WHERE id = ?"), {dagid});
    if (!d.next())
        return Laddning::Saknas;
    const QString dagtyp = d.value(3).toString().toUpper();
    // The type played may differ from the day's own, as when V5 is played on a V75 day; an empty
    // argument means the day's own type.
    const QString spelat = (typ.isEmpty() ? d.value(3).toString() : typ).toUpper();
    if (!kandTyp(spelat)) {
        tom();
        return Laddning::FelTyp;
    }
    m_laddad = true;
    m_dagid = dagid;
    m_datum = sqldatum(d.value(1));
    m_bana = d.value(2).toString();
    m_dagtyp = dagtyp;
    m_typ = spelat;
    m_oms = d.value(4).toDouble();
    m_antlopp = betLegs(m_typ);
    m_dm.curdagid = dagid;
    // The frame of the day loaded before is that day's: it is never written
    // here. The same day loaded again keeps its current frame.
    Spelram ny(m_typ, dagid);
    // Only the identity of the frame is carried over. Its horses are dropped and filled in again
    // from the new ranking below.
    if (m_ram.tvldag == dagid) {
        ny.id = m_ram.id;
        ny.nr = m_ram.nr;
        ny.systemnr = m_ram.systemnr;
    }
    m_ram = ny;
    m_rubrik = {};
    m_first = m_last = m_avd1 = 0;

    const QString kolumn = betLegColumn(m_typ);
    // The column name depends on the bet type and cannot be bound as a value, so it is put into
    // the text, where both %1 are replaced. Ordering by id makes the first row m_first and the
    // last row m_last.
    QSqlQuery t = db.exec(QStringLiteral("SELECT id, lopp, startsatt, distans, division, %1 FROM tvl "
                                         "WHERE datum = ? AND bana = ? AND %1 BETWEEN 1 AND ? ORDER BY id")
                              .arg(kolumn),
                          {d.value(1), m_bana, m_antlopp});
    const bool division = m_typ == u"V86" || m_typ == u"V75" || m_typ == u"GS75";
    while (t.next()) {
        const int leg = t.value(5).toInt();
        if (m_first == 0) {
            m_first = t.value(0).toInt();
            m_avd1 = t.value(1).toInt();
        }
        m_last = t.value(0).toInt();
        if (leg >= 1 && leg <= 8) {
            QString r = QStringLiteral("AVD %1 %2%3").arg(leg).arg(t.value(2).toString(), t.value(3).toString());
            if (division)
                r += QStringLiteral("  [") + t.value(4).toString() + QLatin1Char(']');
            m_rubrik[std::size_t(leg)] = r;
        }
    }
    m_dm.curtvlid = m_last;

    // Filled before it replaces the old list, so m_ranking keeps its former contents if the fetch
    // throws. With no races found it stays empty and the result is TomRanking.
    auto lista = std::make_unique<TspelFs>();
    if (m_first > 0) {
        if (spelstoppat)
            lista->fetchspelFStopp(m_dm, m_datum, m_bana, m_typ, m_first, m_last, ranktyp);
        else
            lista->fetchspelF(m_dm, m_datum, m_bana, m_typ, m_first, m_last, ranktyp);
    }
    m_ranking = std::move(lista);
    m_ranknr = 0;
    if (m_ranking->Count() == 0)
        return Laddning::TomRanking;
    kollavinnare();
    // The first m_antlopp entries are the base of the frame, 7 for V75, and m_ranknr ends just
    // after them. taBortHast does not step back past this point.
    const int n = std::min(m_antlopp, m_ranking->Count());
    for (int i = 0; i < n; ++i) {
        const TspelF &e = *m_ranking->GetObject(i);
        ++m_ranknr;
        m_ram.lagg(e.avd, cellspar(e.spar));
    }
    return Laddning::Ok;
}

// Also resets the stopped legs, the automatic choice and the band values. The ranking and the
// day's id stay, so callers must go by m_laddad, as bannamn and rubrik do.
void Spelforslag::tom()
{
    m_laddad = false;
    m_ram.tom();
    m_stopp = {};
    m_utfall = Ramutfall{};
    m_rubrik = {};
    utv = Automatval{};
    band.slh1 = band.slh2 = 0;
    band.slhbel1 = band.slhbel2 = 0;
}

void Spelforslag::setStopp(int leg, bool stopp)
{
    if (leg >= 1 && leg <= 8)
        m_stopp[std::size_t(leg)] = stopp;
}

bool Spelforslag::stoppatlopp(int leg) const { return leg >= 1 && leg <= 8 && m_stopp[std::size_t(leg)]; }

// Takes the next usable entry of the ranking into the frame. When the list runs out, the Steg
// comes back with its default outcome.
Spelforslag::Steg Spelforslag::nestahast()
{
    Steg s;
    while (m_ranknr < m_ranking->Count()) {
        const TspelF &e = *m_ranking->GetObject(m_ranknr);
        const int spar = cellspar(e.spar);
        // A horse may already be in the frame because it was typed in the grid or came with a
        // stored frame; such entries are used up without counting as a step.
        if (e.avd < 1 || e.avd > m_antlopp || stoppatlopp(e.avd) || m_ram.finns(e.avd, spar)) {
            ++m_ranknr;
            continue;
        }
        if (m_ram.full(e.avd)) {
            // Refused, not passed over: the horse stays next until the leg has
            // room or is stopped.
            s.utfall = Steg::Full;
            s.leg = e.avd;
            return s;
        }
        ++m_ranknr;
        m_ram.lagg(e.avd, spar);
        s.utfall = Steg::Tagen;
        s.leg = e.avd;
        s.pvalue = e.pvalue;
        return s;
    }
    return s;
}

// Runs through the rest of the ranking in one go. Unlike nestahast it uses up entries of full legs
// too and reports each such leg once, so afterwards there is no next horse.
QList<int> Spelforslag::allaHastar(double &sistaPvalue)
{
    QList<int> fulla;
    sistaPvalue = 0;
    while (m_ranknr < m_ranking->Count()) {
        const TspelF &e = *m_ranking->GetObject(m_ranknr++);
        // Set before the leg is tested, so the value returned is that of the last entry read even
        // if its leg is stopped.
        sistaPvalue = e.pvalue;
        if (e.avd < 1 || e.avd > m_antlopp || stoppatlopp(e.avd))
            continue;
        if (m_ram.lagg(e.avd, cellspar(e.spar)) == Spelram::Tillagg::Full && !fulla.contains(e.avd))
            fulla << e.avd;
    }
    return fulla;
}

// Steps back from the last entry used, at m_ranknr - 1. Entries of stopped legs are passed over,
// since nothing is to be removed there.
bool Spelforslag::taBortHast(double &pvalue)
{
    while (m_ranknr > m_antlopp && m_ranknr <= m_ranking->Count()) {
        const TspelF &e = *m_ranking->GetObject(m_ranknr - 1);
        if (e.avd < 1 || e.avd > m_antlopp || stoppatlopp(e.avd)) {
            --m_ranknr;
            continue;
        }
        // A leg keeps at least one horse: with one left the method returns false, and the frame is
        // unchanged.
        if (m_ram.antal(e.avd) > 1) {
            m_ram.taBortSista(e.avd);
            --m_ranknr;
            pvalue = e.pvalue;
            return true;
        }
        return false;
    }
    return false;
}

QString Spelforslag::celltext(int spar, const QString &namn)
{
    return fyllvanster(2, QString::number(spar)) + QStringLiteral("  ") + namn;
}

// Rows count from 1 because row 0 of the grid is the heading; a row beyond the chosen horses gives
// an empty text.
QString Spelforslag::celltext(int leg, int rad) const
{
    const auto &h = m_ram.hastar(leg);
    if (rad < 1 || rad > int(h.size()))
        return {};
    const int spar = h[std::size_t(rad - 1)];
    return celltext(spar, namn(leg, spar));
}

// Reads only the first two characters, the width celltext pads the number to: "12  Namn" gives 12
// and " 5  Namn" gives 5.
int Spelforslag::cellspar(const QString &cell) { return texttillheltal(cell.left(2).trimmed()); }

double Spelforslag::pvalue(int leg, int spar) const { return m_ranking->getpvalue(leg, spar); }

QString Spelforslag::namn(int leg, int spar) const { return m_ranking->getnamn(leg, spar); }

// Rebuilds the frame from the grid. Cells without a positive number are dropped, which closes gaps
// between horses, and legs beyond the bet type are set to empty. Returns the highest ranking value
// found, or 0 when there is none.
double Spelforslag::lasCeller(const std::array<QStringList, 9> &celler)
{
    double hogsta = 0;
    for (int leg = 1; leg <= 8; ++leg) {
        std::vector<int> spar;
        if (leg <= m_antlopp)
            for (const QString &c : celler[std::size_t(leg)]) {
                const int s = cellspar(c);
                if (s > 0) {
                    spar.push_back(s);
                    hogsta = std::max(hogsta, pvalue(leg, s));
                }
            }
        m_ram.satt(leg, spar);
    }
    return hogsta;
}

void Spelforslag::setBeroende(int beroende)
{
    // The data module keeps the new value for the run even when it cannot be stored;
    // the caller says so.
    m_dm.beroende = beroende;
    m_dm.db().exec(QStringLiteral("UPDATE installning SET beroende = ? WHERE id = 1"), {beroende});
}

// Works on a fresh Ramutfall and assigns it last, so a day without a payout row clears the winners
// of the day before it. The payouts ratt4 to ratt8 are at result positions 8 to 12, hence the
// index 8 + k - 4.
void Spelforslag::kollavinnare()
{
    Ramutfall u;
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, "
                                                "vinnare7, vinnare8, ratt4, ratt5, ratt6, ratt7, ratt8, typ FROM utd "
                                                "WHERE DATE(datum) = ? AND bana = ? ORDER BY id LIMIT 1"),
                                 {m_datum, m_bana});
    if (q.next()) {
        u.finns = true;
        const QString radtyp = q.value(13).toString().toUpper();
        // A GS75 day is a V75 day with its V5 game placed the same way.
        const bool v5paV75 = m_typ == u"V5" && betLegColumn(m_dagtyp) == u"v75";
        if (v5paV75) {
            // The V5 starts two races before the V75: its legs 3 to 5 are V75 legs 1 to 3.
            for (int i = 0; i < 3; ++i)
                u.vinnare[std::size_t(3 + i)] = q.value(i).toInt();
            // The V75 row has no winners for these two races, so they are looked up by race id,
            // which relies on the ids being consecutive from m_first.
            for (int leg = 1; leg <= 2; ++leg) {
                const int w = m_dm.getwinnerstartnr(m_first + leg - 1);
                if (w > 0)
                    u.vinnare[std::size_t(leg)] = w;
            }
        } else {
            for (int leg = 1; leg <= 8; ++leg)
                u.vinnare[std::size_t(leg)] = q.value(leg - 1).toInt();
        }
        // The payouts of a row of another game are not this game's.
        if (radtyp.isEmpty() || radtyp == m_typ)
            for (int k = 4; k <= 8; ++k)
                u.ratt[std::size_t(k)] = q.value(8 + k - 4).toInt();
    }
    m_utfall = u;
}

QString Spelforslag::omsattningText() const { return QStringLiteral(" Omsättning: ") + tusental(m_oms); }

Spelforslag::Status Spelforslag::status() const
{
    Status s;
    const Ramrakning r = rakna();
    s.rader = QStringLiteral(" Rader:  ") + QString::number(r.rader);
    s.pris = QStringLiteral(" Pris: ") + SvenskaTal::exakt(r.pris);
    s.omsattning = omsattningText();
    // The turnover text gives way to the result once the frame has at least one correct leg; the
    // winnings are added only when above 0.
    if (r.utfall && r.ratt > 0) {
        s.omsattning = QString::number(r.ratt) + QStringLiteral(" rätt");
        if (r.vinst > 0)
            s.omsattning += QStringLiteral("   Vinst ") + QString::number(r.vinst) + QStringLiteral(" kr");
    }
    return s;
}

QString Spelforslag::ranktalText(double pvalue, bool tid)
{
    return (tid ? QStringLiteral(" Tidsrank: ") : QStringLiteral(" Ranktal:  ")) + QString::number(pvalue);
}

// Saves a copy carrying the chosen system number and takes over the id and number the store gave
// it. If saving throws, m_ram is unchanged.
void Spelforslag::sparaRam(std::optional<int> nr)
{
    Spelram r = m_ram;
    r.systemnr = m_systemnr;
    m_lager.spara(r, nr);
    m_ram.id = r.id;
    m_ram.nr = r.nr;
    Ramlager::Huvud h;
    // Read back from the store, so the frame shows the system number actually saved, or 0 when the
    // header cannot be read.
    m_ram.systemnr = m_lager.huvud(r.id, h) ? h.systemnr : 0;
}

// Refuses a frame of another day and then leaves the current one alone, though maxpvalue is
// already 0.
bool Spelforslag::hamtaRam(int ramid, double &maxpvalue)
{
    maxpvalue = 0;
    Spelram r;
    if (!m_lager.hamta(ramid, r) || r.tvldag != m_dagid)
        return false;
    // Built anew with the type now played, so legs beyond it and horses without a name in the
    // current ranking are left out.
    Spelram ny(m_typ, m_dagid);
    ny.id = r.id;
    ny.nr = r.nr;
    ny.systemnr = r.systemnr;
    for (int leg = 1; leg <= m_antlopp; ++leg)
        for (int spar : r.hastar(leg))
            if (!namn(leg, spar).isEmpty()) {
                ny.lagg(leg, spar);
                maxpvalue = std::max(maxpvalue, pvalue(leg, spar));
            }
    m_ram = ny;
    m_systemnr = r.systemnr;
    return true;
}

void Spelforslag::taBortRam(int ramid, bool medInstallningar)
{
    m_lager.taBort(ramid, medInstallningar);
    // Deleting the current frame clears only its identity; the horses stay in place as an unsaved
    // frame, for which ramText is empty.
    if (m_ram.id == ramid) {
        m_ram.id = 0;
        m_ram.nr = 0;
        m_ram.systemnr = 0;
    }
}

QString Spelforslag::ramText() const
{
    if (m_ram.id <= 0)
        return {};
    QString t = QStringLiteral(" Ram: ") + QString::number(m_ram.nr);
    if (m_ram.systemnr > 0)
        t += QStringLiteral(" Systemnr: ") + QString::number(m_ram.systemnr);
    return t;
}
