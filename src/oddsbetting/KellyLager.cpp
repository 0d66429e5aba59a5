/*
 * Keeps the bets in the table kelly in step with the bank, a running balance in the single row id
 * = 1 of installning. Saving, editing, grading or deleting a single bet changes the bet and the
 * bank inside one Transaction, and afterwards the bank held in Tdm is read back from the table.
 * The bet and bank rows are read with FOR UPDATE where a decision rests on them, so a second
 * window waits instead of acting on old figures. The queries for starts append conditions and
 * bound values side by side, so both must stay in the same order. Typed text passes through tolka
 * or kontrollera, which give values in the form that andra and sparaInstallning write.
 */
#include "KellyLager.h"

#include "Db.h"
#include "SvenskaTal.h"
#include "Talfel.h"
#include "Tdm.h"
#include "UnansweredInsert.h"
#include "UnitLib.h"

#include <cmath>

#include <QSqlQuery>

namespace KellyLager {

namespace {

// The column order is a contract with lasStart, which reads by position: a column added in the
// middle shifts the ones after it. The trailing space lets the callers append WHERE directly. The
// LEFT JOIN keeps a start whose horse is not found, with an empty name, while a race without a row
// in tvldag drops out.
const char *const StartKolumner =
    "SELECT t.datum, t.bana, t.lopp, t.v5, t.v75, t.v86, d.typ, p.spar, p.rank, p.v65, p.v85, p.v86, p.v90, p.v25, "
    "p.plac, h.namn FROM tvl t JOIN tvldag d ON d.datum = t.datum AND d.bana = t.bana "
    "JOIN prog p ON p.tvlid = t.id LEFT JOIN horse h ON h.id = p.horseid ";

// Reads the row the query stands on, so next() must have returned true first. NULL turns into 0 or
// an empty string here and cannot be told from a stored 0 afterwards.
Kelly::Start lasStart(const QSqlQuery &q)
{
    Kelly::Start s;
    s.datum = sqldatum(q.value(0));
    s.bana = q.value(1).toString();
    s.lopp = q.value(2).toInt();
    s.v5 = q.value(3).toInt();
    s.v75 = q.value(4).toInt();
    s.v86 = q.value(5).toInt();
    s.typ = q.value(6).toString();
    s.spar = q.value(7).toInt();
    s.rank = q.value(8).toInt();
    s.pv65 = q.value(9).toDouble();
    s.pv85 = q.value(10).toDouble();
    s.pv86 = q.value(11).toDouble();
    s.pv90 = q.value(12).toDouble();
    s.v25 = q.value(13).toInt();
    s.plac = q.value(14).toString();
    s.horse = q.value(15).toString();
    return s;
}

// Expects sql to have its WHERE already, and must be called when its placeholder is the next one
// in v. With maxrank 3 it adds BETWEEN 1 AND ? and the value 3, which leaves out rank 0 and NULL.
// With 0 or less it adds nothing, so unranked starts come along too.
void rankfilter(QString &sql, QVariantList &v, int maxrank)
{
    if (maxrank == 1) {
        sql += QStringLiteral(" AND p.rank = 1");
    } else if (maxrank > 1) {
        sql += QStringLiteral(" AND p.rank BETWEEN 1 AND ?");
        v << maxrank;
    }
}

// The bank after a change made in the table; the data module follows it.
void andraBank(Tdm &dm, double delta)
{
    // The sum is made by the server from the stored value, not from dm.bank, so a change made by
    // another window is not overwritten. Callers run this inside their transaction and call
    // lasBank once it is done, since dm.bank is not touched here.
    const Db &db = dm.db();
    db.exec(QStringLiteral("UPDATE installning SET bank = COALESCE(bank, 0) + ? WHERE id = 1"), {delta});
}

void lasBank(Tdm &dm)
{
    // A missing row or a NULL bank reads as 0.
    const QVariant b = dm.db().scalar(QStringLiteral("SELECT bank FROM installning WHERE id = 1"));
    dm.bank = b.toDouble();
}

} // namespace

// Gives the starts of one date, with or without a result; an empty bana means all tracks. No order
// is asked for, so a caller must not rely on one.
std::vector<Kelly::Start> starter(const Tdm &dm, const QString &datum, const QString &bana, int maxrank)
{
    QString sql = QString::fromLatin1(StartKolumner) + QStringLiteral("WHERE t.datum = ?");
    QVariantList v{datum};
    rankfilter(sql, v, maxrank);
    if (!bana.isEmpty()) {
        sql += QStringLiteral(" AND t.bana = ?");
        v << bana;
    }
    std::vector<Kelly::Start> ut;
    QSqlQuery q = dm.db().exec(sql, v);
    while (q.next())
        ut.push_back(lasStart(q));
    return ut;
}

// Both end dates are included, and starts without a placing are left out, which sets this apart
// from starter.
std::vector<Kelly::Start> period(const Tdm &dm, const QString &fran, const QString &till, const QString &bana,
                                 int maxrank)
{
    QString sql = QString::fromLatin1(StartKolumner)
                  + QStringLiteral("WHERE t.datum BETWEEN ? AND ? AND p.plac IS NOT NULL AND p.plac <> ''");
    QVariantList v{fran, till};
    rankfilter(sql, v, maxrank);
    if (!bana.isEmpty()) {
        sql += QStringLiteral(" AND t.bana = ?");
        v << bana;
    }
    // Must come after the last appended condition, as SQL does not take an AND after ORDER BY.
    sql += QStringLiteral(" ORDER BY t.datum, t.bana, t.lopp, p.rank");
    std::vector<Kelly::Start> ut;
    QSqlQuery q = dm.db().exec(sql, v);
    while (q.next())
        ut.push_back(lasStart(q));
    return ut;
}

// Takes in the whole race and not just the ranked starts: pairs of spar and v25 in the order of
// p.id. The race is found by date, track and number from s; its other fields play no part.
Kelly::Loppodds loppodds(const Tdm &dm, const Kelly::Start &s)
{
    Kelly::Loppodds ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT p.spar, p.v25 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                              "WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? ORDER BY p.id"),
                               {s.datum, s.bana, s.lopp});
    while (q.next())
        ut.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    return ut;
}

