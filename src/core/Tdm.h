#pragma once

#include "ClientDataSet.h"
#include "Db.h"
#include "Sokvagar.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TdmHost;

// The data module: the one database connection and what is loaded over it.
class Tdm
{
public:
    static constexpr const char *ConnectionName = "plv";

    // `programDir` is where plvhost.txt and plvdb.txt live (the executable's folder).
    Tdm(TdmHost *host, const QString &programDir);
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // Sets the version and runs the connection set-up.
    void DataModuleCreate();
    // Reads the configuration files, connects and loads the cached rows. Any
    // failure stops the set-up with one error box; returns whether it got through.
    bool initieradm();
    // Closes the connection (the database switch does this before initieradm).
    void closeConnection();

    bool connected() const { return m_connected; }
    const Db &db() const { return m_db; }

    QString version;
    QString aktivdb;
    QString hostname;
    QString username;
    int hostport = 0; // the port plvhost.txt names; 0: the default
    int curdagid = 0;
    int curtvlid = 0;

    // ---- settings rows and colour bands (Tdm_settings.cpp) ----
    void installningglobala();
    void colorinit();
    void getrgb(double tal, quint8 &r, quint8 &g, quint8 &b) const;
    void getbrushcolor(double ranktal, quint8 &r, quint8 &g, quint8 &b) const;
    void getColor(const QString &rank, quint8 &r, quint8 &g, quint8 &b) const;
    void getWinnerColor(quint8 &r, quint8 &g, quint8 &b) const;
    static void getyellowcolor(quint8 &r, quint8 &g, quint8 &b);
    static void getwhitecolor(quint8 &r, quint8 &g, quint8 &b);
    static void getredcolor(quint8 &r, quint8 &g, quint8 &b);
    static void getgreencolor(quint8 &r, quint8 &g, quint8 &b);
    static void getbluecolor(quint8 &r, quint8 &g, quint8 &b);
    void skapabakframarr();
    void updsparlopp(const QString &antal);

    int beroende = 0;
    int oplacerad = 0;
    int tidstillagg = 0;
    int oplaceradtid = 0;
    int placvinnare = 0;
    int bestatidantal = 0;
    int ekvgrp = 0;
    int kuskdgr = 0;
    int mtidtyp = 0;
    int mtidant = 0;
    int mtidfors = 0;
    QString bortdivision;
    qint16 sparlopp = 0;
    QString atgpath;
    qint16 helptype = 2;
    double bank = 0;
    double safety = 0;
    int mininsats = 0;
    qint16 favoritspel = 0;
    double plvfaktor = 0;
    QString oddslow;
    QString oddshigh;
    double overlagsen = 0;
    double kellygrans = 0;
    int progrank = 0;
    int startdgr = 0; // not a field of its own in the settings: the sums' start reads it from the row

    // Carried for other parts of the program; not loaded from the database.
    double rankmin = 0;
    QString valdrs;
    QString xmlfil;
    double maxmdiff = 0;
    double minmdiff = 0;
    qint16 mtidfil = 0;
    int ekvnr = 0;
    int optnr = 0;
    bool progloaded = false;

    quint8 r0 = 0, g0 = 0, b0 = 0;
    quint8 r1 = 0, g1 = 0, b1 = 0;
    quint8 r2 = 0, g2 = 0, b2 = 0;
    quint8 r3 = 0, g3 = 0, b3 = 0;
    quint8 r4 = 0, g4 = 0, b4 = 0;
    quint8 r5 = 0, g5 = 0, b5 = 0;
    quint8 r6 = 0, g6 = 0, b6 = 0;
    double lb1 = 0, ub1 = 0, lb2 = 0, ub2 = 0, lb3 = 0, ub3 = 0, lb4 = 0, ub4 = 0;

    // Front/back post percentages times ten; elements 1..24 are used.
    int bfarr[25] = {};

    // ---- current race day and race, cached per-race sums (Tdm_current.cpp) ----
    void skapacurid();
    // Loads the per-race sums from the start date (today minus startdgr days, 180 when below 1).
    void laddasummor();
    // Where a widening of the sums says what it does: the caller's own status
    // panel or progress text. Called with `text` before the reading and with an
    // empty text after it.
    using Summastatus = std::function<void(const QString &)>;
    // Before a run works on races from `datum` ("yyyy-mm-dd") on, when that lies
    // before summadatum (or summadatum is empty): sets summadatum to
    // `tidigtdatum` and reopens both sum caches with every row, telling `status`
    // meanwhile. An empty `datum` names no race and widens nothing. Returns
    // whether it widened.
    bool vidgasummor(const QString &datum, const QString &tidigtdatum, const QString &text, const Summastatus &status);
    // The same for the data module's own use, told in `panel` of the main window's status bar.
    bool vidgasummor(const QString &datum, const QString &tidigtdatum, const QString &text = QStringLiteral(" Öppnar summor"),
                     int panel = 1);
    QString summadatum;

