#include "ResultImport.h"

#include "Clock.h"
#include "DbError.h"
#include "HttpClient.h"
#include "ImportStatus.h"
#include "MemberFiles.h"
#include "Progress.h"
#include "ResultFiles.h"
#include "ResultPayouts.h"
#include "TableLayout.h"
#include "Tdm.h"
#include "Tidsplac.h"
#include "UnitLib.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace {

QVariant tomText(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

bool tomt(const QVariant &v)
{
    return v.isNull() || v.toString().isEmpty();
}

// Two values of a column as the same text: NULL and "" are one.
bool sammaText(const QVariant &a, const QVariant &b)
{
    if (tomt(a) || tomt(b))
        return tomt(a) == tomt(b);
    return a.toString() == b.toString();
}

QString utanForstaKomma(QString t)
{
    const qsizetype k = t.indexOf(u',');
    if (k >= 0)
        t.remove(k, 1);
    return t;
}

struct Lopp
{
    int id = 0;
    QString datum, bana, distans, banforh;
    int lopp = 0;
};

struct Start
{
    int id = 0, horseid = 0, spar = 0;
    QVariant atgkod, v43, plac, tid, v25, v39, v40, v76;
};

struct Tidigare
{
    int id = 0; // 0 while the row waits to be written
    QVariant placering, odds, tid;
    int vantar = -1; // its place among the file's new rows while it waits
};

// The columns of a new past race, in this order.
const QString LoppKolumner = QStringLiteral("id, horseid, datum, bana, lopp, spar, distans, tillagg, placering, tid, odds, kusk");
constexpr int AntalLoppKolumner = 12;

// Stopping a file: the file's transaction is undone and the run ends with `what`.
struct FilFel
{
    ResultImportResult::Outcome outcome;
    QString what;
};

// The writes of one result file, with what it has loaded of the races,
// starts and past races it names.
class ResultatFil
{
public:
    ResultatFil(Tdm &dm, ImportStatus &status, ResultImportResult &r) : m_dm(dm), m_db(dm.db()), m_status(status), m_r(r) {}

    void handle(const ResultRecord &rec)
    {
        switch (rec.kind) {
        case ResultRecord::Start: prograd(rec.start); break;
        case ResultRecord::Race: banforh(rec.race); break;
        case ResultRecord::Scratched: deleterad(rec.spar); break;
        case ResultRecord::Payout:
            m_status.setStatusText(0, QStringLiteral(" ") + rec.payout.datum + QStringLiteral("  ") + rec.payout.bana);
            if (utdelningDag(m_dm, rec.payout))
                ++m_r.utdelningar;
            break;
        }
    }

private:
    static QString loppnyckel(const QString &bana, int lopp) { return bana.toLower() + u'\t' + QString::number(lopp); }
    static QString tidigareNyckel(int horseid, int lopp) { return QString::number(horseid) + u'\t' + QString::number(lopp); }

    // The races of a date and the past races run on it, read once per file.
    void lasDatum(const QString &datum)
    {
        if (m_datum.contains(datum))
            return;
        m_datum.insert(datum);
        QHash<QString, Lopp> &lopp = m_lopp[datum];
        {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, bana, lopp, distans, banforh FROM tvl WHERE datum = ? ORDER BY id"),
                                    {datum});
            while (q.next()) {
                const Lopp l{q.value(0).toInt(), datum, q.value(1).toString(), q.value(3).toString(),
                             q.value(4).toString(), q.value(2).toInt()};
                const QString k = loppnyckel(l.bana, l.lopp);
                if (!lopp.contains(k))
                    lopp.insert(k, l);
            }
        }
        QHash<QString, Tidigare> &tidigare = m_tidigare[datum];
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, horseid, lopp, placering, odds, tid FROM lopp WHERE datum = ? ORDER BY id"),
                                {datum});
        while (q.next()) {
            const QString k = tidigareNyckel(q.value(1).toInt(), q.value(2).toInt());
            if (!tidigare.contains(k))
                tidigare.insert(k, {q.value(0).toInt(), q.value(3), q.value(4), q.value(5)});
        }
    }

    Lopp *hittaLopp(const QString &datum, const QString &bana, int lopp)
    {
        lasDatum(datum);
        auto d = m_lopp.find(datum);
        auto it = d->find(loppnyckel(bana, lopp));
        return it == d->end() ? nullptr : &*it;
    }

    // ---- P: a starter's result ----
    void prograd(const ResultStart &s)
    {
        const QString nyckel = s.datum + u'\t' + s.bana + u'\t' + QString::number(s.lopp);
        if (nyckel != m_gnyckel) {
            m_gnyckel = nyckel;
            m_aktuellt.reset();
            m_starter.clear();
            if (Lopp *l = hittaLopp(s.datum, s.bana, s.lopp)) {
                m_aktuellt = *l;
                QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, horseid, spar, atgkod, v43, plac, tid, v25, v39, v40, v76 "
                                                       "FROM prog WHERE tvlid = ? ORDER BY id"),
                                        {l->id});
                while (q.next()) {
                    Start st{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3), q.value(4),
                             q.value(5), q.value(6), q.value(7), q.value(8), q.value(9), q.value(10)};
                    if (!m_starter.contains(st.spar))
                        m_starter.insert(st.spar, st);
                }
            }
        }
        if (!m_aktuellt)
            return;
        auto it = m_starter.find(s.spar);
        if (it == m_starter.end())
            return;
        Start &st = *it;
        const Lopp &lopp = *m_aktuellt;

        // The start: the placing always, every other value when the file has it.
        QStringList kolumner;
        QVariantList varden;
        const auto satt = [&](const char *kolumn, QVariant &lagrat, const QVariant &nytt, bool somText) {
            const bool lika = somText ? sammaText(lagrat, nytt)
                                      : (lagrat.isNull() == nytt.isNull()
                                         && (nytt.isNull() || lagrat.toLongLong() == nytt.toLongLong()));
            if (lika)
                return;
            kolumner << QLatin1String(kolumn) + QStringLiteral(" = ?");
            varden << nytt;
            lagrat = nytt;
        };
        satt("plac", st.plac, tomText(s.plac), true);
        if (!s.tid.isEmpty())
            satt("tid", st.tid, s.tid, true);
        if (!s.odds.isNull())
            satt("v25", st.v25, s.odds, false);
        if (s.andelar) {
            if (!s.streckrank.isNull())
                satt("v39", st.v39, s.streckrank, false);
            if (!s.streckproc.isNull())
                satt("v40", st.v40, s.streckproc, false);
            if (!s.antal.isNull())
                satt("v76", st.v76, s.antal, false);
        }
        if (!kolumner.isEmpty()) {
            varden << st.id;
            m_db.execAffected(QStringLiteral("UPDATE prog SET %1 WHERE id = ?").arg(kolumner.join(QStringLiteral(", "))), varden);
            ++m_r.uppdaterade;
        }

        // The winner's note, once per horse and race. The key is taken now,
        // not when the window opened: other windows add notes too.
        if (s.plac == u"1" && s.harNotering && st.horseid > 0 && !m_dm.finnsnotering(st.horseid, lopp.id)) {
            m_db.execAffected(QStringLiteral("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (?, ?, ?, ?)"),
                              {m_dm.getlastnoteringid() + 1, st.horseid, lopp.id, s.notering});
            ++m_r.noteringar;
        }

        tidigareLopp(s, st, lopp);
    }

    // The horse's past race of this race: completed when found, added when
    // the race has been run here (dated today or earlier, a Swedish track).
    void tidigareLopp(const ResultStart &s, const Start &st, const Lopp &lopp)
    {
        if (st.horseid <= 0)
            return;
        QHash<QString, Tidigare> &tidigare = m_tidigare[lopp.datum];
        const QString k = tidigareNyckel(st.horseid, lopp.lopp);
        auto it = tidigare.find(k);
        if (it != tidigare.end()) {
            Tidigare &t = *it;
            QVariant tid = t.tid, placering = t.placering, odds = t.odds;
            if (tomt(t.placering) || tomt(t.odds) || tomt(t.tid)) {
                tid = tomText(s.tid);
                placering = tomText(s.plac);
                odds = s.odds.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.odds.toString());
            }
            if (!tomt(tid) && tid.toString().contains(u','))
                tid = utanForstaKomma(tid.toString());
            if (sammaText(tid, t.tid) && sammaText(placering, t.placering) && sammaText(odds, t.odds))
                return;
            if (t.vantar >= 0) {
                QVariantList &ny = m_nyaLopp[t.vantar];
                ny[8] = placering;
                ny[9] = tid;
                ny[10] = odds;
            } else {
                m_db.execAffected(QStringLiteral("UPDATE lopp SET tid = ?, placering = ?, odds = ? WHERE id = ?"),
                                  {tid, placering, odds, t.id});
            }
            t.tid = tid;
            t.placering = placering;
            t.odds = odds;
            return;
        }
        if (isoDatum(lopp.datum) > Clock::instance().today() || lopp.bana == u"N")
            return;
        const QVariant tid = tomText(utanForstaKomma(s.tid));
        const QVariant odds = s.odds.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.odds.toString());
        m_nyaLopp.append({0, st.horseid, lopp.datum, lopp.bana, lopp.lopp, st.spar, tomText(lopp.distans + lopp.banforh),
                          st.v43.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(tillaggskod(st.v43.toString())),
                          tomText(s.plac), tid, odds, st.atgkod});
        tidigare.insert(k, {0, tomText(s.plac), odds, tid, int(m_nyaLopp.size()) - 1});
        ++m_r.lopprader;
    }

