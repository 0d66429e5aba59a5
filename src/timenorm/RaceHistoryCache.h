#pragma once

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>

class Tdm;
class ClientDataSet;
class DbError;
class HorseHistoryStore;
class HorseHistoryPrefetch;
class QSqlQuery;

// What the start updates of one race ask about the race's horses, read in
// three statements when the race's updates begin instead of about ten per start:
// - every past-race line (`lopp`) of the horses dated before the race, newest
//   first, with the stored race each names, the bet type of its race day, that
//   race's first prize and the machine-time reference row of its race;
// - the horses' start rows (`prog`, with their race) dated before the race or
//   of a race id up to the race's;
// - per start of the race, the horse's home track and sex-and-age figures.
//
// While the data module holds one (Tdm::raceHistory, set by StartUpdateScope),
// a look-up about one of the race's horses on the race's date answers from the
// copies, filtered and ordered as its own statement would have done; anything
// else goes to the database as before. The copies follow what the look-ups
// themselves write while they live (machine-time rows, home tracks, the start
// columns the start update writes); nothing else may write those tables then.
class RaceHistoryCache
{
public:
    struct Line
    {
        int id = 0;
        // The columns as the driver gives them as text; NULL is empty.
        QString datum, bana, lopp, spar, verklspar, distans, tillagg, placering, tid, odds;
        bool banaNull = false, verklsparNull = false, distansNull = false, placeringNull = false, tidNull = false,
             oddsNull = false;
        int loppnr = 0;
        int tvlid = 0;  // the stored race of the same date, track and number; 0 when none
        QString typ;    // the bet type of the line's race day
        QString nyckel; // its race's mtidNyckel when it has a track (null: not worked out)
        // What the choice of the lines a machine time is measured from asks of
        // the line, worked out once on the reading thread for lines read ahead
        // (tidsformKand); else each choice asks it anew.
        struct Tidsform
        {
            int varde = 0;       // texttillheltal of the time key
            bool tal = false;    // the time key is numerisk
            bool kp = false;     // markedKP
            bool galopp = false; // the time holds a break
        };
        Tidsform tidsform;
        bool tidsformKand = false;
    };

    struct Start
    {
        int id = 0;
        int tvlid = 0;
        bool harLopp = false; // its race is in `tvl`
        int loppid = 0;
        QString datum, bana, lopp, distans, tid, plac;
        QVariant v21, v57, v67;
    };

    struct MtidRow
    {
        bool finns = false;
        double senaste = 0;
        double besta = 0;
        // A race whose row holds a latest time is measured by it, not by its lines.
        bool harSenaste() const { return finns && senaste > 0; }
    };

    // What the lines name: the stored races with their first prize and
    // distance, and the machine-time reference rows, by date, track and number.
    struct Races
    {
        QHash<int, QVariant> forstapris;
        QHash<QString, std::pair<int, QString>> lopp;
        QHash<QString, MtidRow> mtid;
        // The reference rows are set and forgotten through these, which count
        // the times a race's row lost a latest time it had (`svagare`).
        void mtidSatt(const QString &nyckel, const MtidRow &rad);
        void mtidGlom(const QString &nyckel);
        quint64 svagare = 0;
    };

    // Reads the copies of race `tvlid`. When the data module holds a store of
    // the run's horses (Tdm::horseHistory), the horses it knows are taken from it
    // and only the others are read (and kept in it). Throws DbError.
    RaceHistoryCache(Tdm &dm, int tvlid);
    // The same with the race's starts loaded by `starterMedRegister` (`starter`):
    // the horse and age registers are taken from the loaded rows, not read again.
    RaceHistoryCache(Tdm &dm, int tvlid, const ClientDataSet *starter);
    // Every column of the race's starts (one value: the race id) in post order,
    // with what the start updates ask of the registers, under names of their own.
    static QString starterMedRegister();
    // The same for `lopp` races (as many values), ordered by race id first.
    static QString starterMedRegister(int lopp);

    int tvlid() const { return m_tvlid; }
    const QString &datum() const { return m_datum; }

