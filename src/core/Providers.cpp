/*
 * Builds a list of providers from two constant tables at first use and answers lookups in it by
 * name, without regard to case. Rows that read a whole table get their statement built, the others
 * bring their own, and the finished list does not change. Beside it stand two stores that do
 * change while the program runs: the names marked key-only, and the table descriptions that
 * tableInfo() reads from information_schema and keeps. A table altered after its first reading
 * keeps its old description until clearTableInfoCache() is called.
 */
#include "Providers.h"
#include "Db.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

// One row of kPlain. The statement is made from `table`, so ProviderHorse gets "SELECT * FROM
// horse". Several names may share a table and still differ in `fixed`, as ProviderHorse and
// ProviderHorseUrv do.
struct PlainProvider
{
    // Lookups ignore letter case, but names() gives the spelling written here.
    const char *name;
    const char *table;
    // Handed on to ProviderDef::fixed as it stands; it has no influence on the statement built.
    bool fixed;
};

// The pairs whose base statement is "select * from" their table.
constexpr PlainProvider kPlain[] = {
    {"ProviderVariab", "variab", true},
    {"ProviderTvldag", "tvldag", false},
    {"ProviderHorse", "horse", true},
    {"ProviderLopp", "lopp", false},
    {"ProviderHingst", "hingst", false},
    {"ProviderFrmHingst", "hingst", false},
    {"ProviderTvl", "tvl", false},
    {"ProviderProg", "prog", false},
    {"ProviderTranare", "tranare", false},
    {"ProviderAgare", "agare", false},
    {"ProviderKusk", "kusk", false},
    {"ProviderOdds", "odds", false},
    {"ProviderOddsUrv", "odds", false},
    {"ProviderBan", "ban", false},
    {"ProviderMtid", "mtid", false},
    {"ProviderTvlSum", "tvlsum", false},
    {"ProviderTvlKva", "tvlkva", false},
    {"ProviderSpar", "spar", true},
    {"ProviderSparFrm", "spar", true},
    {"ProviderRedu", "redu", false},
    {"ProviderKup", "kup", false},
    {"ProviderMlr", "mlr", false},
    {"ProviderHorseUrv", "horse", false},
    {"ProviderKuskBan", "kuskban", true},
    {"ProviderBerakdatum", "berakdatum", true},
    {"ProviderTvldagUrv", "tvldag", false},
    {"ProviderUtd", "utd", false},
    {"ProviderBonghuv", "bonghuv", false},
    {"ProviderBong", "bong", false},
    {"ProviderBonglopp", "bonglopp", false},
    {"ProviderRamh", "ramh", false},
    {"ProviderRam", "ram", false},
    {"ProviderGinst", "ginst", false},
    {"ProviderKlass", "klass", false},
    {"ProviderColor", "color", true},
    {"ProviderGaranti", "garanti", false},
    {"ProviderKommreg", "kommreg", true},
    // The comment provider serves the rule-statistics table: the comments a
    // rule made are its statistics rows.
    {"ProviderKommentar", "kommstat", false},
    {"ProviderKommstat", "kommstat", false},
    {"ProviderProgutskr", "progutskr", false},
    {"ProviderTvlUtskr", "tvlutskr", false},
    {"ProviderLoppUtskr", "lopputskr", false},
    {"ProviderNotering", "notering", false},
    {"Providerabcd", "abcd", false},
    {"ProviderOptVar", "optvar", true},
    {"ProviderOptres", "optres", false},
    {"ProviderOptTest", "opttest", true},
    {"ProviderEk", "ek", false},
    {"ProviderSlump", "slump", false},
    {"ProviderRedurv", "redurv", true},
    {"ProviderTvlMlr", "tvlmlr", false},
    {"ProviderGrafgrp", "grafgrp", true},
    {"ProviderGrafrad", "grafrad", true},
    {"ProviderGalopp", "galopp", true},
    {"ProviderUppehall", "uppehall", true},
    {"ProviderRaka", "raka", true},
    {"ProviderScript", "script", true},
    {"ProviderSystem", "system", false},
    {"ProviderSystHuv", "system", false},
    {"ProviderSystRam", "systram", false},
    {"ProviderSystRad", "systrad", false},
    {"ProviderSystvillkor", "systvillkor", false},
    {"ProviderSystGar", "systgar", false},
    {"ProviderRsreg", "rsreg", true},
    {"ProviderRsSum", "rssum", true},
    {"ProviderRsHuv", "rshuv", true},
    {"ProviderRSumStat", "rsumstat", true},
    {"ProviderFramspar", "framspar", true},
    {"ProviderUtvardering", "utvardering", true},
    {"ProviderOddsbevak", "oddsbevak", false},
    {"ProviderOddslarm", "oddslarm", false},
    {"ProviderEpost", "epost", true},
    {"ProviderWinEst", "winest", true},
    {"ProviderMtidchg", "mtidchg", true},
    {"ProviderPris", "pris", false},
    {"ProviderKelly", "kelly", false},
    {"ProviderUtlMtid", "utlmtid", false},
    {"ProviderPoengint", "poengint", false},
    {"ProviderStoppspel", "stoppspel", false},
    {"ProviderStrukna", "struken", false},
    {"ProviderMallhuv", "mallhuv", true},
    {"ProviderMallrad", "mallrad", true},
    {"Providersqlurval", "sqlurval", false},
    {"ProviderSqlurvegna", "sqlurvegna", false},
    {"ProviderSHHuv", "shhuv", true},
    {"ProviderKlasspar", "sparklass", true},
    {"ProviderOmrSpar", "omrspar", true},
    {"ProviderWinp2huv", "winp2huv", false},
    {"ProviderWinp2", "winp2", false},
    {"ProviderDDOdds", "ddodds", false},
    {"providerddais", "ddais", false},
    {"ProviderDDAishuv", "ddaishuv", false},
    {"ProviderAtgHuv", "atghuv", false},
    {"ProviderAtgkup", "atgkup", false},
    {"providervpla", "vpla", true},
    {"ProviderTranare2", "tranare2", false},
    // The data module's whole-table components TblTvldag, TblTvl and TblProg.
    {"Providertbltvldag", "tvldag", true},
};

