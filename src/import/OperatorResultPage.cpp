#include "OperatorResultPage.h"
#include "Sidhamtning.h"

#include "Db.h"
#include "OperatorOddsPage.h"
#include "PageText.h"
#include "Tdm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <stdexcept>

namespace {

const QString Loppmarke = QStringLiteral("loppresultat&betType=VP&print=true&race=");
const QString Hastlank = QStringLiteral("/HastDetaljServlet?");
const QString Vinnarlank = QStringLiteral("/HastDetaljServlet?view=resultat");
const QString Inget = QStringLiteral(" Inget är sparat.");

struct Sidfel
{
    QString vad;
};

const QString Ofullstandig = QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut).");

QString utdmarke(const QString &typ) { return QStringLiteral("&action=ratt_rad&betType=") + typ; }

// The checks every result page must pass before it is read.
void grundkoll(const QString &text)
{
    if (text.size() > MaxResultatsidaBytes)
        throw Sidfel{QStringLiteral("Sidan är för stor för att vara en resultatsida.")};
    if (!text.contains(QStringLiteral("</html>"), Qt::CaseInsensitive))
        throw Sidfel{Ofullstandig};
}

QString nasta(PageCursor &m, int taggar)
{
    if (!m.skipTags(taggar))
        throw Sidfel{Ofullstandig};
    return pageCellText(m.cell());
}

bool harSiffra(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

// The legs of a bet type, in the order the payout page lists their winners.
int avdelningar(const QString &typ)
{
    if (typ == u"V86")
        return 8;
    if (typ == u"V75")
        return 7;
    if (typ == u"V64" || typ == u"V65")
        return 6;
    if (typ == u"V4")
        return 4;
    return 5;
}

// The numbers of correct legs a bet type pays, highest first.
QList<int> rattLista(const QString &typ)
{
    QList<int> r;
    if (typ == u"V86")
        r << 8;
    if (typ == u"V86" || typ == u"V75")
        r << 7;
    if (typ == u"V86" || typ == u"V75" || typ == u"V65" || typ == u"V64")
        r << 6;
    if (typ == u"V75" || typ == u"V65" || typ == u"V64" || typ == u"V5")
        r << 5;
    if (typ == u"V4" || typ == u"V64" || typ == u"V5")
        r << 4;
    return r;
}

// The column that numbers a bet type's legs on its races.
QString avdelningskolumn(const QString &typ)
{
    if (typ == u"V86")
        return QStringLiteral("v86");
    if (typ == u"V75")
        return QStringLiteral("v75");
    return QStringLiteral("v5");
}

// Handicap in metres as the past-race line's code.
QString tillaggskod(const QVariant &v43)
{
    if (v43.isNull())
        return QString();
    const int m = v43.toInt();
    return m >= 0 && m <= 120 && m % 20 == 0 ? QString::number(m / 20) : QString();
}

} // namespace

QString hamtaResultatsida(HttpClient &http, const QUrl &url, const QString &folder)
{
    return Sidhamtning::resultatsidan().hamta(http, url, folder);
}

Resultatsidtyp kannaResultatsida(const QString &sida, const QString &typ, QString *lopp)
{
    const qsizetype i = sida.indexOf(Loppmarke);
    if (i >= 0) {
        if (lopp) {
            const qsizetype b = i + Loppmarke.size();
            const qsizetype e = sida.indexOf(u'\'', b);
            QString nr = sida.mid(b, e < 0 ? 4 : e - b);
            nr.removeIf([](QChar c) { return !c.isDigit(); });
            *lopp = nr;
        }
        return Resultatsidtyp::Lopp;
    }
    if (!typ.isEmpty() && sida.contains(utdmarke(typ)))
        return Resultatsidtyp::Utdelning;
    return Resultatsidtyp::Okand;
}

