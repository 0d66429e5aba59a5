#include "Spartid.h"
#include "KmTimeForm.h"

#include "KmTid.h"
#include "RaceHistoryCache.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Talfel.h"

#include <QSqlQuery>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

int heltal(QStringView text)
{
    const QStringView t = text.trimmed();
    bool ok = !t.isEmpty();
    for (qsizetype i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0; ok && i < t.size(); ++i)
        ok = t.at(i) >= u'0' && t.at(i) <= u'9';
    const int v = ok ? t.toInt(&ok) : 0;
    if (!ok)
        throw std::invalid_argument(inteheltal(text.toString()).toStdString());
    return v;
}

// The digits and commas of a time, a comma being the decimal separator.
double flyttal(const QString &siffror)
{
    QString punkt = siffror;
    punkt.replace(u',', u'.');
    double v = 0;
    if (!asciiTal(punkt, v))
        throw std::invalid_argument(intetal(siffror).toStdString());
    return v;
}

// The handicap code of a category: 20 m "1", 40 m "2", 60 m and more "3".
QString handicapkod(const QString &tillagg)
{
    const QString t = tillagg.trimmed();
    if (t.isEmpty() || t == u"0")
        return {};
    const int meter = heltal(t);
    if (meter == 20)
        return QStringLiteral("1");
    if (meter == 40)
        return QStringLiteral("2");
    if (meter >= 60)
        return QStringLiteral("3");
    return {};
}

// A time of 50 or less would divide by zero or turn the quotient negative: no quotient.
double kvot(double segerp, double tid) { return tid > 50 ? segerp * 100 / (tid - 50) : 0; }

using Cell = SpartidCeller::Cell;

// A category of the table: at most four letters.
class Kategori
{
public:
    Kategori() = default;
    Kategori(std::initializer_list<QChar> tecken)
    {
        for (QChar c : tecken)
            *this += c;
    }
    Kategori &operator+=(QChar c)
    {
        m_tecken[m_antal++] = c.unicode();
        return *this;
    }
    Kategori operator+(QChar c) const { return Kategori(*this) += c; }
    QString text() const { return QString(reinterpret_cast<const QChar *>(m_tecken), m_antal); }
    SpartidCeller::Key nyckel(int dist, int spar) const
    {
        quint64 n = 0;
        for (int i = 0; i < m_antal; ++i)
            n = (n << 16) | m_tecken[i];
        return {n, m_antal, dist, spar};
    }

private:
    char16_t m_tecken[4] = {};
    int m_antal = 0;
};

Cell cell(Tdm &dm, const Kategori &typ, int dist, int spar)
{
    SpartidCeller *celler = dm.spartidCeller;
    const SpartidCeller::Key key = typ.nyckel(dist, spar);
    if (celler) {
        if (const Cell *c = celler->hittad(key))
            return *c;
    }
    ClientDataSet &ds = dm.dsomrspartid();
    Cell c;
    if (ds.findKey({typ.text(), dist, spar}))
        c = {true, ds.asFloat(QStringLiteral("varde")), ds.asFloat(QStringLiteral("segerp"))};
    if (celler)
        celler->behall(key, c);
    return c;
}

// The new start's cell, read once for every line converted to it.
struct NyCell
{
    bool finns = false; // a new start method and distance given
    Kategori kategori;
    int klass = 0;
    int spar = 0;
    std::optional<Cell> cell; // its cell, once looked up
};

NyCell nyCell(const QString &nydist, const QString &nyttspar, const QString &nytillagg)
{
    NyCell ny;
    ny.finns = !nydist.isEmpty();
    if (ny.finns) {
        const QString nd = versaler(nydist);
        ny.kategori += nd.at(0);
        const QString h = handicapkod(nytillagg);
        if (!h.isEmpty())
            ny.kategori += h.at(0);
        ny.klass = distanceClass(nd.mid(1, 1));
        ny.spar = heltal(nyttspar);
    }
    return ny;
}

// What a past time says besides its value: whether its key (timeKey) is a
// number, and its start and break letters.
struct Tidform
{
    bool nyckel = false;
    bool auto_ = false;
    bool galopp = false;
};

