#include "RaceDayImport.h"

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
#include "UnitLib.h"
#include "WeekList.h"

#include <QSqlQuery>

#include <stdexcept>

namespace {
void refreshIfOpen(ClientDataSet *ds)
{
    if (ds && ds->isOpen())
        ds->refresh();
}

// The data module's cached sums hold what the undone day wrote: they are read again.
void afterUndoneDay(Tdm &dm)
{
    try {
        refreshIfOpen(dm.dstvlsum);
        refreshIfOpen(dm.dsTvlKva);
    } catch (const DbError &) {
        // The next read of the sums reopens them.
    }
}

// Ends a race day that is to be undone; `what` is the message to show.
struct DayFailed
{
    RaceDayImportResult::Outcome outcome;
    QString what;
};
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
    auto stop = [&](RaceDayImportResult::Outcome outcome, const QString &message) {
        r.outcome = outcome;
        r.message = message;
        days.finish();
        lines.finish();
        return r;
    };
    if (entries.isEmpty())
        return stop(RaceDayImportResult::IngetValt, QStringLiteral("Ingen tävling har valts"));

    const Db &db = m_dm.db();
    RaceDayRecords records(m_dm, m_status);
    try {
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

    days.start(QString(), int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        m_status.currentEntry(i);
        m_status.setStatusText(0, QStringLiteral(" Hämtar importfil ") + entry);
        if (!days.advance())
            return stop(RaceDayImportResult::Avbruten, QString());

        const QString filnamn = raceDayFileName(entryDatum(entry), entryBana(entry));
        QString svar;
        try {
            svar = m_files.download(filnamn);
        } catch (const HttpError &) {
            m_status.setStatusText(0, QStringLiteral(" ") + entry + QStringLiteral("  saknas"));
            svar.clear();
        }
        if (svar.isEmpty())
            return stop(RaceDayImportResult::Stoppad, QStringLiteral("Tävlingsfilen saknas på ") + m_files.host());
        QString fel = webbfeltext2(svar, m_files.host());
        if (fel.isEmpty())
            fel = webbfeltext(svar);
        if (!fel.isEmpty())
            return stop(RaceDayImportResult::Stoppad, fel);

        const QList<MemberLine> rader = splitMemberLines(svar);
        const QString antaltext = rader.isEmpty() ? QString() : rader.first().text;
        const bool harAntal = numerisk(antaltext);
        const int antal = harAntal ? texttillheltal(antaltext) : 0;
        lines.start(QString(), harAntal ? antal : 1500);

        bool tom = true;
        for (int k = 1; k < rader.size() && tom; ++k)
            if (!trimBlank(rader[k].text).isEmpty())
                tom = false;
        if (tom)
            return stop(RaceDayImportResult::FelIFil, QStringLiteral("Fel i laddningsfil"));
        // The count line counts the file's lines; fewer lines than that means
        // the transfer was cut short, and half a race day is worse than none.
        if (harAntal && rader.size() < antal)
            return stop(RaceDayImportResult::Stoppad, QStringLiteral("Tävlingsfilen %1 är ofullständig: %2 av %3 rader")
                                                          .arg(filnamn)
                                                          .arg(rader.size())
                                                          .arg(antal));

        const RaceDayRecords::Saved sparat = records.save();
        records.startFile();
        int lasta = 0;
        try {
            Transaction t(db);
            QChar forra;
            for (int k = 1; k < rader.size(); ++k) {
                if (!lines.advance())
                    throw DayFailed{RaceDayImportResult::Avbruten, QString()};
                const MemberLine &rad = rader.at(k);
                // An empty line is skipped, not taken as the end of the file.
                if (rad.text.isEmpty())
                    continue;
                // A last line without its line break may be cut off; only a past-race line is taken.
                if (!rad.terminated && !rad.text.startsWith(u'L'))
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
                try {
                    records.handle(rad.text);
                } catch (const DayAborted &) {
                    throw;
                } catch (const std::exception &) {
                    // The record could not be handled: that line is skipped.
                }
            }

            QList<int> lopp;
            {
                QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? ORDER BY lopp, id"),
                                      {records.datum(), records.bana()});
                while (q.next())
                    lopp.append(q.value(0).toInt());
            }
            for (int tvlid : lopp) {
                summorkvadrater3(m_dm, tvlid);
                db.exec(QStringLiteral("UPDATE prog SET tranarnr = (SELECT tranarid FROM horse WHERE horse.id = prog.horseid) "
                                       "WHERE tvlid = ?"),
                        {tvlid});
            }
            t.commit();
        } catch (const DayFailed &f) {
            records.restore(sparat);
            afterUndoneDay(m_dm);
            return stop(f.outcome, f.what);
        } catch (const DbError &e) {
            records.restore(sparat);
            afterUndoneDay(m_dm);
            return stop(RaceDayImportResult::Stoppad, e.text());
        }
        ++r.racedays;
        r.lines += lasta;
    }

    days.finish();
    lines.finish();
    m_status.setStatusText(1, QString());
    try {
        fixahastarperlopp(m_dm, tidigast);
        // Every window sees the new race days.
        refreshIfOpen(m_dm.dstvldag);
    } catch (const DbError &e) {
        r.outcome = RaceDayImportResult::Stoppad;
        r.message = e.text();
        return r;
    }
    r.outcome = RaceDayImportResult::Klar;
    return r;
}
