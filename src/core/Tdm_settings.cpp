/*
 * Loads the settings row, the colour table and the framspar percentages from the database into
 * members of Tdm, and answers colour and folder questions from what is loaded. The colour look-ups
 * getrgb, getColor and getWinnerColor run no query: they copy what colorinit last stored, so
 * colorinit must run before them and again after the color table changes. Missing rows do not stop
 * the loading; they leave zeros or the defaults given here.
 */
#include "Tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {
// Clamps a column value to one colour channel. A plain cast would wrap, so 300 would become 44;
// here it becomes 255, and -5 becomes 0. NULL or a text that is no number gives 0.
quint8 byteOf(const QVariant &v)
{
    const int n = v.toInt();
    return quint8(n < 0 ? 0 : (n > 255 ? 255 : n));
}
} // namespace

void Tdm::installningglobala()
{
    // The members below are filled by column position, so a column added, removed or moved in this
    // list shifts the indexes passed to v().
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT beroende, plac, tid, tidplac, placvinnare, bestatidantal, ekvgrp, kuskdgr, mtidtyp, mtidant, "
        "mtidmaxfors, bortdivision, sparlopp, atgpath, helptype, bank, safety, mininsats, favoritspel, plvfaktor, "
        "oddslow, oddshigh, overlagsen, kellygrans, progrank, startdgr FROM installning WHERE id = 1"));
    const bool found = q.next();
    // With no row 1 each read gives an empty QVariant, which converts to 0, 0.0 or an empty
    // string, so the fallbacks further down also serve an empty table.
    auto v = [&](int i) { return found ? q.value(i) : QVariant(); };
    beroende = v(0).toInt();
    oplacerad = v(1).toInt();
    tidstillagg = v(2).toInt();
    oplaceradtid = v(3).toInt();
    placvinnare = v(4).toInt();
    bestatidantal = v(5).toInt();
    ekvgrp = v(6).toInt();
    kuskdgr = v(7).toInt();
    mtidtyp = v(8).toInt();
    mtidant = v(9).toInt();
    mtidfors = v(10).toInt();
    bortdivision = v(11).toString();
    sparlopp = qint16(v(12).toInt());
    atgpath = v(13).toString();
    helptype = 2; // the column is read, but help is the web help in every case
    bank = v(15).toDouble();
    safety = v(16).toDouble();
    mininsats = v(17).toInt();
    favoritspel = qint16(v(18).toInt());
    plvfaktor = v(19).toDouble();
    oddslow = v(20).toString();
    oddshigh = v(21).toString();
    overlagsen = v(22).toDouble();
    kellygrans = v(23).toDouble();
    progrank = v(24).toInt();
    startdgr = v(25).toInt();

    // Zero stands for "not set" from here on. This test also catches negative numbers, while the
    // ones below replace exactly 0 and let a negative value through.
    if (bestatidantal <= 0)
        bestatidantal = 6;
    if (kuskdgr == 0)
        kuskdgr = 180;
    // Tested after the narrowing to qint16, so a stored 65536 has already become 0 and ends as 4.
    if (sparlopp == 0)
        sparlopp = 4;
    if (safety == 0)
        safety = 1.0;
    if (mininsats == 0)
        mininsats = 5;
    if (plvfaktor == 0)
        plvfaktor = 1.0;
}

void Tdm::colorinit()
{
    struct Row
    {
        quint8 r, g, b;
        double lb, ub;
    };
    // Keyed by the row's id, so the order the server returns the rows in does not matter.
    QMap<int, Row> rows;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, r, g, b, lb, ub FROM color"));
    while (q.next())
        rows.insert(q.value(0).toInt(),
                    {byteOf(q.value(1)), byteOf(q.value(2)), byteOf(q.value(3)), q.value(4).toDouble(), q.value(5).toDouble()});

    // A row missing among 0..5 gives black and zero bounds until the colour dialog saves them.
    const Row none{0, 0, 0, 0, 0};
    const Row c0 = rows.value(0, none), c1 = rows.value(1, none), c2 = rows.value(2, none), c3 = rows.value(3, none),
              c4 = rows.value(4, none), c5 = rows.value(5, none);
    r0 = c0.r, g0 = c0.g, b0 = c0.b;
    // The outer bounds are fixed: lb1 is 0 and ub4 is 99 whatever the table holds. Row 5 takes
    // part in no interval, so just its colour is kept.
    r1 = c1.r, g1 = c1.g, b1 = c1.b, lb1 = 0, ub1 = c1.ub;
    r2 = c2.r, g2 = c2.g, b2 = c2.b, lb2 = c2.lb, ub2 = c2.ub;
    r3 = c3.r, g3 = c3.g, b3 = c3.b, lb3 = c3.lb, ub3 = c3.ub;
    r4 = c4.r, g4 = c4.g, b4 = c4.b, lb4 = c4.lb, ub4 = 99;
    r5 = c5.r, g5 = c5.g, b5 = c5.b;

    if (rows.contains(6)) {
        const Row c6 = rows.value(6);
        r6 = c6.r, g6 = c6.g, b6 = c6.b;
    } else {
        // A database made before row 6 came with it: another copy of the
        // program opening it at the same moment may add the row first. Two
        // copies that both waited for a third one's row, which it then did
        // not keep, meet in a deadlock: the one the server gave up runs the
        // insert again and finds the other's row.
        r6 = 251, g6 = 253, b6 = 200;
        // At most three attempts, and only for MySQL's deadlock (1213) and lock wait timeout
        // (1205). Any other error, or the third failure, goes on to the caller. IGNORE makes a row
        // 6 that already exists count as success.
        for (int forsok = 1;; ++forsok) {
            try {
                m_db.exec(QStringLiteral("INSERT IGNORE INTO color (id, r, g, b) VALUES (6, ?, ?, ?)"), {int(r6), int(g6), int(b6)});
                break;
            } catch (const DbError &e) {
                if ((e.code() != 1213 && e.code() != 1205) || forsok == 3)
                    throw;
            }
        }
    }
}

