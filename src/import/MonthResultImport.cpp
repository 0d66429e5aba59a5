#include "MonthResultImport.h"
#include "KmTimeForm.h"
#include "DatabaseJob.h"
#include "UnitErrors.h"

#include "CountedWord.h"
#include "DbError.h"
#include "FileUnitRetry.h"
#include "HttpClient.h"
#include "ImportStatus.h"
#include "MemberFiles.h"
#include "Progress.h"
#include "RefusedRows.h"
#include "ResultFiles.h"
#include "ResultPayouts.h"
#include "TableLayout.h"
#include "Tdm.h"
#include "Tidsplac.h"
#include "UnitLib.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

namespace {

bool tomt(const QVariant &v)
{
    return v.isNull() || v.toString().isEmpty();
}

bool sammaText(const QVariant &a, const QVariant &b)
{
    if (tomt(a) || tomt(b))
        return tomt(a) == tomt(b);
    return a.toString() == b.toString();
}

struct Lopp
{
    int id = 0;
    QString distans, banforh;
};

struct Start
{
    int id = 0, horseid = 0;
    QVariant plac, tid, v25, v40, v39, v28, v76;
};

struct ManadFel
{
    MonthResultImportResult::Outcome outcome;
    QString what;
};

// The writes of one month file against the month's races and starts.
class Manadsfil
{
public:
    Manadsfil(Tdm &dm, MonthResultImportResult &r) : m_dm(dm), m_db(dm.db()), m_r(r) {}

    // The races dated from `forsta` to the day before the same day of the next month, and their starts.
    void las(const QString &forsta)
    {
        const QDate d = isoDatum(forsta);
        const QString sista = sqldatum(d.addMonths(1).addDays(-1));
        {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, datum, bana, lopp, distans, banforh FROM tvl "
                                                   "WHERE datum BETWEEN ? AND ? ORDER BY datum, bana, lopp, id"),
                                    {forsta, sista});
            while (q.next()) {
                const QString k = nyckel(sqldatum(q.value(1)), q.value(2).toString(), q.value(3).toInt());
                if (m_lopp.contains(k))
                    continue;
                m_lopp.insert(k, {q.value(0).toInt(), q.value(4).toString(), q.value(5).toString()});
                m_ordning << k;
            }
        }
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT p.id, p.tvlid, p.horseid, p.spar, p.plac, p.tid, p.v25, p.v40, p.v39, "
                                               "p.v28, p.v76 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                               "WHERE t.datum BETWEEN ? AND ? ORDER BY p.id"),
                                {forsta, sista});
        while (q.next()) {
            const QString k = startnyckel(q.value(1).toInt(), q.value(3).toInt());
            if (!m_starter.contains(k))
                // A time stored with its comma before is the same time as the file's.
                m_starter.insert(k, {q.value(0).toInt(), q.value(2).toInt(), q.value(4), kmTimeStoredValue(q.value(5)), q.value(6), q.value(7),
                                     q.value(8), q.value(9), q.value(10)});
        }
    }

    void handle(const MonthRecord &rec)
    {
        switch (rec.kind) {
        case MonthRecord::Race: tvlrad(rec.race); break;
        case MonthRecord::Start: prograd(rec.start); break;
        case MonthRecord::Scratched: deleterad(rec.spar); break;
        case MonthRecord::Payout:
            if (utdelningManad(m_dm, rec.payout))
                ++m_r.utdelningar;
            break;
        }
    }

    // The time placings of every race of the month.
    void tider()
    {
        for (const QString &k : std::as_const(m_ordning)) {
            const Lopp &l = m_lopp[k];
            setallstid(m_dm, QString::number(l.id), l.distans);
        }
    }