// Unlike rankfilter, maxrank is bound straight into the range here, so 0 gives BETWEEN 1 AND 0 and
// no rows at all. An empty typ means every type of day. The last member of each result is true
// when the placing is exactly "1".
std::vector<Kelly::SvepStart> svepstarter(const Tdm &dm, const QString &fran, const QString &till, int maxrank,
                                          const QString &typ)
{
    std::vector<Kelly::SvepStart> ut;
    QString sql = QStringLiteral("SELECT p.rank, p.v65, p.v25, p.plac FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                 "JOIN tvldag d ON d.datum = t.datum AND d.bana = t.bana "
                                 "WHERE p.rank BETWEEN 1 AND ? AND t.datum BETWEEN ? AND ? AND p.plac IS NOT NULL "
                                 "AND p.plac <> ''");
    QVariantList v{maxrank, fran, till};
    if (!typ.isEmpty()) {
        sql += QStringLiteral(" AND d.typ = ?");
        v << typ;
    }
    QSqlQuery q = dm.db().exec(sql, v);
    while (q.next())
        ut.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString() == u"1"});
    return ut;
}

// SELECT 1 cannot give NULL, so a valid value means that the row exists.
bool finns(const Tdm &dm, const QString &datum, const QString &bana, int lopp, int spar)
{
    return dm.db()
        .scalar(QStringLiteral("SELECT 1 FROM kelly WHERE datum = ? AND bana = ? AND lopp = ? AND spar = ?"),
                {datum, bana, lopp, spar})
        .isValid();
}

int raknaLopp(const Tdm &dm, const QString &datum, const QString &bana, int lopp)
{
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM kelly WHERE datum = ? AND bana = ? AND lopp = ?"), {datum, bana, lopp})
        .toInt();
}

