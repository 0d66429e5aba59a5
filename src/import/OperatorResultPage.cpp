/*
 * Turns the HTML of a race result page or a payout page into plain structs and writes those to the
 * database. kannaResultatsida tells the two kinds apart, and the matching las function checks the
 * page and its rows, throwing Sidfel at the first thing that does not fit. It catches that itself,
 * so the caller gets either a complete struct with `ok` set or an empty one with the reason in
 * `fel`. The spara functions compare the page's horses with the stored starts before they open
 * their transaction, so a mismatch writes nothing. The fetched page lies in RESTemp.html until
 * flyttaResultatsida gives it its lasting name.
 */
#include "OperatorResultPage.h"
#include "KmTimeForm.h"
#include "Sidhamtning.h"

#include "BetLegs.h"
#include "Db.h"
#include "OperatorOddsPage.h"
#include "HorseNames.h"
#include "HtmlPage.h"
#include "RaceStarters.h"
#include "ResultPayouts.h"
#include "Tdm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// Ends just before the race number, so kannaResultatsida can read the number from the character
// after the mark.
const QString Loppmarke = QStringLiteral("loppresultat&betType=VP&print=true&race=");
const QString Hastlank = QStringLiteral("/HastDetaljServlet?");
// A longer form of Hastlank: a winner's link also matches Hastlank, but an ordinary horse link
// does not match this one.
const QString Vinnarlank = QStringLiteral("/HastDetaljServlet?view=resultat");
// Starts with a space because it is added after a complete sentence.
const QString Inget = QStringLiteral(" Inget är sparat.");

// Thrown by the checks and caught inside lasLoppresultat and lasUtdelningssida, which turn it into
// `fel`. It does not derive from std::exception, so a check called outside those two try blocks
// would slip past a handler for that.
struct Sidfel
{
    QString vad;
};

QString utdmarke(const QString &typ) { return QStringLiteral("&action=ratt_rad&betType=") + typ; }

// The check every result page must pass before it is parsed; whether it
// was read to its end is the page's own (HtmlPage).
void grundkoll(const QString &text)
{
    if (text.size() > MaxResultatsidaBytes)
        throw Sidfel{QStringLiteral("Sidan är för stor för att vara en resultatsida.")};
}

// The rows of the table read must be all its rows: closed by its own end
// tag, no table in a cell, no row of its kind in another table.
void tabellkoll(const HtmlPage &page, int tabell, const std::function<bool(const PageRow &)> &sammaSlag)
{
    // An empty text means no fault; anything else is the finished message for the user.
    const QString fel = page.tableFault(tabell, sammaSlag);
    if (!fel.isEmpty())
        throw Sidfel{fel};
}

// Tells a misread number from a plain word: the readers use it to choose the pattern a time must
// match and to see whether a payout cell holds an amount.
bool harSiffra(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

// The legs of a bet type, in the order the payout page lists their winners.
// A page of a type the program does not play is read as one of five legs.
int avdelningar(const QString &typ)
{
    const int n = betLegs(typ);
    return n > 0 ? n : 5;
}

// The numbers of correct legs a bet type pays, highest first.
QList<int> rattLista(const QString &typ)
{
    // V86 gives 8, 7, 6; V75 and GS75 give 7, 6, 5; V65 gives 6, 5; V64 gives 6, 5, 4; V5 gives 5,
    // 4; V4 gives 4. An unknown type gives an empty list, and lasUtdelningssida then refuses its
    // payout rows, although avdelningar reads the type as five legs. The values stay within 4 to
    // 8, which the index into `ratt` relies on.
    QList<int> r;
    const bool v75 = typ == u"V75" || typ == u"GS75";
    if (typ == u"V86")
        r << 8;
    if (typ == u"V86" || v75)
        r << 7;
    if (typ == u"V86" || v75 || typ == u"V65" || typ == u"V64")
        r << 6;
    if (v75 || typ == u"V65" || typ == u"V64" || typ == u"V5")
        r << 5;
    if (typ == u"V4" || typ == u"V64" || typ == u"V5")
        r << 4;
    return r;
}

// The page's own checks.
void sidkoll(const HtmlPage &page)
{
    if (!page.ok())
        throw Sidfel{page.fel()};
}

// What the page says it is about before table `tabell`: the day and the track.
void dagkoll(const HtmlPage &page, const QString &datum, const QStringList &bannamn, int tabell)
{
    const QString annan = pageDayTrackFault(page, datum, bannamn, tabell);
    if (!annan.isEmpty())
        throw Sidfel{annan};
}

// The one table whose heading row reads `labels`.
PageHeading endaTabell(const HtmlPage &page, const QStringList &labels, const QString &saknas)
{
    // Ambiguity is tested before absence, so a page with more than one fitting table gets
    // findTable's own explanation and not `saknas`.
    QString tvetydig;
    const std::optional<PageHeading> h = page.findTable(labels, &tvetydig);
    if (!tvetydig.isEmpty())
        throw Sidfel{tvetydig};
    if (!h)
        throw Sidfel{saknas};
    return *h;
}

// Handicap in metres as the past-race line's code.
QString tillaggskod(const QVariant &v43)
{
    if (v43.isNull())
        return QString();
    const int m = v43.toInt();
    // Steps of 20 metres: 0 gives "0", 20 gives "1", 40 gives "2" and 120 gives "6". A value
    // between the steps, such as 30, or outside the range gives an empty code, as null does.
    return m >= 0 && m <= 120 && m % 20 == 0 ? QString::number(m / 20) : QString();
}

} // namespace