    // The copy the data module holds when it covers `horseid` on `datum`, else null.
    static RaceHistoryCache *of(Tdm &dm, int horseid, const QString &datum);
    // The same for a question by race id: `tvlid` is the copied race.
    static RaceHistoryCache *ofRace(Tdm &dm, int horseid, int tvlid);
    static RaceHistoryCache *active(Tdm &dm);

    bool harHast(int horseid) const { return m_hastar.contains(horseid); }
    // The horse's lines before the race, newest first ("datum DESC, id DESC").
    std::span<const Line> linjer(int horseid) const;
    // The horse's start rows whose race is stored and dated on or before `datum`,
    // newest first ("t.datum DESC, t.id DESC"), at most `antal`.
    QList<const Start *> starterTillDatum(int horseid, const QString &datum, int antal) const;
    // The horse's start rows of race ids up to `tvlid`, highest race id first, at most `antal`.
    QList<const Start *> starterTillLopp(int horseid, int tvlid, int antal) const;
    // The race's starts' horses in start order.
    const QList<int> &loppetsHastar() const { return m_loppetsHastar; }

    // The first prize of a stored race a line names; false when the copy does not know it.
    bool forstapris(int tvlid, QVariant &pris) const;
    // The horse row's home track (false: no horse row) and its sex-and-age figures in the race's year.
    bool hemmabana(int horseid, QString &bana) const;
    void konalder(int horseid, int &proc, int &segrar) const;

    // The stored race of a date, track and number (the lowest id, 0 when none) with its
    // distance; false when the copy does not know it.
    bool lopprad(const QString &datum, const QString &bana, const QString &lopp, int &tvlid, QString &distans) const;
    // The reference row of a race by date, track and number; false when the copy does not know it.
    bool mtidrad(const QString &datum, const QString &bana, const QString &lopp, MtidRow &rad) const;
    void mtidradLast(const QString &datum, const QString &bana, const QString &lopp, const MtidRow &rad);
    // The race's row is asked of the table at its next look-up.
    void mtidradGlom(const QString &datum, const QString &bana, const QString &lopp);

    // What the look-ups wrote while the copy lives.
    void mtidInsatt(const QString &datum, const QString &bana, const QString &lopp, double senaste, double besta);
    void mtidAndrad(const QString &datum, const QString &bana, const QString &lopp, double senaste, double besta);
    void hemmabanaSatt(int horseid, const QString &bana);
    void startSkriven(int progid, const QString &kolumn, const QVariant &varde);

private:
    friend class HorseHistoryStore;
    friend class HorseHistoryPrefetch;
    struct Hast
    {
        QList<Line> linjer;
        QList<Start> starter;
        QList<int> efterDatum; // indexes of starter with a stored race, newest first
        QList<int> efterLopp;  // indexes of starter by race id, highest first
        bool harRad = false;
        QString hemmabana;
        int kaProc = 0, kaSegrar = 0;
        // The lines a race sees: [linjeFran, linjeTill) of `linjer`.
        qsizetype linjeFran = 0, linjeTill = 0;
        // A race's view of a horse the run's store holds: the store's start rows,
        // of which the race sees those `synlig` lets through. Null: the view
        // holds its own, all of them seen.
        std::shared_ptr<Hast> lagrad;
    };
    bool synlig(const Start &s) const;

    static QString mtidNyckel(const QString &datum, const QString &bana, const QString &lopp);
    // Reads every line and start row of `horses` (all dates when `datum` is empty,
    // else those before race `tvlid` of that date) into `hastar`, and what the
    // lines name into `races`.
    static void lasHastar(Tdm &dm, const QList<int> &horses, const QString &datum, int tvlid, QHash<int, Hast> &hastar,
                          Races &races);
    // The same through `las`, which runs a statement with its values bound and
    // gives its rows (the data module's kept statements, or another connection's).
    using Reader = std::function<QSqlQuery &(const QString &sql, const QVariantList &values)>;
    static void lasHastar(const Reader &las, const QList<int> &horses, const QString &datum, int tvlid,
                          QHash<int, Hast> &hastar, Races &races);
    static void ordna(Hast &h);

    int m_tvlid;
    QString m_datum;
    QHash<int, Hast> m_hastar;
    QList<int> m_loppetsHastar;
    Races m_egna;
    Races *m_races = &m_egna;  // the store's when one is held
    HorseHistoryStore *m_store = nullptr;
};

