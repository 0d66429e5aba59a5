#include "ResultImport.h"
#include "DatabaseJob.h"

#include "BulkRows.h"
#include "Clock.h"
#include "CountedWord.h"
#include "DbError.h"
#include "FileUnitRetry.h"
#include "HttpClient.h"
#include "KmTimeForm.h"
#include "ImportStatus.h"
#include "MemberFiles.h"
#include "Progress.h"
#include "ResultFiles.h"
#include "ResultPayouts.h"
#include "TableLayout.h"
#include "Tdm.h"
#include "Tidsplac.h"
#include "UnitErrors.h"
#include "UnitLib.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <map>
#include <vector>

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

struct Lopp
{
    int id = 0;
    QString datum, bana, distans, banforh;
    int lopp = 0;
    bool andrad = false; // banforh differs from the table's
};

// A start as the file leaves it; written once, at the end of the file.
struct Start
{
    int id = 0, tvlid = 0, horseid = 0, spar = 0;
    QVariant atgkod, v43, plac, tid, v25, v39, v40, v76, stid, diff, tidsplac;
    bool andrad = false;    // a column differs from the table's
    bool struken = false;   // scratched: later lines of its post find nothing
    bool borttagen = false; // scratched now: recorded and removed from the table
};

struct Tidigare
{
    int id = 0; // 0 while the row waits to be written
    QVariant placering, odds, tid;
    int vantar = -1;     // its place among the file's new rows while it waits
    bool andrad = false; // a stored row whose columns changed
};

// What the file has loaded of one date: its races, their starts, the past
// races run on it, the notes of its races and the scratchings already recorded.
struct Datum
{
    std::vector<Lopp> lopp;           // in the order of their ids
    QHash<QString, int> loppIndex;    // track and race number -> the first race of the date
    std::map<int, std::vector<Start>> starter; // by race id, each race's starts in the order of their ids
    QHash<QString, Tidigare> tidigare; // by horse and race number
    QSet<QPair<int, int>> noterade;   // horse and race with a note
    QSet<int> strukna;                // starts already recorded as scratched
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

// One result file: its records change what it has loaded of the races,
// starts and past races they name, and `skriv` writes every changed row
// once, at the end of the file.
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

    // The time placings of the races of `datum` from their starts as the file leaves them.
    void tider(const QString &datum)
    {
        Datum &d = lasDatum(datum);
        for (const Lopp &l : d.lopp) {
            auto it = d.starter.find(l.id);
            if (it == d.starter.end())
                continue;
            std::vector<Start> &starter = it->second;
            QList<Tidsplacstart> in;
            QHash<int, Start *> perId;
            for (Start &st : starter) {
                if (st.borttagen)
                    continue;
                in.append({st.id, st.plac.toString(), st.tid.toString(), st.v43.toInt()});
                perId.insert(st.id, &st);
            }
            for (const Tidsplacering &p : tidsplaceringar(in, l.distans, m_dm.tidstillagg, m_dm.oplaceradtid)) {
                Start &st = *perId.value(p.id);
                const int stid = texttillheltal(p.stid);
                if (!st.stid.isNull() && !st.diff.isNull() && !st.tidsplac.isNull() && st.stid.toInt() == stid
                    && st.diff.toInt() == p.diff && st.tidsplac.toDouble() == p.tidsplac)
                    continue;
                st.stid = stid;
                st.diff = p.diff;
                st.tidsplac = p.tidsplac;
                st.andrad = true;
            }
        }
    }