public:
    // The file's new past races, written together at its end. Their keys
    // are read from the table just before: rows other windows added since the
    // run began are never hit.
    void skrivNyaLopp()
    {
        constexpr int PerSats = 500;
        int id = m_dm.getlastloppid();
        for (qsizetype fran = 0; fran < m_nyaLopp.size(); fran += PerSats) {
            const qsizetype antal = qMin<qsizetype>(PerSats, m_nyaLopp.size() - fran);
            QVariantList varden;
            varden.reserve(antal * AntalLoppKolumner);
            QStringList rader;
            const QString rad = QLatin1Char('(') + Db::placeholders(AntalLoppKolumner) + QLatin1Char(')');
            for (qsizetype i = fran; i < fran + antal; ++i) {
                QVariantList r = m_nyaLopp.at(i);
                r[0] = ++id;
                varden += r;
                rader << rad;
            }
            m_db.execAffected(QStringLiteral("INSERT INTO lopp (%1) VALUES %2").arg(LoppKolumner, rader.join(u',')), varden);
        }
        m_nyaLopp.clear();
    }

private:

    // ---- T: a race's track condition ----
    void banforh(const ResultRace &r)
    {
        Lopp *l = hittaLopp(r.datum, r.bana, r.lopp);
        if (!l || l->banforh == r.banforh)
            return;
        m_db.execAffected(QStringLiteral("UPDATE tvl SET banforh = ? WHERE id = ?"), {tomText(r.banforh), l->id});
        l->banforh = r.banforh;
        if (m_aktuellt && m_aktuellt->id == l->id)
            m_aktuellt->banforh = r.banforh;
    }

    // ---- D: a scratched starter of the current race ----
    void deleterad(int spar)
    {
        if (!m_aktuellt)
            return;
        auto it = m_starter.find(spar);
        if (it == m_starter.end())
            return;
        // Recorded as scratched, as every other removal of a start is.
        m_dm.struken(it->id, m_aktuellt->id, spar, it->horseid);
        m_starter.erase(it);
        ++m_r.raderad;
    }

    Tdm &m_dm;
    const Db &m_db;
    ImportStatus &m_status;
    ResultImportResult &m_r;

    QSet<QString> m_datum;
    QHash<QString, QHash<QString, Lopp>> m_lopp;          // by date, then track and race number
    QHash<QString, QHash<QString, Tidigare>> m_tidigare;  // by date, then horse and race number
    QString m_gnyckel;                                    // date, track and race of the last P line
    std::optional<Lopp> m_aktuellt;
    QHash<int, Start> m_starter; // the current race's starts by post
    QList<QVariantList> m_nyaLopp; // new past races waiting for the end of the file
};

} // namespace