QString hamtaResultatsida(HttpClient &http, const QUrl &url, const QString &folder)
{
    return Sidhamtning::resultatsidan().hamta(http, url, folder);
}

Resultatsidtyp kannaResultatsida(const QString &sida, const QString &typ, QString *lopp)
{
    // The race mark is looked for first, so a page holding both marks counts as a race page.
    // `lopp` is written only in that case; otherwise the caller's string is left as it was.
    const qsizetype i = sida.indexOf(Loppmarke);
    if (i >= 0) {
        if (lopp) {
            const qsizetype b = i + Loppmarke.size();
            // The number runs up to the next apostrophe. Without one, four characters are taken
            // and the non-digits dropped, so '12">' still gives "12". The result may be empty,
            // which lasLoppresultat refuses.
            const qsizetype e = sida.indexOf(u'\'', b);
            QString nr = sida.mid(b, e < 0 ? 4 : e - b);
            nr.removeIf([](QChar c) { return !c.isDigit(); });
            *lopp = nr;
        }
        return Resultatsidtyp::Lopp;
    }
    // With an empty type the mark would end at "betType=" and fit a payout page of whatever type,
    // hence the first test.
    if (!typ.isEmpty() && sida.contains(utdmarke(typ)))
        return Resultatsidtyp::Utdelning;
    return Resultatsidtyp::Okand;
}

Loppresultat lasLoppresultat(const QString &sida, const QString &datum, const QString &bannamn, const QStringList &banor)
{
    return lasLoppresultat(sida, datum, QStringList{bannamn}, banor);
}