// One row of kOther, for providers that need chosen columns, an order, a join or a condition. The
// statement is taken as written and `table` does not shape it: ProviderSok names horse and selects
// eight of its columns.
struct OtherProvider
{
    const char *name;
    const char *table;
    // Placeholders are filled by position, so their order is part of the row: ProviderSpel takes
    // the track first, then the date. Empty where the provider has no base statement, which does
    // not mean that `table` is empty too: ProviderProgKusk still names prog.
    const char *sql;
    bool fixed;
};

// The pairs with another base statement. Bound values ("?") are
// the client's parameters.
constexpr OtherProvider kOther[] = {
    {"ProviderInstallning", "installning", "SELECT * FROM installning WHERE id = 1", true},
    {"ProviderParm", "parm", "SELECT * FROM parm WHERE id = 1", true},
    {"ProviderPath", "path", "SELECT * FROM path WHERE id = 1", true},
    {"ProviderAge", "age", "SELECT * FROM age ORDER BY sex, alder", true},
    {"ProviderInbMoten", "inbmoten", "SELECT * FROM inbmoten ORDER BY datum, bana, lopp", true},
    {"ProviderEkvgrp", "ekvgrp", "SELECT id, namn FROM ekvgrp", true},
    {"ProviderMlrRad", "mlrrad",
     "SELECT id, mlrid, varid, proc, medel, bvarde, varians, tvarde, sign, manuell FROM mlrrad", false},
    {"ProviderVinnare", "vinnare", "SELECT mlrid, tvlid, spar FROM vinnare", false},
    {"ProviderSok", "horse",
     "SELECT id, namn, hemmabana, sex, fodd, intakt, intaktii, intaktperstart FROM horse", false},
    {"ProviderSysmall", "sysmall", "SELECT id, tvldagid, mallnr FROM sysmall", false},
    // The winners of a date (bound); every client gives its own statement in practice.
    {"ProviderProgUrv", "prog",
     "SELECT prog.horseid, prog.atgkod, tvl.datum, tvl.bana, tvl.lopp, prog.spar, tvl.startsatt, tvl.distans, "
     "tvl.division, prog.pvalue AS prognos, prog.v25 AS odds, prog.`rank` AS ranking "
     "FROM prog JOIN tvl ON tvl.id = prog.tvlid WHERE prog.plac = '1' AND tvl.datum = ?",
     false},
    // The starts of a race day (track, date bound), as the rank-list print reads them.
    {"ProviderSpel", "prog",
     "SELECT tvl.bana AS `Bana`, tvl.lopp AS `Lopp`, tvl.startsatt AS `S`, tvl.distans AS `D`, "
     "tvl.division AS `Div`, prog.spar AS `S`, tranare.namn AS `Tränare`, prog.atgkod AS `Kusk`, "
     "horse.namn AS `Namn`, prog.pvalue AS `Rtal`, prog.`rank` AS `Rank`, prog.v39 AS `RankS`, "
     "prog.v40 AS `SProc`, prog.v65 AS `PlvOdds`, prog.v25 AS `Odds`, prog.v68 AS `MRank`, "
     "prog.v21 AS `Mtid`, prog.v75 AS `MForm`, prog.v41 AS `TidB`, prog.v42 AS `TidS`, tvl.datum AS `Datum` "
     "FROM prog JOIN tvl ON tvl.id = prog.tvlid JOIN horse ON horse.id = prog.horseid "
     "JOIN tranare ON tranare.id = horse.tranarid WHERE tvl.bana = ? AND tvl.datum = ? "
     "ORDER BY tvl.lopp, prog.spar",
     false},
    {"ProviderDDOddshuv", "ddoddshuv",
     "SELECT tvldag.datum, tvldag.bana, ddoddshuv.typ, ddoddshuv.tvldagid "
     "FROM tvldag JOIN ddoddshuv ON ddoddshuv.tvldagid = tvldag.id",
     false},
    // A race's starts (race id bound); clients give their own races.
    {"ProviderDDSpel", "prog",
     "SELECT tvl.lopp, prog.spar, horse.namn AS horse, prog.pvalue, prog.v86, prog.v87, prog.v65, prog.v90, "
     "prog.v85 FROM prog JOIN tvl ON tvl.id = prog.tvlid JOIN horse ON horse.id = prog.horseid "
     "WHERE prog.tvlid = ? ORDER BY prog.spar",
     false},
    // A driver's placed starts before a race: first race id, the race id and the driver bound.
    {"ProviderProgKusk2", "prog",
     "SELECT tvlid, spar, kusk, plac, avdv75, bana FROM prog WHERE plac <> '' AND tvlid >= ? AND tvlid < ? "
     "AND kusk = ? ORDER BY tvlid DESC LIMIT 300",
     true},
    {"ProviderProgKusk", "prog", "", false},
    {"ProviderVisaScript", "", "", false},
    {"ProviderBkup", "", "", false},
    // Whole-table components: races in date order, starts by race.
    {"Providertbltvl", "tvl", "SELECT * FROM tvl ORDER BY datum, bana, lopp", true},
    {"Providertblprog", "prog", "SELECT * FROM prog ORDER BY tvlid", true},
};

