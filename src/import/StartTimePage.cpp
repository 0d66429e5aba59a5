#include "StartTimePage.h"

#include "Db.h"
#include "OperatorOddsPage.h"
#include "Tdm.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>
#include <optional>

namespace {

const QString Inget = QStringLiteral(" Inga starttider är ändrade.");

// Reading position in the page text. Running out of tags inside a row means
// the page was cut off.
class Lasare
{
public:
    explicit Lasare(const QString &t) : m_t(t) {}

    qsizetype hitta(const QString &marke) const { return m_t.indexOf(marke, m_pos, Qt::CaseInsensitive); }
    // Moves past the end of `marke`; false (and stays) when it is missing.
    bool forbi(const QString &marke)
    {
        const qsizetype i = hitta(marke);
        if (i < 0)
            return false;
        m_pos = i + marke.size();
        return true;
    }
    void till(qsizetype pos) { m_pos = pos; }
    bool hoppa(int n)
    {
        for (int k = 0; k < n; ++k) {
            const qsizetype i = m_t.indexOf(u'>', m_pos);
            if (i < 0)
                return false;
            m_pos = i + 1;
        }
        return true;
    }
    QString cell() const
    {
        const qsizetype i = m_t.indexOf(u'<', m_pos);
        return m_t.mid(m_pos, i < 0 ? -1 : i - m_pos);
    }

private:
    const QString &m_t;
    qsizetype m_pos = 0;
};

// Cell text as the user reads it: the entities the operator writes Swedish
// letters and spaces with, and no surrounding blanks.
QString celltext(QString s)
{
    static const std::pair<const char *, const char16_t *> entiteter[] = {
        {"&nbsp;", u" "},  {"&aring;", u"å"}, {"&auml;", u"ä"}, {"&ouml;", u"ö"}, {"&Aring;", u"Å"},
        {"&Auml;", u"Ä"},  {"&Ouml;", u"Ö"},  {"&eacute;", u"é"}, {"&amp;", u"&"},
    };
    for (const auto &[namn, tecken] : entiteter)
        s.replace(QLatin1String(namn), QString::fromUtf16(tecken));
    return s.simplified();
}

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
    return hamtaSida(http, url, folder, QStringLiteral("starttid.txt"), MaxStarttidssidaBytes,
                     QStringLiteral("Starttidssidan"));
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
    QString text = sida;
    text.remove(u'\r');
    text.remove(u'\n');
    const qsizetype marke = text.indexOf(QStringLiteral("1:a&nbsp;start"));
    if (marke < 0)
        return fel(QStringLiteral("Sidan har ingen tabell med starttider (\"1:a start\" saknas)."));
    if (!text.contains(QStringLiteral("</html>"), Qt::CaseInsensitive)
        || text.indexOf(QStringLiteral("</TABLE>"), marke, Qt::CaseInsensitive) < 0)
        return fel(QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut)."));
    // A page that names a day names the day it lists; another day's times
    // would be stored on today's races.
    static const QRegularExpression datumRe(QStringLiteral("\\b(\\d{4}-\\d{2}-\\d{2})\\b"));
    const QString idag = nu.date().toString(Qt::ISODate);
    QString annanDag;
    for (auto it = datumRe.globalMatch(text.left(marke)); it.hasNext();) {
        const QString d = it.next().captured(1);
        if (d == idag) {
            annanDag.clear();
            break;
        }
        if (annanDag.isEmpty())
            annanDag = d;
    }
    if (!annanDag.isEmpty())
        return fel(QStringLiteral("Sidan gäller %1, inte i dag (%2).").arg(annanDag, idag));

    static const QRegularExpression loppRe(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression minRe(QStringLiteral("^(\\d{1,3})( ?min)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tidRe(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
    Lasare m(text);
    m.till(marke + 1);
    try {
        for (;;) {
            if (!m.forbi(QStringLiteral("</TR>")) || !m.forbi(QStringLiteral("</TR>")))
                break;
            const qsizetype rad = m.hitta(QStringLiteral("<TR"));
            const qsizetype slut = m.hitta(QStringLiteral("</TABLE>"));
            if (rad < 0 || slut < 0 || rad > slut)
                break;
            m.till(rad + 1);
            StarttidBana b;
            const auto nasta = [&m](int taggar) {
                if (!m.hoppa(taggar))
                    throw Sidfel{QStringLiteral("Sidan är ofullständig (en banas rad tar slut).")};
                return celltext(m.cell());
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

bool sparaStarttidLogg(const QString &folder, const QStringList &rader)
{
    if (!QDir().mkpath(folder))
        return false;
    QSaveFile f(QDir(folder).filePath(QStringLiteral("nutid.txt")));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    return f.write(text) == text.size() && f.commit();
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