private:
    static QString nyckel(const QString &datum, const QString &bana, int lopp)
    {
        return datum + u'\t' + bana.toLower() + u'\t' + QString::number(lopp);
    }
    static QString startnyckel(int tvlid, int spar) { return QString::number(tvlid) + u'\t' + QString::number(spar); }

    void tvlrad(const ResultRace &r)
    {
        auto it = m_lopp.find(nyckel(r.datum, r.bana, r.lopp));
        m_aktuellt = it == m_lopp.end() ? 0 : it->id;
        if (!m_aktuellt)
            return;
        // An empty condition is a normal track: a race stored with a
        // condition the month's file no longer gives goes back to normal.
        if (it->banforh == r.banforh)
            return;
        m_db.execAffected(QStringLiteral("UPDATE tvl SET banforh = ? WHERE id = ?"),
                          {r.banforh.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.banforh), it->id});
        it->banforh = r.banforh;
    }

    void prograd(const MonthStart &s)
    {
        if (!m_aktuellt || s.plac.isEmpty())
            return;
        auto it = m_starter.find(startnyckel(m_aktuellt, s.spar));
        if (it == m_starter.end())
            return;
        Start &st = *it;
        // Only what would change is written, and only such a start is counted.
        QStringList kolumner;
        QVariantList varden;
        const auto satt = [&](const char *kolumn, QVariant &lagrat, const QVariant &nytt) {
            if (tomt(nytt) || sammaText(lagrat, nytt))
                return;
            kolumner << QLatin1String(kolumn) + QStringLiteral(" = ?");
            varden << nytt;
            lagrat = nytt;
        };
        satt("plac", st.plac, s.plac);
        satt("tid", st.tid, kmTimeStoredForm(s.tid));
        satt("v25", st.v25, s.v25);
        satt("v40", st.v40, s.v40);
        satt("v39", st.v39, s.v39);
        satt("v28", st.v28, s.v28);
        satt("v76", st.v76, s.v76);
        if (kolumner.isEmpty())
            return;
        varden << st.id;
        m_db.execAffected(QStringLiteral("UPDATE prog SET %1 WHERE id = ?").arg(kolumner.join(QStringLiteral(", "))), varden);
        ++m_r.ucnt;
    }

    void deleterad(int spar)
    {
        if (!m_aktuellt)
            return;
        auto it = m_starter.find(startnyckel(m_aktuellt, spar));
        if (it == m_starter.end())
            return;
        // Recorded as scratched, as every other removal of a start is.
        m_dm.struken(it->id, m_aktuellt, spar, it->horseid);
        m_starter.erase(it);
        ++m_r.raderad;
    }

    Tdm &m_dm;
    const Db &m_db;
    MonthResultImportResult &m_r;
    QHash<QString, Lopp> m_lopp; // by date, track and race number
    QStringList m_ordning;       // the races in date, track and race order
    QHash<QString, Start> m_starter;
    int m_aktuellt = 0;          // the race of the last T line, 0 when it was not found
};

} // namespace

