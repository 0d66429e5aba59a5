/*
 * Counts into which classes of five measures past winners fell, and keeps those counts in the
 * table slump. The build reads payout rows joined to their race days, hands each to slumpRakna,
 * which picks a count column by bet type and a class per leg, and then rewrites the stored table.
 * lasSlumptabell reads the counts back, and antal looks one up by measure, class and bet type.
 * Rows are found by position alone, so the constructor, klasser and forskjutning must agree on
 * order and sizes. The drawing's settings live in the first row of parm.
 */
#include "Slumptabell.h"
#include "BetLegs.h"

#include "Db.h"
#include "Progress.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {
// The order fixes where each measure's rows begin: P at 0, O at 40, L at 90, R at 140 and S at
// 155. The constructor fills the rows by it and forskjutning adds up sizes by it.
constexpr char kOrdning[] = {'P', 'O', 'L', 'R', 'S'};

int forskjutning(char typ)
{
    int f = 0;
    for (char t : kOrdning) {
        if (t == typ)
            return f;
        f += Slumptabell::klasser(t);
    }
    // An unknown letter needs a value of its own, since 0 is the offset of P.
    return -1;
}

// Keeps a database null apart from a stored 0: a prognosis value of 0 is counted in class 1, a
// null is not counted.
std::optional<double> talEllerTomt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}
} // namespace

Slumptabell::Slumptabell()
{
    rader.reserve(antalRader);
    for (char t : kOrdning)
        for (int nr = 1; nr <= klasser(t); ++nr)
            rader.push_back(SlumpRad{t, nr, 0, 0, 0});
}

// The sizes decide both the valid class numbers and the row offsets; they add up to antalRader, 40
// + 50 + 50 + 15 + 15 = 170.
int Slumptabell::klasser(char typ)
{
    switch (typ) {
    case 'P':
        return 40;
    case 'O':
    case 'L':
        return 50;
    case 'R':
    case 'S':
        return 15;
    default:
        return 0;
    }
}

// Class 3 of O is at 40 + 3 - 1 = 42. Without the upper bound, class 41 of P would land on the
// first row of O. The pointer goes into rader and holds only while that vector is not resized.
SlumpRad *Slumptabell::rad(char typ, int nr)
{
    const int f = forskjutning(typ);
    if (f < 0 || nr < 1 || nr > klasser(typ))
        return nullptr;
    return &rader[std::size_t(f + nr - 1)];
}

const SlumpRad *Slumptabell::rad(char typ, int nr) const { return const_cast<Slumptabell *>(this)->rad(typ, nr); }

std::optional<int> Slumptabell::kolumnBygg(const QString &typ)
{
    const QString t = typ.trimmed().toUpper();
    if (t == u"V75")
        return 0;
    if (t == u"V65" || t == u"V5" || t == u"V4")
        return 1;
    if (t == u"V86")
        return 2;
    return std::nullopt;
}

int Slumptabell::kolumnDragning(const QString &typ)
{
    const QString t = typ.trimmed().toUpper();
    if (t == u"V86")
        return 2;
    if (t == u"V75")
        return 0;
    return 1;
}

double Slumptabell::varde(const SlumpRad &r, int kolumn)
{
    return kolumn == 0 ? r.v75 : kolumn == 2 ? r.v86 : r.v5;
}

double Slumptabell::antal(char typ, int nr, const QString &bettyp) const
{
    const SlumpRad *r = rad(typ, nr);
    return r ? varde(*r, kolumnDragning(bettyp)) : 0;
}

