/*
 * Fills the database with a random season: horses, time factors, earlier races, then race days
 * with their races and starters. A horse gets a basic time, and its times in races are built from
 * that with additions for distance, track condition, start method, gallop and chance. In the
 * season's races the placings follow from these times, while those of earlier races are drawn.
 * Rows are gathered by a BulkInsert for each table, and what is left in them must be flushed
 * before the closing UPDATE and DELETE statements can reach it. Ids are counted here from 1 on
 * each call.
 */
#include "SeasonGenerator.h"

#include "BetLegs.h"
#include "Db.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Collects rows and sends them as one INSERT of many rows.
class BulkInsert
{
public:
    // Keeps a reference to `db`, which must outlive this object. 500 rows of 13 columns make 6500
    // bound values, well below the 65535 placeholders that a MySQL prepared statement can hold; a
    // wider table or more rows must stay under that too.
    BulkInsert(const Db &db, const QString &head, int columns, int rowsPerStatement = 500)
        : m_db(db), m_head(head), m_columns(columns), m_perStatement(rowsPerStatement)
    {
        QStringList marks;
        for (int i = 0; i < columns; ++i)
            marks << QStringLiteral("?");
        // For three columns this is "(?,?,?)", repeated by flush() once for each row.
        m_row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Sends nothing: rows still waiting are lost unless flush() is called first.
    ~BulkInsert() = default;

    void add(const QVariantList &row)
    {
        // The values of the rows lie in one flat list, so a row of the wrong length would shift
        // those after it into other columns.
        Q_ASSERT(row.size() == m_columns);
        m_values += row;
        if (++m_rows == m_perStatement)
            flush();
        ++m_total;
    }
    // Safe to repeat: with no rows waiting it returns before building a statement without values.
    void flush()
    {
        if (m_rows == 0)
            return;
        QString sql = m_head;
        // The extra one for each row is its comma.
        sql.reserve(m_head.size() + m_rows * (m_row.size() + 1));
        for (int i = 0; i < m_rows; ++i) {
            if (i)
                sql += QLatin1Char(',');
            sql += m_row;
        }
        m_db.exec(sql, m_values);
        m_values.clear();
        m_rows = 0;
    }
    // Rows handed to add(), including those that still wait for flush().
    qint64 total() const { return m_total; }

private:
    const Db &m_db;
    QString m_head;
    QString m_row;
    int m_columns;
    int m_perStatement;
    QVariantList m_values;
    int m_rows = 0;
    qint64 m_total = 0;
};

const char *const Banor[] = {"S",  "J",  "Å",  "ÅR", "BO", "B",  "BS", "E",  "F",  "G",  "H",  "KR", "L",  "MP", "Ö",
                             "RO", "RÄ", "SK", "SÄ", "U",  "VI", "AX", "AR", "D",  "BJ", "HD", "ÖS", "MO", "N",  "VE"};
// Foreign tracks of past races: some count for machine time, none is in the second set.
const char *const Utlandska[] = {"CH", "DK", "BT", "AA", "JA", "FR", "IT"};
const char *const Typer[] = {"V75", "V64", "V65", "V5", "V4", "V86", "DD"};
// K is absent because generate() gives it separately, to about 4 % of the races.
const char *const Klasser[] = {"1", "2", "3", "B", "S", "G", "Q", "X", "D", "F", "V", "U", "L", "E"};

struct Rng
{
    std::mt19937 gen;
    explicit Rng(quint32 seed) : gen(seed) {}
    int upTo(int n) { return int(gen() % unsigned(n)); }
    int between(int a, int b) { return a + upTo(b - a + 1); }
    // The distributions are made anew for each draw, so the generator is the only state. Their
    // algorithms are left to the standard library, so another library can give other values for
    // the same seed.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(gen) < p; }
    double normal(double mean, double sd) { return std::normal_distribution<double>(mean, sd)(gen); }
};

// Expects 0 to 99, as upTo(100) gives.
const char *distansbokstav(int r)
{
    // K 25 %, M 50 %, L 20 %, S 5 %
    if (r < 25)
        return "K";
    if (r < 75)
        return "M";
    if (r < 95)
        return "L";
    return "S";
}

// Added to a time, so a positive number is slower; M is the base with 0.
double distansTillagg(const QString &d)
{
    if (d == u"K")
        return -2;
    if (d == u"L")
        return 2;
    if (d == u"S")
        return 4;
    return 0;
}

double forhTillagg(const QString &f)
{
    if (f == u"N" || f == u"V")
        return 2;
    if (f == u"T")
        return 5;
    return 0;
}

// Out of 100 draws 10 give N, 3 give V, 5 give T and 82 an empty text, for which forhTillagg()
// adds nothing.
QString banforh(Rng &rng)
{
    const int r = rng.upTo(100);
    if (r < 10)
        return QStringLiteral("N");
    if (r < 13)
        return QStringLiteral("V");
    if (r < 18)
        return QStringLiteral("T");
    return QString();
}

struct Resultat
{
    int horse;
    double tid;
    bool galopp;
};

// Rounds to a whole number and adds the marks: 147.6 with autostart gives "148a", and with gallop
// too "148ag". `minut` turns "148a" into "1.148a".
QString tidtext(double tid, bool autostart, bool galopp, bool minut)
{
    QString t = QString::number(int(std::lround(tid)));
    if (autostart)
        t += QLatin1Char('a');
    if (galopp)
        t += QLatin1Char('g');
    if (minut && t.size() <= 4)
        t.prepend(QStringLiteral("1."));
    return t;
}

} // namespace