ResultListResult loadResultList(Tdm &dm, MemberFiles &files, bool alla)
{
    ResultListResult r;
    QString svar;
    try {
        svar = files.download(QStringLiteral("resultatfil.txt"));
    } catch (const HttpError &e) {
        r.error = e.text();
        return r;
    }
    if (trimBlank(svar).isEmpty()) {
        r.error = QStringLiteral("Ingen kontakt med ") + files.host();
        return r;
    }
    QString fel = webbfeltext2(svar, files.host());
    if (fel.isEmpty())
        fel = webbfeltext(svar);
    if (!fel.isEmpty()) {
        r.error = fel;
        return r;
    }
    const ResultListRead las = readResultList(svar);
    if (!las.error.isEmpty()) {
        r.error = QStringLiteral("Resultatlistan från %1 kan inte läsas: ").arg(files.host()) + las.error;
        return r;
    }
    QSet<QString> kanda;
    if (!las.dates.isEmpty()) {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT DISTINCT DATE(datum) FROM utd WHERE datum >= ?"), {las.dates.first()});
        while (q.next())
            kanda.insert(sqldatum(q.value(0)));
    }
    for (const QString &d : las.dates) {
        const bool kand = kanda.contains(d);
        if (alla)
            r.entries.append({d, !kand});
        else if (!kand)
            r.entries.append({d, true});
    }
    return r;
}

ResultImport::ResultImport(Tdm &dm, MemberFiles &files, ImportStatus &status)
    : m_dm(dm)
    , m_files(files)
    , m_status(status)
{
}

