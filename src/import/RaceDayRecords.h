#pragma once

#include "StatementCache.h"
#include "TableLayout.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVarLengthArray>

#include <algorithm>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ImportStatus;
class Tdm;

// The fields of one record line after its letter: each ends with ";". A
// field beyond the last ";" is missing; `at` reads it as empty. The fields
// are places in the line's text, read as views: a line of thirty fields
// costs no thirty strings.
class RecordFields
{
public:
    explicit RecordFields(QStringView rest);
    // The fields of `line` from `from` on; the line's text is shared, not copied.
    RecordFields(const QString &line, qsizetype from);
    int count() const { return int(m_fields.size()); }
    bool present(int i) const { return i >= 0 && i < m_fields.size(); }
    // The field without blanks around it; empty when missing.
    QString at(int i) const { return view(i).toString(); }
    QStringView view(int i) const
    {
        return present(i) ? QStringView(m_text).sliced(m_fields.at(i).first, m_fields.at(i).second) : QStringView();
    }

private:
    void split(qsizetype from);

    QString m_text;
    // Where each field begins in m_text and how long it is.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 40> m_fields;
};

// A hash of the run's state whose changes are logged while a save point
// lives, so that undoing a day puts back what the day changed: the day's
// start needs no copy of the whole hash, and the day's first change of it
// no deep copy.
template <class K, class V>
class LoggedHash
{
public:
    using Hash = QHash<K, V>;
    const Hash &operator*() const { return m_rows; }
    const Hash *operator->() const { return &m_rows; }
    // The value of `key`, to be changed in place; null when there is none.
    V *change(const K &key)
    {
        const auto it = m_rows.find(key);
        if (it == m_rows.end())
            return nullptr;
        if (m_logging)
            m_log.push_back({key, *it, {}});
        return &*it;
    }
    void insert(const K &key, V value)
    {
        if (m_logging) {
            const auto it = m_rows.constFind(key);
            m_log.push_back({key, it == m_rows.cend() ? std::optional<V>() : std::optional<V>(*it), {}});
        }
        m_rows.insert(key, std::move(value));
    }
    void replace(Hash rows)
    {
        if (m_logging)
            m_log.push_back({K(), {}, std::move(m_rows)});
        m_rows = std::move(rows);
    }
    void clear() { replace({}); }

    qsizetype position() const { return qsizetype(m_log.size()); }
    // Off: nothing can be undone any more, and the log is let go.
    void setLogging(bool on)
    {
        m_logging = on;
        if (!on)
            m_log.clear();
    }
    // Back to what the hash held when the log was `position` long.
    void undoTo(qsizetype position)
    {
        while (qsizetype(m_log.size()) > position) {
            Entry &e = m_log.back();
            if (e.whole)
                m_rows = std::move(*e.whole);
            else if (e.old)
                m_rows.insert(e.key, std::move(*e.old));
            else
                m_rows.remove(e.key);
            m_log.pop_back();
        }
    }

private:
    struct Entry
    {
        K key;
        std::optional<V> old;     // the value before; none when the key was missing
        std::optional<Hash> whole; // the whole hash before, when it was replaced
    };
    Hash m_rows;
    std::vector<Entry> m_log;
    bool m_logging = false;
};

// The record handlers of the race-day file (D, T, E, P, H, I, M, R, A, K, L)
// and the state they hand on from line to line. Every write of a handler runs
// under the silent guard of StatementCache, so the run's transaction survives
// a refused row.
//
// In bulk mode (StatementCache::setBulk) the new starts, past races and prizes
// are kept and inserted many rows to a statement, and the changes of the
// registers (horses, stallions, trainers, owners, drivers) are kept per row,
// each row written once with its last values: the rows end as when each is
// written as its record is read. A kept row is written before anything reads
// its table's rows back, and `flush` writes the rest.
class RaceDayRecords
{
public:
    RaceDayRecords(Tdm &dm, ImportStatus &status);

    // Start of a run: the table layouts, the highest ids of tvldag, tvl, prog
    // and lopp, the race days and the drivers.
    void startRun();
    // Start of one race day's file: the race and horse of the file before are forgotten.
    void startFile();
    // Hands one line to the handler of its letter. A line with another first
    // letter, or an empty one, is ignored. Throws whatever stops the handler
    // (a field that is no value of its column, a record without its race).
    void handle(const QString &line);

