#include "RaceDayImport.h"
#include "DatabaseJob.h"
#include "DbRequests.h"

#include "CountedWord.h"
#include "ClientDataSet.h"
#include "FieldSizes.h"
#include "FileNames.h"
#include "HttpClient.h"
#include "ImportStatus.h"
#include "MemberFiles.h"
#include "PerRaceSums.h"
#include "Progress.h"
#include "RaceDayRecords.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "UnitErrors.h"
#include "UnitLib.h"
#include "WeekList.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>

#include <QThread>

#include <climits>
#include <future>
#include <optional>
#include <stdexcept>

namespace {
void refreshIfOpen(ClientDataSet *ds)
{
    if (ds && ds->isOpen())
        ds->refresh();
}

// The data module's cached sums hold what the undone day wrote: they are read
// again, or let go when they cannot be (the next read of the sums reopens them).
void afterUndoneDay(Tdm &dm)
{
    try {
        refreshIfOpen(dm.dstvlsum);
        refreshIfOpen(dm.dsTvlKva);
    } catch (const DbError &) {
        for (ClientDataSet *ds : {dm.dstvlsum, dm.dsTvlKva})
            if (ds)
                ds->close();
        dm.summadatum.clear();
    }
}

// Tries of a race day whose transaction the server ended, before the run stops there.
constexpr int Forsok = 3;

// Ends a race day that is to be undone; `what` is the message to show.
struct DayFailed
{
    RaceDayImportResult::Outcome outcome;
    QString what;
};

// The announced line count: digits, perhaps with a sign. Anything else on the
// count line announces nothing (the file is then read without a count).
bool announcedCount(const QString &text, bool &isCount, qlonglong &count)
{
    const QString t = trimBlank(text);
    qsizetype i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    isCount = i < t.size();
    for (; i < t.size() && isCount; ++i)
        isCount = t.at(i) >= u'0' && t.at(i) <= u'9';
    if (!isCount)
        return true;
    bool ok = false;
    count = t.toLongLong(&ok);
    return ok;
}

// Whether the file's first record is a race day: a D line whose first field is a date.
bool startsWithRaceDay(const QList<MemberLine> &rader)
{
    for (int k = 1; k < rader.size(); ++k) {
        const QString &t = rader.at(k).text;
        if (trimBlank(t).isEmpty())
            continue;
        if (!t.startsWith(u'D'))
            return false;
        return QDate::fromString(RecordFields(t.mid(1)).at(0), QStringLiteral("yyyy-MM-dd")).isValid();
    }
    return false;
}

// A record line as the end report quotes it.
QString citat(const QString &rad)
{
    constexpr int Langst = 60;
    return rad.size() <= Langst ? rad : rad.left(Langst) + QStringLiteral("…");
}

// Why the file is not the race day its name was built from: its race day
// (D) and each of its races (T) must be of the date and track asked for,
// or another day's races and starts would be stored under this one.
// Empty when they all are.
QString annanTavlingsdag(const QList<MemberLine> &rader, const QString &datum, const QString &bana, const QString &filnamn)
{
    for (int k = 1; k < rader.size(); ++k) {
        const QString &t = rader.at(k).text;
        if (!t.startsWith(u'D') && !t.startsWith(u'T'))
            continue;
        const RecordFields f(t.mid(1));
        if (f.at(0) != datum || versaler(f.at(1)) != versaler(bana))
            return QStringLiteral("Tävlingsfilen %1 gäller inte %2 %3: rad %4 gäller %5 %6 (%7). Inget av den sparades.")
                .arg(filnamn, datum, bana)
                .arg(k + 1)
                .arg(f.at(0), f.at(1), citat(t));
    }
    return QString();
}

// What a run of several race days that stopped at one kept and left, the
// days named by date and track.
QString stoppText(const QStringList &entries, qsizetype vid, int sparade)
{
    QStringList dagar;
    for (const QString &entry : entries)
        dagar << (entryDatum(entry) + u' ' + entryBana(entry)).trimmed();
    return stoppedRunText({QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")}, dagar, vid, sparade);
}

// What the end of a run tells of the lines it could not store.
// Whether the server holds a race day whose commit went unanswered: the rows
// the day added (races, starts, the race day itself, under the ids the run
// gave them) are there or not, all of them or none, since the day was one
// transaction. A day that added none of those only changed rows already
// there, which reading it again changes the same way: "not there". Opens a
// lost connection again first (a few tries while the server starts).
// Throws DbError when the server cannot be asked.
bool dagenSparad(const Db &db, const RaceDayRecords::Saved &fore, const RaceDayRecords::Saved &efter, const QString &datum,
                 const QString &bana)
{
    for (int forsok = 1;; ++forsok) {
        try {
            db.reconnectIfLost();
            break;
        } catch (const DbError &e) {
            if (!UnitErrors::connectionLost(e) || forsok == 3)
                throw;
            QThread::msleep(1000);
        }
    }
    if (efter.lasttvlid > fore.lasttvlid)
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tvl WHERE id > ? AND id <= ? AND datum = ? AND bana = ?"),
                         {fore.lasttvlid, efter.lasttvlid, datum, bana})
                   .toInt()
               > 0;
    if (efter.lastprogid > fore.lastprogid)
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                        "WHERE p.id > ? AND p.id <= ? AND t.datum = ? AND t.bana = ?"),
                         {fore.lastprogid, efter.lastprogid, datum, bana})
                   .toInt()
               > 0;
    if (efter.lasttvldagid > fore.lasttvldagid)
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag WHERE id > ? AND id <= ? AND datum = ? AND bana = ?"),
                         {fore.lasttvldagid, efter.lasttvldagid, datum, bana})
                   .toInt()
               > 0;
    return false;
}