    // The folder for files of a kind, from the cached `path` row with its fallback below the program folder.
    QString mapp(Sokvagar::Mapp kind) const;
    const QString &programDir() const { return m_programDir; }

    // ---- further data-module services used by the time conversion (Tdm_timeservices.cpp) ----
    // In-memory copies kept from their first use to the end of the run. Each opens
    // when it is asked for and is not open: at the first use, and again after a
    // reconnect closed the cached datasets.
    ClientDataSet &dsomrspartid(); // omrspar, index "typ;dist;spar"
    ClientDataSet &dsutlmtid();    // utlmtid, index "horseid;datum;bana;lopp"
    ClientDataSet &dsmtidchg();    // mtidchg, index "id"
    // The factors of omr, keyed typ + "|" + dist exactly as stored; read at the first look-up.
    const QHash<QString, double> &omrfaktorer();
    // The factor of type `typ` (one letter) and class `klass`, as omrfaktorer() holds
    // it under "typ|klass"; 1.0 when it holds none. Kept by number for the time routines.
    double omrfaktor(char16_t typ, int klass);
    // Texts worked out from the factors alone (the normal times of the time
    // routines), kept until the factors are read again: by their own text keys,
    // and short keys also packed into two numbers, which hash and compare faster.
    struct OmrResultat
    {
        QHash<QString, QString> texter;
        QHash<std::pair<quint64, quint64>, QString> packade;
        qsizetype size() const { return texter.size() + packade.size(); }
        void clear()
        {
            texter.clear();
            packade.clear();
        }
    };
    OmrResultat &omrResultat();
    // Forgets the copies of omr and omrspar, so the next look-up reads the tables again
    // (after the factors were saved or omrspar was rebuilt).
    void glomomrtabeller();
    // An error box through the main window; without one (tests, tools) nothing is shown.
    void showError(const QString &text) const;
    // A statement of the time conversion with its values bound, run; its rows stay
    // readable until the same text runs again. While a long run holds the statements
    // (holdTimeStatements), each text is prepared once and run again with new values;
    // otherwise it is prepared afresh every time. Throws DbError.
    QSqlQuery &timeStatement(const QString &sql, const QVariantList &values = {});
    void holdTimeStatements(bool hold);

private:
    struct HeldStatement
    {
        std::shared_ptr<QSqlQuery> query;
        quint64 generation = 0; // Connection::generation when it was prepared
    };
    QHash<QString, HeldStatement> m_tidsatser;                 // prepared once, while held
    QHash<QString, std::shared_ptr<QSqlQuery>> m_tidsatsrader; // prepared afresh, kept until the text runs again
    int m_tidsatsHall = 0;
    ClientDataSet &openTimeTable(ClientDataSet *&ds, const char *provider, const char *index);
    ClientDataSet *m_dsomrspartid = nullptr;
    ClientDataSet *m_dsutlmtid = nullptr;
    ClientDataSet *m_dsmtidchg = nullptr;
    QHash<QString, double> m_omrfaktorer;
    bool m_omrLasta = false;                  // the factors are read
    QString m_omrKopplingKalla, m_omrDbKalla; // the connection and database they were read from
    QHash<quint64, double> m_omrPerNummer;      // omrfaktor's answers, from the factors now read
    OmrResultat m_omrResultat;                  // omrResultat(), from the factors now read

public:

    // ---- further data-module services used by the variables (Tdm_varservices.cpp) ----
    // Whole tables that the variables search by key in memory. Each is made and
    // opened at its first use and then kept open; a routine that changes a table
    // behind its copy closes the copy (stangvarcache), so that the next use reads
    // the table again. The driver-start set is never opened here: its loader
    // gives the statement and opens it.
    enum class VarCache { Horse, Hingst, Tranare, Agare, Ban, Spar, Klasspar, Age, Uppehall, Galopp, Vpla, Winp2, Kuskstat, Count };
    ClientDataSet &varcache(VarCache which);
    void stangvarcache(VarCache which);
    // Closes every copy but the driver-start set, so that a run sees what was imported since they were opened.
    void stangvarcacher();
    // Closes the copies of the machine-time tables the time routines write
    // (utlmtid, mtidchg), so that their next use reads the tables again: after
    // a rollback they would hold rows the tables no longer have.
    void stangTidkopior();
    ClientDataSet &dshorse() { return varcache(VarCache::Horse); }         // index "id"
    ClientDataSet &DSHingst() { return varcache(VarCache::Hingst); }       // index "id"
    ClientDataSet &dstranare() { return varcache(VarCache::Tranare); }     // index "id"
    ClientDataSet &dsagare() { return varcache(VarCache::Agare); }         // index "id"
    ClientDataSet &dsban() { return varcache(VarCache::Ban); }             // index "id"
    ClientDataSet &dsSpar() { return varcache(VarCache::Spar); }           // index "bana;startsatt;distans;tillagg;spar"
    ClientDataSet &dsklasspar() { return varcache(VarCache::Klasspar); }   // index "klass;startsatt;distans;tillagg;spar"
    ClientDataSet &DsAge() { return varcache(VarCache::Age); }             // index "sex;alder"
    ClientDataSet &dsuppehall() { return varcache(VarCache::Uppehall); }   // index "ant"
    ClientDataSet &dsgalopp() { return varcache(VarCache::Galopp); }       // index "ant"
    ClientDataSet &dsvpla() { return varcache(VarCache::Vpla); }           // index "id;rank"
    ClientDataSet &dswinp2() { return varcache(VarCache::Winp2); }         // index "typ;rank"
    ClientDataSet &dskuskstat() { return varcache(VarCache::Kuskstat); }   // index "kusk;tvlid"
    // A text in a panel of the main window's status bar; nothing without a window.
    void statustext(int panel, const QString &text) const;
    // Runs a statement the variables send for every start, prepared once per
    // connection and then only executed with new values. The query stays valid
    // until the same text runs again. Throws DbError.
    QSqlQuery &preparedExec(const QString &sql, const QVariantList &values = {});

    // ---- read-ahead copies of one race's start updates (src/timenorm/RaceHistoryCache.h) ----
    // Set while a StartUpdateScope lives; the time look-ups and the start
    // look-ups answer questions about that race's horses from it. Not owned.
    class RaceHistoryCache *raceHistory = nullptr;
    // Set while an update run keeps its horses' history from race to race
    // (src/timenorm/RaceHistoryCache.h); the read-ahead copies come from it. Not owned.
    class HorseHistoryStore *horseHistory = nullptr;
    // Set while an update run holds its drivers' finished starts for the whole
    // period (src/variables/DriverFigures.h); the driver figures count from it. Not owned.
    class KuskHistorik *kuskhistorik = nullptr;
    // Set while an update run keeps one race's writes to its start rows to send
    // them in one statement (RaceWrites.h). Not owned.
    class RaceWrites *raceWrites = nullptr;
    // Set while an update run keeps the post-time conversion cells it has looked
    // up (src/timenorm/Spartid.h). Not owned.
    class SpartidCeller *spartidCeller = nullptr;
    // Set while a run whose races are run again with their writes at once when
    // refused at their commit (the update run) keeps them: writes that would
    // otherwise go at once to meet a refusal of their own may then wait.
    bool retriesRefusedRaces = false;

private:
    ClientDataSet *m_varcache[int(VarCache::Count)] = {};
    struct VarStatements;
    std::shared_ptr<VarStatements> m_prepared; // made at first use (Tdm_varservices.cpp)

public:

    // ---- cached datasets, open for the whole run once loaded ----
    ClientDataSet *dsinstallning = nullptr;
    ClientDataSet *dsparm = nullptr;
    ClientDataSet *dspath = nullptr;
    ClientDataSet *dsklass = nullptr;
    ClientDataSet *dsraka = nullptr;
    ClientDataSet *dstvldag = nullptr;
    ClientDataSet *dstvlsum = nullptr;
    ClientDataSet *dsTvlKva = nullptr;

    // ---- new keys, counts and existence tests (Tdm_keys.cpp) ----
    // Points the data module at a connection that is already open (tests, tools).
    void useConnection(const QString &connectionName);

    // Highest key of a table, 0 when it is empty; the caller adds one.
    int getlastepostid() const;
    int getlastvariabid() const;
    int getlasthingstid() const;
    int getlasttvldagid() const;
    int getlasttvlid() const;
    int getlastsystemid() const;
    int getlasttvlsumid() const;
    int getlastprogid() const;
    int getlastmlrid() const;
    int getlastmlrradid() const;
    int getlasthorseid() const;
    int getlastloppid() const;
    int getlastoddsid() const;
    int getlasttranareid() const;
    int getlastagareid() const;
    int getlastbanid() const;
    int getlastsparid() const;
    int getlastsparklassid() const;
    int getlastkuskbanid() const;
    int getlastnoteringid() const;
    int getlastbongid() const;
    int getlastbongloppid() const;
    int getlastramhid() const;
    int getlastramid() const;
    int getlastkupid() const;
    int getlastatghuv() const;
    int getlastgarantiid() const;
    int getlastkommentarid() const;
    int getlastabcdid() const;
    int getlastoptvarid() const;
    int getlastoptresid() const;
    int getlastkommstatid() const;
    int getlastgrafgrpid() const;