    // What a race day changes of the run's state; put back when the day is
    // undone. The hashes are not copied: their changes are logged from the
    // oldest save point alive on, and the log is dropped at a save with no
    // other one alive.
    struct Saved
    {
        int lasttvldagid = 0, lasttvlid = 0, lastprogid = 0, lastloppid = 0;
        bool agare = false;
        // Where each logged hash's log stood.
        std::shared_ptr<const std::array<qsizetype, 9>> logs;
    };
    Saved save();
    // Puts back the state of `s`, which must be the latest save point undone to
    // or one before it.
    void restore(const Saved &s);

    // The race day of the last D record.
    const QString &datum() const { return m_datum; }
    const QString &bana() const { return m_bana; }
    const QString &typ() const { return m_typ; }
    int currentRace() const { return m_tvlid; }

    int lasttvldagid() const { return m_lasttvldagid; }
    int lasttvlid() const { return m_lasttvlid; }
    int lastprogid() const { return m_lastprogid; }
    int lastloppid() const { return m_lastloppid; }

    StatementCache &statements() { return m_sql; }
    // Writes what bulk mode kept. Throws BulkRefused.
    void flush();
    // What the end of a day read in bulk mode needs of its races, when every
    // start of them is one the day inserted (none was there before it, none
    // was changed after its insert): the races of the day's date and track
    // in order of race number and id, their starts as the table holds them,
    // and whether each start went in with its horse's trainer as the day
    // left the horse. Empty (`hela` off) otherwise: the tables then tell.
    struct DayRaces
    {
        bool hela = false;
        QList<int> lopp;
        QHash<int, QList<QVariantList>> starter;
        bool tranarer = false;
    };
    // After flush().
    DayRaces dayRaces() const;
    // Where vN is in a start's row, at n - 1 (-1 for a column the table lacks).
    QList<int> startVariables() const;
    // In bulk mode, sends the new rows kept so far (names, races, starts,
    // past races, prizes, drivers) in one request, without waiting for the
    // answer: the server writes them while the lines after are read. The
    // answer is read before the next statement. Throws BulkRefused (for rows
    // sent before) and what ends the day's transaction.
    void sendKept();
    // What prefetch() needs of a day's P, H and L lines, taken from the lines
    // alone: nothing of the run is read, so that it is made ready on the
    // thread that fetches the file while the day before is stored.
    struct DayLines
    {
        // From which date on a horse's L lines name past races, or all of them.
        struct PastRaces
        {
            bool alla = false;
            QDate forsta;
        };
        QStringList hastar; // each P line's horse name, in order
        QHash<QString, PastRaces> loppPerNamn;
        // Each register's names (horses, stallions, trainers, owners), once
        // each in order of the lines: as the run's look-up knows a name, and as
        // the register stores it.
        QList<std::pair<QString, QString>> namn[4];
    };
    // `horseColumns`: the horse table's columns, an H line's fields by name.
    static DayLines readDayLines(const QStringList &lines, const QStringList &horseColumns);
    QStringList horseColumns() const;
    // In bulk mode, at the start of a day's file, from its P, H and L lines
    // (readDayLines): the ids of the register names they carry with one read
    // per register, and the rows and past races of the horses that the run
    // has met, in a few reads (of the past races, those of the dates the L
    // lines name) of those the run's days before did not leave held.
    void prefetch(const DayLines &day);

private:
    // Past-race rows of the day read into its copy.
    // `nyaFran`: when not -1, the read holds every row of the horses numbered after it.
    void lasLoppRader(QSqlQuery &q, int nyaFran);
    void recordD(const RecordFields &f);
    void recordT(const RecordFields &f);
    void recordE(const RecordFields &f);
    void recordP(const RecordFields &f);
    void recordH(const RecordFields &f);
    void recordStallion(const RecordFields &f, const QString &namn);
    void recordR(const RecordFields &f);
    void recordA(const RecordFields &f);
    void recordK(const RecordFields &f);
    void recordL(const RecordFields &f);

    void forgetHorse();
    // The day's races and starts read ahead: a record after this reads them
    // from the tables.
    void forgetDayReads();
    // The horses and past races the run holds as the days before left them:
    // the next day reads them from the tables. After a day that was undone
    // or read without bulk mode, whose writes these copies do not follow.
    void forgetHorseReads();
    void forgetRegisterNames();
    // The current horse's past races, read once per horse.
    void loadPastRaces();
    // The data module's register look-ups, asked once per name and run.
    QString registerId(LoggedHash<QString, QString> &ids, QString (Tdm::*lookup)(const QString &), const QString &namn);