// Picks the interval by the upper bounds alone; a bound itself belongs to the next interval. With
// ub1 = 10, ub2 = 20 and ub3 = 30, 10 gives colour 2, 25 gives colour 3 and 30 gives colour 4. The
// tests run in rising order, so the bounds must rise too for all four colours to be reachable.
void Tdm::getrgb(double tal, quint8 &r, quint8 &g, quint8 &b) const
{
    if (tal < ub1)
        r = r1, g = g1, b = b1;
    else if (tal < ub2)
        r = r2, g = g2, b = b2;
    else if (tal >= ub3)
        r = r4, g = g4, b = b4;
    else
        r = r3, g = g3, b = b3;
}

void Tdm::getbrushcolor(double ranktal, quint8 &r, quint8 &g, quint8 &b) const
{
    getrgb(ranktal, r, g, b);
}

// Only the first character counts, and only as a capital: "B2" gives colour 2. For an empty text
// or another letter r, g and b are left untouched, so the caller sets its own default first.
void Tdm::getColor(const QString &rank, quint8 &r, quint8 &g, quint8 &b) const
{
    const QChar c = rank.isEmpty() ? QChar() : rank.at(0);
    if (c == QLatin1Char('A'))
        r = r1, g = g1, b = b1;
    else if (c == QLatin1Char('B'))
        r = r2, g = g2, b = b2;
    else if (c == QLatin1Char('C'))
        r = r3, g = g3, b = b3;
    else if (c == QLatin1Char('D'))
        r = r4, g = g4, b = b4;
}

void Tdm::getWinnerColor(quint8 &r, quint8 &g, quint8 &b) const
{
    r = r5, g = g5, b = b5;
}

// These five are constants, independent of the color table and of colorinit.
void Tdm::getyellowcolor(quint8 &r, quint8 &g, quint8 &b) { r = 237, g = 252, b = 129; }
void Tdm::getwhitecolor(quint8 &r, quint8 &g, quint8 &b) { r = 211, g = 214, b = 214; }
void Tdm::getredcolor(quint8 &r, quint8 &g, quint8 &b) { r = 253, g = 181, b = 170; }
void Tdm::getgreencolor(quint8 &r, quint8 &g, quint8 &b) { r = 184, g = 233, b = 169; }
void Tdm::getbluecolor(quint8 &r, quint8 &g, quint8 &b) { r = 147, g = 135, b = 252; }

// Fills bfarr from index 1 in id order, in tenths of a percent: 12.5 is stored as 125. Index 0
// stays 0, and so do the places after the last row when there are fewer than 24.
void Tdm::skapabakframarr()
{
    for (int &x : bfarr)
        x = 0;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT procent FROM framspar ORDER BY id LIMIT 24"));
    int n = 0;
    while (q.next() && n < 24)
        bfarr[++n] = int(std::nearbyint(q.value(0).toDouble() * 10.0)); // halves go to the even neighbour
}

// Writes the table only; the member sparlopp changes when installningglobala runs next. A text
// that is no number is stored as 0, which that method reads as 4.
void Tdm::updsparlopp(const QString &antal)
{
    m_db.exec(QStringLiteral("UPDATE installning SET sparlopp = ? WHERE id = 1"), {antal.trimmed().toInt()});
}

// Uses the paths of row 1 in dspath. If the set is closed or lacks the row, s keeps its initial
// values and folder() has just those and the program directory to go by.
QString Tdm::mapp(Sokvagar::Mapp kind) const
{
    Sokvagar s;
    if (dspath->isOpen() && dspath->findKey({1})) {
        s.spel = dspath->asString(QStringLiteral("spel"));
        s.script = dspath->asString(QStringLiteral("script"));
        s.html = dspath->asString(QStringLiteral("html"));
        s.xml = dspath->asString(QStringLiteral("xml"));
        s.backup = dspath->asString(QStringLiteral("backup"));
    }
    return s.folder(kind, m_programDir);
}