    int getlastkupnr(int systemnr) const;
    int maxramnr(int tvldag) const;
    int getantalbyid(int tvlid) const;
    int getfirstfreekusknr() const;
    int firstfreeredu() const;

    int getprogant(const QString &dat1, const QString &dat2) const;
    int ramantal(int tvldag) const;
    int kupantal(int systemnr) const;
    int getekvigrupp(int nr) const;
    int getkommentarantal() const;
    int getkommstatcount(int first, int last) const;
    int antalnot(int horseid) const;
    int getmallant(const QString &typ) const;

    bool starttidexists(const QString &datum, const QString &bana) const;
    bool finnsutd(const QString &id) const;
    bool finnsnotering(int horseid, int tvlid) const;
    bool finnskommentar(const QString &nr) const;
    bool kommexists(const QString &tvlid, const QString &spar, const QString &anm) const;
    bool finnsodds(const QString &tvlid, const QString &kr) const;
    bool finnsrshuv(const QString &id) const;
    bool finnsstreck(const QString &datum, const QString &bana, const QString &typ) const;
    bool finnskuskbyte(const QString &datum, const QString &bana) const;
    bool getresultatfinns(const QString &datum, const QString &bana, const QString &typ) const;

private:
    // Table and column always come from the fixed names in Tdm_keys.cpp.
    int highestKey(const char *table, const char *column = "id") const;
    // First column of the first row; NULL or no row reads as 0, 0.0 or empty text.
    int intOf(const QString &sql, const QVariantList &values = {}) const;
    double doubleOf(const QString &sql, const QVariantList &values = {}) const;
    QString textOf(const QString &sql, const QVariantList &values = {}) const;
    // A DATE or DATETIME read back as "yyyy-mm-dd"; empty for NULL.
    static QString dateText(const QVariant &v);

public:

    // ---- look-ups of race days, races, starts and names (Tdm_lookups.cpp) ----
    int gettvldag(const QString &datum, const QString &bana) const;
    int gettvldagfromdatumbana(const QString &datum, const QString &bana) const;
    int gettvldagfromdatum(const QString &datum) const;
    int gettvldagfromtvlid(int tvlid) const;
    QString getdatumfromtvlid(int tvlid) const;
    void getdatumbanatyp(const QString &id, QString &datum, QString &bana, QString &typ) const;
    void datumbanafromtvlid(int tvlid, QString &datum, QString &bana, QString &lopp) const;
    QString gettvltyp(const QString &datum, const QString &bana) const;
    QString gettyp(const QString &datum, const QString &bana) const;
    int gettvlidfromdatum(const QString &datum) const;
    int gettvlidfromdatumsista(const QString &datum) const;
    int gettvlidfromdatumbanalopp(const QString &datum, const QString &bana, const QString &lopp) const;
    int gettvlidfromdatumbanav86avd(const QString &datum, const QString &bana, const QString &avd) const;
    int gettvlidfromdatumbanav75avd(const QString &datum, const QString &bana, const QString &avd) const;
    int gettvlidfromdatumbanav5avd(const QString &datum, const QString &bana, const QString &avd) const;
    int getboxdiff(const QString &datum, const QString &bana, const QString &typ) const;
    int getavd1(const QString &datum, const QString &bana, const QString &typ) const;
    QString getloppnrfromavd(const QString &datum, const QString &bana, const QString &typ, const QString &avd) const;
    QString gettypavd(const QString &datum, const QString &bana, const QString &lopp) const;
    QString getstartsdist(const QString &typ, int tvlid) const;
    void getfirstlasttvlid(const QString &datum, const QString &bana, int &first, int &last) const;
    void getfirstlasttvlidtyp(const QString &datum, const QString &bana, const QString &typ, int &first, int &last) const;
    QString tvldagidv86XPress(const QString &datum) const;
    void getfirstrace(QString &datum, QString &bana) const;
    QString getmaxdatum() const;
    QString getmintvldatum() const;
    int gettvlidminus(int dgr) const;