// The lines and start rows of the horses an update run has met, kept from race
// to race so that a horse's history is read once per run, not once per start;
// with them what the lines name. The start updates' own writes (machine times,
// the start columns they write) reach it as they reach the race's copies. The
// run drops it when a race fails, since what the race wrote is undone, and it
// starts afresh beyond a size. New machine-time rows wait in it until the run
// sends them (skrivMtid) before the race is committed.
class HorseHistoryStore
{
public:
    explicit HorseHistoryStore(qsizetype maxRader = 300000) : m_maxRader(maxRader) {}
    ~HorseHistoryStore();
    HorseHistoryStore(const HorseHistoryStore &) = delete;
    HorseHistoryStore &operator=(const HorseHistoryStore &) = delete;
    void clear();
    bool kanner(int horseid) const { return m_hastar.contains(horseid); }
    // Every line of a horse the data module's store knows (Tdm::horseHistory),
    // newest first ("datum DESC, id DESC"); null when there is no store or it does
    // not know the horse.
    static const QList<RaceHistoryCache::Line> *linjer(Tdm &dm, int horseid);
    // Reads, in one statement, the lines of those of `horses` the store does not
    // know (horses met in other horses' past races), so that `linjer` answers for
    // them too; only the date, race, placing, time and distance of each line.
    static void lasLinjer(Tdm &dm, const QList<int> &horses);
    // Reads those of `horses` the store does not know with all their history, in
    // one read for many (the horses of a race day); a full store reads nothing.
    // With `baraForut` only what was read ahead is taken: nothing is read.
    static void lasHastar(Tdm &dm, const QList<int> &horses, bool baraForut = false);
    // The run's reading ahead of later race days (null: none). It is asked by
    // `begarNasta` and used by `lasHastar` while the store is as it was asked.
    void lasForut(HorseHistoryPrefetch *forut) { m_forut = forut; }
    // Asks the store's reading ahead for the horses of the starts of races
    // `lopp` (a later race day) that the store does not know now. Called when
    // everything the run sent is answered, so that what is read ahead holds it.
    // With the day's date (`datum`) the lines of the races outside the race
    // table that those horses' machine times on that day are taken from come
    // too (as lasLoppLinjer reads them), with the lines of their horses.
    // With its track (`bana`) too, the day's row and its first and last race
    // come with them (dagstartSql), for taDagstart.
    static void begarNasta(Tdm &dm, const QList<int> &lopp, const QString &datum = QString(),
                           const QString &bana = QString());
    // A race day's row (its bet type and id) and its first and last race in
    // race order: the one row dagstartSql reads.
    struct Dagstart
    {
        QVariant typ;
        int tvldag = 0;
        int forsta = 0;
        int sista = 0;
    };
    // The read of the race day of `datum` and `bana` (Dagstart), written out
    // whole: the date and track go in as literals nothing in them can end.
    static QString dagstartSql(const QString &datum, const QString &bana);
    // The race day of `datum` and `bana` as read ahead by begarNasta, into
    // `dagen`: false (`dagen` untouched) when it was not read ahead, or was
    // read on a connection of the run's since opened again. The run writes
    // none of the columns the read names, so what was read holds.
    static bool taDagstart(Tdm &dm, const QString &datum, const QString &bana, Dagstart &dagen);
    // A machine-time row of race `datum`, `bana`, `lopp` is written at once
    // (not kept for skrivMtid): what was read ahead of that race no longer holds.
    static void mtidSkrivs(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp);
    // The starts of races `lopp` (a race day's, with their registers, as
    // RaceHistoryCache::starterMedRegister reads them) as read ahead, opened
    // into `ds`: false (`ds` untouched) when nothing usable was read ahead for
    // them. Asked before lasHastar takes the day's horses.
    // Without `vanta`, false at once when the reading ahead is not done yet.
    static bool taStarter(Tdm &dm, const QList<int> &lopp, ClientDataSet &ds, bool vanta = true);
    // The starts of the races from id `fran` to `till` may be written now (a
    // day's end): read ahead, they no longer hold.
    static void progSkrivs(Tdm &dm, int fran, int till);
    // The home track of horse `horseid` is written: starts read ahead take it.
    static void hemmabanaSkrivs(Tdm &dm, int horseid, const QString &bana);

