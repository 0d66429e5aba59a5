#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class Tdm;

// The post-position conversion table `omrspar` as the conversion window shows
// it: ten grids, one row per actual post, each column one value of one cell
// (`typ`, `dist`, `spar`) of the table.
struct OmrSparGrid
{
    QString flik;          // tab caption
    QStringList typer;     // the `typ` codes shown
    QStringList kolumner;  // column names after "spar"
    QStringList titlar;    // column titles (the name when none is given)
    QString varformat;     // display decimals of the conversion values
};
const QList<OmrSparGrid> &omrspargridar();

// What a column holds.
struct OmrSparKolumn
{
    enum Falt { Varde, Tid, Segerp };
    QString typ;
    int dist = 0;
    Falt falt = Varde;
};
OmrSparKolumn omrsparkolumn(int grid, int kolumn);
// Decimals a column is shown with.
int omrsparDecimaler(int grid, int kolumn);

// One grid's rows: post -> one value per column (0 where the table has none).
using OmrSparRader = QMap<int, QVector<double>>;

// The ten grids filled from the table (Fyllomrspar). A post without table rows
// has no grid row.
QVector<OmrSparRader> Fyllomrspar(Tdm &dm);

// Stores the grids' values that differ from the table, each in its own row of
// `omrspar` (found by `typ`, `dist`, `spar`; a cell without a row is passed
// over, nothing is added). Conversion values, times and win percentages are
// all written, since each is a column of that row. A value equal to the
// stored one (an empty one counts as 0) is not written. Returns the number of
// values written. Throws DbError; what was written before stays.
int sparaomrspar(Tdm &dm, const QVector<OmrSparRader> &gridar);
