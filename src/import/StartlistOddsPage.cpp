#include "StartlistOddsPage.h"

#include "Db.h"
#include "PageText.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <stdexcept>

namespace {

const QString Hastlank = QStringLiteral("/HastDetaljServlet?");
const QString Inget = QStringLiteral(" Inga odds är ändrade.");

struct Sidfel
{
    QString vad;
};

QString nasta(PageCursor &m, int taggar)
{
    if (!m.skipTags(taggar))
        throw Sidfel{QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut).")};
    return pageCellText(m.cell());
}

// An odds cell as tenths: "45" is 4,5 already; "4,5" is read as a decimal number.
int tiondelar(const QString &cell, const QString &vad, int spar)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,5})(?:,(\\d))?$"));
    const auto m = re.match(cell);
    if (!m.hasMatch())
        throw Sidfel{QStringLiteral("%1 '%2' för häst %3 är inget odds.").arg(vad, cell.left(20)).arg(spar)};
    return m.captured(2).isEmpty() ? m.captured(1).toInt() : m.captured(1).toInt() * 10 + m.captured(2).toInt();
}

} // namespace

Spelsida lasSpelsida(const QString &sida, const QString &typ)
{
    Spelsida s;
    try {
        const QString text = pageOneLine(sida);
        if (text.size() > 5 * 1024 * 1024)
            throw Sidfel{QStringLiteral("Sidan är för stor för att vara en startlista.")};
        if (!text.contains(QStringLiteral("</html>"), Qt::CaseInsensitive))
            throw Sidfel{QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut).")};
        const qsizetype sf = text.indexOf(QStringLiteral("&spelform="));
        if (sf < 0)
            throw Sidfel{QStringLiteral("Enbart filer med spelform VP eller ") + typ + QStringLiteral(" kan sparas.")};
        const qsizetype b = sf + 10;
        const qsizetype e = text.indexOf(u'&', b);
        const QString spelform = text.mid(b, e < 0 ? 10 : e - b);
        if (spelform != u"VP" && spelform != typ)
            throw Sidfel{QStringLiteral("Enbart spelform VP eller ") + typ + QStringLiteral(" kan användas.")};
        s.vp = spelform == u"VP";
        PageCursor m(text);
        if (!s.vp) {
            // The heading "V75-3": the leg, tried at the next such text when the first gives none.
            for (int forsok = 0; forsok < 2 && s.avd.isEmpty(); ++forsok) {
                const qsizetype i = m.find(typ + u'-');
                if (i < 0)
                    break;
                m.moveTo(i + 1);
                // The digits right after the "-": the rest of the heading may hold other numbers (a date).
                static const QRegularExpression avdRe(QStringLiteral("^\\s*(\\d+)"));
                const QString cell = m.cell();
                s.avd = avdRe.match(cell.mid(cell.indexOf(u'-') + 1)).captured(1);
            }
            if (s.avd.isEmpty() || s.avd.size() > 1)
                throw Sidfel{QStringLiteral("Sidan anger ingen avdelning av ") + typ + u'.'};
        } else {
            const qsizetype i = m.find(QStringLiteral(" lopp "));
            if (i >= 0) {
                m.moveTo(i + 1);
                s.lopp = barasiffror(m.cell());
            }
            if (s.lopp.isEmpty() || s.lopp.size() > 2)
                throw Sidfel{QStringLiteral("Sidan anger inget lopp.")};
        }
        if (!m.passEnd(QStringLiteral("Oms&auml;ttning")))
            throw Sidfel{QStringLiteral("Sidan har ingen omsättning; den är ingen startlista med odds.")};
        m.moveTo(m.pos() - 1);
        if (!m.skipTags(2))
            throw Sidfel{QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut).")};
        {
            const QString rest = text.mid(m.pos(), 40);
            const qsizetype amp = rest.indexOf(u'&');
            const QString siffror = barasiffror(amp < 0 ? rest : rest.left(amp));
            if (siffror.size() == 3 || siffror.size() == 4)
                s.tid = siffror.rightJustified(4, u'0').insert(2, u':');
        }
        s.oms = barasiffror(siffrorkomma(nasta(m, 1)).section(u',', 0, 0));
        while (m.find(Hastlank) >= 0) {
            const qsizetype lank = m.find(Hastlank);
            m.moveTo(qMax<qsizetype>(m.pos(), lank - 120));
            if (!m.passEnd(QStringLiteral(">")))
                throw Sidfel{QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut).")};
            const QString postcell = pageCellText(m.cell());
            SpelsidaStart st;
            bool ok = false;
            st.spar = postcell.toInt(&ok);
            if (!ok || st.spar < 1 || st.spar > 20)
                throw Sidfel{QStringLiteral("Startnumret '%1' är inget startnummer.").arg(postcell.left(20))};
            nasta(m, 5);
            QString oddscell = nasta(m, 10);
            if (oddscell.isEmpty()) {
                oddscell = nasta(m, 2);
                if (oddscell.isEmpty())
                    oddscell = nasta(m, 2);
            }
            if (oddscell.startsWith(QStringLiteral("EJ"))) {
                st.struken = true;
            } else if (!oddscell.isEmpty() && oddscell != u"-") {
                st.odds = tiondelar(oddscell, QStringLiteral("Oddset"), st.spar);
            }
            QString andra = nasta(m, 4);
            const bool vantad = s.vp ? andra.contains(u'-') : andra.contains(u'%');
            if (!vantad && !st.struken)
                andra = nasta(m, 2);
            if (andra.contains(u'-') && !st.struken) {
                // A place-odds range "21-34": the page is a single race's.
                s.vp = true;
                st.platsodds = tiondelar(andra.mid(andra.indexOf(u'-') + 1).trimmed(), QStringLiteral("Platsoddset"), st.spar);
            } else if (!st.struken) {
                static const QRegularExpression procent(QStringLiteral("^\\d{0,3}(,\\d+)?\\s*%?$"));
                if (!procent.match(andra).hasMatch())
                    throw Sidfel{QStringLiteral("Streckandelen '%1' för häst %2 är inget tal.").arg(andra.left(20)).arg(st.spar)};
                const QString streck = siffrorkomma(andra).section(u',', 0, 0);
                st.streck = streck.isEmpty() ? QStringLiteral("0") : streck;
            }
            s.starter << st;
        }
        if (s.starter.isEmpty())
            throw Sidfel{QStringLiteral("Sidan har inga hästar.")};
    } catch (const Sidfel &f) {
        Spelsida fel;
        fel.fel = f.vad + Inget;
        return fel;
    }
    s.ok = true;
    return s;
}