Tidform tidform(const QString &versaltid)
{
    return {numerisk(timeKey(versaltid)), versaltid.contains(u'A'), versaltid.contains(u'G')};
}

// The conversion of a past time `spartid` whose line has been read (post,
// handicap class, distance in capitals), from the line's cell to the reference
// and on to the new start's cell.
void omrakna(Tdm &dm, const Tidform &tid, QStringView d, int gammaltSpar, QStringView h, NyCell &ny,
             double &spartid, double &sparsegerp, double &segerpkvot)
{
    const int klass = distanceClass(d);
    if (!tid.nyckel || klass == 0)
        return;
    const QChar villkor = d.size() > 1 ? d.at(1) : QChar();
    const bool harVillkor = d.size() > 1;

    const bool galopp = tid.galopp;
    const QChar S = tid.auto_ ? u'A' : u'V';
    if (!h.isEmpty() && h != u"1" && h != u"2" && h != u"3")
        return;
    Kategori faktorKategori, segerKategori;
    if (!harVillkor) {
        if (h.isEmpty()) {
            faktorKategori = galopp ? Kategori{S, u'G'} : Kategori{S};
            segerKategori = {S};
        } else {
            faktorKategori = galopp ? Kategori{u'V', h.at(0), u'G'} : Kategori{u'V', h.at(0)};
            segerKategori = {u'V', h.at(0)};
        }
    } else if (!h.isEmpty()) {
        faktorKategori = galopp ? Kategori{u'V', h.at(0), u'N', u'G'} : Kategori{u'V', h.at(0), u'N'};
        segerKategori = {u'V', h.at(0)};
    } else if (galopp) {
        return;
    } else {
        faktorKategori = {S, (villkor == u'N' || villkor == u'V') ? u'N' : u'T'};
        segerKategori = {S};
    }

    try {
        const Cell faktor = cell(dm, faktorKategori, klass, gammaltSpar);
        if (faktor.finns && faktor.varde > 0)
            spartid /= faktor.varde;
        const Cell seger = cell(dm, segerKategori, klass, gammaltSpar);
        if (seger.finns) {
            sparsegerp = seger.segerp;
            segerpkvot = kvot(sparsegerp, spartid);
        }
        if (ny.finns) {
            // The same for every line of the start: looked up at its first.
            if (!ny.cell)
                ny.cell = cell(dm, ny.kategori, ny.klass, ny.spar);
            const Cell c = *ny.cell;
            if (c.finns) {
                if (c.varde > 0)
                    spartid *= c.varde;
                sparsegerp = c.segerp;
                segerpkvot = kvot(sparsegerp, spartid);
            }
        }
    } catch (const std::exception &) {
        // The values reached so far stand.
    }
}

// A line's post as the conversion reads it: none or 0 is post 1.
int gammalSparNr(QStringView spar)
{
    const int n = spar.trimmed().isEmpty() ? 1 : heltal(spar);
    return n == 0 ? 1 : n;
}

// A line's handicap class: "0" is none.
QStringView handicapklass(QStringView oldtillagg)
{
    QStringView h = oldtillagg.trimmed();
    if (h == u"0")
        h = {};
    return h;
}

// A line's distance as the conversion reads it, in capitals: its class letter
// and its condition letter, when it has them (at most two characters).
class Distans
{
public:
    explicit Distans(QStringView distans)
    {
        const QStringView d = distans.trimmed();
        m_antal = std::min<qsizetype>(d.size(), 2);
        for (qsizetype i = 0; i < m_antal; ++i)
            m_tecken[i] = upperSwedish(d.at(i));
    }
    QStringView text() const { return QStringView(m_tecken, m_antal); }

private:
    QChar m_tecken[2];
    qsizetype m_antal = 0;
};

// A past line as the conversion reads it: its time, distance, post, actual post and handicap.
using Rad = RaceHistoryCache::Line;

// What "<> ''" means to the table: NULL is not different, and trailing blanks do not count.
bool ejTom(const QString &text, bool null)
{
    if (null)
        return false;
    for (QChar c : text)
        if (c != u' ')
            return true;
    return false;
}