    // A new machine-time row of a race the store's look-ups know to have none:
    // kept, and answered from the look-ups, until `skrivMtid` sends the race's
    // rows in one statement. False when the row must go to the table at once
    // (no store, or a race the look-ups do not hold).
    static bool vantaMtid(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, double senaste,
                          double besta);
    // Sends the kept rows (insertMtidSql). A row the table refuses by its own
    // rules is another race's reference, which the race being written only
    // happens to measure: it is passed over, the others go in, and the look-ups
    // find the race without a row again; the refusal is kept for the run to
    // name that race (nekadeMtid). An error that ends the unit of work is the
    // caller's. Where the race's writes wait for its commit (Db::writesWait) in
    // a run that runs a refused race again with its writes at once, the insert
    // waits with them and takes new rows only: a race the table holds a row of
    // already (another client wrote it meanwhile) refuses the race at its
    // commit, before any race worked out from the look-ups goes, and the race
    // is run again with its writes at once, where the table's row is kept and
    // the look-ups ask it.
    static void skrivMtid(Tdm &dm);
    // A machine-time row the table refused, of race `datum`, `bana`, `lopp`, with the server's text.
    struct NekadMtid
    {
        QString datum, bana, lopp, fel;
    };
    // The refusals since they were last taken; a store cleared after a failed
    // unit forgets those of the unit, which it meets again when run again.
    static QList<NekadMtid> nekadeMtid(Tdm &dm);

    // The placings, times and best times of a race's starts as the race's write
    // leaves them (`dsprog` with what the race's kept writes hold), taken before
    // the write and handed to `loppSkrivet` once the race is written whole, so
    // that a later race's machine-time reference need not read them again.
    struct Placering
    {
        QString plac, tid;
        QVariant v21, v41;
    };
    static QList<Placering> placeringar(Tdm &dm, const ClientDataSet &dsprog);
    static void loppSkrivet(Tdm &dm, int tvlid, QList<Placering> starter);
    // The (tid, `kolumn`) pairs "SELECT tid, <kolumn> FROM prog WHERE tvlid = ?
    // AND plac >= '1' AND plac <= ?" gives for `grans`, from a race the store
    // holds; false when it does not hold the race or cannot be sure how the
    // table compares one of its placings.
    static bool placerade(Tdm &dm, int tvlid, const QString &kolumn, const QString &grans,
                          QList<std::pair<QString, QVariant>> &rader);