// Providers whose definition gets quotesColumns. The names are matched against both tables in
// lower case, and one that matches no row has no effect, so a provider renamed there must be
// renamed here too.
const char *const kQuoting[] = {"ProviderProg", "ProviderMlrRad", "ProviderBkup", "ProviderWinp2huv",
                                "ProviderWinp2", "providerddais", "ProviderDDAishuv", "ProviderAtgHuv",
                                "ProviderAtgkup", "ProviderTranare2"};

// Read directly by hasUpdateErrorRule(), not through the registry, so a new spelling in the
// provider tables has to be repeated here.
const char *const kUpdateErrorRule[] = {"ProviderHorse", "ProviderProg", "ProviderKommreg"};

struct Registry
{
    QList<ProviderDef> defs;
    // Holds positions rather than pointers, because the list may move its elements while it grows.
    QHash<QString, int> byName; // lower-case name -> index
};

// The result is const once built, which is what lets find() hand out pointers into it.
const Registry &registry()
{
    // The language runs this initialiser once, even when the first calls come from several
    // threads.
    static const Registry r = [] {
        Registry reg;
        QSet<QString> quoting;
        for (const char *q : kQuoting)
            quoting.insert(QString::fromLatin1(q).toLower());
        // The size before the append is the position the definition is about to get: 0 for
        // ProviderVariab, 1 for ProviderTvldag. The insert must therefore come before the append.
        // If two rows had the same name, find() would give the later one while names() would list
        // both.
        auto add = [&reg, &quoting](ProviderDef d) {
            d.quotesColumns = quoting.contains(d.name.toLower());
            reg.byName.insert(d.name.toLower(), int(reg.defs.size()));
            reg.defs.append(d);
        };
        for (const PlainProvider &p : kPlain) {
            ProviderDef d;
            d.name = QString::fromLatin1(p.name);
            d.table = QString::fromLatin1(p.table);
            d.baseSql = QStringLiteral("SELECT * FROM ") + d.table;
            d.fixed = p.fixed;
            add(d);
        }
        for (const OtherProvider &p : kOther) {
            ProviderDef d;
            d.name = QString::fromLatin1(p.name);
            d.table = QString::fromLatin1(p.table);
            // Column aliases such as `Tränare` go beyond ASCII, so the text is read as UTF-8,
            // unlike the names.
            d.baseSql = QString::fromUtf8(p.sql);
            d.fixed = p.fixed;
            // ProviderBkup has no table of its own to name. ProviderVisaScript is just as empty
            // but does not get this flag.
            d.tableFromResult = d.name == QLatin1String("ProviderBkup");
            add(d);
        }
        return reg;
    }();
    return r;
}