Loppresultat lasLoppresultat(const QString &sida, const QString &datum, const QStringList &bannamn, const QStringList &banor)
{
    Loppresultat r;
    // A placing is a number a race can have (no race has more than 20
    // starts) or one of the codes for disqualified and unplaced; a letter
    // that stands for a digit ("l", "I") is neither.
    static const QRegularExpression placRe(QStringLiteral("^(\\d{1,2}|[dDpPkKuUO])$"));
    // Group 2 is the comma with its decimals and group 3 the decimals alone; an empty group 2
    // means the page wrote the odds without a comma.
    static const QRegularExpression oddsRe(QStringLiteral("^(\\d{1,5})(,(\\d{1,2}))?$"));
    static const QRegularExpression tidRe(QStringLiteral("^\\d{1,2},\\d[a-z]{0,3}$"), QRegularExpression::CaseInsensitiveOption);
    // For a time cell without digits: one to five letters standing in place of a time.
    static const QRegularExpression kodRe(QStringLiteral("^[a-z]{1,5}$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression postRe(QStringLiteral("^\\d{1,2}$"));
    try {
        grundkoll(sida);
        if (!sida.contains(Loppmarke))
            throw Sidfel{QStringLiteral("Denna fil kan inte sparas")};
        // Called for the race number alone; the type is left empty because the mark was found on
        // the line before.
        kannaResultatsida(sida, QString(), &r.lopp);
        // Accepts 1 to 99. An empty number, "0" and three digits or more are refused, since the
        // number later picks the race to write to.
        if (r.lopp.isEmpty() || r.lopp.size() > 2 || r.lopp.toInt() < 1)
            throw Sidfel{QStringLiteral("Sidan anger inget loppnummer.")};
        const HtmlPage page(sida, banor);
        sidkoll(page);
        // Always holds a value here, because endaTabell throws when the table is missing or
        // ambiguous.
        const std::optional<PageHeading> rubrik = endaTabell(
            page,
            {QStringLiteral("Plac"), QStringLiteral("Nr"), QStringLiteral("Häst"), QStringLiteral("Odds"), QStringLiteral("Km-tid")},
            QStringLiteral("Sidan har ingen resultattabell."));
        // Needs the table's index, so the table must be found first: the day and track are read
        // from what stands before it.
        dagkoll(page, datum, bannamn, rubrik->table);
        QString vilken;
        // An empty track means it could not be settled, and `vilken` then holds the reason.
        r.bannamn = pageRaceTrack(page, bannamn, rubrik->table, vilken);
        if (r.bannamn.isEmpty())
            throw Sidfel{vilken};
        const PageTable &tabell = page.tables().at(rubrik->table);
        // The width of the heading row is the measure for each row below it.
        const int kolumner = tabell.rows.at(rubrik->row).columns();
        // Takes a pointer because a short row may have no cell in that column; null counts as no
        // link.
        const auto hastlank = [](const PageCell *c) {
            return c && std::any_of(c->links.cbegin(), c->links.cend(), [](const PageLink &l) { return l.href.contains(Hastlank); });
        };
        // A start's row: the table's cells, a horse link in its place.
        tabellkoll(page, rubrik->table,
                   [&](const PageRow &rad) { return rad.columns() == kolumner && hastlank(rad.at(rubrik->columns.at(2))); });
        // Start numbers met so far, kept in plain form so that "3" and "03" count as the same
        // start.
        QStringList poster;
        for (qsizetype i = rubrik->row + 1; i < tabell.rows.size(); ++i) {
            const PageRow &rad = tabell.rows.at(i);
            // The rules between the horses carry nothing; a row cut short is no rule.
            if (rad.spacer(kolumner))
                continue;
            // `k` follows the order of the labels given to endaTabell: 0 placing, 1 number, 2
            // horse, 3 odds, 4 time. The page may have its columns in another order.
            const auto cell = [&](int k) { return rad.textAt(rubrik->columns.at(k)); };
            const PageCell *hast = rad.at(rubrik->columns.at(2));
            const bool medHast = hastlank(hast);
            if (rad.columns() != kolumner || !medHast || !rad.loose.isEmpty())
                throw Sidfel{QStringLiteral("En rad i resultattabellen ('%1') har inte tabellens celler.")
                                 .arg(QStringList{cell(1), cell(2)}.join(u' ').trimmed().left(40))};
            LoppresultatRad h;
            h.plac = cell(0);
            // `hast` cannot be null here, since a row without a horse link was refused above.
            QString namn = hast->text;
            const qsizetype parentes = namn.indexOf(u'(');
            if (parentes >= 0)
                namn.truncate(parentes);
            namn = namn.trimmed();
            // Done after the bracket is cut, so "O'Neill Kronos (US)" becomes "O´Neill Kronos".
            // Just the first apostrophe is changed.
            const qsizetype apostrof = namn.indexOf(u'\'');
            if (apostrof >= 0)
                namn[apostrof] = QChar(0x00B4);
            h.namn = namn;
            const QString post = cell(1);
            const QString odds = cell(3);
            const QString tid = cell(4);
            // Also catches a cell that held nothing but a bracket, which is empty after the cut.
            if (h.namn.isEmpty())
                throw Sidfel{QStringLiteral("En rad i resultattabellen saknar hästens namn.")};
            // Each start has its own row: a post met twice means rows the page has doubled.
            if (!postRe.match(post).hasMatch() || post.toInt() < 1)
                throw Sidfel{QStringLiteral("Startnumret '%1' för %2 är inget startnummer.").arg(post.left(20), h.namn)};
            if (poster.contains(QString::number(post.toInt())))
                throw Sidfel{QStringLiteral("Startnummer %1 står två gånger i resultattabellen.").arg(post.toInt())};
            poster << QString::number(post.toInt());
            h.spar = post.toInt();
            // An empty placing is let through; sparaLoppresultat then leaves that start's stored
            // values alone. The first character is tested so that the letter codes are not
            // compared as numbers.
            if (!h.plac.isEmpty() && (!placRe.match(h.plac).hasMatch() || (h.plac.at(0).isDigit() && h.plac.toInt() > 20)))
                throw Sidfel{QStringLiteral("Placeringen '%1' för %2 är ingen placering.").arg(h.plac.left(20), h.namn)};
            if (!odds.isEmpty()) {
                // For "12,34" the groups are "12", ",34" and "34", so the odds become 12 * 10 + 3
                // = 123. With "12,3" the result is the same.
                const auto om = oddsRe.match(odds);
                if (!om.hasMatch())
                    throw Sidfel{QStringLiteral("Oddset '%1' för %2 är inget tal.").arg(odds.left(20), h.namn)};
                // Tenths: "123" is 12,3; "12,34" is read as a decimal number and cut to its tenths.
                h.odds = om.captured(2).isEmpty() ? om.captured(1)
                                                  : QString::number(om.captured(1).toInt() * 10 + om.captured(3).left(1).toInt());
            }
            if (!tid.isEmpty()) {
                // One digit is enough to demand a full time: "14,5a" passes, while "14a" is
                // refused and not taken for a letter code.
                if (harSiffra(tid) ? !tidRe.match(tid).hasMatch() : !kodRe.match(tid).hasMatch())
                    throw Sidfel{QStringLiteral("Kilometertiden '%1' för %2 är ingen tid.").arg(tid.left(20), h.namn)};
                h.tid = kmTimeStoredForm(tid);
            }
            r.rader << h;
        }
        // Reached when the table has its heading but nothing below it except rules.
        if (r.rader.isEmpty())
            throw Sidfel{QStringLiteral("Sidan har ingen resultattabell.")};
        // The margin is the piece of text right after its label. A page without it is still
        // accepted, and the winner's note then gets an empty text.
        const qsizetype marginal = page.runs().indexOf(QStringLiteral("Segermarginal:"));
        if (marginal >= 0 && marginal + 1 < page.runs().size())
            r.marginal = page.runs().at(marginal + 1);
    } catch (const Sidfel &e) {
        // A fresh struct, so no rows or race number read before the fault reach the caller.
        Loppresultat f;
        f.fel = e.vad + Inget;
        return f;
    }
    // Set last, when every row has passed; sparaLoppresultat stores nothing without it.
    r.ok = true;
    return r;
}

Utdelningssida lasUtdelningssida(const QString &sida, const QString &typ, const QString &datum, const QString &bannamn,
                                 const QStringList &banor)
{
    return lasUtdelningssida(sida, typ, datum, QStringList{bannamn}, banor);
}

Utdelningssida lasUtdelningssida(const QString &sida, const QString &typ, const QString &datum, const QStringList &bannamn,
                                 const QStringList &banor)
{
    Utdelningssida u;
    static const QRegularExpression taltRe(QStringLiteral("^\\d{1,2}$"));
    try {
        grundkoll(sida);
        if (!sida.contains(utdmarke(typ)))
            throw Sidfel{QStringLiteral("Denna fil kan inte sparas")};
        const HtmlPage page(sida, banor);
        sidkoll(page);
        u.avdelningar = avdelningar(typ);

        // The winners' table is the one whose cells link to the winners'
        // pages; each row has the leg in its first cell.
        const auto vinnarlank = [](const PageCell &c) {
            return std::any_of(c.links.cbegin(), c.links.cend(), [](const PageLink &l) { return l.href.contains(Vinnarlank); });
        };
        // Points into the page's own list of tables, so `page` must live as long as `vt` is used.
        const PageTable *vt = nullptr;
        for (const PageTable &t : page.tables()) {
            if (!std::any_of(t.rows.cbegin(), t.rows.cend(), [&](const PageRow &rad) {
                    return std::any_of(rad.cells.cbegin(), rad.cells.cend(), vinnarlank);
                }))
                continue;
            if (vt)
                throw Sidfel{QStringLiteral("Sidan har två tabeller med vinnare; vilken som gäller går inte att veta.")};
            vt = &t;
        }
        if (!vt)
            throw Sidfel{QStringLiteral("Sidan saknar vinnaren i avdelning %1.").arg(1)};
        const std::optional<PageHeading> utd = endaTabell(page, {QStringLiteral("Antal rätt"), QStringLiteral("Utdelning")},
                                                          QStringLiteral("Sidan har ingen utdelningstabell."));
        // Another day's or track's payouts stored on this day's row would grade every system wrongly.
        const int vtabell = int(vt - page.tables().constData());
        // The two tables may come in either order, and the day and track must stand before the
        // first of them.
        dagkoll(page, datum, bannamn, qMin(vtabell, utd->table));
        tabellkoll(page, vtabell, [&](const PageRow &rad) {
            return std::any_of(rad.cells.cbegin(), rad.cells.cend(), vinnarlank);
        });
        // This table is found by its links and not by a heading, so its first row gives the width
        // that rules are measured against.
        const int vkolumner = vt->rows.isEmpty() ? 0 : vt->rows.first().columns();
        int avd = 0;
        for (const PageRow &rad : vt->rows) {
            if (rad.spacer(vkolumner) || rad.heading())
                continue;
            const QString text = rad.cells.first().text;
            // The legs run 1, 2, 3 ...; a leg met again is a dead heat, whose
            // winner read last stays, as the result import keeps it.
            const int k = taltRe.match(text).hasMatch() ? text.toInt() : -1;
            // `avd` is the last leg accepted. Rows 1, 2, 2, 3 pass, while 1, 3 stops at the 3 with
            // leg 2 expected. At the start `avd` is 0, and the test for k < 1 keeps a row "0" from
            // passing as a repeat.
            if (k < 1 || (k != avd && k != avd + 1))
                throw Sidfel{QStringLiteral("Vinnartabellen har raden '%1' där avdelning %2 skulle stå.")
                                 .arg(text.left(20))
                                 .arg(avd + 1)};
            // Must come before `k` is used as an index into the winners' arrays.
            if (k > u.avdelningar)
                throw Sidfel{QStringLiteral("Vinnartabellen har fler avdelningar än %1 har.").arg(typ)};
            avd = k;
            QString post;
            QString namn;
            // Runs through all links of the row, so the last winner link decides. The start number
            // is the text in front of the link; a row without such a link leaves `post` empty and
            // is refused below.
            for (const PageCell &c : rad.cells)
                for (const PageLink &l : c.links)
                    if (l.href.contains(Vinnarlank)) {
                        post = l.before;
                        namn = l.text;
                    }
            if (!taltRe.match(post).hasMatch() || post.toInt() < 1)
                throw Sidfel{QStringLiteral("Vinnaren i avdelning %1 ('%2') är inget startnummer.").arg(k).arg(post.left(20))};
            u.vinnare[k] = QString::number(post.toInt());
            u.vinnarnamn[k] = namn;
        }
        // The legs were accepted without gaps, so avd + 1 is the first one missing.
        if (avd < u.avdelningar)
            throw Sidfel{QStringLiteral("Sidan saknar vinnaren i avdelning %1.").arg(avd + 1)};

        const PageTable &ut = page.tables().at(utd->table);
        // The functions given to tabellkoll use this width to recognise a payout row; the loop
        // below uses it to recognise rules.
        const int ukolumner = ut.rows.at(utd->row).columns();
        // A payout row: the table's cells, a number of correct legs first and
        // an amount (or nothing: "Jackpot", empty) as the payout.
        tabellkoll(page, utd->table, [&](const PageRow &rad) {
            QString belopp = rad.textAt(utd->columns.at(1));
            if (belopp.endsWith(QStringLiteral("kr"), Qt::CaseInsensitive))
                belopp.chop(2);
            return rad.columns() == ukolumner && taltRe.match(rad.textAt(utd->columns.at(0))).hasMatch()
                   && (belopp.trimmed().isEmpty() || belopp.trimmed().compare(QStringLiteral("Jackpot"), Qt::CaseInsensitive) == 0
                       || pageWholeNumber(belopp, true).has_value());
        });
        // What the type pays, against what has been read: a row must be in the first list and not
        // yet in the second.
        const QList<int> ratt = rattLista(typ);
        QList<int> lasta;
        for (qsizetype i = utd->row + 1; i < ut.rows.size(); ++i) {
            const PageRow &rad = ut.rows.at(i);
            if (rad.spacer(ukolumner))
                continue;
            const PageCell *cell = rad.at(utd->columns.at(1));
            const QString text = rad.textAt(utd->columns.at(0));
            // -1 is in no list, so a row without a number falls to the same refusal as a number
            // the type does not pay.
            const int n = taltRe.match(text).hasMatch() ? text.toInt() : -1;
            // Every row names a number of correct legs the type pays, once.
            if (!ratt.contains(n) || lasta.contains(n) || !cell)
                throw Sidfel{QStringLiteral("Utdelningstabellen har raden '%1', som inte är ett antal rätt som %2 betalar.")
                                 .arg(text.left(20), typ)};
            // Noted before the amount is looked at, so a second row for the same number is refused
            // even when the first was a jackpot.
            lasta << n;
            QString belopp = cell->text;
            if (belopp.endsWith(QStringLiteral("kr"), Qt::CaseInsensitive))
                belopp.chop(2);
            // "Jackpot" or an empty cell: nothing paid for that number.
            if (!harSiffra(belopp))
                continue;
            const std::optional<qint64> kronor = pageWholeNumber(belopp, true);
            if (!kronor)
                throw Sidfel{QStringLiteral("Utdelningen för %1 rätt ('%2') är inget belopp.").arg(n).arg(cell->text.left(20))};
            // Tested while the amount is still 64 bits wide, so a too large payout is refused and
            // not cut.
            if (*kronor > PageIntMax)
                throw Sidfel{QStringLiteral("Utdelningen för %1 rätt ('%2') är större än en utdelning som kan sparas (högst %3 kr).")
                                 .arg(n)
                                 .arg(cell->text.left(30))
                                 .arg(PageIntMax)};
            u.ratt[n] = QString::number(*kronor);
        }
    } catch (const Sidfel &e) {
        Utdelningssida f;
        f.fel = e.vad + Inget;
        return f;
    }
    u.ok = true;
    return u;
}

LoppresultatLagring sparaLoppresultat(Tdm &dm, const QString &datum, const QString &bana, const Loppresultat &r)
{
    // A page that was not read gives counters of zero and no exception, unlike sparaUtdelning,
    // which throws.
    LoppresultatLagring s;
    if (!r.ok)
        return s;
    // The page's rows must be the race's starts: a page of another race
    // stored here would give this race's horses another race's places.
    QList<PageStarter> sidan;
    for (const LoppresultatRad &h : r.rader)
        sidan << PageStarter{h.spar, h.namn, QString()};
    // Compared before the transaction opens. A mismatch throws std::runtime_error, not DbError, so
    // a caller must be ready for both.
    const QString annat = pageStartersFault(sidan, loppetsStarter(dm, datum, bana, r.lopp.toInt()));
    if (!annat.isEmpty())
        throw std::runtime_error((annat + Inget).toStdString());
    const Db &db = dm.db();
    // Covers the starts, the past-race lines and the notes together; an exception on the way
    // leaves none of them stored.
    Transaction t(db);
    for (const LoppresultatRad &h : r.rader) {
        // An empty id means the name was not found in the race; the row is counted and the rest
        // are still stored.
        const QString progid = dm.getprogid(datum, bana, r.lopp, h.namn);
        if (progid.isEmpty()) {
            ++s.okanda;
            continue;
        }
        // A start the page gives no placing or time keeps its values; the user is told which.
        if (h.plac.isEmpty() || h.tid.isEmpty()) {
            s.utanResultat << h.namn;
            continue;
        }
        // Without odds on the page the column is left out of the UPDATE, since "".toInt() would
        // overwrite stored odds with 0.
        if (h.odds.isEmpty())
            db.exec(QStringLiteral("UPDATE prog SET plac = ?, tid = ? WHERE id = ?"), {h.plac, h.tid, progid.toInt()});
        else
            db.exec(QStringLiteral("UPDATE prog SET plac = ?, tid = ?, v25 = ? WHERE id = ?"),
                    {h.plac, h.tid, h.odds.toInt(), progid.toInt()});
        ++s.starter;
    }

    // The horses' past-race lines follow the race's starts as they now stand.
    int nastaLopp = 0;
    // Zero means that no id has been taken yet. The highest id is asked for at the first insert
    // and counted up here after that; `nastaLopp` works the same way.
    int nastaNotering = 0;
    // Read after the updates and inside the same transaction, so it sees the new values. It takes
    // all starts of the race, also those skipped above, whose lines then follow their older
    // values.
    QSqlQuery q = db.exec(QStringLiteral("SELECT p.horseid, p.spar, p.plac, p.tid, p.v25, p.v43, p.atgkod, t.id, p.verklspar, "
                                         "t.distans, t.banforh FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? ORDER BY p.spar, p.id"),
                          {datum, bana, r.lopp.toInt()});
    struct Start
    {
        QVariant horseid, spar, plac, tid, v25, v43, atgkod, tvlid, verklspar, distans, banforh;
    };
    // The rows are copied out first, so the loop's own queries and writes do not run while this
    // one is being read.
    QList<Start> starter;
    while (q.next())
        starter << Start{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                         q.value(6), q.value(7), q.value(8), q.value(9), q.value(10)};
    for (const Start &st : std::as_const(starter)) {
        // Null stays null in the past-race line and does not become an empty text or 0.
        const QVariant odds = st.v25.isNull() ? QVariant() : QVariant(st.v25.toString());
        // Should several lines fit, the one with the lowest id is updated. This lookup is what
        // keeps a page stored twice from adding its lines twice.
        QSqlQuery finns = db.exec(QStringLiteral("SELECT id FROM lopp WHERE horseid = ? AND datum = ? AND bana = ? AND lopp = ? "
                                                 "ORDER BY id LIMIT 1"),
                                  {st.horseid, datum, bana, r.lopp.toInt()});
        if (finns.next()) {
            // Only the result columns and `verklspar` change; the line's distance, driver and
            // handicap code stay. The time is cut to five characters, so "145abc" is kept as
            // "145ab".
            db.exec(QStringLiteral("UPDATE lopp SET placering = ?, tid = ?, odds = ?, verklspar = ? WHERE id = ?"),
                    {st.plac, kmTimeStoredForm(st.tid.toString()).left(5), odds, st.verklspar, finns.value(0)});
        } else {
            if (nastaLopp == 0)
                nastaLopp = dm.getlastloppid() + 1;
            // Distance and `banforh` are joined without a space and cut to six characters: "2140"
            // and "a" give "2140a".
            const QString distans = (st.distans.toString() + st.banforh.toString()).left(6);
            db.exec(QStringLiteral("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, verklspar, tillagg, placering, "
                                   "tid, kusk, odds, distans) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {nastaLopp++, st.horseid, datum, bana, r.lopp.toInt(), st.spar, st.verklspar, tillaggskod(st.v43), st.plac,
                     kmTimeStoredForm(st.tid.toString()).left(5), st.atgkod, odds, distans});
            ++s.nyaRader;
        }
        // Horses sharing first place each get a note. The lookup keeps a page stored again from
        // adding another for the same horse and race.
        if (st.plac.toString().trimmed() == u"1" && !dm.finnsnotering(st.horseid.toInt(), st.tvlid.toInt())) {
            if (nastaNotering == 0)
                nastaNotering = dm.getlastnoteringid() + 1;
            db.exec(QStringLiteral("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (?, ?, ?, ?)"),
                    {nastaNotering++, st.horseid, st.tvlid, r.marginal.left(80)});
            ++s.noteringar;
        }
    }
    t.commit();
    return s;
}

bool utdelningssidanHorTillDagen(Tdm &dm, const QString &sida, const QString &datum, const QString &bana,
                                 const QString &typ)
{
    // The stored "O'Neill Kronos (US)" stands on the page as "O´Neill Kronos".
    const QString text = horseNameText(HtmlPage(sida).text());
    // A column name cannot be bound as a value, so it is put into the text from betLegColumn; the
    // day and track are bound. The value 1 selects the first leg.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT h.namn FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                              "JOIN horse h ON h.id = p.horseid WHERE t.datum = ? AND t.bana = ? AND t.%1 = 1")
                                   .arg(betLegColumn(typ)),
                               {datum, bana});
    while (q.next()) {
        const QString namn = horseNameKey(q.value(0).toString());
        // Every text contains the empty string, so a horse without a name would make any page fit
        // the day.
        if (!namn.isEmpty() && text.contains(namn))
            return true;
    }
    return false;
}

int sparaUtdelning(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, const QString &id,
                   const Utdelningssida &u)
{
    if (!u.ok)
        throw std::runtime_error(u.fel.toStdString());
    // The winners must be the legs' starts, where the database holds them:
    // another day's winners would grade every system of this one.
    QList<PageStarter> vinnare;
    // Leg and start number are packed into one number: start 7 in leg 3 is 307. The same number in
    // two legs is thereby kept apart, and division by 100 gives the leg back. This needs start
    // numbers below 100, which the two-digit pattern in lasUtdelningssida ensures.
    for (int k = 1; k <= 8; ++k)
        if (!u.vinnare[k].isEmpty())
            vinnare << PageStarter{k * 100 + u.vinnare[k].toInt(), u.vinnarnamn[k],
                                   QStringLiteral("avdelning %1: %2 %3").arg(k).arg(u.vinnare[k], u.vinnarnamn[k])};
    QList<PageStarter> legs = avdelningarnasStarter(dm, datum, bana.toUpper(), typ);
    // Only winners of legs that have starts in the database are compared; a leg with none stored
    // is accepted as the page gives it.
    QList<PageStarter> kanda;
    for (const PageStarter &v : std::as_const(vinnare))
        if (std::any_of(legs.cbegin(), legs.cend(), [&v](const PageStarter &s) { return s.spar / 100 == v.spar / 100; }))
            kanda << v;
    const QString annat = pageStartersFault(kanda, legs);
    if (!annat.isEmpty())
        throw std::runtime_error(
            (QStringLiteral("Vinnarna är inte avdelningarnas hästar: ") + annat + Inget).toStdString());
    const Db &db = dm.db();
    Transaction t(db);
    // Empty, "0" and text that is not a number all become 0, which means the race day's own id.
    int radid = id.trimmed().toInt();
    if (radid == 0) {
        radid = dm.gettvldagfromdatumbana(datum, bana.toUpper());
        if (radid == 0)
            throw std::runtime_error(
                QStringLiteral("Tävlingsdagen %1 %2 finns inte i databasen. Inget är sparat.").arg(datum, bana).toStdString());
    }
    // An opener may name a row it has not written yet; an UPDATE of no row
    // would lose the page while the window said it was stored.
    if (!dm.finnsutd(QString::number(radid)))
        db.exec(QStringLiteral("INSERT INTO utd (id, datum, bana, typ) VALUES (?, ?, ?, ?)"),
                {radid, datum, bana.toUpper(), typ});
    // Indexed by the number of correct legs. The first four are never read, since the loop below
    // stops at 4.
    static const char *const rattKolumn[] = {nullptr, nullptr, nullptr, nullptr, "ratt4", "ratt5", "ratt6", "ratt7", "ratt8"};
    static const char *const vinnarKolumn[] = {nullptr,     "vinnare1", "vinnare2", "vinnare3", "vinnare4",
                                               "vinnare5", "vinnare6", "vinnare7", "vinnare8"};
    // Both lists must grow in step, because each "?" takes the value in the same place. Six
    // correct and the first winner give "ratt6 = ?, vinnare1 = ?".
    QStringList satt;
    QVariantList varden;
    // Numbers the page gave no amount for are left out, so a jackpot leaves the column as it was
    // and does not clear it.
    for (int n = 8; n >= 4; --n)
        if (!u.ratt[n].isEmpty()) {
            satt << QLatin1String(rattKolumn[n]) + QStringLiteral(" = ?");
            varden << u.ratt[n].toLongLong();
        }
    for (int k = 1; k <= 8; ++k)
        if (!u.vinnare[k].isEmpty()) {
            satt << QLatin1String(vinnarKolumn[k]) + QStringLiteral(" = ?");
            varden << u.vinnare[k].toInt();
        }
    // With no columns to set the statement would not be valid SQL. The row id is added last, to
    // match the "?" in the WHERE clause.
    if (!satt.isEmpty()) {
        varden << radid;
        db.exec(QStringLiteral("UPDATE utd SET %1 WHERE id = ?").arg(satt.join(QStringLiteral(", "))), varden);
    }
    t.commit();
    return radid;
}

QString resultatsidansDatum(const QString &datum)
{
    const QString d = datum.trimmed();
    QDate dag = QDate::fromString(d, Qt::ISODate);
    // "240518" is read as 20240518 and gives "2024-05-18". The century is fixed, so "991231"
    // becomes 2099. Six digits that form no date give an empty text.
    if (!dag.isValid() && d.size() == 6)
        dag = QDate::fromString(QStringLiteral("20") + d, QStringLiteral("yyyyMMdd"));
    return dag.isValid() ? dag.toString(Qt::ISODate) : QString();
}

QString loppresultatFilnamn(const QString &datum, const QString &bana, const QString &lopp)
{
    // `datum` must be in the form resultatsidansDatum returns. "2024-05-18", "X" and "7" give
    // "RES_240518_X_7.html"; an invalid date would leave the date part empty.
    const QDate dag = QDate::fromString(datum, Qt::ISODate);
    return QStringLiteral("RES_") + dag.toString(QStringLiteral("yyMMdd")) + u'_' + bana + u'_' + lopp
           + QStringLiteral(".html");
}

bool flyttaResultatsida(const QString &folder, const QString &namn)
{
    // The name comes from the opener and the page's race number: it stays a file of the html folder.
    if (namn.isEmpty() || namn.contains(u'/') || namn.contains(u'\\') || namn.startsWith(u'.'))
        return false;
    const QDir dir(folder);
    if (dir.exists(namn))
        return false;
    // Also false when RESTemp.html is missing or the system refuses the move.
    return QFile::rename(dir.filePath(QStringLiteral("RESTemp.html")), dir.filePath(namn));
}