    // Every row the file changed, once. The keys of new past races and notes
    // are read from their tables just before: rows other windows added since
    // the run began are never hit.
    void skriv()
    {
        const QString stryktid = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        BulkRows struken(QStringLiteral("struken"), {"progid", "tvlid", "horseid", "spar", "stryktid"});
        BulkRows prog(QStringLiteral("prog"), {"id", "plac", "tid", "v25", "v39", "v40", "v76", "stid", "diff", "tidsplac"});
        BulkRows tvl(QStringLiteral("tvl"), {"id", "banforh"});
        BulkRows lopp(QStringLiteral("lopp"), {"id", "tid", "placering", "odds"});
        QVariantList borttagna;
        for (auto &[datum, d] : m_datum) {
            for (auto &[tvlid, starter] : d.starter)
                for (const Start &st : starter) {
                    if (st.borttagen) {
                        struken.add({st.id, st.tvlid, st.horseid, st.spar, stryktid});
                        borttagna << st.id;
                    } else if (st.andrad) {
                        prog.add({st.id, st.plac, st.tid, st.v25, st.v39, st.v40, st.v76, st.stid, st.diff, st.tidsplac});
                    }
                }
            for (const Lopp &l : d.lopp)
                if (l.andrad)
                    tvl.add({l.id, tomText(l.banforh)});
            for (const Tidigare &t : std::as_const(d.tidigare))
                if (t.andrad && t.vantar < 0)
                    lopp.add({t.id, t.tid, t.placering, t.odds});
        }
        // Recorded and removed together, so a start is never both scratched and still running.
        struken.insert(m_db);
        if (!borttagna.isEmpty())
            m_db.execAffected(QStringLiteral("DELETE FROM prog WHERE id IN (%1)").arg(Db::placeholders(borttagna.size())),
                              borttagna);
        prog.update(m_db);
        tvl.update(m_db);
        lopp.update(m_db);

        if (!m_nyaLopp.isEmpty()) {
            BulkRows nya(QStringLiteral("lopp"), LoppKolumner.split(QStringLiteral(", ")));
            int id = m_dm.getlastloppid();
            for (QVariantList r : std::as_const(m_nyaLopp)) {
                r[0] = ++id;
                nya.add(std::move(r));
            }
            nya.insert(m_db);
            m_nyaLopp.clear();
        }
        if (!m_noteringar.isEmpty()) {
            BulkRows nya(QStringLiteral("notering"), {"id", "horseid", "tvlid", "anm"});
            int id = m_dm.getlastnoteringid();
            for (QVariantList r : std::as_const(m_noteringar)) {
                r[0] = ++id;
                nya.add(std::move(r));
            }
            nya.insert(m_db);
            m_noteringar.clear();
        }
    }

private:
    static QString loppnyckel(const QString &bana, int lopp) { return bana.toLower() + u'\t' + QString::number(lopp); }
    static QString tidigareNyckel(int horseid, int lopp) { return QString::number(horseid) + u'\t' + QString::number(lopp); }