// Returns the id of the utd row for the day, creating the row if needed. A new row takes over the
// id of the tvldag row, but an existing one keeps its own, so the result must not be assumed to
// equal tvldag.id. 0 means that the day is not in tvldag, and nothing is written then.
int utdrad(const Tdm &dm, const QString &datum, const QString &bana)
{
    const Db &db = dm.db();
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, typ FROM tvldag WHERE datum = ? AND bana = ?"), {datum, bana});
    if (!q.next())
        return 0;
    const int id = q.value(0).toInt();
    const QString typ = q.value(1).toString();
    // The values are copied out above, so the result set can be released before the next statement
    // uses the connection.
    q.finish();
    const QVariant finns = db.scalar(QStringLiteral("SELECT id FROM utd WHERE datum = ? AND bana = ?"), {datum, bana});
    if (finns.isValid())
        return finns.toInt();
    db.exec(QStringLiteral("INSERT INTO utd (id, datum, bana, typ) VALUES (?, ?, ?, ?)"), {id, datum, bana, typ});
    return id;
}

// Compares in whole hundredths, as sums of doubles seldom match exactly: 0.1 + 0.2 and 0.3 both
// become 30 and count as equal, while 10.00 and 10.01 become 1000 and 1001 and do not.
bool sammaBelopp(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

// Checks in this order: is the bet already there, is the bank still the one given in bank, does
// the stake fit in it. The first that fails decides the answer, and nothing is stored. An empty
// bank skips the second check, and underNoll the third. On Ja the bet is stored and its stake
// debited.
Sparat spara(Tdm &dm, const Kelly::Rad &rad, const QString &datum, bool medKellycalc, const std::optional<double> &bank,
             bool underNoll)
{
    const Db &db = dm.db();
    // A row without a stake is stored with kr 0 and leaves the bank alone. The rounded figure is
    // used for the check, the insert, the debit and the question after a lost answer, so that all
    // four agree.
    const double kr = Kelly::rund(rad.kr.value_or(0));
    {
        Transaction t(db);
        // The key decides: a second press, or a second window, finds the row
        // (and one saving at the same moment fails on the key, debiting nothing).
        if (db.scalar(QStringLiteral("SELECT 1 FROM kelly WHERE datum = ? AND bana = ? AND lopp = ? AND spar = ? FOR UPDATE"),
                      {datum, rad.bana, rad.lopp, rad.spar})
                .isValid()) {
            // Nothing has been written at this point; the commit ends the transaction and releases
            // the locks before the answer is given.
            t.commit();
            lasBank(dm);
            return Sparat::RedanSpelad;
        }
        // The bank row is held until the stake is taken off, so that the
        // bank compared is the bank charged.
        const double lagrad =
            db.scalar(QStringLiteral("SELECT COALESCE(bank, 0) FROM installning WHERE id = 1 FOR UPDATE")).toDouble();
        if (bank && !sammaBelopp(lagrad, *bank)) {
            t.commit();
            // The caller gets the true bank in dm.bank and can show it before asking again.
            dm.bank = lagrad;
            return Sparat::AnnanBank;
        }
        // Money that is not there is not staked without the user's word.
        if (kr > 0 && std::llround(kr * 100) > std::llround(lagrad * 100) && !underNoll) {
            // With a bank of 500, a stake of 600 gives 60000 > 50000 and stops here, while a stake
            // of 500 passes and empties the bank. The test for kr > 0 lets a bet without a stake
            // be saved even when the bank is below zero.
            t.commit();
            dm.bank = lagrad;
            return Sparat::OverBanken;
        }
        // Optional figures that are not set go in as NULL, so that "not calculated" stays apart
        // from 0. The values must follow the column list one by one.
        db.exec(
            QStringLiteral("INSERT INTO kelly (datum, bana, lopp, spar, typ, horse, plvodds, atgodds, atg_p, "
                           "plv_p, rank, avd, kellycalc, stake, kr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {datum, rad.bana, rad.lopp, rad.spar, rad.typ, rad.horse, rad.plvodds, rad.odds,
             rad.atg_p ? QVariant(*rad.atg_p) : QVariant(), rad.plv_p, rad.rank, rad.avd,
             medKellycalc && rad.kellycalc ? QVariant(*rad.kellycalc) : QVariant(),
             rad.stake ? QVariant(*rad.stake) : QVariant(), kr});
        if (kr != 0)
            andraBank(dm, -kr);
        // Should the commit's answer be lost, the server is asked whether it
        // holds the bet as sent: the row and its debit went in together or
        // not at all, so a stored bet is saved, not a failure.
        UnansweredInsert osvarad;
        // The lambda holds its own copies of the values, so the question can be put without rad.
        osvarad.commit(t, db, rad.spar,
                       [datum, bana = rad.bana, lopp = rad.lopp, horse = rad.horse, kr](const Db &d, int spar) {
                           // <=> is MySQL's equality that also holds between NULL and NULL, so a
                           // bet without a horse name can still be matched. The stake is compared
                           // as a whole number of hundredths, 100 kr as 10000, to keep decimals
                           // out of it.
                           return d.scalar(QStringLiteral("SELECT COUNT(*) FROM kelly WHERE datum = ? AND bana = ? AND "
                                                          "lopp = ? AND spar = ? AND horse <=> ? AND "
                                                          "ROUND(COALESCE(kr, 0) * 100) = ?"),
                                           {datum, bana, lopp, spar, horse, qlonglong(std::llround(kr * 100))})
                                      .toInt()
                               == 1;
                       });
    }
    lasBank(dm);
    return Sparat::Ja;
}

// Sums the stakes not yet in kelly, rounded one by one just as spara does, so that the total is
// what saving them would debit. Rounding the sum instead could differ. The database is asked only
// about rows with a positive stake, and antal may be null.
double osparat(const Tdm &dm, const QList<Kelly::Rad> &rader, const QString &datum, int *antal)
{
    double summa = 0;
    int n = 0;
    for (const Kelly::Rad &r : rader)
        if (r.kr && *r.kr > 0 && !finns(dm, datum, r.bana, r.lopp, r.spar)) {
            summa += Kelly::rund(*r.kr);
            ++n;
        }
    if (antal)
        *antal = n;
    return summa;
}

QList<Spel> lista(const Tdm &dm, const QString &datum)
{
    QList<Spel> ut;
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT datum, bana, lopp, spar, rank, avd, typ, horse, placering, plvodds, atgodds, plv_p, "
                       "atg_p, stake, kr, utd, kellycalc, spelad FROM kelly WHERE datum = ? ORDER BY datum, bana, lopp, spar"),
        {datum});
    // The indexes follow the column list of the SELECT above. NULL reads as 0 or empty text except
    // for utd and kellycalc, which stay unset so that a missing payout is not taken for a payout
    // of 0.
    while (q.next()) {
        Spel s;
        s.datum = q.value(0).toString();
        s.bana = q.value(1).toString();
        s.lopp = q.value(2).toInt();
        s.spar = q.value(3).toInt();
        s.rank = q.value(4).toInt();
        s.avd = q.value(5).toInt();
        s.typ = q.value(6).toString();
        s.horse = q.value(7).toString();
        s.placering = q.value(8).toString();
        s.plvodds = q.value(9).toInt();
        s.atgodds = q.value(10).toInt();
        s.plv_p = q.value(11).toDouble();
        s.atg_p = q.value(12).toDouble();
        s.stake = q.value(13).toDouble();
        s.kr = q.value(14).toDouble();
        if (!q.value(15).isNull())
            s.utd = q.value(15).toDouble();
        if (!q.value(16).isNull())
            s.kellycalc = q.value(16).toDouble();
        s.spelad = q.value(17).toInt() == 1;
        ut.append(s);
    }
    return ut;
}