// The lines of a pass: with odds and an actual post in the first, with a time in the second; newest first, at most ten.
// Lines read here are kept in `egna`.
QList<const Rad *> lasRader(Tdm &dm, int horseid, const QString &datum, bool forsta, const QString &sql, QList<Rad> &egna)
{
    QList<const Rad *> rader;
    if (const RaceHistoryCache *kopia = RaceHistoryCache::of(dm, horseid, datum)) {
        for (const Rad &l : kopia->linjer(horseid)) {
            if (!ejTom(l.placering, l.placeringNull) || l.verklsparNull || !ejTom(l.distans, l.distansNull))
                continue;
            if (forsta) {
                QStringView p = l.placering;
                while (p.endsWith(u' '))
                    p.chop(1);
                // A placing of one letter is in lower case that letter lowered.
                const QChar gemen = p.size() == 1 ? p.at(0).toLower() : QChar();
                if (gemen == u'k' || gemen == u'd' || gemen == u'p' || !ejTom(l.odds, l.oddsNull))
                    continue;
            } else if (!ejTom(l.tid, l.tidNull)) {
                continue;
            }
            rader.append(&l);
            if (rader.size() == 10)
                break;
        }
        return rader;
    }
    QSqlQuery &q = dm.timeStatement(sql, {horseid, datum});
    while (q.next()) {
        Rad l;
        l.tid = q.value(0).toString();
        l.distans = q.value(1).toString();
        l.spar = q.value(2).toString();
        l.verklspar = q.value(3).toString();
        l.tillagg = q.value(4).toString();
        egna.append(std::move(l));
    }
    for (const Rad &l : std::as_const(egna))
        rader.append(&l);
    return rader;
}

} // namespace

SpartidCeller::SpartidCeller(Tdm &dm)
    : m_scope(dm.spartidCeller, this)
{
}

SpartidLinjetid spartidLinjetid(QStringView tid)
{
    // The digits and the commas after the first, as the stored form in capitals
    // keeps them; a line's time is a few characters, read once each.
    SpartidLinjetid l;
    qsizetype siffror = 0, kommor = 0;
    qint64 tal = 0;
    bool ryms = true;
    for (const QChar c : tid) {
        if (c >= u'0' && c <= u'9') {
            ++siffror;
            tal = tal * 10 + (c.unicode() - u'0');
            ryms = ryms && tal <= std::numeric_limits<int>::max();
            if (!ryms)
                tal = 0;
        } else if (c == u',') {
            ++kommor;
        } else {
            const QChar v = upperSwedish(c);
            l.auto_ = l.auto_ || v == u'A';
            l.galopp = l.galopp || v == u'G';
        }
    }
    l.varde = ryms && kommor < 2 ? int(tal) : 0;
    // The key is the first three characters, or two when the third is the "A";
    // a number when it is only digits and commas.
    const qsizetype n = siffror + std::max<qsizetype>(kommor - 1, 0);
    l.nyckel = n >= 3 || (n == 2 && (l.auto_ || !l.galopp)) || (n == 1 && !l.auto_ && !l.galopp);
    return l;
}

const SpartidCeller::Cell *SpartidCeller::hittad(const Key &k) const
{
    const auto it = m_celler.constFind(k);
    return it == m_celler.cend() ? nullptr : &*it;
}

void omrspartid(Tdm &dm, const QString &tid, const QString &dist, const QString &spar, const QString &oldtillagg,
                const QString &nydist, const QString &nyttspar, const QString &nytillagg, double &spartid,
                double &sparsegerp, double &segerpkvot)
{
    const int gammaltSpar = gammalSparNr(spar);
    const QStringView h = handicapklass(oldtillagg);

    const QString t = versaler(tid);
    const QString siffror = siffrorkomma(t);
    if (siffror.isEmpty())
        throw std::invalid_argument("'" + tid.toStdString() + "' holds no digits");
    spartid = flyttal(siffror);
    sparsegerp = 0;
    segerpkvot = 0;

    NyCell ny = nyCell(nydist, nyttspar, nytillagg);
    omrakna(dm, tidform(t), Distans(dist).text(), gammaltSpar, h, ny, spartid, sparsegerp, segerpkvot);
}

