#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ClientDataSet;
class Tdm;

// The ranking chart of one race ("Ranking diagram"): for each start, from the
// last in rank order to the first, a line that begins at the equation's mean
// and adds the contribution of one term after another (terms in name order),
// scaled by the last ranking's shift so that it ends at the start's value.
struct RankingDiagram
{
    static constexpr int Serier = 15;

    struct Serie
    {
        QString titel;       // the horse's name
        QList<double> punkter;
    };

    // No equation of the active group fits the race's key: nothing to draw.
    bool ingenEkvation = false;
    QString ekv;             // the key looked for
    int antalStarter = 0;
    // One series per start (at most Serier); series from antalStarter on are switched off.
    QList<Serie> serier;
    QString caption;         // " Grafik  Beroende variabel Placering" / "... Tid"
    QStringList lista;       // the variables beside the chart
    QString titel;           // "Ranking <datum>  <bana>  <lopp>"
};

// `tvl` stands on the race (lopp, startsatt, distans, division, bana, id);
// `bannamn` names the track in the title. Reads parm's mask, the equation and
// its terms, the race's sums and starts, and the data module's rankmin of the
// last ranking. Throws DbError.
RankingDiagram nygrafik(Tdm &dm, const ClientDataSet &tvl, const QString &datum, const QString &bannamn);

// The key the chart looks for under the mask: for each of the first three
// mask letters that is "X" the first letter of the race's start method,
// distance or class ("Z" otherwise), then the track when the fourth is "X".
QString diagramnyckel(const QString &mask, const QString &startsatt, const QString &distans, const QString &division,
                      const QString &bana, QString &s, QString &d, QString &div, QString &b);