// Removes the bets of the date, graded or not, and returns how many went. The bank is left as it
// is; a stake is given back by taBort.
int taBortDatum(Tdm &dm, const QString &datum)
{
    return dm.db().execAffected(QStringLiteral("DELETE FROM kelly WHERE datum = ?"), {datum});
}

// Returns false if the bet does not exist. An ungraded bet of 100 puts 100 back in the bank; one
// with a placing goes without any change to it.
bool taBort(Tdm &dm, const QString &datum, const QString &bana, int lopp, int spar)
{
    const Db &db = dm.db();
    {
        Transaction t(db);
        QSqlQuery q = db.exec(QStringLiteral("SELECT kr, placering FROM kelly WHERE datum = ? AND bana = ? AND lopp = ? "
                                             "AND spar = ? FOR UPDATE"),
                              {datum, bana, lopp, spar});
        if (!q.next())
            return false;
        const double kr = q.value(0).toDouble();
        const bool graderad = !q.value(1).toString().isEmpty();
        // kr and graderad are already copied; the row stays locked until the transaction ends, so
        // neither can change before the delete.
        q.finish();
        db.exec(QStringLiteral("DELETE FROM kelly WHERE datum = ? AND bana = ? AND lopp = ? AND spar = ?"),
                {datum, bana, lopp, spar});
        // The bank is the money held. A graded bet has had its outcome: the
        // stake is spent and a win's payout is in the bank, so giving the
        // stake back would count money that is not there.
        if (kr > 0 && !graderad)
            andraBank(dm, kr);
        t.commit();
    }
    lasBank(dm);
    return true;
}