Loppresultat lasLoppresultat(const QString &sida, const QString &datum)
{
    Loppresultat r;
    static const QRegularExpression placRe(QStringLiteral("^(\\d{1,2}|[a-zåäö]{1,2})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression oddsRe(QStringLiteral("^(\\d{1,5})(,(\\d{1,2}))?$"));
    static const QRegularExpression tidRe(QStringLiteral("^\\d{1,2},\\d[a-z]{0,3}$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kodRe(QStringLiteral("^[a-z]{1,5}$"), QRegularExpression::CaseInsensitiveOption);
    try {
        const QString text = pageOneLine(sida);
        grundkoll(text);
        const qsizetype marke = text.indexOf(Loppmarke);
        if (marke < 0)
            throw Sidfel{QStringLiteral("Denna fil kan inte sparas")};
        kannaResultatsida(text, QString(), &r.lopp);
        if (r.lopp.isEmpty() || r.lopp.size() > 2 || r.lopp.toInt() < 1)
            throw Sidfel{QStringLiteral("Sidan anger inget loppnummer.")};
        const QString annan = pageOtherDay(text, datum);
        if (!annan.isEmpty())
            throw Sidfel{QStringLiteral("Sidan gäller %1, inte %2.").arg(annan, datum)};
        PageCursor m(text);
        m.moveTo(marke + 1);
        const qsizetype lank = m.find(Hastlank);
        const qsizetype rad = lank < 0 ? -1 : text.lastIndexOf(QStringLiteral("<TR"), qMax<qsizetype>(lank - 101, marke), Qt::CaseInsensitive);
        if (lank < 0 || rad <= marke)
            throw Sidfel{QStringLiteral("Sidan har ingen resultattabell.")};
        m.moveTo(rad);
        for (;;) {
            LoppresultatRad h;
            h.plac = nasta(m, 8);
            if (h.plac.isEmpty())
                h.plac = nasta(m, 1);
            if (h.plac.isEmpty()) {
                if (!m.passEnd(QStringLiteral("</TR>")))
                    throw Sidfel{Ofullstandig};
                h.plac = nasta(m, 9);
            }
            nasta(m, 9);
            QString namn = nasta(m, 4);
            const qsizetype parentes = namn.indexOf(u'(');
            if (parentes >= 0)
                namn.truncate(parentes);
            namn = namn.trimmed();
            const qsizetype apostrof = namn.indexOf(u'\'');
            if (apostrof >= 0)
                namn[apostrof] = QChar(0x00B4);
            h.namn = namn;
            const QString odds = nasta(m, 14);
            const QString tid = nasta(m, 13);
            if (h.namn.isEmpty())
                throw Sidfel{QStringLiteral("En rad i resultattabellen saknar hästens namn.")};
            if (!h.plac.isEmpty() && !placRe.match(h.plac).hasMatch())
                throw Sidfel{QStringLiteral("Placeringen '%1' för %2 är ingen placering.").arg(h.plac.left(20), h.namn)};
            if (!odds.isEmpty()) {
                const auto om = oddsRe.match(odds);
                if (!om.hasMatch())
                    throw Sidfel{QStringLiteral("Oddset '%1' för %2 är inget tal.").arg(odds.left(20), h.namn)};
                // Tenths: "123" is 12,3; "12,34" is read as a decimal number and cut to its tenths.
                h.odds = om.captured(2).isEmpty() ? om.captured(1)
                                                  : QString::number(om.captured(1).toInt() * 10 + om.captured(3).left(1).toInt());
            }
            if (!tid.isEmpty()) {
                if (harSiffra(tid) ? !tidRe.match(tid).hasMatch() : !kodRe.match(tid).hasMatch())
                    throw Sidfel{QStringLiteral("Kilometertiden '%1' för %2 är ingen tid.").arg(tid.left(20), h.namn)};
                h.tid = tid;
                const qsizetype komma = h.tid.indexOf(u',');
                if (komma >= 0)
                    h.tid.remove(komma, 1);
            }
            r.rader << h;
            if (m.find(Hastlank) < 0)
                break;
            if (!m.passEnd(QStringLiteral("</TR>")) || !m.passEnd(QStringLiteral("</TR>")))
                throw Sidfel{Ofullstandig};
        }
        if (m.passEnd(QStringLiteral("Segermarginal:")))
            r.marginal = nasta(m, 5);
    } catch (const Sidfel &e) {
        Loppresultat f;
        f.fel = e.vad + Inget;
        return f;
    }
    r.ok = true;
    return r;
}

Utdelningssida lasUtdelningssida(const QString &sida, const QString &typ)
{
    Utdelningssida u;
    static const QRegularExpression postRe(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression beloppRe(QStringLiteral("^(\\d+)(,\\d*)?$"));
    try {
        const QString text = pageOneLine(sida);
        grundkoll(text);
        if (!text.contains(utdmarke(typ)))
            throw Sidfel{QStringLiteral("Denna fil kan inte sparas")};
        PageCursor m(text);
        u.avdelningar = avdelningar(typ);
        for (int k = 1; k <= u.avdelningar; ++k) {
            const qsizetype i = m.find(Vinnarlank);
            if (i < 0)
                throw Sidfel{QStringLiteral("Sidan saknar vinnaren i avdelning %1.").arg(k)};
            // The winner's post stands just before the link to its horse.
            const qsizetype b = text.indexOf(u'>', qMax<qsizetype>(0, i - 40));
            const qsizetype e = b < 0 ? -1 : text.indexOf(u'&', b);
            const QString post = b < 0 || e < 0 ? QString() : pageCellText(text.mid(b + 1, e - b - 1));
            if (!postRe.match(post).hasMatch() || post.toInt() < 1)
                throw Sidfel{QStringLiteral("Vinnaren i avdelning %1 ('%2') är inget startnummer.").arg(k).arg(post.left(20))};
            u.vinnare[k] = QString::number(post.toInt());
            m.moveTo(i + 1);
        }
        if (!m.passEnd(QStringLiteral("Antal rätt")) && !m.passEnd(QStringLiteral("Antal r&auml;tt")))
            throw Sidfel{QStringLiteral("Sidan har ingen utdelningstabell.")};
        for (int n : rattLista(typ)) {
            // The number of correct legs opens its row; the same number elsewhere in a row is not it.
            const QString cellmarke = QStringLiteral(">%1<").arg(n);
            qsizetype i = -1;
            for (;;) {
                i = m.find(cellmarke);
                if (i < 0)
                    break;
                const qsizetype tagg = text.lastIndexOf(u'<', i);
                const qsizetype fore = tagg > 0 ? text.lastIndexOf(u'<', tagg - 1) : -1;
                if (fore >= 0 && text.mid(fore, 3).compare(QStringLiteral("<TR"), Qt::CaseInsensitive) == 0)
                    break;
                m.moveTo(i + 1);
            }
            if (i < 0)
                continue;
            m.moveTo(i + 1);
            QString belopp = nasta(m, 8);
            belopp.remove(u' ');
            belopp.remove(u'.');
            if (belopp.endsWith(QStringLiteral("kr"), Qt::CaseInsensitive))
                belopp.chop(2);
            // "Jackpot" or an empty cell: nothing paid for that number.
            if (!harSiffra(belopp))
                continue;
            const auto bm = beloppRe.match(belopp);
            if (!bm.hasMatch())
                throw Sidfel{QStringLiteral("Utdelningen för %1 rätt ('%2') är inget belopp.").arg(n).arg(belopp.left(20))};
            u.ratt[n] = bm.captured(1);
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
    LoppresultatLagring s;
    if (!r.ok)
        return s;
    const Db &db = dm.db();
    Transaction t(db);
    for (const LoppresultatRad &h : r.rader) {
        const QString progid = dm.getprogid(datum, bana, r.lopp, h.namn);
        if (progid.isEmpty()) {
            ++s.okanda;
            continue;
        }
        if (h.plac.isEmpty() || h.tid.isEmpty())
            continue;
        if (h.odds.isEmpty())
            db.exec(QStringLiteral("UPDATE prog SET plac = ?, tid = ? WHERE id = ?"), {h.plac, h.tid, progid.toInt()});
        else
            db.exec(QStringLiteral("UPDATE prog SET plac = ?, tid = ?, v25 = ? WHERE id = ?"),
                    {h.plac, h.tid, h.odds.toInt(), progid.toInt()});
        ++s.starter;
    }

    // The horses' past-race lines follow the race's starts as they now stand.
    int nastaLopp = 0;
    int nastaNotering = 0;
    QSqlQuery q = db.exec(QStringLiteral("SELECT p.horseid, p.spar, p.plac, p.tid, p.v25, p.v43, p.atgkod, t.id, p.verklspar, "
                                         "t.distans, t.banforh FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? ORDER BY p.spar, p.id"),
                          {datum, bana, r.lopp.toInt()});
    struct Start
    {
        QVariant horseid, spar, plac, tid, v25, v43, atgkod, tvlid, verklspar, distans, banforh;
    };
    QList<Start> starter;
    while (q.next())
        starter << Start{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                         q.value(6), q.value(7), q.value(8), q.value(9), q.value(10)};
    for (const Start &st : std::as_const(starter)) {
        const QVariant odds = st.v25.isNull() ? QVariant() : QVariant(st.v25.toString());
        QSqlQuery finns = db.exec(QStringLiteral("SELECT id FROM lopp WHERE horseid = ? AND datum = ? AND bana = ? AND lopp = ? "
                                                 "ORDER BY id LIMIT 1"),
                                  {st.horseid, datum, bana, r.lopp.toInt()});
        if (finns.next()) {
            db.exec(QStringLiteral("UPDATE lopp SET placering = ?, tid = ?, odds = ?, verklspar = ? WHERE id = ?"),
                    {st.plac, st.tid.toString().left(5), odds, st.verklspar, finns.value(0)});
        } else {
            if (nastaLopp == 0)
                nastaLopp = dm.getlastloppid() + 1;
            const QString distans = (st.distans.toString() + st.banforh.toString()).left(6);
            db.exec(QStringLiteral("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, verklspar, tillagg, placering, "
                                   "tid, kusk, odds, distans) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {nastaLopp++, st.horseid, datum, bana, r.lopp.toInt(), st.spar, st.verklspar, tillaggskod(st.v43), st.plac,
                     st.tid.toString().left(5), st.atgkod, odds, distans});
            ++s.nyaRader;
        }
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
    const QString text = pageCellText(pageOneLine(sida));
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT h.namn FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                              "JOIN horse h ON h.id = p.horseid WHERE t.datum = ? AND t.bana = ? AND t.%1 = 1")
                                   .arg(avdelningskolumn(typ)),
                               {datum, bana});
    while (q.next()) {
        const QString namn = q.value(0).toString().trimmed();
        if (!namn.isEmpty() && text.contains(namn, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int sparaUtdelning(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, const QString &id,
                   const Utdelningssida &u)
{
    if (!u.ok)
        throw std::runtime_error(u.fel.toStdString());
    const Db &db = dm.db();
    Transaction t(db);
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
    static const char *const rattKolumn[] = {nullptr, nullptr, nullptr, nullptr, "ratt4", "ratt5", "ratt6", "ratt7", "ratt8"};
    static const char *const vinnarKolumn[] = {nullptr,     "vinnare1", "vinnare2", "vinnare3", "vinnare4",
                                               "vinnare5", "vinnare6", "vinnare7", "vinnare8"};
    QStringList satt;
    QVariantList varden;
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
    if (!dag.isValid() && d.size() == 6)
        dag = QDate::fromString(QStringLiteral("20") + d, QStringLiteral("yyyyMMdd"));
    return dag.isValid() ? dag.toString(Qt::ISODate) : QString();
}

QString loppresultatFilnamn(const QString &datum, const QString &bana, const QString &lopp)
{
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
    return QFile::rename(dir.filePath(QStringLiteral("RESTemp.html")), dir.filePath(namn));
}