    // Bulk mode: the registers' names of the day, looked up together at its
    // start. A name the day adds gets the next id and its row at once, as the
    // data module's look-up gives them; a name not looked up at the start (or
    // a row added some other way) sends the register back to that look-up for
    // the rest of the day.
    enum Register { Hast, Hingst, Tranare, Agare, AntalRegister };
    struct DagensNamn
    {
        bool aktiv = false;
        QHash<QString, QString> funna;  // name as stored -> its id at the day's start; empty when none
        QHash<QString, QString> nyckel; // name as stored -> the server's lower case of it
        QHash<QString, QString> nya;    // lower case -> the id of the name the day added
        int hogsta = 0;                 // the register's highest id
        QHash<int, QString> tillagda;   // the rows the day added: their names by id
    };
    // The row of `id` as read now, when the day added it (its name and the
    // columns' defaults, which the register's first added row of the run
    // shows): no read. Otherwise it is read by `las`, from the table.
    QVariantList tillagdRad(Register r, const TableLayout &layout, const QVariant &id, const std::function<QVariantList()> &las);
    std::optional<QVariantList> m_tillagdMall[AntalRegister];
    // Each register's names of the day looked up (DagensNamn: the ids found,
    // the highest id); a register without names is left to the data module's
    // look-up for the day.
    void lookUpNames(const QStringList (&names)[AntalRegister]);
    // A register's look-up after the read of its names of Latin-1 letters:
    // those found, and the names of other letters asked one by one (with the
    // highest id, when the read did not bring it).
    void lookUpOtherNames(Register r, const QStringList &latinska, QStringList &ovriga, const QHash<QString, QString> &perNyckel,
                          const QSet<QString> &osakra, bool hogstaLast);
    // The id the data module's look-up `lookup` would give `namn`, adding the name when missing.
    QString dagensId(QString (Tdm::*lookup)(const QString &), const QString &namn);
    DagensNamn m_dagensNamn[AntalRegister];
    // A stallion's or trainer's row by name, read once per run and kept up to date here.
    const QVariantList *registerRow(LoggedHash<QString, QVariantList> &rows, const TableLayout &layout, const QString &namn);
    void requireRace() const;
    // Reads one row of `layout`'s table; empty when there is none.
    QVariantList readRow(const TableLayout &layout, const QString &where, const QVariantList &values);
    // Columns from `first` on whose field (from `firstField` on) is present and
    // not empty and whose value differs from `row`: their indexes and values.
    void changedColumns(const TableLayout &layout, int first, const RecordFields &f, int firstField,
                        const QVariantList &row, QList<int> &columns, QVariantList &values) const;
    // "UPDATE t SET a = ?, b = ? WHERE " + where.
    static QString updateText(const TableLayout &layout, const QList<int> &columns, const QString &where);
    static QString insertText(const TableLayout &layout);
    QVariantList emptyRow(const TableLayout &layout) const;
    mutable QHash<const TableLayout *, QVariantList> m_tommaRader;

    // Whole rows to insert, in the order read.
    struct KeptInserts
    {
        const TableLayout *layout = nullptr;
        QList<QVariantList> rows;
        // The columns from this one on are NULL in every kept row: no record
        // of them reached that far (a start fills a few of its many columns).
        int fyllda = 0;
        // Keeps `row`, whose columns from `fylldaTill` on are NULL.
        void add(QVariantList row, int fylldaTill)
        {
            fyllda = std::max(fyllda, fylldaTill);
            rows << std::move(row);
        }
    };
    // A row's kept columns by index, in ascending order: a few to a row, so a
    // sorted list rather than a tree.
    using KeptColumns = QList<std::pair<int, QVariant>>;
    // Changed columns of existing rows by their key (the table's first column),
    // the last value of each column, in the order the rows were first changed.
    struct KeptUpdates
    {
        const TableLayout *layout = nullptr;
        QList<qlonglong> order;
        QHash<qlonglong, KeptColumns> rows;
    };
    // Either writes at once (the update of `columns` of the rows `where`
    // finds, with `values`, the key last) or, in bulk mode, keeps the change
    // of the row with that key. True when written or kept.
    bool update(KeptUpdates &kept, qlonglong key, const QString &where, const QList<int> &columns, const QVariantList &values);
    static QVariantList withKept(const KeptUpdates &kept, QVariantList row);
    void flush(KeptInserts &kept);
    // The new rows kept: names, races, starts, past races, prizes, drivers.
    void flushNew();
    void flush(KeptUpdates &kept);
    void forgetKept();