void lastspartid(Tdm &dm, int horseid, const QString &datum, const QString &startsatt, const QString &distans,
                 const QString &spar, const QString &verklspar, const QString &tillagg, QString &spartidsenaste,
                 QString &spartidbesta, QString &spartidkvot, QString &sparsegerp)
{
    const int N = dm.bestatidantal;
    const QString nydist = startsatt + distans;

    // The first pass takes lines with odds and a known actual post; a horse without
    // any falls back to its other lines, converted to the drawn post.
    auto pass = [&](bool forsta) {
        const QString sql = forsta
                                ? QStringLiteral("SELECT tid, distans, spar, verklspar, tillagg FROM lopp "
                                                 "WHERE horseid = ? AND datum < ? AND placering <> '' "
                                                 "AND placering NOT IN ('k', 'd', 'p') AND odds <> '' "
                                                 "AND verklspar IS NOT NULL AND distans <> '' "
                                                 "ORDER BY datum DESC, id DESC LIMIT 10")
                                : QStringLiteral("SELECT tid, distans, spar, verklspar, tillagg FROM lopp "
                                                 "WHERE horseid = ? AND datum < ? AND placering <> '' AND tid <> '' "
                                                 "AND verklspar IS NOT NULL AND distans <> '' "
                                                 "ORDER BY datum DESC, id DESC LIMIT 10");
        QList<Rad> egna;
        const QList<const Rad *> rader = lasRader(dm, horseid, datum, forsta, sql, egna);
        // The new start's cell is the same for every line; a fault in it is met
        // at each line after the line's own checks.
        NyCell ny;
        std::exception_ptr nyFel;
        if (!rader.isEmpty()) {
            try {
                ny = nyCell(nydist, forsta ? verklspar : spar, tillagg);
            } catch (const std::exception &) {
                nyFel = std::current_exception();
            }
        }
        int antal = 0;
        int bast = 500;
        std::optional<int> foregaende;
        for (const Rad *r : rader) {
            const Rad &rad = *r;
            const SpartidLinjetid lt = spartidLinjetid(rad.tid);
            const int varde = lt.varde;
            if (varde < 50 || varde >= 500)
                continue;
            ++antal;

            QStringView gammaltSpar = rad.spar;
            QStringView gammaltTillagg = QStringView(rad.tillagg).trimmed();
            if (gammaltTillagg == u"0")
                gammaltTillagg = {};
            if (forsta && !gammaltTillagg.isEmpty()) {
                // A handicap line's post is its place in its handicap group.
                const QString &verkligt = rad.verklspar;
                if (!verkligt.isEmpty() && verkligt != u"0")
                    gammaltSpar = verkligt;
                else
                    gammaltTillagg = {};
            }

            // The converted time in whole tenths; a line that cannot be converted takes the one before's.
            int tal = 0;
            bool omraknad = false;
            double st = 0, sg = 0, kv = 0;
            try {
                // The line's time as converted: its digits (a whole number, as
                // the range above shows) with its start and break letters.
                const int sparNr = gammalSparNr(gammaltSpar);
                st = varde;
                if (nyFel)
                    std::rethrow_exception(nyFel);
                omrakna(dm, Tidform{lt.nyckel, lt.auto_, lt.galopp}, Distans(rad.distans).text(), sparNr,
                        handicapklass(gammaltTillagg), ny, st, sg, kv);
                tal = roundHalfEven(st);
                foregaende = tal;
                omraknad = true;
            } catch (const std::exception &) {
                if (!foregaende)
                    throw;
                tal = *foregaende;
            }

            const auto kvottext = [kv] { return QString::number(roundHalfEven(kv * 10)); };
            const auto segertext = [sg] { return QString::number(roundHalfEven(sg)); };
            if (antal == 1) {
                spartidsenaste = QString::number(tal);
                spartidkvot = kvottext();
                sparsegerp = segertext();
            }
            if (omraknad && spartidkvot == u"0")
                spartidkvot = kvottext();
            if (omraknad && sparsegerp == u"0")
                sparsegerp = segertext();
            if (antal > N)
                break;
            if (tal < bast) {
                bast = tal;
                spartidbesta = QString::number(tal);
            }
        }
        return antal;
    };

    if (pass(true) == 0)
        pass(false);
}