// Works in two steps: the placings are first collected into a list, then the bets are graded one
// by one in a transaction. An empty bana grades all tracks of the date. Running it again is
// harmless to the bank, as a bet with a placing is passed over.
Gradering gradera(Tdm &dm, const QString &datum, const QString &bana)
{
    const Db &db = dm.db();
    Gradering g;
    // Holds what a start brings to its bet, so that no result set is open while the updates run.
    struct Plac
    {
        QString bana;
        int lopp, spar, v25;
        QString plac;
    };
    QList<Plac> placeringar;
    {
        // Only the starts that a bet of the date is on.
        QString sql = QStringLiteral("SELECT t.bana, t.lopp, p.spar, p.plac, p.v25 FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                     "JOIN kelly k ON k.datum = t.datum AND k.bana = t.bana AND k.lopp = t.lopp "
                                     "AND k.spar = p.spar WHERE t.datum = ?");
        QVariantList v{datum};
        if (!bana.isEmpty()) {
            sql += QStringLiteral(" AND t.bana = ?");
            v << bana;
        }
        QSqlQuery q = db.exec(sql, v);
        while (q.next())
            placeringar.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(4).toInt(),
                                q.value(3).toString()});
    }
    {
        Transaction t(db);
        for (const Plac &p : placeringar) {
            if (p.plac.trimmed().isEmpty())
                continue; // no result yet: the bet stays ungraded
            QSqlQuery q = db.exec(QStringLiteral("SELECT kr, utd FROM kelly WHERE datum = ? AND bana = ? AND lopp = ? AND spar = ? "
                                                 "AND (placering IS NULL OR placering = '') FOR UPDATE"),
                                  {datum, p.bana, p.lopp, p.spar});
            // The bet has been graded before, or was removed after the list was made.
            if (!q.next())
                continue;
            const double kr = q.value(0).toDouble();
            // A payout left from a place cleared by hand is in the bank already.
            const double forut = q.value(1).toDouble();
            q.finish();
            const bool vinst = p.plac == u"1";
            // v25 counts in tenths: 45 on a stake of 100 gives 45 * 100 / 10 = 450. The payout
            // includes the stake, which was debited when the bet was saved.
            const double utd = vinst ? Kelly::rund(p.v25 * kr / 10) : 0;
            // The condition on placering makes a second grading find nothing.
            const int n = db.execAffected(
                QStringLiteral("UPDATE kelly SET placering = ?, atgodds = ?, utd = ? WHERE datum = ? AND bana = ? "
                               "AND lopp = ? AND spar = ? AND (placering IS NULL OR placering = '')"),
                {p.plac, p.v25, vinst ? QVariant(utd) : QVariant(), datum, p.bana, p.lopp, p.spar});
            // Counters and bank move only when the row was really updated, otherwise a payout
            // could be credited without a graded bet.
            if (n == 0)
                continue;
            ++g.graderade;
            if (vinst) {
                ++g.vinnare;
                g.kredit += utd;
            }
            // Only the difference from an earlier payout is booked. With 300 left on the bet and
            // 450 won, the bank gets 150; if the bet now lost, it is charged 300. The total in
            // g.kredit still counts the full 450.
            if (utd - forut != 0)
                andraBank(dm, utd - forut);
        }
        t.commit();
    }
    lasBank(dm);
    // Counted after the commit, so it covers bets still waiting for a result, including those
    // whose start was not found in prog.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM kelly WHERE datum = ? AND (placering IS NULL OR placering = '')");
    QVariantList v{datum};
    if (!bana.isEmpty()) {
        sql += QStringLiteral(" AND bana = ?");
        v << bana;
    }
    g.ograderade = db.scalar(sql, v).toInt();
    return g;
}