    // Bulk mode: the races of the file's race day, their starts and their
    // prizes, read together at its first race record instead of race by race.
    // A race the file names again, or a race record of another date or track
    // text, goes back to the reads of its own (`giltig` off for the rest of
    // the file once a race is looked up so).
    struct DagensLopp
    {
        bool last = false;
        bool giltig = false;
        QString datum, bana;
        QHash<qlonglong, int> idPerLopp;              // the lowest id of each race number
        QHash<int, QHash<int, QVariantList>> starter; // starts by race and post, as a read of the race gives them
        QSet<QString> priser;                         // race and bet type of the prizes there
        QSet<int> lasta;                              // races whose starts were taken from here
    };
    DagensLopp m_dagen;
    // Bulk mode: what dayRaces() tells of the day. `m_dagenHel` is on from
    // the day's start while every start of its races is one it inserted;
    // the races read and added, by race number and id; the starts as
    // inserted, by race; the horse and trainer each start went in with.
    bool m_dagenHel = false;
    bool m_dagensLoppLasta = false;
    QList<std::pair<qlonglong, int>> m_dagensLoppNr;
    QHash<int, QList<QVariantList>> m_insattaStarter;
    QList<std::pair<int, QVariant>> m_insattaTranarer;
    // Bulk mode: the highest horse id at the day's start, whose past races
    // after it were read then (-1: not read).
    int m_nyaHastarFran = -1;
    // True when the day's read serves the race record of `datum` and `bana`.
    bool dagensLopp(const QString &datum, const QString &bana);
    void lasDagensLopp(const QString &datum, const QString &bana);

    // Bulk mode: the register names the day adds, kept and inserted together
    // before anything reads their table or asks the data module for a name.
    KeptInserts m_nyaNamn[AntalRegister];
    void flushNames();
    // Bulk mode: the new races, by their column lists, inserted with the rest.
    QMap<QStringList, QList<QVariantList>> m_nyaTvl;
    void flushRaces();


    Tdm &m_dm;
    ImportStatus &m_status;
    StatementCache m_sql;

    KeptInserts m_nyaStarter, m_nyaLopp, m_nyaPriser, m_nyaKuskar;
    KeptUpdates m_hastar, m_hingstrader, m_tranarrader, m_agarrader, m_kuskrader;
    QSet<int> m_loppMedNyaStarter;   // races with kept new starts
    QSet<int> m_hastarMedNyaLopp;    // horses with kept new past races
    QSet<QString> m_nyaPrisnycklar;  // race and bet type of the kept prizes
    // The horses of the run's days (bulk mode): rows and past races as the
    // last day that met each left them. Nothing but the run's own days
    // writes them while it lasts (the job holds the database), so a later
    // day of the run reads only the horses and past races not held here.
    QHash<int, QVariantList> m_dagensHastar;
    QHash<int, QHash<QString, QVariantList>> m_dagensLopp;
    // How far each horse's past races in m_dagensLopp reach: every row of the
    // horse from a date on, or all of them; a horse missing here has none held.
    QHash<int, DayLines::PastRaces> m_loppTackning;

    TableLayout m_tvldag, m_tvl, m_prog, m_horse, m_hingst, m_tranareLayout, m_agareLayout, m_kusk, m_loppLayout;

    int m_lasttvldagid = 0;
    int m_lasttvlid = 0;
    // No start or prize under a race id after m_lasttvlid when the run began:
    // nothing but the run's own days writes them while it lasts, each under a
    // race it added, so a day of new races need not look for such rows.
    bool m_ingaLosaRader = false;
    int m_lastprogid = 0;
    int m_lastloppid = 0;

    QString m_datum, m_bana, m_typ;

    int m_tvlid = 0;
    QHash<int, QVariantList> m_starter; // the current race's starts by post

    QString m_horsenamn;
    QString m_horseid;
    QHash<QString, QVariantList> m_lopp; // the past races of horse m_loppHorse by date, track and race
    QString m_loppHorse;

    QString m_hingstnamn, m_morfarnamn, m_agarnamn, m_tranarnamn;
    QString m_tranarid;

    LoggedHash<QString, QVariantList> m_dagar;               // race days by date, track and bet type
    LoggedHash<qlonglong, QVariantList> m_kuskar;            // drivers by number
    LoggedHash<QString, QVariantList> m_agare;               // owners by lower-case name, from the first A record
    bool m_agareLasta = false;                               // whether m_agare is read
    LoggedHash<QString, QVariantList> m_hingstar, m_tranare; // stallions and trainers by name, as read
    LoggedHash<QString, QString> m_horseIds, m_hingstIds, m_tranarIds, m_agarIds;
    // The save points alive: while one is, the hashes' changes are logged.
    std::vector<std::weak_ptr<const std::array<qsizetype, 9>>> m_sparpunkter;
    template <class F>
    void forEachLogged(F f);
};
