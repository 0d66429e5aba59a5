/*
 * Reads a start-list page with odds into a Spelsida and stores that on the race's rows.
 * lasSpelsida checks the bet type, day, track, leg or race and turnover before it reads the table
 * row by row; one bad cell gives a result holding just the reason. sparaSpelsida takes a result
 * with ok set, finds the race, compares the starters and then writes in one transaction. The flag
 * vp steers both halves: when set, the fourth column is place odds and a snapshot may be added;
 * when clear, it is a bet share and the starts are ranked by it.
 */
#include "StartlistOddsPage.h"

#include "Db.h"
#include "HtmlPage.h"
#include "RaceStarters.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>
#include <stdexcept>

namespace {

// Part of the address of a horse link; a table row counts as a start's row only with such a link
// in its horse cell.
const QString Hastlank = QStringLiteral("/HastDetaljServlet?");
// Appended to a finished sentence, hence the leading space.
const QString Inget = QStringLiteral(" Inga odds är ändrade.");

// Carries the user's message from the checks and helpers to the one catch in lasSpelsida. It has
// no std::exception base, so tiondelar and endaTabell must be called inside that try block.
struct Sidfel
{
    QString vad;
};

// An odds cell as tenths: "45" is 4,5 already; "4,5" is read as a decimal number.
int tiondelar(const QString &cell, const QString &vad, int spar)
{
    // The comma decides the scale: "45" gives 45 and "4,5" gives 4 * 10 + 5 = 45, but "4" gives 4
    // and "4,0" gives 40. Two decimals are refused, and five digits with one decimal give at most
    // 999999, well within an int.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,5})(?:,(\\d))?$"));
    const auto m = re.match(cell);
    if (!m.hasMatch())
        throw Sidfel{QStringLiteral("%1 '%2' för häst %3 är inget odds.").arg(vad, cell.left(20)).arg(spar)};
    return m.captured(2).isEmpty() ? m.captured(1).toInt() : m.captured(1).toInt() * 10 + m.captured(2).toInt();
}

// The one table whose heading row reads `labels`; nothing when none does.
std::optional<PageHeading> endaTabell(const HtmlPage &page, const QStringList &labels)
{
    // Two outcomes are kept apart: an ambiguous match throws, while no match returns nothing so
    // that the caller can try another heading.
    QString tvetydig;
    const std::optional<PageHeading> h = page.findTable(labels, &tvetydig);
    if (!tvetydig.isEmpty())
        throw Sidfel{tvetydig};
    return h;
}

} // namespace

Spelsida lasSpelsida(const QString &sida, const QString &typ, const QString &datum, const QString &bannamn, const QStringList &banor)
{
    return lasSpelsida(sida, typ, datum, QStringList{bannamn}, banor);
}