    // What the file needs of a date, read once per file in a few statements.
    Datum &lasDatum(const QString &datum)
    {
        auto found = m_datum.find(datum);
        if (found != m_datum.end())
            return found->second;
        Datum &d = m_datum[datum];
        {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, bana, lopp, distans, banforh FROM tvl WHERE datum = ? ORDER BY id"),
                                    {datum});
            while (q.next()) {
                Lopp l{q.value(0).toInt(), datum, q.value(1).toString(), q.value(3).toString(), q.value(4).toString(),
                       q.value(2).toInt()};
                const QString k = loppnyckel(l.bana, l.lopp);
                if (!d.loppIndex.contains(k))
                    d.loppIndex.insert(k, int(d.lopp.size()));
                d.lopp.push_back(std::move(l));
            }
        }
        {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT p.id, p.tvlid, p.horseid, p.spar, p.atgkod, p.v43, p.plac, p.tid, p.v25, "
                                                   "p.v39, p.v40, p.v76, p.stid, p.diff, p.tidsplac "
                                                   "FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = ? ORDER BY p.id"),
                                    {datum});
            while (q.next())
                d.starter[q.value(1).toInt()].push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                                                        q.value(3).toInt(), q.value(4), q.value(5), q.value(6), kmTimeStoredValue(q.value(7)),
                                                        q.value(8), q.value(9), q.value(10), q.value(11), q.value(12),
                                                        q.value(13), q.value(14)});
        }
        {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, horseid, lopp, placering, odds, tid FROM lopp WHERE datum = ? ORDER BY id"),
                                    {datum});
            while (q.next()) {
                const QString k = tidigareNyckel(q.value(1).toInt(), q.value(2).toInt());
                if (!d.tidigare.contains(k))
                    d.tidigare.insert(k, {q.value(0).toInt(), q.value(3), q.value(4), q.value(5)});
            }
        }
        {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT n.horseid, n.tvlid FROM notering n JOIN tvl t ON t.id = n.tvlid WHERE t.datum = ?"),
                                    {datum});
            while (q.next())
                d.noterade.insert({q.value(0).toInt(), q.value(1).toInt()});
        }
        {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT s.progid FROM struken s JOIN prog p ON p.id = s.progid "
                                                   "JOIN tvl t ON t.id = p.tvlid WHERE t.datum = ?"),
                                    {datum});
            while (q.next())
                d.strukna.insert(q.value(0).toInt());
        }
        return d;
    }

    Lopp *hittaLopp(const QString &datum, const QString &bana, int lopp)
    {
        Datum &d = lasDatum(datum);
        const auto it = d.loppIndex.constFind(loppnyckel(bana, lopp));
        return it == d.loppIndex.constEnd() ? nullptr : &d.lopp[size_t(*it)];
    }

    // The current race's start of a post: the first by id; none once it is scratched.
    Start *hittaStart(int spar)
    {
        if (!m_starter)
            return nullptr;
        for (Start &st : *m_starter)
            if (st.spar == spar)
                return st.struken ? nullptr : &st;
        return nullptr;
    }

    // ---- P: a starter's result ----
    void prograd(const ResultStart &s)
    {
        const QString nyckel = s.datum + u'\t' + s.bana + u'\t' + QString::number(s.lopp);
        if (nyckel != m_gnyckel) {
            m_gnyckel = nyckel;
            m_aktuellt = hittaLopp(s.datum, s.bana, s.lopp);
            m_starter = nullptr;
            if (m_aktuellt) {
                auto &starter = m_datum[s.datum].starter;
                auto it = starter.find(m_aktuellt->id);
                if (it != starter.end())
                    m_starter = &it->second;
            }
        }
        if (!m_aktuellt)
            return;
        Start *funnen = hittaStart(s.spar);
        if (!funnen)
            return;
        Start &st = *funnen;
        const Lopp &lopp = *m_aktuellt;

        // The start: the placing always, every other value when the file has it.
        bool andrad = false;
        const auto satt = [&](QVariant &lagrat, const QVariant &nytt, bool somText) {
            const bool lika = somText ? sammaText(lagrat, nytt)
                                      : (lagrat.isNull() == nytt.isNull()
                                         && (nytt.isNull() || lagrat.toLongLong() == nytt.toLongLong()));
            if (lika)
                return;
            lagrat = nytt;
            andrad = true;
        };
        satt(st.plac, tomText(s.plac), true);
        if (!s.tid.isEmpty())
            satt(st.tid, kmTimeStoredForm(s.tid), true);
        if (!s.odds.isNull())
            satt(st.v25, s.odds, false);
        if (s.andelar) {
            if (!s.streckrank.isNull())
                satt(st.v39, s.streckrank, false);
            if (!s.streckproc.isNull())
                satt(st.v40, s.streckproc, false);
            if (!s.antal.isNull())
                satt(st.v76, s.antal, false);
        }
        if (andrad) {
            st.andrad = true;
            ++m_r.uppdaterade;
        }

        // The winner's note, once per horse and race.
        if (s.plac == u"1" && s.harNotering && st.horseid > 0) {
            QSet<QPair<int, int>> &noterade = m_datum[lopp.datum].noterade;
            if (!noterade.contains({st.horseid, lopp.id})) {
                noterade.insert({st.horseid, lopp.id});
                m_noteringar.append({0, st.horseid, lopp.id, s.notering});
                ++m_r.noteringar;
            }
        }

        tidigareLopp(s, st, lopp);
    }

    // The horse's past race of this race: completed when found, added when
    // the race has been run here (dated today or earlier, a Swedish track).
    void tidigareLopp(const ResultStart &s, const Start &st, const Lopp &lopp)
    {
        if (st.horseid <= 0)
            return;
        QHash<QString, Tidigare> &tidigare = m_datum[lopp.datum].tidigare;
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
                tid = kmTimeStoredForm(tid.toString());
            if (sammaText(tid, t.tid) && sammaText(placering, t.placering) && sammaText(odds, t.odds))
                return;
            if (t.vantar >= 0) {
                QVariantList &ny = m_nyaLopp[t.vantar];
                ny[8] = placering;
                ny[9] = tid;
                ny[10] = odds;
            } else {
                t.andrad = true;
            }
            t.tid = tid;
            t.placering = placering;
            t.odds = odds;
            return;
        }
        if (isoDatum(lopp.datum) > Clock::instance().today() || lopp.bana == u"N")
            return;
        const QVariant tid = tomText(kmTimeStoredForm(s.tid));
        const QVariant odds = s.odds.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.odds.toString());
        m_nyaLopp.append({0, st.horseid, lopp.datum, lopp.bana, lopp.lopp, st.spar, tomText(lopp.distans + lopp.banforh),
                          st.v43.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(tillaggskod(st.v43.toString())),
                          tomText(s.plac), tid, odds, st.atgkod});
        tidigare.insert(k, {0, tomText(s.plac), odds, tid, int(m_nyaLopp.size()) - 1});
        ++m_r.lopprader;
    }

    // ---- T: a race's track condition ----
    void banforh(const ResultRace &r)
    {
        Lopp *l = hittaLopp(r.datum, r.bana, r.lopp);
        if (!l || l->banforh == r.banforh)
            return;
        l->banforh = r.banforh;
        l->andrad = true;
    }

    // ---- D: a scratched starter of the current race ----
    void deleterad(int spar)
    {
        if (!m_aktuellt)
            return;
        Start *st = hittaStart(spar);
        if (!st)
            return;
        // Recorded as scratched, as every other removal of a start is; a
        // start already recorded stays as it is.
        st->struken = true;
        st->borttagen = !m_datum[m_aktuellt->datum].strukna.contains(st->id);
        ++m_r.raderad;
    }

    Tdm &m_dm;
    const Db &m_db;
    ImportStatus &m_status;
    ResultImportResult &m_r;

    std::map<QString, Datum> m_datum;      // by date; its nodes stay where they are
    QString m_gnyckel;                     // date, track and race of the last P line
    Lopp *m_aktuellt = nullptr;            // the race of the last P line, when it is in the database
    std::vector<Start> *m_starter = nullptr; // its starts
    QList<QVariantList> m_nyaLopp;         // new past races, LoppKolumner
    QList<QVariantList> m_noteringar;      // new notes: id, horseid, tvlid, anm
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
    // The results feed the figures other jobs work out: none of them runs meanwhile.
    std::unique_ptr<DatabaseJob> jobb;
    try {
        jobb = std::make_unique<DatabaseJob>(m_dm, QStringLiteral("resultatimporten"));
    } catch (const DbError &e) {
        r.outcome = ResultImportResult::Stoppad;
        r.message = e.text();
        return r;
    }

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
            const ResultFileRead fil = readResultFile(svar, filnamn);
            r.ms.las += klocka.restart();
            if (!fil.error.isEmpty())
                throw FilFel{ResultImportResult::Stoppad,
                             QStringLiteral("Resultatfilen %1 kan inte läsas, inget av den sparades: %2")
                                 .arg(filnamn, fil.error)};
            // The name holds the year's last two digits only: a day it cannot
            // state (before 1981) would be read as another century's.
            if (fil.datum != datum)
                throw FilFel{ResultImportResult::Stoppad,
                             QStringLiteral("Resultatfilen %1 gäller %2, inte den valda dagen %3; inget av den sparades.")
                                 .arg(filnamn, fil.datum, datum)};

            ResultImportResult delta;
            // A file is one unit. A deadlock, a lock waited for in vain or a
            // lost connection ends it: it is read in again, on a connection
            // opened again. A file whose commit went and whose answer the lost
            // connection took may be stored whole already; read in again it
            // changes nothing of what is stored, and the message says so.
            for (int forsok = 1;; ++forsok) {
                bool commitSkickad = false;
                delta = ResultImportResult();
                lines.start(QString(), int(fil.records.size()));
                try {
                    Transaction t(db);
                    ResultatFil skrivare(m_dm, m_status, delta);
                    for (const ResultRecord &rec : fil.records) {
                        if (!lines.advance())
                            throw FilFel{ResultImportResult::Avbruten, QString()};
                        skrivare.handle(rec);
                    }
                    r.ms.poster += klocka.restart();
                    skrivare.tider(fil.datum);
                    r.ms.tider += klocka.restart();
                    skrivare.skriv();
                    commitSkickad = true;
                    t.commit();
                    r.ms.skriv += klocka.restart();
                    break;
                } catch (const DbError &e) {
                    if (lasFilenIgen(db, e, commitSkickad, forsok, filnamn, r.obesvarade))
                        continue;
                    throw FilFel{ResultImportResult::Stoppad,
                                 filenSparadesInte(e, commitSkickad, QStringLiteral("Resultatfilen ") + filnamn, QStringLiteral("Hämta resultaten igen"))};
                }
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
            // A stopped run says what it kept and what it left, not only where it stopped.
            if (const QString kvar = f.outcome == ResultImportResult::Stoppad
                                         ? stoppedRunText({QStringLiteral("resultatfil"), QStringLiteral("resultatfiler")},
                                                          dates, i, r.files)
                                         : QString();
                !kvar.isEmpty())
                r.message += QStringLiteral("\n\n") + kvar;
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
            // The server's text once: the stop above may have given it already.
            r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n"))
                + QStringLiteral("Vinnarna i utdelningarna kunde inte sparas: ")
                + (r.message.contains(e.text()) ? QStringLiteral("samma fel som ovan.") : e.text());
        }
    }
    if (!r.dodaLopp.isEmpty())
        r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n")) + r.dodaLopp.join(u'\n');
    if (!r.obesvarade.isEmpty())
        r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n"))
            + QStringLiteral("Förbindelsen med databasen bröts när %1 sparades; svaret kom aldrig fram, så filen lästes in "
                             "igen. Det som redan var sparat ändrades inte, och räkningarna gäller den andra inläsningen.")
                  .arg(r.obesvarade.join(QStringLiteral(", ")));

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