    // The lines (horse, time, distance) that the horses of a race outside the
    // race table hold of it, as the machine-time reference of that race reads
    // them, oldest line first. A race whose reference gives no latest time is
    // worked out again at each start that meets it; the run writes no line, so
    // the store reads them once. Null when there is no store or it has not.
    struct LoppLinje
    {
        int horseid = 0;
        QString tid, distans;
    };
    static const QList<LoppLinje> *loppLinjer(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp);
    static void loppLinjerLasta(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, QList<LoppLinje> linjer);
    // Reads ahead, in one statement for many races, the lines of the races
    // outside the race table that the machine times of `horses` on `datum` are
    // taken from (the races of a horse's newest usable lines before that date,
    // lasttid2's main pass and fallback) when such a race has no reference row
    // with a latest time yet and the store does not hold its lines: the races
    // a race day's start updates meet are read with the day, not one by one as
    // each is met. The horses of those races the store does not know come with
    // them (lasLinjer). Races of the race table met so are measured from their
    // placed starts: those the store does not hold come too (placerade). Only
    // horses the store holds are looked at.
    static void lasLoppLinjer(Tdm &dm, const QList<int> &horses, const QString &datum);
    // The upper limit of a variable (`variab.grans2`, empty when none), which
    // the best time of a horse without usable lines is: the run writes no
    // variable, so the store asks once. False when there is no store or it has not.
    static bool ovregrans(Tdm &dm, const QString &varnamn, QString &grans);
    static void ovregransLast(Tdm &dm, const QString &varnamn, const QString &grans);

private:
    // The lines of `alla` (a horse's, newest first) whose races lasttid2 measures
    // its machine time on `datum` from, each given to `fraga`; `normal` says
    // whether a line has a normal time.
    static void fragaLinjer(const QList<RaceHistoryCache::Line> &alla, const QString &datum, int antalLinjer,
                            const std::function<bool(const RaceHistoryCache::Line &)> &normal,
                            const std::function<void(const RaceHistoryCache::Line &)> &fraga);
    // The lines of the races the lines `fragor` name, read through `las`, in their order.
    static QList<QList<LoppLinje>> lasLoppensLinjer(const RaceHistoryCache::Reader &las,
                                                    const QList<const RaceHistoryCache::Line *> &fragor);
    // Whether a race's lines are measured by its horses' own lines, which are then read too.
    static bool lasesAvLinjer(int mtidtyp, const QList<LoppLinje> &linjer);
    // The lines (date, race, placing, time and distance only) of horses `nya`, read through `las`.
    static QHash<int, QList<RaceHistoryCache::Line>> lasBaraLinjer(const RaceHistoryCache::Reader &las, const QVariantList &nya);
    // The horses `lasta` as the store keeps them: shared, their start rows
    // ordered; with `tidsform`, each line's Tidsform worked out.
    static QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> lagras(QHash<int, RaceHistoryCache::Hast> lasta,
                                                                      bool tidsform = false);
    static RaceHistoryCache::Line::Tidsform tidsform(const RaceHistoryCache::Line &l);
    friend class RaceHistoryCache;
    friend class HorseHistoryPrefetch;
    qsizetype m_maxRader;
    qsizetype m_rader = 0;
    // Shared with the races' views, which read it while they live.
    QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> m_hastar;
    QHash<int, QList<RaceHistoryCache::Line>> m_baraLinjer;
    RaceHistoryCache::Races m_races;
    struct NyMtid
    {
        QString datum, bana, lopp;
        double senaste, besta;
    };
    QList<NyMtid> m_nyaMtid;
    QList<NekadMtid> m_nekadeMtid;
    static void nekad(HorseHistoryStore *s, const NyMtid &n, const DbError &e);
    QHash<int, QList<Placering>> m_lopp;
    QHash<QString, QList<LoppLinje>> m_loppLinjer;
    QHash<QString, QString> m_ovregranser;
    // The horses whose lines lasLoppLinjer last went through whole for
    // `m_lasLoppDatum`, with the store's count of clears and its races' count
    // of lost latest times then: while those stand, nothing it would read for
    // them again is missing.
    QString m_lasLoppDatum;
    quint64 m_lasLoppUtgava = 0;
    quint64 m_lasLoppSvagare = 0;
    QSet<int> m_lasLoppHastar;
    HorseHistoryPrefetch *m_forut = nullptr;
    // Counted up whenever the store drops what it holds (clear): what was read
    // ahead before then is not used.
    quint64 m_utgava = 0;
    // The machine-time rows written (or found written by another client) since
    // the reading ahead was asked: their rows as read ahead may be old.
    QSet<QString> m_mtidSedan;
    // The ranges of race ids whose starts were written since, and the home
    // tracks written since, by horse.
    QList<std::pair<int, int>> m_progSedan;
    QHash<int, QString> m_hemmabanaSedan;
    void mtidSkriven(const QString &nyckel)
    {
        if (m_forut)
            m_mtidSedan.insert(nyckel);
    }
};