SpelsidaLagring sparaSpelsida(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, const Spelsida &s)
{
    SpelsidaLagring r;
    if (!s.ok)
        return r;
    r.lopp = s.vp ? s.lopp : dm.getloppnrfromavd(datum, bana, typ, s.avd);
    const Db &db = dm.db();
    const int tvlid = db.scalar(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND lopp = ? ORDER BY id LIMIT 1"),
                                {datum, bana, r.lopp.toInt()})
                          .toInt();
    if (r.lopp.isEmpty() || tvlid == 0)
        throw std::runtime_error(QStringLiteral("Loppet (%1 %2 lopp %3) finns inte i databasen. Inga odds är ändrade.")
                                     .arg(datum, bana, r.lopp.isEmpty() ? QStringLiteral("?") : r.lopp)
                                     .toStdString());
    Transaction t(db);
    for (const SpelsidaStart &st : s.starter) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, horseid FROM prog WHERE tvlid = ? AND spar = ? ORDER BY id LIMIT 1"),
                              {tvlid, st.spar});
        if (!q.next())
            continue;
        const int progid = q.value(0).toInt();
        if (st.struken) {
            dm.struken(progid, tvlid, st.spar, q.value(1).toInt());
            ++r.strukna;
        } else if (s.vp && st.odds > 0 && st.platsodds > 0) {
            db.exec(QStringLiteral("UPDATE prog SET v25 = ?, v28 = ? WHERE id = ?"), {st.odds, st.platsodds, progid});
            ++r.starter;
        } else if (!s.vp && st.odds > 0) {
            db.exec(QStringLiteral("UPDATE prog SET v25 = ?, v40 = ? WHERE id = ?"), {st.odds, st.streck.toInt(), progid});
            ++r.starter;
        }
    }
    if (!s.vp) {
        // Bet-share ranks: 1 for the largest share.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM prog WHERE tvlid = ? ORDER BY v40 DESC, id"), {tvlid});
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
        if (!kolumner.isEmpty()) {
            const int id = dm.getlastoddsid() + 1;
            varden.prepend(s.tid);
            varden.prepend(s.oms.toLongLong());
            varden.prepend(tvlid);
            varden.prepend(id);
            db.exec(QStringLiteral("INSERT INTO odds (id, tvlid, kr, tid, %1) VALUES (?, ?, ?, ?%2)")
                        .arg(kolumner.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(kolumner.size())),
                    varden);
            r.snapshot = true;
        }
    }
    t.commit();
    return r;
}

QString spelsidaFilnamn(const Spelsida &s, const QString &datum, const QString &bana, const QString &lopp)
{
    return (s.vp ? QStringLiteral("odds_") : QStringLiteral("streck_")) + kortdatum(datum) + u'_' + bana + u'_' + lopp
           + QStringLiteral(".html");
}