// Intervals are closed below and open above. With odds in tenths, O 45 gives floor(55 / 20) = 2,
// the class from 30 to below 50, and L 45 gives floor(45 / 10) = 4.
int slumpklassBygg(char typ, double v)
{
    switch (typ) {
    case 'P':
        if (v < 0 || v >= 11.0)
            return 0;
        // The first class is wider than the rest, from 0 to below 1.25. The formula below would
        // give 0.5 the class -1.
        if (v < 1.25)
            return 1;
        // Classes a quarter wide: [1 + 0.25(i-1), 1.25 + 0.25(i-1)).
        return std::min(40, int(std::floor((v - 1.0) / 0.25)) + 1);
    case 'O':
        if (v < 10 || v >= 1010)
            return 0;
        return int(std::floor((v + 10) / 20));
    case 'L':
        if (v < 10 || v >= 510)
            return 0;
        return int(std::floor(v / 10));
    case 'R':
    case 'S': {
        // Rounded before the range is checked, so 15.4 still counts in class 15 while 15.5 becomes
        // 16 and is dropped.
        const int r = int(std::lround(v));
        return r >= 1 && r <= 15 ? r : 0;
    }
    default:
        return 0;
    }
}

// Unlike the build, P, O and L values always get a class here: odds of 0 go to class 50. Ranks are
// not limited, so a rank of 20 comes back as 20, for which rad finds no row and antal gives 0.
int getnr(char typ, double tal)
{
    switch (typ) {
    case 'P':
        if (tal > 0 && tal < 1.25)
            return 1;
        if (tal >= 1.25 && tal < 11.0)
            return slumpklassBygg('P', tal);
        return 40;
    case 'O': {
        const int k = slumpklassBygg('O', tal);
        return k > 0 ? k : 50;
    }
    case 'L': {
        const int k = slumpklassBygg('L', tal);
        return k > 0 ? k : 50;
    }
    default:
        return int(std::lround(tal));
    }
}

// A null counts as 0 and fails the test like a stored 0.
bool SlumpUtfall::oddsFyllda() const
{
    for (int leg = 1; leg <= 4; ++leg)
        if (!(odds[std::size_t(leg)].value_or(0) > 0))
            return false;
    return true;
}

bool slumpRakna(Slumptabell &t, const SlumpUtfall &u)
{
    if (!u.ratt || !u.oddsFyllda())
        return false;
    const std::optional<int> kol = Slumptabell::kolumnBygg(u.typ);
    if (!kol)
        return false;
    const QString typ = u.typ.trimmed().toUpper();
    const int legs = betLegs(typ);
    // Class 0 has no row, so a value outside the classes adds nothing, while the leg's other
    // measures still count.
    auto lagg = [&](char matt, int klass) {
        if (SlumpRad *r = t.rad(matt, klass))
            (*kol == 0 ? r->v75 : *kol == 2 ? r->v86 : r->v5) += 1.0;
    };
    // Only the legs of the bet type are read; a V4 day stops at leg 4 whatever the later columns
    // hold.
    for (int leg = 1; leg <= legs; ++leg) {
        const auto i = std::size_t(leg);
        if (u.progv[i])
            lagg('P', slumpklassBygg('P', *u.progv[i]));
        if (u.rank[i] > 0)
            lagg('R', slumpklassBygg('R', u.rank[i]));
        if (u.streck[i] > 0)
            lagg('S', slumpklassBygg('S', u.streck[i]));
        if (u.odds[i])
            lagg('O', slumpklassBygg('O', *u.odds[i]));
        if (u.plats[i])
            lagg('L', slumpklassBygg('L', *u.plats[i]));
    }
    return true;
}

