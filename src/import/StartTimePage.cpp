#include "StartTimePage.h"
#include "Sidhamtning.h"

#include "Db.h"
#include "OperatorOddsPage.h"
#include "PageText.h"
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

bool harSiffra(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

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
    const QString text = pageOneLine(sida);
    const qsizetype marke = text.indexOf(QStringLiteral("1:a&nbsp;start"));
    if (marke < 0)
        return fel(QStringLiteral("Sidan har ingen tabell med starttider (\"1:a start\" saknas)."));
    if (!text.contains(QStringLiteral("</html>"), Qt::CaseInsensitive)
        || text.indexOf(QStringLiteral("</TABLE>"), marke, Qt::CaseInsensitive) < 0)
        return fel(QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut)."));
    // A page that names a day names the day it lists; another day's times
    // would be stored on today's races.
    const QString idag = nu.date().toString(Qt::ISODate);
    const QString annanDag = pageOtherDay(text.left(marke), idag);
    if (!annanDag.isEmpty())
        return fel(QStringLiteral("Sidan gäller %1, inte i dag (%2).").arg(annanDag, idag));

    static const QRegularExpression loppRe(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression minRe(QStringLiteral("^(\\d{1,3})( ?min)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tidRe(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
    PageCursor m(text);
    m.moveTo(marke + 1);
    try {
        for (;;) {
            if (!m.passEnd(QStringLiteral("</TR>")) || !m.passEnd(QStringLiteral("</TR>")))
                break;
            const qsizetype rad = m.find(QStringLiteral("<TR"));
            const qsizetype slut = m.find(QStringLiteral("</TABLE>"));
            if (rad < 0 || slut < 0 || rad > slut)
                break;
            m.moveTo(rad + 1);
            StarttidBana b;
            const auto nasta = [&m](int taggar) {
                if (!m.skipTags(taggar))
                    throw Sidfel{QStringLiteral("Sidan är ofullständig (en banas rad tar slut).")};
                return pageCellText(m.cell());
            };
            b.namn = nasta(2);
            b.lopp = nasta(4);
            b.minuter = nasta(4);
            b.forsta = nasta(4);
            if (b.namn.isEmpty())
                throw Sidfel{QStringLiteral("En rad i tabellen saknar banans namn.")};
            const bool medLopp = harSiffra(b.lopp);
            if (medLopp && (!loppRe.match(b.lopp).hasMatch() || b.lopp.toInt() < 1))
                throw Sidfel{QStringLiteral("Loppnumret '%1' för %2 är inget loppnummer.").arg(b.lopp.left(20), b.namn)};
            // A race already running or the day's racing over: no minutes, no time.
            if (medLopp && harSiffra(b.minuter)) {
                const auto mm = minRe.match(b.minuter);
                if (!mm.hasMatch())
                    throw Sidfel{QStringLiteral("Minuterna '%1' för %2 är inget antal minuter.").arg(b.minuter.left(20), b.namn)};
                // The page counts a started minute as whole.
                int minuter = mm.captured(1).toInt();
                if (minuter > 0)
                    --minuter;
                // A time past midnight belongs to no race of today.
                if (klocka.msecsSinceStartOfDay() / 60000 + minuter < 24 * 60)
                    b.tid = hhmm(klocka.addSecs(60 * minuter));
            }
            if (harSiffra(b.forsta)) {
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