// Reads ahead, on a reading connection of its own (Connection::openReader) in
// a thread of its own (with further such connections and threads for parts
// of a day's many new horses), the starts of the next race day with their registers
// (what the day's start reads) and the history of its horses that the run's
// store does not know yet (what HorseHistoryStore::lasHastar reads), while
// the run works out the races of the day before: the next day's start takes it
// from here instead of waiting for the server to read it. The races run
// meanwhile write only their own starts; the day's end writes the driver ranks
// of the starts of a range of race ids, which may hold the next day's races
// where the ids of days interleave (noted: m_progSedan, those starts are read
// at the day's start), and a horse may get a home track (noted:
// m_hemmabanaSedan, the run's value holds in the starts read ahead). Those horses have no
// start among the races run meanwhile, whose own horses the store holds, and
// the run writes none of the lines, races and race days read with them; what
// it may write meanwhile are machine-time rows, which the store notes
// (m_mtidSedan) and keeps its own of. What was read ahead is used only for the
// horses it was asked for, and only while the store and the run's connection
// are those it was asked with: a failed race (the store dropped), a connection
// opened again or an error of the reading connection leave the day to read its
// horses itself, as it does without this.
class HorseHistoryPrefetch
{
public:
    // The reading connections it opens, each on a thread of its own.
    static constexpr int Anslutningar = 4;
    // Starts the reading threads, which open their connections at once.
    explicit HorseHistoryPrefetch(Tdm &dm);
    ~HorseHistoryPrefetch();
    HorseHistoryPrefetch(const HorseHistoryPrefetch &) = delete;
    HorseHistoryPrefetch &operator=(const HorseHistoryPrefetch &) = delete;
    // Waits until what was asked last is read (or its read failed): for a
    // caller that must know whether a write comes before or after the read.
    void vanta();

private:
    friend class HorseHistoryStore;
    struct Svar;
    struct Data;
    void begar(HorseHistoryStore &store, const QList<int> &lopp, const QString &datum, const QString &bana);
    bool taDagstart(const QString &datum, const QString &bana, HorseHistoryStore::Dagstart &dagen);
    // The history of `nya` as read ahead into `hastar`, and what its lines name
    // merged into the store's races: false (nothing changed) when it may not be used.
    bool ta(HorseHistoryStore &store, const QList<int> &nya, QHash<int, std::shared_ptr<RaceHistoryCache::Hast>> &hastar);
    // What the run's thread no longer needs of what was read ahead, let go on
    // the reading thread when it next wakes (or with it, when it has ended).
    void slapp(std::shared_ptr<void> skrap);
    bool taStarter(HorseHistoryStore &store, const QList<int> &lopp, ClientDataSet &ds, bool vanta);
    struct Linjer;
    // The lines read ahead after the horses `ta` took, merged into the store
    // (waiting until they are read); nothing when ta took none since.
    void taLinjer(HorseHistoryStore &store);
    // The lines of the new horses `hastar` (read into `arbete`) whose races are to be read with them.
    // Races in `lasta` were read ahead before.
    static QList<RaceHistoryCache::Line> fragorForut(const QList<int> &hastar, const Svar &arbete, const QSet<QString> &lasta);
    void lasLinjerForut(const std::function<QSqlQuery &(const QString &, const QVariantList &)> &las,
                        const QList<RaceHistoryCache::Line> &fragor, const QSet<int> &kanda, int mtidtyp, Linjer &linjer);
    void arbeta();
    struct Hjalpare;
    // A further reading connection's thread: runs what the reading thread asks of it.
    void hjalpa(Hjalpare &h);
    // Runs the first of `uppgifter` on the reading connection `las` while each
    // further reading connection runs one of the others. A part that no such
    // connection took, or whose connection failed (what it wrote may be partly
    // written: each part starts its output afresh), is run here after. Throws
    // what a part run here throws, once the other connections are done with theirs.
    void paAlla(const RaceHistoryCache::Reader &las, const QList<std::function<void(const RaceHistoryCache::Reader &)>> &uppgifter);
    // How many parts `n` items are read in: up to one for each reading
    // connection, none of fewer than `minst` items (the statements cost more
    // than the rows then).
    qsizetype delar(qsizetype n, qsizetype minst) const;
    // RaceHistoryCache::lasHastar of `hastar` (every read horse's entry in
    // `lasta` already): a day's many new horses a part on each connection.
    void lasHastarDelat(const RaceHistoryCache::Reader &las, const QList<int> &hastar,
                        QHash<int, RaceHistoryCache::Hast> &lasta, RaceHistoryCache::Races &races);
    Tdm &m_dm;
    std::unique_ptr<Data> d;
    // The request whose horses ta took last, and the store's count of clears then.
    quint64 m_linjerFor = 0;
    quint64 m_linjerUtgava = 0;
};

Q_DECLARE_TYPEINFO(RaceHistoryCache::Line, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(RaceHistoryCache::Start, Q_RELOCATABLE_TYPE);
