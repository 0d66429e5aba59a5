#pragma once

// The odds-movement tools hold one race day in memory: its races, each
// race's starters and each race's stored odds snapshots. Items are plain
// data; the lists own them.

#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class Tdm;

// One stored odds snapshot of a race (a row of `odds`).
struct Toddsoa
{
    static constexpr int Spar = 20;
    int tvlid = 0;
    int kr = 0;   // pool turnover when taken, whole kronor
    QString tid;  // hh:mm
    // Win odds of start numbers 1..20 (index 0 unused), ten times the odds; 0 none.
    std::array<qint16, Spar + 1> n{};

    // The odds of a post; 0 for a post outside 1..20.
    int odds(int spar) const { return spar >= 1 && spar <= Spar ? n[std::size_t(spar)] : 0; }
};

// One starter of a race.
struct Tprogoa
{
    int id = 0;
    int tvlid = 0;
    int horseid = 0;
    QString namn; // at most 20
    qint16 spar = 0;
    int odds1 = 0; // start odds
    int odds = 0;  // last odds (analysis) or current odds v25 (stability)
    double pvalue = 0;
    QString plac; // one character
    qint16 analys = 0;
    double procchg = 0;
    qint16 diff = 0;
    double stabilitet = 0;
    double stabb = 0;
    QString bort; // "X" or empty
    double tidsrank = 0;
    qint16 m = 0; // handicap in metres

    void setNamn(const QString &s) { namn = s.left(20); }
    void setPlac(const QString &s) { plac = s.left(1); }
    void setBort(const QString &s) { bort = s.left(1); }
};

// The owning lists: items stay in the order added; removing an item frees it.
template <class T> class Tobjektlista
{
public:
    Tobjektlista() = default;
    Tobjektlista(const Tobjektlista &) = delete;
    Tobjektlista &operator=(const Tobjektlista &) = delete;
    Tobjektlista(Tobjektlista &&) = default;
    Tobjektlista &operator=(Tobjektlista &&) = default;

    T *GetObject(int index) const { return FList.at(std::size_t(index)).get(); }
    // Puts an item at a position; the item that stood there is freed.
    void SetObject(int index, std::unique_ptr<T> obj) { FList.at(std::size_t(index)) = std::move(obj); }
    int Count() const { return int(FList.size()); }
    int Add(std::unique_ptr<T> obj)
    {
        FList.push_back(std::move(obj));
        return int(FList.size()) - 1;
    }
    T *Add()
    {
        FList.push_back(std::make_unique<T>());
        return FList.back().get();
    }
    int IndexOf(const T *obj) const
    {
        for (std::size_t i = 0; i < FList.size(); ++i)
            if (FList[i].get() == obj)
                return int(i);
        return -1;
    }
    int Remove(const T *obj)
    {
        const int i = IndexOf(obj);
        if (i >= 0)
            FList.erase(FList.begin() + i);
        return i;
    }
    void clear() { FList.clear(); }

private:
    std::vector<std::unique_ptr<T>> FList;
};

class Toddsoas : public Tobjektlista<Toddsoa>
{
public:
    // Every snapshot of a race day, by race and in storage order. Throws DbError.
    void fetchodds(const Tdm &dm, const QString &datum, const QString &bana);
};

class Tprogoas : public Tobjektlista<Tprogoa>
{
};

// One race of the odds analysis.
struct Ttvloa
{
    int id = 0;
    QString datum, bana;
    qint16 lopp = 0;
    QString typ;
    qint16 v5 = 0, v75 = 0, v65 = 0, v86 = 0;
    int forstapris = 0;
    QString odds1; // time of the start snapshot
    QString odds;  // time of the last snapshot
    int spelat = 0;
    int spelat1 = 0;
    Tprogoas progoas;
    Toddsoas oddsoas; // start, last
};

// One race of the stability computation.
struct Ttvlstab
{
    int id = 0;
    QString datum, bana;
    qint16 lopp = 0;
    QString typ;
    qint16 v5 = 0, v75 = 0, v86 = 0;
    QString odds;  // time of the last snapshot
    QString odds1; // time of the first
    int spelat = 0;
    int spelat1 = 0;
    double stabilitet = 0, stabb = 0;
    QString bort;
    Tprogoas progoas;
    Toddsoas oddsoas; // every chosen snapshot, in order

    // The turnover at the last chosen snapshot, and what was bet from the first
    // to it. A race with one chosen snapshot has it as its first and its last:
    // nothing bet between them (the last's fields stay empty, and the plain
    // difference would show the whole turnover as a negative amount).
    qint64 spelatTotalt() const { return oddsoas.Count() == 1 ? spelat1 : spelat; }
    qint64 spelatMellan() const { return spelatTotalt() - spelat1; }
};

// A start's odds over the day: one point per snapshot of the race (label the
// snapshot's time, value its odds for the post), at most `maxPunkter`. When
// the race has more, the latest are kept: the odds nearest the start are the
// ones a bettor looks at.
struct Oddspunkt
{
    QString tid;
    int odds = 0;
};
QList<Oddspunkt> oddshistorik(const Toddsoas &odds, int tvlid, int spar, int maxPunkter);

// Halves go to the even neighbour.
int avrundaJamn(double v);
// startproc percent of maxkr, halves to even.
qint64 omsattningsgrans(int startproc, qint64 maxkr);

// A scratched start of a race day (table `struken`), with the horse's name.
struct Struken
{
    int tvlid = 0;
    int spar = 0;
    QString namn;
};
// The day's scratched starts by race and post. Throws DbError.
QList<Struken> lasStrukna(const Tdm &dm, const QString &datum, const QString &bana);
// The status text of a race's scratched starts: empty, " Struken nr 3  Namn"
// or " Strukna 3, 7".
QString struknaText(const QList<Struken> &strukna, int tvlid);