// Fills the result as the checks pass and sets ok last. Any Sidfel on the way discards what was
// filled, so a caller sees either a whole page or just fel.
Spelsida lasSpelsida(const QString &sida, const QString &typ, const QString &datum, const QStringList &bannamn,
                     const QStringList &banor)
{
    Spelsida s;
    try {
        // Counted in characters of the decoded text, before the costlier parsing.
        if (sida.size() > 5 * 1024 * 1024)
            throw Sidfel{QStringLiteral("Sidan är för stor för att vara en startlista.")};
        const qsizetype sf = sida.indexOf(QStringLiteral("&spelform="));
        if (sf < 0)
            throw Sidfel{QStringLiteral("Enbart filer med spelform VP eller ") + typ + QStringLiteral(" kan sparas.")};
        // 10 is the length of "&spelform=", so "&spelform=V75&" yields "V75". With no "&" after
        // it, at most 10 characters are taken, which is enough for the comparison to fail or
        // match.
        const qsizetype b = sf + 10;
        const qsizetype e = sida.indexOf(u'&', b);
        const QString spelform = sida.mid(b, e < 0 ? 10 : e - b);
        if (spelform != u"VP" && spelform != typ)
            throw Sidfel{QStringLiteral("Enbart spelform VP eller ") + typ + QStringLiteral(" kan användas.")};
        // A first answer only: the table's heading below can still turn a page of type typ into a
        // single race's page, which then needs a race number instead of a leg.
        s.vp = spelform == u"VP";
        const HtmlPage page(sida, banor);
        if (!page.ok())
            throw Sidfel{page.fel()};
        // The order of the labels matters: columns 0 to 3 are read further down as post, horse,
        // odds and the fourth value, wherever the page places them.
        std::optional<PageHeading> rubrik = endaTabell(
            page, {QStringLiteral("Nr"), QStringLiteral("Häst"), QStringLiteral("Odds"), QStringLiteral("Plats")});
        // Place-odds ranges make a single race's page, whatever its bet type says.
        if (rubrik)
            s.vp = true;
        else
            rubrik = endaTabell(page, {QStringLiteral("Nr"), QStringLiteral("Häst"), QStringLiteral("Odds"), QStringLiteral("Streck")});
        if (!rubrik)
            throw Sidfel{QStringLiteral("Sidan har inga hästar.")};
        // Another day's or track's odds and scratchings would be stored on this day's starts.
        const QString annan = pageDayTrackFault(page, datum, bannamn, rubrik->table);
        if (!annan.isEmpty())
            throw Sidfel{annan};
        QString vilken;
        s.bannamn = pageRaceTrack(page, bannamn, rubrik->table, vilken);
        if (s.bannamn.isEmpty())
            throw Sidfel{vilken};
        const QStringList &runs = page.runs();
        if (!s.vp) {
            // The heading "V75-3": the leg is the digits right after the "-"
            // (the rest of the heading may hold other numbers, a date).
            const QRegularExpression avdRe(QRegularExpression::escape(typ + u'-') + QStringLiteral("\\s*(\\d*)"));
            int forsok = 0;
            for (const QString &run : runs) {
                const auto m = avdRe.match(run);
                if (!m.hasMatch())
                    continue;
                // A heading without a digit leaves avd empty and allows one more try: "V75-"
                // followed by "V75-3" gives 3, while two headings without digits end the search.
                s.avd = m.captured(1);
                if (!s.avd.isEmpty() || ++forsok == 2)
                    break;
            }
            // A leg is exactly one digit, so "V75-12" is refused rather than cut to 1.
            if (s.avd.isEmpty() || s.avd.size() > 1)
                throw Sidfel{QStringLiteral("Sidan anger ingen avdelning av ") + typ + u'.'};
        } else {
            // The first run that matches decides, even when no digits follow "lopp "; the number
            // is then empty and the page is refused below. The word must start the run or follow a
            // space.
            static const QRegularExpression loppRe(QStringLiteral("(?:^| )lopp (\\d*)"));
            for (const QString &run : runs) {
                const auto m = loppRe.match(run);
                if (m.hasMatch()) {
                    s.lopp = m.captured(1);
                    break;
                }
            }
            if (s.lopp.isEmpty() || s.lopp.size() > 2)
                throw Sidfel{QStringLiteral("Sidan anger inget lopp.")};
        }
        // "Omsättning", then the time ("14.35") and the turnover ("1 234 567 kr").
        const qsizetype oms = runs.indexOf(QStringLiteral("Omsättning"));
        if (oms < 0)
            throw Sidfel{QStringLiteral("Sidan har ingen omsättning; den är ingen startlista med odds.")};
        if (oms + 2 >= runs.size())
            throw Sidfel{QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut).")};
        {
            static const QRegularExpression tidRe(QStringLiteral("^(\\d{1,2})[.:](\\d{2})$"));
            const auto tm = tidRe.match(runs.at(oms + 1));
            // A text of the wrong form and an impossible time such as "25.10" both end as an
            // invalid QTime and are refused together. "9.05" is stored as "09:05".
            const QTime t = tm.hasMatch() ? QTime(tm.captured(1).toInt(), tm.captured(2).toInt()) : QTime();
            if (!t.isValid())
                throw Sidfel{QStringLiteral("Omsättningens tid '%1' är ingen klocktid.").arg(runs.at(oms + 1).left(20))};
            s.tid = t.toString(QStringLiteral("HH:mm"));
            QString kronor = runs.at(oms + 2);
            if (kronor.endsWith(QStringLiteral("kr"), Qt::CaseInsensitive))
                kronor.chop(2);
            const std::optional<qint64> belopp = pageWholeNumber(kronor, true);
            if (!belopp)
                throw Sidfel{QStringLiteral("Omsättningen '%1' är inget belopp.").arg(runs.at(oms + 2).left(20))};
            if (*belopp > PageIntMax)
                throw Sidfel{QStringLiteral("Omsättningen '%1' är större än en omsättning som kan sparas (högst %2 kr).")
                                 .arg(runs.at(oms + 2).left(30))
                                 .arg(PageIntMax)};
            // Plain digits, "1234567" for "1 234 567 kr": sparaSpelsida converts this text with
            // toLongLong, which would give 0 for a text with spaces or a unit.
            s.oms = QString::number(*belopp);
        }

        const PageTable &tabell = page.tables().at(rubrik->table);
        const int kolumner = tabell.rows.at(rubrik->row).columns();
        static const QRegularExpression postRe(QStringLiteral("^\\d{1,2}$"));
        // A start's row: the table's cells, a post and a link to its horse in their places.
        const QString tabellfel = page.tableFault(rubrik->table, [&](const PageRow &rad) {
            // The horse cell may be absent, so the pointer is tested before its links are
            // searched.
            const PageCell *hast = rad.at(rubrik->columns.at(1));
            return rad.columns() == kolumner && postRe.match(rad.textAt(rubrik->columns.at(0))).hasMatch() && hast
                   && std::any_of(hast->links.cbegin(), hast->links.cend(), [](const PageLink &l) { return l.href.contains(Hastlank); });
        });
        if (!tabellfel.isEmpty())
            throw Sidfel{tabellfel};
        static const QRegularExpression procent(QStringLiteral("^\\d{0,3}(,\\d+)?\\s*%?$"));
        static const QRegularExpression platsRe(QStringLiteral("^(\\d[\\d,]*)\\s*-\\s*(\\d[\\d,]*)$"));
        for (qsizetype i = rubrik->row + 1; i < tabell.rows.size(); ++i) {
            const PageRow &rad = tabell.rows.at(i);
            // Skipped before the column test, which would otherwise reject the page for a mere
            // rule between starts.
            if (rad.spacer(kolumner))
                continue;
            const auto cell = [&](int k) { return rad.textAt(rubrik->columns.at(k)); };
            const QString postcell = cell(0);
            if (rad.columns() != kolumner || !rad.loose.isEmpty())
                throw Sidfel{QStringLiteral("Raden för häst '%1' har inte tabellens celler.").arg(postcell.left(20))};
            SpelsidaStart st;
            // A post that is not one or two digits becomes 0 and falls to the range check below,
            // as does "25".
            st.spar = postRe.match(postcell).hasMatch() ? postcell.toInt() : 0;
            if (const PageCell *hast = rad.at(rubrik->columns.at(1)))
                st.namn = hast->text;
            if (st.spar < 1 || st.spar > 20)
                throw Sidfel{QStringLiteral("Startnumret '%1' är inget startnummer.").arg(postcell.left(20))};
            // Each start has one row: a post met twice would be stored twice.
            for (const SpelsidaStart &forra : std::as_const(s.starter))
                if (forra.spar == st.spar)
                    throw Sidfel{QStringLiteral("Startnummer %1 står två gånger i startlistan.").arg(st.spar)};
            const QString oddscell = cell(2);
            // A scratched start keeps no odds, and its fourth cell is not examined at all. An
            // empty cell or a dash means no odds yet and leaves the start without any to store.
            if (oddscell.startsWith(QStringLiteral("EJ"))) {
                st.struken = true;
            } else if (!oddscell.isEmpty() && oddscell != u"-") {
                st.odds = tiondelar(oddscell, QStringLiteral("Oddset"), st.spar);
                // A single race's odds go into its odds snapshot, whose columns are small.
                if (s.vp && st.odds > PageSmallintMax)
                    throw Sidfel{QStringLiteral("Oddset '%1' för häst %2 är större än ett odds som kan sparas (högst %3).")
                                     .arg(oddscell.left(20))
                                     .arg(st.spar)
                                     .arg(QString::number(PageSmallintMax / 10) + u',' + QString::number(PageSmallintMax % 10))};
            }
            const QString andra = cell(3);
            if (st.struken) {
            } else if (s.vp) {
                // A place-odds range "21-34": the high end is kept.
                const auto pm = platsRe.match(andra);
                // "21-34" stores 34, that is 3,4. The pattern is loose about commas, but tiondelar
                // refuses a high end such as "3,4,5".
                if (pm.hasMatch())
                    st.platsodds = tiondelar(pm.captured(2), QStringLiteral("Platsoddset"), st.spar);
                else if (!andra.isEmpty() && andra != u"-")
                    throw Sidfel{QStringLiteral("Platsoddset '%1' för häst %2 är inget odds.").arg(andra.left(20)).arg(st.spar)};
            } else {
                // An empty cell passes this pattern and ends as a share of "0".
                if (!procent.match(andra).hasMatch())
                    throw Sidfel{QStringLiteral("Streckandelen '%1' för häst %2 är inget tal.").arg(andra.left(20)).arg(st.spar)};
                const QString andel = siffrorkomma(andra);
                const QString streck = andel.section(u',', 0, 0);
                // A share is of the whole pool: no start holds more than all
                // of it, and "100,9 %" is more.
                const QString decimaler = andel.section(u',', 1);
                // The decimals are examined only at exactly 100: "100,0 %" passes and "100,9 %"
                // does not.
                const bool overHundra = streck.toInt() > 100
                                        || (streck.toInt() == 100
                                            && std::any_of(decimaler.cbegin(), decimaler.cend(), [](QChar c) { return c != u'0'; }));
                if (overHundra)
                    throw Sidfel{QStringLiteral("Streckandelen '%1' för häst %2 är mer än 100 %.").arg(andra.left(20)).arg(st.spar)};
                // Only the whole percent is kept, without rounding: "12,7 %" is stored as 12.
                st.streck = streck.isEmpty() ? QStringLiteral("0") : streck;
            }
            s.starter << st;
        }
        if (s.starter.isEmpty())
            throw Sidfel{QStringLiteral("Sidan har inga hästar.")};
    } catch (const Sidfel &f) {
        // A fresh object, so that starts and headings read before the fault do not reach the
        // caller.
        Spelsida fel;
        fel.fel = f.vad + Inget;
        return fel;
    }
    s.ok = true;
    return s;
}

