#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// What the small windows around a stored equation read and change: the
// terms of the optimisation order, and the races and starts of the
// regression's selection check.
namespace EquationSideData {

// Takes the term out of the optimisation order and out of the equation (its
// optval rows, then its mlrrad rows). Both statements are tried; false with
// the server's text in `fel` when either failed.
bool taBortTerm(Tdm &dm, int mlrid, int varid, QString *fel = nullptr);

// One race of the selection check.
struct Lopp
{
    int id = 0;
    QString datum;
    QString bana;
    QString lopp;
    QString startsatt;
    QString distans;
    QString division;
};

// The races from `dat1` to `dat2` ("yyyy-mm-dd") of the start method and
// distance ("Z" for any) and, when `bort` holds division codes (each
// character but commas), of none of those divisions, otherwise of division
// `divi` ("Z" for any). By date, track and race. Throws DbError.
QList<Lopp> regkolllopp(Tdm &dm, const QString &starts, const QString &dist, const QString &divi,
                        const QString &dat1, const QString &dat2, const QString &bort);

// One extra column of the starts grid: a column of the start table and its caption.
struct Kolumn
{
    QString kolumn;
    QString rubrik;
};

// Reads a column list "v12 as Namn, v40 as Annan" as the regression window
// builds it. Each column must be one of the start table's own; the caption
// (the column's name when none is given) is only ever shown, never sent to
// the server. Throws std::invalid_argument naming an unknown column, DbError
// when the table's columns cannot be read.
QList<Kolumn> regkollkolumner(Tdm &dm, const QString &pvar);

// The starts of race `tvlid` by post: horse name, post and the extra columns, as text.
QList<QStringList> regkollstarter(Tdm &dm, int tvlid, const QList<Kolumn> &kolumner);

} // namespace EquationSideData