// There are three outcomes: nullopt means refused, with the reason in fel if it is given; an empty
// QVariant means a cleared field, to be stored as NULL; anything else is the value to store. Text
// fields pass empty text on as text, which is why the queries on placering test for both NULL and
// ''.
std::optional<QVariant> tolka(SpelFalt falt, const QString &text, QString *fel)
{
    const QString t = text.trimmed();
    const auto nej = [fel](const QString &m) -> std::optional<QVariant> {
        if (fel)
            *fel = m;
        return std::nullopt;
    };
    const QVariant tom;
    // Every number is read as every field of the program reads it: whole
    // numbers by typatHeltal, decimals by typatTal ("1 234", "12,5").
    switch (falt) {
    case SpelFalt::Avd:
    case SpelFalt::Rank:
    case SpelFalt::Plvodds:
    case SpelFalt::Atgodds: {
        if (t.isEmpty())
            return tom;
        const std::optional<int> v = typatHeltal(t);
        if (!v)
            return nej(inteheltal(t));
        if (*v < 0)
            return nej(negativttal(t));
        // 65535 passes and 65536 is refused, for these two fields alone; the odds fields share the
        // case but have no such limit.
        if ((falt == SpelFalt::Avd || falt == SpelFalt::Rank) && *v > 65535)
            return nej(QStringLiteral("Högst 65535 kan anges"));
        return QVariant(*v);
    }
    case SpelFalt::Horse:
        if (t.size() > 50)
            return nej(QStringLiteral("Högst 50 tecken kan anges"));
        return QVariant(t);
    case SpelFalt::Placering:
        if (t.size() > 2)
            return nej(QStringLiteral("Högst 2 tecken kan anges"));
        return QVariant(t);
    case SpelFalt::Spelad:
        if (t.isEmpty())
            return tom;
        if (t != u"1")
            return nej(QStringLiteral("Spelad anges med 1"));
        return QVariant(1);
    case SpelFalt::Stake: {
        if (t.isEmpty())
            return tom;
        const std::optional<double> v = typatTal(t);
        if (!v)
            return nej(intetal(t));
        // The sign is looked for in the text as well, because a typed "-0" is a number that is not
        // less than 0.
        if (*v < 0 || t.startsWith(u'-'))
            return nej(negativttal(t));
        return QVariant(*v);
    }
    case SpelFalt::Kr:
    case SpelFalt::Utd: {
        // Whole kronor, as the bet is stored and the list shows it ("1 234"):
        // "12,5" is refused, not stored as 12 without a word.
        if (t.isEmpty()) {
            // A stake must be given as a number, 0 included, since the bank is moved by the
            // difference between old and new. A payout may be cleared, which means that there is
            // none.
            if (falt == SpelFalt::Kr)
                return nej(QStringLiteral("Belopp måste anges"));
            return tom;
        }
        const std::optional<int> v = typatHeltal(t);
        if (!v)
            return nej(inteheltal(t));
        if (*v < 0 || t.startsWith(u'-'))
            return nej(negativtbelopp(t));
        return QVariant(double(*v));
    }
    }
    // Each case above returns, so this is reached only by a value of falt outside the list.
    return nej(intetal(t));
}