SeasonGenerator::Counts SeasonGenerator::generate(const Db &db, const Size &size)
{
    Rng rng(size.seed);
    Counts c;
    const QDate start(2024, 1, 1);

    // The horses' basic times, lower being faster. Ids start at 1, so slot 0 stays unused and the
    // id is the index.
    std::vector<double> formaga(size_t(size.horses) + 1);
    {
        BulkInsert horse(db, QStringLiteral("INSERT INTO horse (id, namn, fodd, sex, hemmabana) VALUES "), 5);
        for (int h = 1; h <= size.horses; ++h) {
            formaga[size_t(h)] = rng.normal(148, 5);
            horse.add({h, QStringLiteral("Häst %1").arg(h), rng.between(2014, 2021), rng.chance(0.5) ? "H" : "V",
                       QString::fromUtf8(Banor[rng.upTo(int(std::size(Banor)))])});
        }
        horse.flush();
        c.horse = horse.total();
    }

    {
        const char *const typer[] = {"V", "A", "N", "T", "G", "1", "2", "3"};
        const double varden[] = {1.02, 0.98, 1.015, 1.04, 1.03, 1.01, 1.02, 1.03};
        // The factors of a new database (all 1) make way for the season's own.
        db.exec(QStringLiteral("DELETE FROM omr"));
        BulkInsert omr(db, QStringLiteral("INSERT INTO omr (id, typ, dist, varde) VALUES "), 4);
        int id = 0;
        // Gives 32 rows, each type at four distances. For V the factor runs from 1.02 - 0.002 =
        // 1.018 at distance 1 to 1.024 at distance 4.
        for (int t = 0; t < 8; ++t)
            for (int d = 1; d <= 4; ++d)
                omr.add({++id, typer[t], QString::number(d), varden[t] + 0.002 * (d - 2)});
        omr.flush();
    }

    // Shared by the earlier races and the season's, so `loppid` counts on through both.
    BulkInsert lopp(db, QStringLiteral("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, distans, tillagg, placering, "
                                       "tid, odds, kusk, verklspar) VALUES "),
                    13);
    int loppid = 0;

    // Before the season: races outside the race table, some abroad, about ten horses in each.
    {
        // The horses have horses * pastLines starts in all; a tenth as many races gives about ten
        // starts to a race. At least one race is kept so that upTo() below has something to draw
        // from.
        const int antalLopp = std::max(1, size.horses * size.pastLines / 10);
        struct Fore
        {
            QString datum, bana, distans;
            int lopp;
            bool autostart;
        };
        std::vector<Fore> fore;
        fore.reserve(size_t(antalLopp));
        for (int i = 0; i < antalLopp; ++i) {
            const QString bana = rng.chance(0.1) ? QString::fromUtf8(Utlandska[rng.upTo(int(std::size(Utlandska)))])
                                                 : QString::fromUtf8(Banor[rng.upTo(int(std::size(Banor)))]);
            // At least 3 days before the season's first day, so the DELETE for unrun days leaves
            // these races alone.
            fore.push_back({start.addDays(-rng.between(3, 300)).toString(QStringLiteral("yyyy-MM-dd")), bana,
                            QString::fromLatin1(distansbokstav(rng.upTo(100))) + banforh(rng), rng.between(1, 12),
                            rng.chance(0.6)});
        }
        for (int h = 1; h <= size.horses; ++h) {
            for (int k = 0; k < size.pastLines; ++k) {
                const Fore &f = fore[size_t(rng.upTo(antalLopp))];
                const bool galopp = rng.chance(0.07);
                // The distance text is a letter and perhaps a condition: "KN" splits into K (-2)
                // and N (+2). A start without autostart costs 3 and a gallop 6.
                const double tid = formaga[size_t(h)] + distansTillagg(f.distans.left(1)) + forhTillagg(f.distans.mid(1))
                                   + (f.autostart ? 0 : 3) + rng.normal(0, 2.5) + (galopp ? 6 : 0);
                // A gallop gives 0, which is written as "d" below; a drawn 0 without gallop stays
                // "0".
                const int plac = galopp ? 0 : rng.between(0, 9);
                lopp.add({++loppid, h, f.datum, f.bana, f.lopp, rng.between(1, 12), f.distans, "0",
                          plac == 0 && galopp ? QStringLiteral("d") : QString::number(plac),
                          tidtext(tid, f.autostart, galopp, false), QString::number(rng.between(15, 600)),
                          QStringLiteral("k%1").arg(rng.upTo(500)), rng.between(1, 12)});
            }
        }
    }

    BulkInsert tvldag(db, QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ) VALUES "), 4);
    BulkInsert tvl(db, QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, banforh, "
                                      "v5, v75, v86, antilopp) VALUES "),
                   12);
    // The collectors fill at different speeds: 500 starters come from some 45 races, so rows of
    // prog are sent well before the tvl rows they point to.
    BulkInsert prog(db, QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, kusk, tid, verklspar, plac, v43, v25) VALUES "),
                    10);
    int tvlid = 0, progid = 0;
    const int banor = int(std::size(Banor));
    std::vector<int> ilopp;
    for (int d = 0; d < size.days; ++d) {
        const QString datum = start.addDays(qint64(d) * 365 / std::max(size.days, 1)).toString(QStringLiteral("yyyy-MM-dd"));
        // Taking the tracks in turn gives meetings on the same date different tracks, as long as
        // at most 30 share it.
        const QString bana = QString::fromUtf8(Banor[d % banor]);
        const QString typ = QString::fromLatin1(Typer[rng.upTo(int(std::size(Typer)))]);
        tvldag.add({d + 1, datum, bana, typ});
        // The day's bet type has its legs in its own column, from the first race on; the other columns hold none.
        const int avdelningar = betLegs(typ);
        const QString avdKolumn = betLegColumn(typ);
        const int antalLopp = rng.between(10, 12);
        for (int l = 1; l <= antalLopp; ++l) {
            ++tvlid;
            const bool autostart = rng.chance(0.6);
            const QString distans = QString::fromLatin1(distansbokstav(rng.upTo(100)));
            const QString forh = banforh(rng);
            const QString division = rng.chance(0.04) ? QStringLiteral("K")
                                                      : QString::fromLatin1(Klasser[rng.upTo(int(std::size(Klasser)))]);
            const int n = rng.between(8, 14);
            const int avd = l <= avdelningar ? l : 0;
            tvl.add({tvlid, datum, bana, l, autostart ? "A" : "V", distans, division, forh, avdKolumn == u"v5" ? avd : 0,
                     avdKolumn == u"v75" ? avd : 0, avdKolumn == u"v86" ? avd : 0, n});

            // Handicap races start their groups from the back: 0 m first, then 20 m, then 40 m.
            const bool tillaggslopp = !autostart && rng.chance(0.3);
            std::vector<int> tillagg(static_cast<size_t>(n), 0);
            if (tillaggslopp) {
                for (int &t : tillagg)
                    t = 20 * rng.between(0, 2);
                // Start positions must follow the groups: the count within a group below restarts
                // when the value changes.
                std::sort(tillagg.begin(), tillagg.end());
            }
            // One draw for the whole race: it moves the times of all its starters alike and leaves
            // their order as it is.
            const double tempo = rng.normal(0, 2);
            ilopp.clear();
            std::vector<Resultat> res;
            for (int s = 0; s < n; ++s) {
                int h;
                // Draws until the horse is new to this race. A field has up to 14 starters, so
                // `size.horses` must be at least 14 for this to end.
                do
                    h = rng.between(1, size.horses);
                while (std::find(ilopp.begin(), ilopp.end(), h) != ilopp.end());
                ilopp.push_back(h);
                const bool galopp = rng.chance(0.07);
                // Same sum as for the earlier races, with the race's tempo added and 1 taken off
                // for each 20 m of handicap: 40 m gives -2.
                const double tid = formaga[size_t(h)] + distansTillagg(distans) + forhTillagg(forh) + (autostart ? 0 : 3)
                                   - tillagg[size_t(s)] / 20.0 + tempo + rng.normal(0, 2) + (galopp ? 6 : 0);
                res.push_back({h, tid, galopp});
            }
            std::vector<int> ordning(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                ordning[size_t(i)] = i;
            // Sorts start indexes, not results, so `res` keeps the order of the start positions.
            // Horses that galloped come last whatever their time.
            std::sort(ordning.begin(), ordning.end(), [&](int a, int b) {
                if (res[size_t(a)].galopp != res[size_t(b)].galopp)
                    return !res[size_t(a)].galopp;
                return res[size_t(a)].tid < res[size_t(b)].tid;
            });
            std::vector<int> plac(static_cast<size_t>(n), 0);
            // The first seven without gallop get 1 to 7, the others 0. With nine starters of which
            // three galloped, six are placed and the seventh in order gets 0.
            for (int p = 0; p < n; ++p)
                plac[size_t(ordning[size_t(p)])] = p < 7 && !res[size_t(ordning[size_t(p)])].galopp ? p + 1 : 0;

            // -1 matches no handicap, so the first starter opens a group. Handicaps 0, 0, 20, 20,
            // 40 give places 1, 2, 1, 2, 1 at positions 1 to 5.
            int grupp = -1, platsIGrupp = 0;
            for (int s = 0; s < n; ++s) {
                if (tillagg[size_t(s)] != grupp) {
                    grupp = tillagg[size_t(s)];
                    platsIGrupp = 0;
                }
                ++platsIGrupp;
                const int spar = s + 1;
                const Resultat &r = res[size_t(s)];
                const QString tid = tidtext(r.tid, autostart, r.galopp, rng.chance(0.01) && !r.galopp);
                const QString placText = QString::number(plac[size_t(s)]);
                const int odds = rng.between(15, 600);
                prog.add({++progid, tvlid, r.horse, spar, rng.upTo(500), tid, platsIGrupp, placText, tillagg[size_t(s)], odds});
                // The same start as a result row: the handicap is in steps of 20 m (40 becomes
                // "2") and the time loses its "1.". Without a point indexOf() gives -1, so mid(0)
                // keeps the whole text.
                lopp.add({++loppid, r.horse, datum, bana, l, spar, distans + forh,
                          QString::number(tillagg[size_t(s)] / 20), placText, tid.mid(tid.indexOf(u'.') + 1),
                          QString::number(odds), QStringLiteral("k%1").arg(rng.upTo(500)), platsIGrupp});
            }
        }
    }
    // The statements below change rows on the server, so the last part-filled batches have to be
    // there first.
    tvldag.flush();
    tvl.flush();
    prog.flush();
    lopp.flush();
    qint64 borttagna = 0;
    if (size.withoutHomeTrack > 0) {
        // A generator of its own makes the choice depend on the seed and the horse's number, not
        // on how many draws the season took.
        Rng hemma(size.seed ^ 0x5a5a5a5au);
        QVariantList utan;
        for (int h = 1; h <= size.horses; ++h)
            if (hemma.chance(size.withoutHomeTrack))
                utan << h;
        // 1200 horses go as 500, 500 and 200, which bounds the placeholders in a statement.
        for (qsizetype i = 0; i < utan.size(); i += 500) {
            const QVariantList del = utan.mid(i, 500);
            db.exec(QStringLiteral("UPDATE horse SET hemmabana = NULL WHERE id IN (%1)").arg(Db::placeholders(del.size())), del);
        }
    }
    // With 9, races 9 and up get NULL in the three columns, in place of a leg number or 0.
    if (size.firstOutsidePools > 0)
        db.exec(QStringLiteral("UPDATE tvl SET v5 = NULL, v75 = NULL, v86 = NULL WHERE lopp >= ?"), {size.firstOutsidePools});
    if (size.unrunDays > 0) {
        // The same formula as the race days' dates, so the limit falls on one of them. A shared
        // date is cleared whole: with 900 days and 3 unrun it is day 363 of the year counted from
        // 0, which takes in four meetings.
        const QString fran = start.addDays(qint64(std::max(0, size.days - size.unrunDays)) * 365 / std::max(size.days, 1))
                                 .toString(QStringLiteral("yyyy-MM-dd"));
        db.exec(QStringLiteral("UPDATE prog p JOIN tvl t ON t.id = p.tvlid SET p.plac = '', p.tid = '' WHERE t.datum >= ?"), {fran});
        borttagna = db.exec(QStringLiteral("DELETE FROM lopp WHERE datum >= ?"), {fran}).numRowsAffected();
    }
    c.tvldag = tvldag.total();
    c.tvl = tvl.total();
    c.prog = prog.total();
    // total() counted the rows as they were added, so those deleted for unrun days are taken off.
    c.lopp = lopp.total() - borttagna;
    return c;
}
