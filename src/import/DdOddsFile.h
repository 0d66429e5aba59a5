#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The daily-double odds file "ddoddsfil.txt": line 1 the time (h:mm or
// hh:mm), then per double a head and its rows, each field ended by ";":
//   D date; track; type (1 DD, 2 LD; empty: the type of the head before);
//     turnover; starters of leg 1; starters of leg 2
//   O leg-1 post; odds of leg-2 post 1; ...; odds of leg-2 post n
// with n the leg-2 starters of the head, and one O line for each leg-1
// starter: a head with fewer rows means the file was cut. Odds are tenths.
struct DdOddsRow
{
    int rad = 0; // the leg-1 post
    QList<std::optional<int>> odds; // leg-2 posts 1..n, at most DdOddsColumns
};

struct DdOddsHead
{
    QString datum; // "yyyy-mm-dd"
    QString bana;  // as written
    int typ = 0;
    qint64 oms = 0;
    int dd1ant = 0;
    int dd2ant = 0;
    QList<DdOddsRow> rader;
};

// The table holds the odds of leg-2 posts 1 to 15.
constexpr int DdOddsColumns = 15;

struct DdOddsFileContent
{
    QString tid; // "hh:mm"
    QList<DdOddsHead> heads;
    // The first line that could not be read, "rad N: <line> (<why>)"; the
    // file is then not stored at all.
    QString fel;
    int okanda = 0; // lines with another letter
};

DdOddsFileContent readDdOddsFile(const QString &text);
