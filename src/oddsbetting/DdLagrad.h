#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class Tdm;

// Saved daily-double odds: a head per race day and double type (ddoddshuv)
// and the rows of the two matrices (ddodds): row r = leg-1 post r, column
// n<c> the own odds and a<c> the operator odds of leg-2 post c, in tenths;
// row 16 the posts of the horses chosen in horse mode (n: leg 1, a: leg 2).
namespace DdLagrad {

inline constexpr int HastRad = 16;

struct Set
{
    int tvldagid = 0;
    int typ = 1; // 1 daily double, 2 lunch double
    int dd1ant = 0, dd2ant = 0;
    QString tid;
    QString oms;
    // [r][c], r and c from 1; empty = no value (null). Rows 1..15 as shown in
    // the grids; row 16 the chosen horses' posts in their order.
    QString egen[17][16];
    QString operatorodds[17][16];
};

// A grid cell's text as it is stored: trimmed; an own cell " -" (no start)
// or empty is no value.
std::optional<int> egenVarde(const QString &cell);
std::optional<int> operatorVarde(const QString &cell);

// Replaces the set of (tvldagid, typ) in one transaction: the head, a row per
// leg-1 post that has an operator value, and row 16 when `hastar` (horses
// chosen). Throws DbError; the earlier set stays then.
void spara(const Tdm &dm, const Set &set, bool hastar);

// The saved set, or nothing when it has no head.
std::optional<Set> ladda(const Tdm &dm, int tvldagid, int typ);

// A line of the list of saved sets, newest race days first.
struct Rad
{
    QString datum, bana, ddldnamn, tid;
    int tvldagid = 0;
    int typ = 1;
};
QList<Rad> lista(const Tdm &dm);

} // namespace DdLagrad