// Works in two phases. All that can refuse the page, an unknown race or other starters, is tested
// first and throws std::runtime_error; the writes follow in one transaction. A page with ok unset
// gives an empty result and touches nothing.
SpelsidaLagring sparaSpelsida(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, const Spelsida &s)
{
    SpelsidaLagring r;
    if (!s.ok)
        return r;
    // A single race's page names its race itself; a pool page names only its leg, which is looked
    // up for the day, track and bet type.
    r.lopp = s.vp ? s.lopp : dm.getloppnrfromavd(datum, bana, typ, s.avd);
    const Db &db = dm.db();
    // No matching row converts to 0, which the test below takes as a missing race.
    const int tvlid = db.scalar(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND lopp = ? ORDER BY id LIMIT 1"),
                                {datum, bana, r.lopp.toInt()})
                          .toInt();
    if (r.lopp.isEmpty() || tvlid == 0)
        throw std::runtime_error(QStringLiteral("Loppet (%1 %2 lopp %3) finns inte i databasen. Inga odds är ändrade.")
                                     .arg(datum, bana, r.lopp.isEmpty() ? QStringLiteral("?") : r.lopp)
                                     .toStdString());
    // The page's rows must be the race's starts: another race's odds and
    // scratchings stored here would change this race's horses.
    QList<PageStarter> sidan;
    for (const SpelsidaStart &st : s.starter)
        sidan << PageStarter{st.spar, st.namn, QString()};
    const QString annat = pageStartersFault(sidan, loppetsStarter(dm, datum, bana, r.lopp.toInt()));
    if (!annat.isEmpty())
        throw std::runtime_error((annat + Inget).toStdString());
    // Opened after the checks and committed last, so a failing statement cannot leave some starts
    // with new odds and others with old.
    Transaction t(db);
    for (const SpelsidaStart &st : s.starter) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, horseid FROM prog WHERE tvlid = ? AND spar = ? ORDER BY id LIMIT 1"),
                              {tvlid, st.spar});
        if (!q.next()) {
            // A start scratched by an earlier reading of the page is gone
            // from the race but is no post the race lacks.
            if (st.struken
                && db.scalar(QStringLiteral("SELECT COUNT(*) FROM struken WHERE tvlid = ? AND spar = ?"), {tvlid, st.spar}).toInt()
                       > 0)
                ++r.redanStrukna;
            else
                ++r.saknade;
            continue;
        }
        const int progid = q.value(0).toInt();
        // Must come before the odds branches, and before the ranking and snapshot below, which
        // work on the starts that remain in prog.
        if (st.struken) {
            dm.struken(progid, tvlid, st.spar, q.value(1).toInt());
            // Both odds must be present: with only one of them the row keeps its earlier pair and
            // is not counted.
            ++r.strukna;
        } else if (s.vp && st.odds > 0 && st.platsodds > 0) {
            db.exec(QStringLiteral("UPDATE prog SET v25 = ?, v28 = ? WHERE id = ?"), {st.odds, st.platsodds, progid});
            ++r.starter;
        } else if (!s.vp && st.odds > 0) {
            // The share is stored along with the odds, so a start without odds keeps its earlier
            // v40 and is ranked below on that.
            db.exec(QStringLiteral("UPDATE prog SET v25 = ?, v40 = ? WHERE id = ?"), {st.odds, st.streck.toInt(), progid});
            ++r.starter;
        }
    }
    if (!s.vp) {
        // Bet-share ranks: 1 for the largest share.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM prog WHERE tvlid = ? ORDER BY v40 DESC, id"), {tvlid});
        // The ids are collected before the first update, so the query is read to its end before
        // its rows change. Equal shares get separate ranks in id order: shares 40, 25 and 25
        // become 1, 2 and 3.
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        for (int i = 0; i < ids.size(); ++i)
            db.exec(QStringLiteral("UPDATE prog SET v39 = ? WHERE id = ?"), {i + 1, ids.at(i)});
    } else if (!dm.finnsodds(QString::number(tvlid), s.oms)) {
        // One snapshot of the win odds per turnover, by post among the race's starts.
        const int antal = db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE tvlid = ?"), {tvlid}).toInt();
        QStringList kolumner;
        QVariantList varden;
        for (int k = 1; k <= qMin(antal, 15); ++k)
            for (const SpelsidaStart &st : s.starter)
                if (st.spar == k && st.odds > 0) {
                    kolumner << QStringLiteral("n%1").arg(k);
                    varden << st.odds;
                }
        // With no win odds to store there is no snapshot, so a later reading with the same
        // turnover can still add one.
        if (!kolumner.isEmpty()) {
            const int id = dm.getlastoddsid() + 1;
            // Prepended in reverse, so the list ends up as id, tvlid, kr, tid and then the odds,
            // matching the column list below.
            varden.prepend(s.tid);
            varden.prepend(s.oms.toLongLong());
            varden.prepend(tvlid);
            varden.prepend(id);
            // The placeholders grow with the columns: n1 and n3 give "id, tvlid, kr, tid, n1, n3"
            // and four question marks plus two. Only generated column names enter the text; the
            // values are bound.
            db.exec(QStringLiteral("INSERT INTO odds (id, tvlid, kr, tid, %1) VALUES (?, ?, ?, ?%2)")
                        .arg(kolumner.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(kolumner.size())),
                    varden);
            r.snapshot = true;
        }
    }
    // The result's counts describe stored rows only once this has succeeded.
    t.commit();
    return r;
}

// The race is a parameter because a pool page leaves s.lopp empty; its number is known first when
// sparaSpelsida has looked up the leg. The prefix keeps a race's odds page and pool page from
// overwriting each other.
QString spelsidaFilnamn(const Spelsida &s, const QString &datum, const QString &bana, const QString &lopp)
{
    return (s.vp ? QStringLiteral("odds_") : QStringLiteral("streck_")) + kortdatum(datum) + u'_' + bana + u'_' + lopp
           + QStringLiteral(".html");
}
