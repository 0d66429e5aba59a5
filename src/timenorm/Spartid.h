#pragma once

#include "SlotScope.h"

#include <QHash>
#include <QString>

class Tdm;

// While one lives (Tdm::spartidCeller), each cell of the conversion table
// (`dsomrspartid`) is looked up once and kept: for a run that reads the table
// many thousand times and never changes it.
class SpartidCeller
{
public:
    explicit SpartidCeller(Tdm &dm);
    SpartidCeller(const SpartidCeller &) = delete;
    SpartidCeller &operator=(const SpartidCeller &) = delete;

    struct Cell
    {
        bool finns = false;
        double varde = 0;
        double segerp = 0;
    };
    // A cell's category ("A", "VG", "V1NG": at most four letters) packed in a
    // number, with its length, its distance class and its post.
    struct Key
    {
        quint64 typ = 0;
        int langd = 0;
        int dist = 0;
        int spar = 0;
        bool operator==(const Key &) const = default;
    };
    const Cell *hittad(const Key &k) const;
    void behall(const Key &k, const Cell &c) { m_celler.insert(k, c); }

private:
    SlotScope<SpartidCeller> m_scope;
    QHash<Key, Cell> m_celler;
};

inline size_t qHash(const SpartidCeller::Key &k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.typ, k.langd, k.dist, k.spar);
}

// Post-position time conversion over the cells of `omrspar` (category, distance
// class, actual post). The program places these on the data module; they take
// it as their first argument.

// Converts a past km time from the conditions of its race (time text `tid` with
// its "A" and "G" letters, distance text `dist` with its track-condition letter,
// post `spar`, handicap class `oldtillagg`) to the reference cell, and then, when
// `nydist` (new start method letter and distance letter, "AM") is given, to the
// new start's cell (post `nyttspar`, handicap `nytillagg` in metres).
// `spartid` is the converted time in tenths, `sparsegerp` the win percentage of
// the last cell looked up and `segerpkvot` that percentage × 100 / (time − 50),
// 0 when the time is not above 50. Combinations the table has no cell for come
// back as the digits of the time with 0 and 0. Throws std::invalid_argument when
// `spar` or `nyttspar` is not a whole number or the time has no digits.
void omrspartid(Tdm &dm, const QString &tid, const QString &dist, const QString &spar, const QString &oldtillagg,
                const QString &nydist, const QString &nyttspar, const QString &nytillagg, double &spartid,
                double &sparsegerp, double &segerpkvot);

// A past line's km time `tid` as lastspartid reads it, read in place: the
// whole number its digits make once its decimal comma is dropped (0 when it has
// none, they do not fit, or a second comma parts them), whether it holds the
// auto-start letter "A" and the break letter "G" in either case, and whether the
// time's key (timeKey of those digits followed by the letters) is a number.
struct SpartidLinjetid
{
    int varde = 0;
    bool auto_ = false;
    bool galopp = false;
    bool nyckel = false;
};
SpartidLinjetid spartidLinjetid(QStringView tid);

// The horse's newest past times converted to a coming start (start method
// `startsatt`, distance letter `distans`, drawn post `spar`, actual post
// `verklspar`, handicap `tillagg` in metres): the newest converted time, the
// best among the newest `bestatidantal` counted lines, the quotient × 10 and
// the win percentage of the new post, all whole numbers as text. Lines with
// odds and an actual post are converted to the actual post; a horse without
// such lines has its other lines converted to the drawn post. The outputs are
// left alone when no line counts. Throws when the newest counted line cannot be
// converted.
void lastspartid(Tdm &dm, int horseid, const QString &datum, const QString &startsatt, const QString &distans,
                 const QString &spar, const QString &verklspar, const QString &tillagg, QString &spartidsenaste,
                 QString &spartidbesta, QString &spartidkvot, QString &sparsegerp);