// Writes one field of one bet and lets the bank follow when the field is the stake or the payout.
// False means either that the bet is gone or that the bank does not cover a raised stake;
// overBanken, if given, tells the two apart. The value is taken as it comes, so text has to be
// checked by tolka beforehand.
bool andra(Tdm &dm, const QString &datum, const QString &bana, int lopp, int spar, SpelFalt falt, const QVariant &varde,
           bool underNoll, bool *overBanken)
{
    if (overBanken)
        *overBanken = false;
    // Column names from this fixed list only.
    static const char *const Kolumn[] = {"avd", "horse", "rank", "plvodds", "atgodds", "placering", "spelad", "stake", "kr", "utd"};
    const Db &db = dm.db();
    {
        Transaction t(db);
        QSqlQuery q = db.exec(QStringLiteral("SELECT kr, utd FROM kelly WHERE datum = ? AND bana = ? AND lopp = ? AND spar = ? "
                                             "FOR UPDATE"),
                              {datum, bana, lopp, spar});
        if (!q.next())
            return false;
        const double kr = q.value(0).toDouble();
        const double utd = q.value(1).toDouble();
        q.finish();
        // Only the increase has to be covered: going from 100 to 150 needs 50 in the bank.
        // Lowering a stake needs no check, and underNoll skips it.
        if (falt == SpelFalt::Kr && !underNoll && varde.toDouble() > kr) {
            const double lagrad =
                db.scalar(QStringLiteral("SELECT COALESCE(bank, 0) FROM installning WHERE id = 1 FOR UPDATE")).toDouble();
            if (std::llround((varde.toDouble() - kr) * 100) > std::llround(lagrad * 100)) {
                // Nothing has been changed yet; this releases the locks, and dm.bank then gets the
                // figure that stopped the raise.
                t.commit();
                dm.bank = lagrad;
                if (overBanken)
                    *overBanken = true;
                return false;
            }
        }
        // A column name cannot be bound as a value, so it is put into the text from Kolumn, while
        // everything that comes from the caller is bound.
        db.exec(QStringLiteral("UPDATE kelly SET %1 = ? WHERE datum = ? AND bana = ? AND lopp = ? AND spar = ?")
                    .arg(QLatin1String(Kolumn[int(falt)])),
                {varde, datum, bana, lopp, spar});
        // A raise from 100 to 150 gives -50, and a payout of 450 that is cleared gives -450, as
        // NULL reads as 0. Other fields leave the bank alone, placering too: clearing it keeps
        // utd, and gradera then counts that payout as already paid.
        double delta = 0;
        if (falt == SpelFalt::Kr)
            delta = kr - varde.toDouble(); // more staked: less left in the bank
        else if (falt == SpelFalt::Utd)
            delta = varde.toDouble() - utd;
        if (delta != 0)
            andraBank(dm, delta);
        t.commit();
    }
    lasBank(dm);
    return true;
}

// Returns -1 when all is well, otherwise the number of the first field that fails: 0 bank, 1
// safety, 2 mininsats, 3 plvfaktor, 4 kellygrans, 5 oddslow, 6 oddshigh. The order of the tests
// decides which is reported when several are wrong. ut is filled in only after the last test, so a
// refusal leaves it unchanged.
int kontrollera(const Bankfalt &f, Kelly::Installning &ut)
{
    const auto bank = Kelly::kommatal(f.bank);
    if (!bank)
        return 0;
    const auto safety = Kelly::kommatal(f.safety);
    if (!safety)
        return 1;
    const auto grans = Kelly::kommatal(f.kellygrans);
    const auto minsta = Kelly::kommatal(f.mininsats);
    if (!minsta)
        return 2;
    if (*minsta != std::floor(*minsta))
        return 2; // the smallest stake is whole kronor
    const auto faktor = Kelly::kommatal(f.plvfaktor);
    if (!faktor)
        return 3;
    if (!grans)
        return 4;
    // The two odds limits may be left empty. They are tested as numbers but kept as trimmed text.
    if (!f.oddslow.trimmed().isEmpty() && !Kelly::kommatal(f.oddslow))
        return 5;
    if (!f.oddshigh.trimmed().isEmpty() && !Kelly::kommatal(f.oddshigh))
        return 6;
    ut.bank = *bank;
    ut.safety = *safety;
    ut.kellygrans = *grans;
    ut.mininsats = int(*minsta);
    ut.favoritspel = f.favoritspel;
    ut.plvfaktor = *faktor;
    ut.oddslow = f.oddslow.trimmed();
    ut.oddshigh = f.oddshigh.trimmed();
    return -1;
}