QString obesvaradeText(const QStringList &dagar)
{
    return QStringLiteral("Förbindelsen med databasen bröts när %1 sparades; databasen har %2 sparad hel, och inläsningen fortsatte.")
        .arg(dagar.size() == 1 ? QStringLiteral("tävlingsdagen ") + dagar.first()
                               : QStringLiteral("tävlingsdagarna ") + dagar.join(QStringLiteral(", ")),
             dagar.size() == 1 ? QStringLiteral("den") : QStringLiteral("dem"));
}

QString ejSparadeText(const QStringList &rader)
{
    const QString t = rader.size() == 1 ? QStringLiteral("1 rad kunde inte sparas:")
                                        : QStringLiteral("%1 rader kunde inte sparas:").arg(rader.size());
    return t + listedLines(rader);
}
} // namespace

RaceDayImport::RaceDayImport(Tdm &dm, MemberFiles &files, ImportStatus &status)
    : m_dm(dm)
    , m_files(files)
    , m_status(status)
{
}

RaceDayImportResult RaceDayImport::run(const QStringList &entries, Progress &days, Progress &lines)
{
    RaceDayImportResult r;
    qsizetype vid = -1; // the day being read
    auto stop = [&](RaceDayImportResult::Outcome outcome, const QString &message) {
        r.outcome = outcome;
        r.message = message;
        // A stopped run of several days says what it kept and what it left,
        // not only where it stopped; of one day, its reason says it all.
        if (const QString kvar = outcome == RaceDayImportResult::Stoppad ? stoppText(entries, vid, r.racedays) : QString();
            !kvar.isEmpty())
            r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n")) + kvar;
        if (!r.ejSparade.isEmpty())
            r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n")) + ejSparadeText(r.ejSparade);
        days.finish();
        lines.finish();
        return r;
    };
    if (entries.isEmpty())
        return stop(RaceDayImportResult::IngetValt, QStringLiteral("Ingen tävling har valts"));

    const Db &db = m_dm.db();
    RaceDayRecords records(m_dm, m_status);
    // No other job works on the database meanwhile, of this copy of the program or another.
    std::unique_ptr<DatabaseJob> jobb;
    try {
        // A connection the server dropped since the last run is opened again.
        db.reconnectIfLost();
        jobb = std::make_unique<DatabaseJob>(m_dm, QStringLiteral("importen av tävlingsdagar"));
        records.startRun();
    } catch (const DbError &e) {
        return stop(RaceDayImportResult::Stoppad, e.text());
    } catch (const std::exception &e) {
        return stop(RaceDayImportResult::Stoppad, QString::fromUtf8(e.what()));
    }
    m_status.setStatusText(0, QStringLiteral(" Hämtar importfil"));

    QString tidigast;
    for (const QString &entry : entries)
        if (tidigast.isEmpty() || entryDatum(entry) < tidigast)
            tidigast = entryDatum(entry);

    // A day's file as fetched: the answer, what in it no race-day file
    // holds, and its lines when it holds nothing such. Fetched for the day
    // after the one being stored (by another thread: only that thread fetches
    // while the run lasts), so that the transfer and the reading of the text
    // overlap the storing; the checks are made in the day's turn, as before.
    struct Hamtning
    {
        QString svar, tecken;
        QList<MemberLine> rader;
        // What the day's first reads need of its lines.
        RaceDayRecords::DayLines dag;
    };
    auto hamta = [&files = m_files, kolumner = records.horseColumns()](const QString &filnamn) {
        Hamtning h;
        h.svar = files.download(filnamn);
        h.tecken = memberTextFault(h.svar);
        if (h.tecken.isEmpty()) {
            h.rader = splitMemberLines(h.svar);
            QStringList hastar;
            for (qsizetype k = 1; k < h.rader.size(); ++k)
                if (h.rader.at(k).text.startsWith(u'P') || h.rader.at(k).text.startsWith(u'H') || h.rader.at(k).text.startsWith(u'L'))
                    hastar << h.rader.at(k).text;
            h.dag = RaceDayRecords::readDayLines(hastar, kolumner);
        }
        return h;
    };
    // The tracks and names of the week list that the track register already
    // had as they are (registreraban changed nothing): forgotten whenever a
    // day is undone, when the server may have been left and come back to.
    QSet<std::pair<QString, QString>> banorSom;
    // Declared before anything that returns: a fetch under way is waited for
    // when the run ends, wherever it ends.
    std::future<Hamtning> hamtas;

    days.start(QString(), int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        vid = i;
        m_status.currentEntry(i);
        m_status.setStatusText(0, QStringLiteral(" Hämtar importfil ") + entry);
        if (!days.advance())
            return stop(RaceDayImportResult::Avbruten, QString());

        const QString filnamn = raceDayFileName(entryDatum(entry), entryBana(entry));
        QString svar;
        QString tecken;
        QList<MemberLine> rader;
        RaceDayRecords::DayLines dagensRader;
        try {
            Hamtning h = hamtas.valid() ? hamtas.get() : hamta(filnamn);
            // The next day's file is fetched and split while this one is stored.
            if (i + 1 < entries.size())
                hamtas = std::async(std::launch::async, hamta,
                                    raceDayFileName(entryDatum(entries.at(i + 1)), entryBana(entries.at(i + 1))));
            svar = std::move(h.svar);
            tecken = std::move(h.tecken);
            rader = std::move(h.rader);
            dagensRader = std::move(h.dag);
        } catch (const HttpError &e) {
            m_status.setStatusText(0, QStringLiteral(" ") + entry + QStringLiteral("  saknas"));
            // A file the host does not have is a race day not yet published:
            // the status line says it is missing and the next day is read. Any
            // other failure (account, certificate, size) says what is wrong.
            if (!(e.kind() == HttpError::Status && e.status() == 404))
                return stop(RaceDayImportResult::Stoppad, e.text());
            svar.clear();
        }
        if (svar.isEmpty())
            return stop(RaceDayImportResult::Stoppad, QStringLiteral("Tävlingsfilen saknas på ") + m_files.host());
        QString fel = webbfeltext2(svar, m_files.host());
        if (fel.isEmpty())
            fel = webbfeltext(svar);
        if (!fel.isEmpty())
            return stop(RaceDayImportResult::Stoppad, fel);
        // A byte no race-day file holds (a NUL in a name, a stray byte of a
        // UTF-8 file) would be stored as part of a name: the file is refused.
        if (!tecken.isEmpty())
            return stop(RaceDayImportResult::Stoppad,
                        QStringLiteral("Tävlingsfilen %1 kan inte läsas, %2. Inget av den sparades.").arg(filnamn, tecken));

        const QString antaltext = rader.isEmpty() ? QString() : rader.first().text;
        bool harAntal = false;
        qlonglong antal = 0;
        const bool antalLast = announcedCount(antaltext, harAntal, antal);
        const int radmax = harAntal && antalLast && antal > 0 && antal <= INT_MAX ? int(antal) : 1500;
        lines.start(QString(), radmax);

        bool tom = true;
        for (int k = 1; k < rader.size() && tom; ++k)
            if (!trimBlank(rader[k].text).isEmpty())
                tom = false;
        // An answer that is no race-day file (a maintenance page, an error
        // page the checks above do not know) has no race day to import.
        if (tom || !startsWithRaceDay(rader))
            return stop(RaceDayImportResult::FelIFil, QStringLiteral("Fel i laddningsfil"));
        // Every line ends with a line break, the last one too, and the count
        // line counts the file's lines (itself included): a last line without
        // its break or fewer lines than announced mean the transfer was cut
        // short, and half a race day is worse than none.
        if (!rader.last().terminated)
            return stop(RaceDayImportResult::Stoppad,
                        QStringLiteral("Tävlingsfilen %1 är ofullständig: sista raden saknar radslut").arg(filnamn));
        if (harAntal && (!antalLast || antal < 1))
            return stop(RaceDayImportResult::Stoppad,
                        QStringLiteral("Tävlingsfilen %1 har ett ogiltigt radantal: %2").arg(filnamn, trimBlank(antaltext)));
        if (harAntal && rader.size() < antal)
            return stop(RaceDayImportResult::Stoppad, QStringLiteral("Tävlingsfilen %1 är ofullständig: %2 av %3 rader")
                                                          .arg(filnamn)
                                                          .arg(rader.size())
                                                          .arg(antal));

        const QString annan = annanTavlingsdag(rader, entryDatum(entry), entryBana(entry), filnamn);
        if (!annan.isEmpty())
            return stop(RaceDayImportResult::Stoppad, annan);
        // Every line after the count is a record or empty: a line of another
        // kind (an error message the host wrote after the last record, a
        // fragment) means the file is not what it claims to be.
        for (int k = 1; k < rader.size(); ++k) {
            const QString &text = rader.at(k).text;
            if (!text.isEmpty() && !QStringView(u"ADEHIKLMPRT").contains(text.at(0)))
                return stop(RaceDayImportResult::Stoppad,
                            QStringLiteral("Tävlingsfilen %1 rad %2 är ingen post (%3). Inget av den sparades.")
                                .arg(filnamn)
                                .arg(k + 1)
                                .arg(citat(text)));
        }

        const RaceDayRecords::Saved sparat = records.save();
        // The run's state once the day's commit is sent: what the day wrote, should the answer be lost.
        std::optional<RaceDayRecords::Saved> skickat;
        int lasta = 0;
        QStringList ejSparade;
        // The day in bulk mode first; a row the server refuses there makes the
        // day be undone and read again with each write under its own guard.
        auto lasDagen = [&](bool bulk) {
            records.startFile();
            records.statements().setBulk(bulk);
            lasta = 0;
            ejSparade.clear();
            skickat.reset();
            Transaction t(db);
            if (bulk)
                records.prefetch(dagensRader);
            QChar forra;
            for (int k = 1; k < rader.size(); ++k) {
                if (!lines.advance())
                    throw DayFailed{RaceDayImportResult::Avbruten, QString()};
                const MemberLine &rad = rader.at(k);
                // An empty line is skipped, not taken as the end of the file.
                if (rad.text.isEmpty())
                    continue;
                ++lasta;
                const QChar bokstav = rad.text.at(0);
                if (bokstav != forra) {
                    forra = bokstav;
                    if (bokstav == u'T') {
                        const RecordFields f(rad.text.mid(1));
                        m_status.setStatusText(0, QStringLiteral(" ") + f.at(0) + QStringLiteral(" ") + f.at(1)
                                                      + QStringLiteral(" lopp ") + f.at(2));
                    }
                }
                const int nekadeFore = records.statements().refusals();
                QString fel;
                try {
                    // What the races before this one keep goes to the server while this one is read.
                    if (bokstav == u'T')
                        records.sendKept();
                    records.handle(rad.text);
                } catch (const DayAborted &) {
                    throw;
                } catch (const OutOfColumn &e) {
                    // A value past what its column holds: the file is not
                    // what it claims to be, and none of its day is kept.
                    throw DayFailed{RaceDayImportResult::Stoppad,
                                    QStringLiteral("Tävlingsfilen %1 rad %2: %3 (%4). Inget av den sparades.")
                                        .arg(filnamn)
                                        .arg(k + 1)
                                        .arg(QString::fromUtf8(e.what()), citat(rad.text))};
                } catch (const DbError &e) {
                    // After a deadlock, a lock wait or a lost connection the
                    // day's transaction is gone: no line of it may be written on.
                    if (UnitErrors::endsUnit(e))
                        throw;
                    fel = e.text();
                } catch (const std::exception &e) {
                    fel = QString::fromUtf8(e.what());
                }
                if (fel.isEmpty() && records.statements().refusals() != nekadeFore)
                    fel = records.statements().lastRefusal();
                if (fel.isEmpty())
                    continue;
                // The line is not stored (whole or in part). Without its race
                // day or a race, what follows would belong to nothing: the day
                // is undone. Any other line is skipped and told at the end.
                const QString vad = QStringLiteral("%1 rad %2: %3 (%4)").arg(filnamn).arg(k + 1).arg(citat(rad.text), fel);
                if (bokstav == u'D' || bokstav == u'T')
                    throw DayFailed{RaceDayImportResult::Stoppad,
                                    QStringLiteral("Tävlingsdagen %1 kunde inte sparas: ").arg(entry) + vad};
                ejSparade << vad;
            }
            records.flush();
            records.statements().setBulk(false);

            // The day's races and their sums: from the starts the day holds
            // when it inserted every one of them, otherwise from the tables.
            const RaceDayRecords::DayRaces dagens = records.dayRaces();
            QList<int> lopp;
            if (dagens.hela) {
                lopp = dagens.lopp;
                summorkvadrater3(m_dm, lopp, dagens.starter, records.startVariables());
            } else {
                QSqlQuery q = DbRequests::readWritten(db, QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? ORDER BY lopp, id"),
                                                      {records.datum(), records.bana()});
                while (q.next())
                    lopp.append(q.value(0).toInt());
                q.finish();
                summorkvadrater3(m_dm, lopp);
            }
            // The week list names the day's track beside its code: the
            // register learns the name, so what is chosen by name finds the code.
            // A track and name the register had as they were is not asked
            // again in the run (nothing else writes the register meanwhile).
            if (const std::pair<QString, QString> ban{records.bana(), entryBannamn(entry)}; !banorSom.contains(ban)) {
                if (registreraban(m_dm, ban.first, ban.second))
                    m_dm.stangvarcache(Tdm::VarCache::Ban);
                else
                    banorSom.insert(ban);
            }
            // The trainer update goes with the commit in one request, whose
            // answer is read once the next day's file is fetched: the server
            // writes the day while the fetch is waited for.
            WritePipeline ihop(db);
            // The trainer of every start of the day's races, in one statement:
            // its horse's, none when the horse is not found. Only the starts
            // whose trainer differs are written (most went in with it); none
            // is sent when every start is known to have gone in with it.
            // Whole numbers only: written out.
            for (qsizetype i = 0; i < lopp.size() && !dagens.tranarer; i += 500) {
                QStringList del;
                for (const int id : lopp.mid(i, 500))
                    del << QString::number(id);
                db.write(QStringLiteral("UPDATE prog LEFT JOIN horse ON horse.id = prog.horseid SET prog.tranarnr = horse.tranarid "
                                        "WHERE prog.tvlid IN (%1) AND NOT (prog.tranarnr <=> horse.tranarid)")
                             .arg(del.join(u',')));
            }
            skickat = records.save();
            t.sendCommit();
            if (hamtas.valid())
                hamtas.wait();
            // The commit's answer: a refusal undoes the day, a lost answer
            // makes the server be asked, as of a commit answered at once.
            if (std::optional<DbError> fel = db.takeLateRefusal())
                throw *fel;
        };
        // The day undone: the run's state as before it, the data module's sums as the table holds them.
        auto angra = [&] {
            banorSom.clear();
            records.statements().setBulk(false);
            records.restore(sparat);
            afterUndoneDay(m_dm);
        };
        bool bulk = true;
        int forsok = 0;
        for (;;) {
            try {
                lasDagen(bulk);
                break;
            } catch (const BulkRefused &) {
                angra();
                bulk = false;
                lines.start(QString(), radmax);
            } catch (const DayFailed &f) {
                angra();
                return stop(f.outcome, f.what);
            } catch (const DbError &e) {
                // The commit went and the lost connection took its answer: the
                // server may hold the day whole. It is asked before anything
                // is read again, which would meet the day's own rows.
                if (skickat && UnitErrors::connectionLost(e)) {
                    std::optional<bool> sparad;
                    try {
                        sparad = dagenSparad(db, sparat, *skickat, records.datum(), records.bana());
                    } catch (const DbError &) {
                    }
                    if (!sparad) {
                        angra();
                        return stop(RaceDayImportResult::Stoppad,
                                    QStringLiteral("Förbindelsen med databasen bröts när tävlingsdagen %1 sparades, och om den "
                                                   "sparades går inte att avgöra: %2. Läs in tävlingsdagarna igen när databasen svarar.")
                                        .arg(entry, e.text()));
                    }
                    if (*sparad) {
                        // The run goes on from what the day wrote; the data module's copies are read again.
                        afterUndoneDay(m_dm);
                        r.obesvarade << entry;
                        break;
                    }
                    // Not there: read again from what the server holds.
                    angra();
                    try {
                        records.startRun();
                    } catch (const DbError &e2) {
                        return stop(RaceDayImportResult::Stoppad, e2.text());
                    }
                    if (++forsok < Forsok) {
                        lines.start(QString(), radmax);
                        continue;
                    }
                    return stop(RaceDayImportResult::Stoppad,
                                QStringLiteral("Förbindelsen med databasen bröts; tävlingsdagen %1 sparades inte: %2").arg(entry, e.text()));
                }
                angra();
                if (!UnitErrors::endsUnit(e))
                    return stop(RaceDayImportResult::Stoppad, e.text());
                // The server ended the day's transaction (a deadlock, a lock
                // wait, a lost connection): the day is read again whole, on a
                // connection opened again when it was lost.
                if (UnitErrors::worthRetrying(e) && ++forsok < Forsok) {
                    try {
                        db.reconnectIfLost();
                        afterUndoneDay(m_dm);
                        lines.start(QString(), radmax);
                        continue;
                    } catch (const DbError &) {
                    }
                }
                return stop(RaceDayImportResult::Stoppad,
                            UnitErrors::connectionLost(e)
                                ? QStringLiteral("Förbindelsen med databasen bröts; tävlingsdagen %1 sparades inte: %2").arg(entry, e.text())
                                : QStringLiteral("Tävlingsdagen %1 kunde inte sparas: %2").arg(entry, e.text()));
            }
        }
        ++r.racedays;
        r.lines += lasta;
        r.ejSparade << ejSparade;
    }

    days.finish();
    lines.finish();
    m_status.setStatusText(1, QString());
    try {
        // A connection the server dropped after the last day is opened again.
        db.reconnectIfLost();
        fixahastarperlopp(m_dm, tidigast);
        // Every window sees the new race days.
        refreshIfOpen(m_dm.dstvldag);
        // A database without race days at start had no current one: today's is
        // looked up again now that there are days to choose from.
        if (m_dm.curdagid == 0 && r.racedays > 0)
            m_dm.skapacurid();
    } catch (const DbError &e) {
        r.outcome = RaceDayImportResult::Stoppad;
        // Every day was kept: only the count of starters per race after them was not made.
        r.message = e.text();
        if (r.racedays == 1)
            r.message += QStringLiteral("\n\nTävlingsdagen sparades; antalet startande per lopp räknades inte efter den.");
        else if (r.racedays > 1)
            r.message += QStringLiteral("\n\nAlla %1 tävlingsdagar sparades; antalet startande per lopp räknades inte efter dem.")
                             .arg(r.racedays);
        if (!r.ejSparade.isEmpty())
            r.message += QStringLiteral("\n\n") + ejSparadeText(r.ejSparade);
        return r;
    }
    r.outcome = RaceDayImportResult::Klar;
    // Every day is kept; what could not be stored is told, so that "klar" never hides a lost row.
    if (!r.ejSparade.isEmpty())
        r.message = ejSparadeText(r.ejSparade);
    if (!r.obesvarade.isEmpty())
        r.message = obesvaradeText(r.obesvarade) + (r.message.isEmpty() ? QString() : QStringLiteral("\n\n") + r.message);
    return r;
}
