#include "StartTimePage.h"
#include "Sidhamtning.h"

#include "Db.h"
#include "OperatorOddsPage.h"
#include "HtmlPage.h"
#include "SafeSave.h"
#include "Tdm.h"

#include <QDir>
#include <QUrl>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>
#include <optional>

namespace {

const QString Inget = QStringLiteral(" Inga starttider är ändrade.");

QString hhmm(const QTime &t) { return t.toString(QStringLiteral("HH:mm")); }

struct Sidfel
{
    QString vad;
};

} // namespace

QUrl starttidAdress(const QUrl &bas)
{
    return bas.resolved(QUrl(QStringLiteral("/BanInfoServlet")));
}

QString hamtaStarttidssida(HttpClient &http, const QUrl &url, const QString &folder)
{
    return Sidhamtning::starttidssidan().hamta(http, url, folder);
}

StarttidSida lasStarttidssida(const QString &sida, const QDateTime &nu)
{
    StarttidSida r;
    const QTime klocka(nu.time().hour(), nu.time().minute());
    r.klocka = hhmm(klocka);
    const auto fel = [](const QString &vad) {
        StarttidSida f;
        f.fel = vad + Inget;
        return f;
    };
    if (sida.size() > MaxStarttidssidaBytes)
        return fel(QStringLiteral("Sidan är för stor för att vara banornas startsida."));
    const HtmlPage page(sida);
    if (!page.ok())
        return fel(page.fel());
    // Each cell is read in the column its label heads, wherever the page
    // puts it: a column more or in another order must not move a track's
    // times onto other races.
    const QStringList rubriker{QStringLiteral("1:a start"), QStringLiteral("Bana"), QStringLiteral("Nästa lopp"),
                               QStringLiteral("Minuter kvar")};
    enum { Forsta, Bana, Lopp, Minuter };
    QString tvetydig;
    const std::optional<PageHeading> rubrik = page.findTable(rubriker, &tvetydig);
    if (!tvetydig.isEmpty())
        return fel(tvetydig);
    if (!rubrik) {
        if (!page.findTable({rubriker.at(Forsta)}))
            return fel(QStringLiteral("Sidan har ingen tabell med starttider (\"1:a start\" saknas)."));
        return fel(QStringLiteral("Tabellen med starttider saknar någon av kolumnerna %1; vad som står i vilken kolumn går inte "
                                  "att veta.")
                       .arg(QStringList(rubriker.mid(1)).join(QStringLiteral(", ")) + QStringLiteral(" och ") + rubriker.at(Forsta)));
    }
    const auto cell = [&rubrik](const PageRow &rad, int k) { return rad.textAt(rubrik->columns.at(k)); };
    // The page's heading names the day it lists; another day's times would
    // be stored on today's races. The page lists every track of the day, so
    // no track is checked.
    const QString annanDag = pageDayFault(page, nu.date().toString(Qt::ISODate), rubrik->table);
    if (!annanDag.isEmpty())
        return fel(annanDag);

    static const QRegularExpression loppRe(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression minRe(QStringLiteral("^(\\d{1,3})( ?min)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tidRe(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
    // A track between races, or with its racing over, writes a dash or
    // nothing; a race running says so in the minutes cell.
    const auto inget = [](const QString &cell) { return cell.isEmpty() || cell == u"-"; };
    const PageTable &tabell = page.tables().at(rubrik->table);
    const int kolumner = tabell.rows.at(rubrik->row).columns();
    // A track's row: the table's cells, a name first and a clock time as the
    // first start. A table the page does not close, or a track's row
    // elsewhere, leaves the tracks unknown.
    static const QRegularExpression klockRe(QStringLiteral("^\\d{1,2}[:.]\\d{2}$"));
    const QString tabellfel = page.tableFault(rubrik->table, [&](const PageRow &rad) {
        return rad.cells.size() == kolumner && rad.columns() == kolumner && !rad.heading() && !cell(rad, Bana).isEmpty()
               && klockRe.match(cell(rad, Forsta)).hasMatch();
    });
    if (!tabellfel.isEmpty())
        return fel(tabellfel);
    try {
        QStringList lasta;
        for (qsizetype i = rubrik->row + 1; i < tabell.rows.size(); ++i) {
            const PageRow &rad = tabell.rows.at(i);
            // Rules between the tracks, present or not, carry nothing; a row cut short is no rule.
            if (rad.spacer(kolumner))
                continue;
            const QString namn = cell(rad, Bana);
            if (rad.cells.size() != kolumner || rad.columns() != kolumner || !rad.loose.isEmpty())
                throw Sidfel{QStringLiteral("Raden för '%1' har inte tabellens %2 celler.").arg(namn.left(40)).arg(kolumner)};
            StarttidBana b;
            b.namn = namn;
            b.lopp = cell(rad, Lopp);
            b.minuter = cell(rad, Minuter);
            b.forsta = cell(rad, Forsta);
            if (b.namn.isEmpty())
                throw Sidfel{QStringLiteral("En rad i tabellen saknar banans namn.")};
            if (lasta.contains(b.namn, Qt::CaseInsensitive))
                throw Sidfel{QStringLiteral("Banan %1 står två gånger i tabellen.").arg(b.namn)};
            lasta << b.namn;
            const bool medLopp = !inget(b.lopp);
            if (medLopp && (!loppRe.match(b.lopp).hasMatch() || b.lopp.toInt() < 1))
                throw Sidfel{QStringLiteral("Loppnumret '%1' för %2 är inget loppnummer.").arg(b.lopp.left(20), b.namn)};
            if (!inget(b.minuter) && b.minuter.compare(QStringLiteral("Pågår"), Qt::CaseInsensitive) != 0) {
                const auto mm = minRe.match(b.minuter);
                if (!mm.hasMatch())
                    throw Sidfel{QStringLiteral("Minuterna '%1' för %2 är inget antal minuter.").arg(b.minuter.left(20), b.namn)};
                // The page counts a started minute as whole.
                int minuter = mm.captured(1).toInt();
                if (minuter > 0)
                    --minuter;
                // A time past midnight belongs to no race of today.
                if (medLopp && klocka.msecsSinceStartOfDay() / 60000 + minuter < 24 * 60)
                    b.tid = hhmm(klocka.addSecs(60 * minuter));
            }
            if (!inget(b.forsta)) {
                const auto tm = tidRe.match(b.forsta);
                const QTime t = tm.hasMatch() ? QTime(tm.captured(1).toInt(), tm.captured(2).toInt()) : QTime();
                if (!t.isValid())
                    throw Sidfel{QStringLiteral("Första loppets starttid '%1' för %2 är ingen klocktid.").arg(b.forsta.left(20), b.namn)};
                b.forstaTid = hhmm(t);
            }
            r.banor << b;
        }
    } catch (const Sidfel &e) {
        return fel(e.vad);
    }
    r.ok = true;
    return r;
}

QStringList starttidLogg(const StarttidSida &s, const QDate &idag)
{
    QStringList rader{idag.toString(Qt::ISODate)};
    for (const StarttidBana &b : s.banor)
        rader << b.namn << s.klocka << b.lopp << b.minuter << b.forsta;
    return rader;
}

QString sparaStarttidLogg(const QString &folder, const QStringList &rader)
{
    QDir().mkpath(folder);
    return SafeSave::saveBytes(QDir(folder).filePath(QStringLiteral("nutid.txt")),
                               (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

namespace {
// The stored start time of a race of the day; nothing when the day has no such race.
std::optional<QString> lagradTid(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp)
{
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT starttid FROM tvl WHERE datum = ? AND bana = ? AND lopp = ? "
                                              "ORDER BY id LIMIT 1"),
                               {datum, bana, lopp.toInt()});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}
} // namespace

StarttidLagring sparaStarttider(Tdm &dm, const StarttidSida &s, const QDate &idag)
{
    StarttidLagring r;
    if (!s.ok)
        return r;
    const QString datum = idag.toString(Qt::ISODate);
    Transaction t(dm.db());
    for (const StarttidBana &b : s.banor) {
        const QString bana = dm.getbankod(b.namn);
        if (bana.isEmpty()) {
            r.okandaBanor << b.namn;
            continue;
        }
        if (!b.tid.isEmpty() && lagradTid(dm, datum, bana, b.lopp).value_or(b.tid) != b.tid) {
            dm.sparastarttidlopp(datum, bana, b.lopp, b.tid);
            ++r.andrade;
        }
        if (!b.forstaTid.isEmpty() && lagradTid(dm, datum, bana, QStringLiteral("1")).value_or(b.forstaTid) != b.forstaTid) {
            dm.db().exec(QStringLiteral("UPDATE tvl SET starttid = ? WHERE datum = ? AND bana = ? AND lopp = 1"),
                         {b.forstaTid, datum, bana});
            ++r.andrade;
        }
    }
    t.commit();
    return r;
}