bool slutabeller(const Db &db, const QString &from, Progress *progress, Slumptabell *resultat)
{
    // Every race day is looked up by the payout row's id: a row without its
    // day is left out by the join.
    QString sql = QStringLiteral("SELECT u.id, DATE_FORMAT(u.datum, '%Y-%m-%d'), d.typ, "
                                 "u.ratt8, u.ratt7, u.ratt6, u.ratt5, u.ratt4");
    // The order of the names fixes the result positions read below: progv 8 to 15, rank 16 to 23,
    // streck 24 to 31, odds 32 to 39, plats 40 to 47. The odds of leg 3 are thus at 31 + 3 = 34.
    for (const char *k : {"progv", "rank", "streck", "odds", "plats"})
        for (int leg = 1; leg <= 8; ++leg)
            sql += QStringLiteral(", u.%1%2").arg(QLatin1String(k)).arg(leg);
    sql += QStringLiteral(" FROM utd u JOIN tvldag d ON d.id = u.id WHERE u.datum >= ? ORDER BY u.datum, u.id");
    QSqlQuery q = db.exec(sql, {from});
    // All rows are collected first because the progress display needs their number before counting
    // starts.
    std::vector<SlumpUtfall> rader;
    while (q.next()) {
        SlumpUtfall u;
        u.id = q.value(0).toInt();
        u.datum = q.value(1).toString();
        u.typ = q.value(2).toString();
        for (int c = 3; c <= 7; ++c)
            u.ratt = u.ratt || !q.value(c).isNull();
        for (int leg = 1; leg <= 8; ++leg) {
            const auto i = std::size_t(leg);
            u.progv[i] = talEllerTomt(q.value(7 + leg));
            u.rank[i] = q.value(15 + leg).toInt();
            u.streck[i] = q.value(23 + leg).toInt();
            u.odds[i] = talEllerTomt(q.value(31 + leg));
            u.plats[i] = talEllerTomt(q.value(39 + leg));
        }
        rader.push_back(std::move(u));
    }

    Slumptabell t;
    if (progress)
        progress->start(QString(), int(rader.size()));
    for (const SlumpUtfall &u : rader) {
        if (progress) {
            progress->setText(QStringLiteral(" %1\t %2").arg(u.id).arg(u.datum));
            if (!progress->advance())
                return false;
        }
        slumpRakna(t, u);
    }

    Transaction tr(db);
    db.execDirect(QStringLiteral("DELETE FROM slump"));
    for (const SlumpRad &r : t.rader)
        db.exec(QStringLiteral("INSERT INTO slump (typ, nr, v75, v5, v86) VALUES (?, ?, ?, ?, ?)"),
                {QString(QChar::fromLatin1(r.typ)), r.nr, r.v75, r.v5, r.v86});
    tr.commit();
    // Handed over only after the commit, so a stopped run leaves the caller's table as it was.
    if (resultat)
        *resultat = std::move(t);
    return true;
}

// Starts from the full table of zeros and overwrites the rows found. Rows with an unknown letter
// or a class number out of range are passed over.
Slumptabell lasSlumptabell(const Db &db)
{
    Slumptabell t;
    QSqlQuery q = db.exec(QStringLiteral("SELECT typ, nr, v75, v5, v86 FROM slump"));
    while (q.next()) {
        const QString typ = q.value(0).toString().trimmed().toUpper();
        if (typ.size() != 1)
            continue;
        if (SlumpRad *r = t.rad(typ[0].toLatin1(), q.value(1).toInt())) {
            r->v75 = q.value(2).toDouble();
            r->v5 = q.value(3).toDouble();
            r->v86 = q.value(4).toDouble();
        }
    }
    return t;
}

SlumpInstallning lasSlumpInstallning(const Db &db)
{
    SlumpInstallning s;
    QSqlQuery q = db.exec(QStringLiteral("SELECT slumptyp, slumprader, favoritspel FROM parm ORDER BY id LIMIT 1"));
    if (q.next()) {
        // A blank type keeps the default "1" of the struct.
        if (!q.value(0).toString().trimmed().isEmpty())
            s.slumptyp = q.value(0).toString().trimmed();
        s.slumprader = q.value(1).toInt();
        s.favoritspel = q.value(2).toString().trimmed() == u"1";
    }
    return s;
}

// Updates the row with the lowest id, the same one lasSlumpInstallning reads, and creates row 1
// when the table is empty.
void sparaSlumpInstallning(const Db &db, const SlumpInstallning &s)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT MIN(id) FROM parm"));
    if (id.isNull()) {
        db.exec(QStringLiteral("INSERT INTO parm (id, slumptyp, slumprader, favoritspel) VALUES (1, ?, ?, ?)"),
                {s.slumptyp, s.slumprader, s.favoritspel ? QStringLiteral("1") : QStringLiteral("0")});
        return;
    }
    db.exec(QStringLiteral("UPDATE parm SET slumptyp = ?, slumprader = ?, favoritspel = ? WHERE id = ?"),
            {s.slumptyp, s.slumprader, s.favoritspel ? QStringLiteral("1") : QStringLiteral("0"), id});
}