ResultImportResult ResultImport::run(const QStringList &dates, Progress &files, Progress &lines)
{
    ResultImportResult r;
    const Db &db = m_dm.db();
    QString tidigast;
    bool stoppad = false;

    files.start(QString(), int(dates.size()));
    for (int i = 0; i < dates.size() && !stoppad; ++i) {
        const QString &datum = dates.at(i);
        m_status.currentEntry(i);
        if (!files.advance()) {
            r.outcome = ResultImportResult::Avbruten;
            break;
        }
        const QString filnamn = resultFileName(datum);
        m_status.setStatusText(0, QStringLiteral(" Hämtar ") + filnamn);
        try {
            QElapsedTimer klocka;
            klocka.start();
            QString svar;
            try {
                svar = m_files.download(filnamn);
            } catch (const HttpError &e) {
                throw FilFel{ResultImportResult::Stoppad, e.text()};
            }
            r.ms.hamta += klocka.restart();
            if (trimBlank(svar).isEmpty())
                throw FilFel{ResultImportResult::Stoppad,
                             QStringLiteral("Resultatfilen %1 från %2 är tom.").arg(filnamn, m_files.host())};
            QString fel = webbfeltext2(svar, m_files.host());
            if (fel.isEmpty())
                fel = webbfeltext(svar);
            if (!fel.isEmpty())
                throw FilFel{ResultImportResult::Stoppad, fel};
            const ResultFileRead fil = readResultFile(svar);
            r.ms.las += klocka.restart();
            if (!fil.error.isEmpty())
                throw FilFel{ResultImportResult::Stoppad,
                             QStringLiteral("Resultatfilen %1 kan inte läsas, inget av den sparades: %2")
                                 .arg(filnamn, fil.error)};

            lines.start(QString(), int(fil.records.size()));
            ResultImportResult delta;
            try {
                Transaction t(db);
                ResultatFil skrivare(m_dm, m_status, delta);
                for (const ResultRecord &rec : fil.records) {
                    if (!lines.advance())
                        throw FilFel{ResultImportResult::Avbruten, QString()};
                    skrivare.handle(rec);
                }
                r.ms.poster += klocka.restart();
                skrivare.skrivNyaLopp();
                r.ms.nyaLopp += klocka.restart();
                QList<QPair<int, QString>> lopp;
                {
                    QSqlQuery q = db.exec(QStringLiteral("SELECT id, distans FROM tvl WHERE datum = ? ORDER BY id"), {fil.datum});
                    while (q.next())
                        lopp.append({q.value(0).toInt(), q.value(1).toString()});
                }
                for (const auto &[id, distans] : lopp)
                    setallstid(m_dm, QString::number(id), distans);
                t.commit();
                r.ms.tider += klocka.restart();
            } catch (const DbError &e) {
                throw FilFel{ResultImportResult::Stoppad,
                             QStringLiteral("Resultatfilen %1 kunde inte sparas, inget av den sparades: %2").arg(filnamn, e.text())};
            }
            ++r.files;
            r.uppdaterade += delta.uppdaterade;
            r.raderad += delta.raderad;
            r.noteringar += delta.noteringar;
            r.lopprader += delta.lopprader;
            r.utdelningar += delta.utdelningar;
            if (tidigast.isEmpty() || fil.datum < tidigast)
                tidigast = fil.datum;
        } catch (const FilFel &f) {
            r.outcome = f.outcome;
            r.message = f.what;
            stoppad = true;
        }
    }
    files.finish();
    lines.finish();

    // The winners of the payout rows: from the earliest date kept on, or every
    // row when no date was chosen. Dates kept before a stop get theirs too.
    if (dates.isEmpty() || !tidigast.isEmpty()) {
        m_status.setStatusText(0, QStringLiteral(" Vinnare i utdelningarna"));
        try {
            QElapsedTimer klocka;
            klocka.start();
            Transaction t(db);
            const LegWinners w = uppdaterautd(m_dm, tidigast);
            t.commit();
            r.ms.vinnare = klocka.elapsed();
            r.vinnarrader = w.changed;
            r.dodaLopp = w.dodaLopp;
        } catch (const DbError &e) {
            if (r.outcome == ResultImportResult::Klar)
                r.outcome = ResultImportResult::Stoppad;
            r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n"))
                + QStringLiteral("Vinnarna i utdelningarna kunde inte sparas: ") + e.text();
        }
    }
    if (!r.dodaLopp.isEmpty())
        r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n")) + r.dodaLopp.join(u'\n');

    if (r.outcome == ResultImportResult::Avbruten)
        r.status = QStringLiteral(" Avbruten");
    else if (r.outcome == ResultImportResult::Stoppad)
        r.status = QStringLiteral(" Stoppad! Antal uppdaterade %1").arg(r.uppdaterade);
    else
        r.status = QStringLiteral(" Klart! Antal uppdaterade %1").arg(r.uppdaterade)
            + (r.raderad > 0 ? QStringLiteral("  Struken %1").arg(r.raderad) : QString());
    m_status.setStatusText(0, r.status);
    return r;
}
