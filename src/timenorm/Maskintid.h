#pragma once

#include <QString>

class Tdm;

// Machine-time references. A race's reference in `mtid` is the mean time its
// reference horses ran in it (`senaste`, start method removed) against the mean
// of what they were known to run before it (`besta`); the difference is taken
// off the time of any horse of that race. The program places these on the data
// module; they take it as their first argument.

// The machine time of a horse whose time in race (`datum`, `bana`, `lopp`) was
// `tid` (normally normalMtid's text). `ok` is false when the race needed a
// reference and none could be measured; `nymtid` is then the time itself.
// A race without an `mtid` row gets one the first time it is asked for. Throws
// std::invalid_argument when `tid` is not a whole number, and DbError from the
// look-up of the `mtid` row; errors while measuring a reference are shown
// ("Fel vid hämtning av maskintid") and come back as not ok.
void getmaskintid(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, const QString &tid,
                  QString &nymtid, bool &ok);

// The reference of race `tvlid` from its starts placed "1" up to the setting
// `mtidant` (compared as text): sums of their start-method times and of their
// reference times (`v21` with `mtidtyp` 2, else `v41`), and their count. False
// when no start qualified. An `mtidant` of 0 becomes 5 for the rest of the run.
bool diffberak(Tdm &dm, int tvlid, const QString &distans, int &tidsenast, int &tidbesta, int &bestant);

// Adds the race's `mtid` row from the sums when `horseant` is above 0; `besta`
// never ends above `senaste`. The table keeps one row per race: a race that
// has one keeps it when it holds a latest time (insertMtidSql). A row an
// update run keeps goes with the race being written, where a refusal is passed
// over and named as the row's own race (HorseHistoryStore::skrivMtid); an
// insert sent at once throws DbError when refused.
void lagramaskintid(Tdm &dm, const QString &datum, const QString &bana, const QString &lopp, int sumsenast,
                    int sumbesta, int horseant);

// The machine time of the horse's newest past race before `datum`, as text;
// empty when there is none. `bana` and `lopp` are replaced by that race's own.
QString getmtid(Tdm &dm, const QString &hid, const QString &datum, const QString &bana, const QString &lopp);

// The horse's best normal time among its newest usable past races before
// `lastdate` (at most `bestatidantal`); "400" when none was usable, or the upper
// limit of the variable "TidBesta" when the newest line has no usable time.
// `dist` is not used.
QString bestatid(Tdm &dm, int horseid, const QString &lastdate, const QString &dist);

// The machine time the horse carried into race (`p_datum`, `p_bana`, `p_lopp`),
// looking at its starts up to `datum`; empty when there is none.
QString getprevmtid2(Tdm &dm, int horseid, const QString &datum, const QString &p_datum, const QString &p_bana,
                     const QString &p_lopp);

// `v21` of the horse's newest start dated up to and including `datum`; empty when none.
QString getprevmtid(Tdm &dm, int horseid, const QString &datum);

// The race's highest last time below 500 plus one tenth; "500" when none. The
// times are those the starters have from their own past-race lines before the
// race (lasttid2's last time); a starter without one does not count, so the
// result does not feed on itself from one update to the next.
QString getmaxtid(Tdm &dm, int tvlid);

// `v41` of the start; 0 when it is not above 0.
int getbestatid(Tdm &dm, int progid);

// `grans2` of the variable named `varnamn`; empty when there is none.
QString getovregrans(Tdm &dm, const QString &varnamn);

// An insert of `rader` machine-time rows, each bound as (datum, bana, lopp,
// senaste, besta), numbered by the server after the table's highest id.
QString insertMtidSql(int rader);
// The same insert with each row's values written in, in the order
// (datum, bana, lopp, senaste, besta) as statement text (sqlValueText), so
// that it can go in one request with the writes that wait. Empty when a
// value cannot be written so (it is then bound, by insertMtidSql). With
// `nyaBara` a race the table holds a row of already refuses the statement
// (a duplicate key) instead of keeping its row.
QString insertMtidText(const QList<QVariantList> &rader, bool nyaBara = false);