    double getpvalue(int tvlid, int spar) const;
    int gethorsefromprog(int tvlid, int nr) const;
    void gethorseandsparfromprog(int tvlid, int nr, int &horseid, int &tillagg, int &spar) const;
    void gethorsepvalue(const QString &tvlid, const QString &spar, QString &namn, QString &pv) const;
    void gethorsepvaluebytvlidspar(int tvlid, int spar, QString &namn, QString &pv, QString &streck) const;
    QString gethorsebytvlidspar(int tvlid, int spar) const;
    QString gethorsenamebytvlidspar(const QString &tvlid, const QString &spar) const;
    QString getkuskbytvlidspar(int tvlid, int spar) const;
    QString getkuskensnamn(int spar, int tid) const;
    QString getkuskar(int tvlid) const;
    QString getplacering(int tvlid, int spar) const;
    int getwinnerstartnr(int tvlid) const;
    int getKusknrbyTvlDatum(const QString &datum, const QString &bana, const QString &lopp, const QString &spar) const;
    QString getprogid(const QString &datum, const QString &bana, const QString &lopp, const QString &horse) const;
    int getstreckrank(const QString &datum, const QString &bana, const QString &typ, int avd, int spar, int progrank) const;
    double getmaxranktal(const QString &datum, const QString &bana, const QString &typ) const;

    QString gethorsenamn(int id) const;
    QString getatgkod(int nr) const;
    QString getbana(const QString &bankod) const;
    // The names of the track register's tracks, for the page readers to
    // tell another track's page by. A row whose name is its code (added for
    // a home track nobody named) has no name a page uses and is left out.
    QStringList trackNames() const;
    QString getbankod(const QString &bana) const;
    QString getkusknamn(int nr) const;
    QString getkusklicens(int nr) const;
    QString getkusknamnbyatgkod(const QString &kod) const;
    int getkusknrbynamn(const QString &namn) const;
    QString gethingstnamn(int nr) const;
    QString gethorseowner(int nr) const;
    QString gettranarnamn(const QString &id) const;
    QString getagarnamn(const QString &id) const;
    QString getdivision(const QString &kod) const;
    QString getklasskod(const QString &namn) const;
    QString getvariabelnamn(int varid) const;
    QString getvariabeltkn(int varid) const;
    int getvariabelID(const QString &namn) const;
    void getvariabelidtkn(const QString &namn, QString &tkn, QString &id) const;
    QString getekvgrpnamn(int nr) const;

    // Register look-ups that add a name not registered yet; the result is the id as text.
    QString gethorseid(const QString &namn);
    QString gethingstid(const QString &namn);
    QString gettranarid(const QString &namn);
    QString getagarid(const QString &namn);

private:
    int legRaceId(const QString &datum, const QString &bana, const char *legCol, const QString &avd) const;
    QString registerId(const char *table, int (Tdm::*highest)() const, const QString &namn);

public:

    // ---- payouts, played systems, start times, bet-stop snapshot, scratching (Tdm_ops.cpp) ----
    int Getutdelning(const QString &datum, const QString &bana) const;
    QString getutdelningallaratt(const QString &datum, const QString &bana) const;
    int getutdelningbyid(int id, int ant) const;
    QString getlastutddatum() const;
    QString getlastresultatdatum() const;
    QString getmaxdatumtyp(const QString &typ) const;
    QString getmaxrsumstatdatum(const QString &typ) const;
    int getranksummaskattning(int typ, int ranksumma) const;
    QString getodds() const;

    void bongdelete(int bonghuvid);
    QString lastusedbongdatum() const;
    void datumbanafromramid(int ramid, QString &datum, QString &bana, QString &typ, QString &bannamn) const;

    void sparastarttid(const QString &datum, const QString &bana, const QString &tid);
    void sparastarttidlopp(const QString &datum, const QString &bana, const QString &lopp, const QString &tid);
    QString getstarttidlopp(const QString &datum, const QString &bana, const QString &lopp) const;
    QString getstarttid(const QString &datum, const QString &bana, const QString &typ) const;

    void sparaspelstopp(const QString &datum, const QString &bana, const QString &typ);
    void struken(int progid, int tvlid, int spar, int horseid);
    // Blocks the calling thread for `ant` seconds.
    void vgdroj(int ant) const;

private:
    void writeRaceTimes(const QList<int> &raceIds, const QString &tid);
    // The race day's first start time, in the table and in the cached race days.
    void sparaDagensStarttid(int dagid, const QString &tid);

public:

private:
    void loadCached();
    void closeCached();
    ClientDataSet *makeDataSet(const char *provider, const char *index = nullptr);
    std::vector<std::unique_ptr<ClientDataSet>> m_cached;

    TdmHost *m_host;
    QString m_programDir;
    Db m_db;
    bool m_connected = false;
};