// Holds names in lower case. The marks belong to the provider name alone, so they hold for all
// connections of the program.
QSet<QString> &keyOnlySet()
{
    static QSet<QString> s;
    return s;
}

QHash<QString, TableInfo> &tableCache()
{
    static QHash<QString, TableInfo> c;
    return c;
}

} // namespace

namespace Providers {

// Null for an unknown name, so check before use. The pointer goes into the registry's own list and
// is not the caller's to delete.
const ProviderDef *find(const QString &name)
{
    const Registry &r = registry();
    const auto it = r.byName.constFind(name.toLower());
    return it == r.byName.constEnd() ? nullptr : &r.defs.at(*it);
}

// Table order, with kPlain's names before kOther's.
QStringList names()
{
    QStringList out;
    for (const ProviderDef &d : registry().defs)
        out << d.name;
    return out;
}

bool hasUpdateErrorRule(const QString &name)
{
    for (const char *n : kUpdateErrorRule)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An unregistered name is no error here: it answers false unless it has been marked.
bool isKeyOnly(const QString &name)
{
    return keyOnlySet().contains(name.toLower());
}

// Marking a name twice or unmarking one that has no mark changes nothing.
void setKeyOnly(const QString &name, bool keyOnly)
{
    if (keyOnly)
        keyOnlySet().insert(name.toLower());
    else
        keyOnlySet().remove(name.toLower());
}

void resetKeyOnly()
{
    keyOnlySet().clear();
}

// The first call for a table reads its columns and then its primary key; later calls return a copy
// of the kept description. The schema is asked for before each lookup, so a connection that has
// changed schema does not get the description of a table of the same name in the old one.
TableInfo tableInfo(const Db &db, const QString &table)
{
    const QString schema = db.currentSchema();
    // The line breaks keep the parts apart: without them "ab" with "c" and "a" with "bc" would
    // give the same key. Only the table name is lower-cased, so "Horse" and "horse" share an
    // entry.
    const QString cacheKey = db.connectionName() + QLatin1Char('\n') + schema + QLatin1Char('\n') + table.toLower();
    const auto it = tableCache().constFind(cacheKey);
    if (it != tableCache().constEnd())
        return *it;

    TableInfo info;
    // The spelling of the first caller is kept, and a later caller who writes the name in another
    // case gets that one.
    info.table = table;
    QSqlQuery q = db.exec(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, EXTRA FROM information_schema.COLUMNS "
                                         "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                          {table});
    while (q.next()) {
        const QString col = q.value(0).toString();
        const QString type = q.value(1).toString().toLower();
        info.columns << col;
        // The suffix test takes in the sized types, such as tinytext, mediumtext and longblob,
        // while varchar stays outside.
        if (type.endsWith(QLatin1String("text")) || type.endsWith(QLatin1String("blob")) || type == QLatin1String("json"))
            info.blobColumns << col;
        // MySQL allows one such column in a table, so a single name is enough; it stays empty when
        // there is none.
        if (q.value(2).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive))
            info.autoIncrement = col;
    }
    // The order is that of the key's parts, which may differ from the order of the columns in the
    // table. Without a primary key the list stays empty.
    QSqlQuery k = db.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS "
                                         "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND INDEX_NAME = 'PRIMARY' "
                                         "ORDER BY SEQ_IN_INDEX"),
                          {table});
    while (k.next())
        info.key << k.value(0).toString();
    // Stored only when both answers have been read, so a reading broken off by an exception leaves
    // no half description behind.
    tableCache().insert(cacheKey, info);
    return info;
}

// Drops the descriptions of all connections and schemas. Copies already handed out keep what they
// held.
void clearTableInfoCache()
{
    tableCache().clear();
}

} // namespace Providers