MonthListResult loadMonthList(MemberFiles &files)
{
    MonthListResult r;
    QString svar;
    try {
        svar = files.download(QStringLiteral("resmanad.txt"));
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
    const MonthListRead las = readMonthList(svar);
    r.months = las.months;
    r.error = las.error;
    return r;
}

MonthResultImport::MonthResultImport(Tdm &dm, MemberFiles &files, ImportStatus &status)
    : m_dm(dm)
    , m_files(files)
    , m_status(status)
{
}

MonthResultImportResult MonthResultImport::run(const QStringList &months, Progress &monthProgress, Progress &lines)
{
    MonthResultImportResult r;
    const Db &db = m_dm.db();
    // The results feed the figures other jobs work out: none of them runs meanwhile.
    std::unique_ptr<DatabaseJob> jobb;
    try {
        // The database is asked first: without it nothing is fetched.
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM utd WHERE id = 0"));
        jobb = std::make_unique<DatabaseJob>(m_dm, QStringLiteral("resultatimporten"));
    } catch (const DbError &e) {
        r.outcome = MonthResultImportResult::Stoppad;
        r.message = e.text();
        return r;
    }
    if (months.isEmpty()) {
        r.outcome = MonthResultImportResult::Stoppad;
        r.message = QStringLiteral("Ingen månad har valts");
        return r;
    }
    monthProgress.start(QString(), int(months.size()));
    for (int i = 0; i < months.size(); ++i) {
        const QString &manad = months.at(i);
        m_status.currentEntry(i);
        if (!monthProgress.advance()) {
            r.outcome = MonthResultImportResult::Avbruten;
            break;
        }
        const QString filnamn = monthFileName(manad);
        try {
            QString svar;
            try {
                svar = m_files.download(filnamn);
            } catch (const HttpError &e) {
                throw ManadFel{MonthResultImportResult::Stoppad, e.text()};
            }
            if (trimBlank(svar).isEmpty())
                throw ManadFel{MonthResultImportResult::Stoppad,
                               QStringLiteral("Månadsfilen %1 från %2 är tom.").arg(filnamn, m_files.host())};
            QString fel = webbfeltext2(svar, m_files.host());
            if (fel.isEmpty())
                fel = webbfeltext(svar);
            if (!fel.isEmpty())
                throw ManadFel{MonthResultImportResult::Stoppad, fel};
            const MonthFileRead fil = readMonthFile(svar, filnamn);
            if (!fil.error.isEmpty())
                throw ManadFel{MonthResultImportResult::Stoppad,
                               QStringLiteral("Månadsfilen %1 kan inte läsas, inget av den sparades: %2").arg(filnamn, fil.error)};
            // The name holds the year's last two digits only: a month it cannot
            // state (before 1981) would be read as another century's.
            const QString valdManad = manad.left(4) + u'-' + manad.mid(4);
            if (fil.forstaDatum.left(7) != valdManad)
                throw ManadFel{MonthResultImportResult::Stoppad,
                               QStringLiteral("Månadsfilen %1 gäller %2, inte den valda månaden %3; inget av den sparades.")
                                   .arg(filnamn, fil.forstaDatum.left(7), valdManad)};

            MonthResultImportResult delta;
            int antal = r.antal;
            // The starts whose time placings are refused are passed over, and named once the month is kept.
            RefusedRows avvisade(m_dm);
            // A month is one unit. A deadlock, a lock waited for in vain or a
            // lost connection ends it: it is read in again, on a connection
            // opened again. A month whose commit went and whose answer the lost
            // connection took may be stored whole already; read in again it
            // changes nothing of what is stored, and the message says so.
            for (int forsok = 1;; ++forsok) {
                bool commitSkickad = false;
                delta = MonthResultImportResult();
                antal = r.antal;
                avvisade.rows.clear();
                lines.start(QString(), int(fil.records.size()));
                try {
                    Transaction t(db);
                    Manadsfil skrivare(m_dm, delta);
                    skrivare.las(fil.forstaDatum);
                    for (const MonthRecord &rec : fil.records) {
                        if (!lines.advance())
                            throw ManadFel{MonthResultImportResult::Avbruten, QString()};
                        if (rec.kind == MonthRecord::Payout)
                            m_status.setStatusText(0, QStringLiteral(" ") + rec.payout.datum);
                        skrivare.handle(rec);
                        if (++antal % 100 == 0)
                            m_status.setStatusText(0, QStringLiteral(" Antal %1").arg(antal));
                    }
                    m_status.setStatusText(0, QStringLiteral(" Beräkning av Tider för tidsranking"));
                    skrivare.tider();
                    commitSkickad = true;
                    t.commit();
                    break;
                } catch (const DbError &e) {
                    if (lasFilenIgen(db, e, commitSkickad, forsok, filnamn, r.obesvarade))
                        continue;
                    throw ManadFel{MonthResultImportResult::Stoppad,
                                 filenSparadesInte(e, commitSkickad, QStringLiteral("Månadsfilen ") + filnamn, QStringLiteral("Hämta månaden igen"))};
                }
            }
            ++r.months;
            for (const QString &a : std::as_const(avvisade.rows))
                r.avvisade << filnamn + QStringLiteral(": ") + a;
            r.antal = antal;
            r.ucnt += delta.ucnt;
            r.raderad += delta.raderad;
            r.utdelningar += delta.utdelningar;
        } catch (const ManadFel &f) {
            r.outcome = f.outcome;
            r.message = f.what;
            // A stopped run says what it kept and what it left, not only where it stopped.
            if (const QString kvar = f.outcome == MonthResultImportResult::Stoppad
                                         ? stoppedRunText({QStringLiteral("månadsfil"), QStringLiteral("månadsfiler")},
                                                          months, i, r.months)
                                         : QString();
                !kvar.isEmpty())
                r.message += QStringLiteral("\n\n") + kvar;
            break;
        }
    }
    monthProgress.finish();
    lines.finish();
    if (!r.obesvarade.isEmpty())
        r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n"))
            + QStringLiteral("Förbindelsen med databasen bröts när %1 sparades; svaret kom aldrig fram, så filen lästes in "
                             "igen. Det som redan var sparat ändrades inte, och räkningarna gäller den andra inläsningen.")
                  .arg(r.obesvarade.join(QStringLiteral(", ")));
    if (!r.avvisade.isEmpty())
        r.message += (r.message.isEmpty() ? QString() : QStringLiteral("\n\n")) + avvisadeText(r.avvisade);
    r.status0 = QStringLiteral(" Antal %1  Uppdaterade %2").arg(r.antal).arg(r.ucnt);
    if (r.outcome == MonthResultImportResult::Avbruten)
        r.status0 = QStringLiteral(" Avbruten.") + r.status0;
    r.status1 = QStringLiteral("  Strukna %1").arg(r.raderad);
    m_status.setStatusText(0, r.status0);
    m_status.setStatusText(1, r.status1);
    return r;
}