// visad holds the settings as they were shown, and only fields that differ from it are written. A
// bank the user did not touch is therefore not put back over one that a grading has changed
// meanwhile.
void sparaInstallning(Tdm &dm, const Kelly::Installning &inst, const Kelly::Installning &visad)
{
    QStringList kolumner;
    QVariantList varden;
    // Adds the column and its value together, so that placeholders and values stay paired, and
    // tells whether the field was changed. The flags are used again below to update dm for the
    // same fields.
    const auto andrad = [&](const char *kolumn, const QVariant &ny, const QVariant &forut) {
        if (ny == forut)
            return false;
        kolumner << QString::fromLatin1(kolumn) + QStringLiteral(" = ?");
        varden << ny;
        return true;
    };
    const bool bank = andrad("bank", inst.bank, visad.bank);
    const bool safety = andrad("safety", inst.safety, visad.safety);
    const bool plvfaktor = andrad("plvfaktor", inst.plvfaktor, visad.plvfaktor);
    const bool kellygrans = andrad("kellygrans", inst.kellygrans, visad.kellygrans);
    const bool mininsats = andrad("mininsats", inst.mininsats, visad.mininsats);
    const bool favoritspel = andrad("favoritspel", inst.favoritspel ? 1 : 0, visad.favoritspel ? 1 : 0);
    const bool oddslow = andrad("oddslow", inst.oddslow, visad.oddslow);
    const bool oddshigh = andrad("oddshigh", inst.oddshigh, visad.oddshigh);
    // Without a changed field the SET list would be empty and the statement invalid. A 0 is stored
    // as 0; the defaults below are applied only to the copies in dm.
    if (!kolumner.isEmpty())
        dm.db().exec(QStringLiteral("UPDATE installning SET ") + kolumner.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = 1"),
                     varden);
    // The bank as the table holds it: a bet graded since the dialog opened is in it.
    if (bank)
        dm.bank = inst.bank;
    else
        lasBank(dm);
    // A safety, factor or smallest stake of 0 reads as its default, as at start.
    if (safety)
        dm.safety = inst.safety == 0 ? 1.0 : inst.safety;
    if (plvfaktor)
        dm.plvfaktor = inst.plvfaktor == 0 ? 1.0 : inst.plvfaktor;
    if (mininsats)
        dm.mininsats = inst.mininsats == 0 ? 5 : inst.mininsats;
    // Here 0 is a value of its own and is not replaced by a default.
    if (kellygrans)
        dm.kellygrans = inst.kellygrans;
    if (favoritspel)
        dm.favoritspel = inst.favoritspel ? 1 : 0;
    if (oddslow)
        dm.oddslow = inst.oddslow;
    if (oddshigh)
        dm.oddshigh = inst.oddshigh;
}

// Built from what dm holds, without asking the database, so the bank is as fresh as the last read
// of it.
Kelly::Installning installning(const Tdm &dm)
{
    Kelly::Installning i;
    i.bank = dm.bank;
    i.safety = dm.safety;
    i.mininsats = dm.mininsats;
    i.favoritspel = dm.favoritspel == 1;
    i.plvfaktor = dm.plvfaktor;
    i.kellygrans = dm.kellygrans;
    i.oddslow = dm.oddslow;
    i.oddshigh = dm.oddshigh;
    return i;
}

// One transaction covers the whole list, so the bets are marked together. A bet removed in the
// meantime matches no row and is passed over silently.
void markeraSpelade(Tdm &dm, const QList<Spel> &spel)
{
    const Db &db = dm.db();
    Transaction t(db);
    for (const Spel &s : spel)
        db.exec(QStringLiteral("UPDATE kelly SET spelad = 1 WHERE datum = ? AND bana = ? AND lopp = ? AND spar = ?"),
                {s.datum, s.bana, s.lopp, s.spar});
    t.commit();
}

} // namespace KellyLager
