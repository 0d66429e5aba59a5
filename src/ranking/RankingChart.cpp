/*
 * Builds the data for a line chart of how a race's ranking score adds up, one line per start and
 * one step per equation term. The race's values and the model mask give a key, the key selects an
 * equation, and its terms are sorted by name. Each line starts at the equation's constant and adds
 * the terms one by one, and the legend numbers the terms in the same order. The race's sums and
 * starts are read from their tables as stored, so the race has to be ranked first for the order of
 * the lines to mean anything.
 */
#include "RankingChart.h"
#include "ClientDataSet.h"
#include "Tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace {

struct Term
{
    // 0 marks the constant row. Above 200 it is the square of variable varid - 200, so 203 is v3
    // squared.
    int varid = 0;
    QString namn;
    double bvarde = 0;
    // In the constant row, the level every line starts from; in the other rows, what is subtracted
    // from the start's value.
    double medel = 0;
    // "P" makes the term count the value as a percentage of the race's sum.
    QString proc;
};

QString forstaBokstav(const QString &s)
{
    return s.trimmed().left(1);
}

} // namespace

QString diagramnyckel(const QString &mask, const QString &startsatt, const QString &distans, const QString &division,
                      const QString &bana, QString &s, QString &d, QString &div, QString &b)
{
    // A mask shorter than four characters counts as unmarked in the missing positions.
    const auto x = [&mask](int i) { return mask.size() > i && mask.at(i) == QLatin1Char('X'); };
    // A part the mask leaves out becomes "Z". With mask "XZZX", startsatt "Auto" and bana "S", the
    // key is "AZZS".
    s = x(0) ? forstaBokstav(startsatt) : QStringLiteral("Z");
    d = x(1) ? forstaBokstav(distans) : QStringLiteral("Z");
    div = x(2) ? forstaBokstav(division) : QStringLiteral("Z");
    b = x(3) ? bana.trimmed() : QStringLiteral("Z");
    return s + d + div + b;
}

RankingDiagram nygrafik(Tdm &dm, const ClientDataSet &tvl, const QString &datum, const QString &bannamn)
{
    RankingDiagram g;
    const Db &db = dm.db();
    const int tvlid = tvl.asInteger(QStringLiteral("id"));
    const QString lopp = tvl.asString(QStringLiteral("lopp"));

    const QString mask = db.scalar(QStringLiteral("SELECT modell FROM parm ORDER BY id LIMIT 1")).toString();
    QString s, d, div, b;
    g.ekv = diagramnyckel(mask, tvl.asString(QStringLiteral("startsatt")), tvl.asString(QStringLiteral("distans")),
                          tvl.asString(QStringLiteral("division")), tvl.asString(QStringLiteral("bana")), s, d, div, b);

    // The lookup uses the separate parts, not the joined key; if several equations match, the
    // lowest id wins.
    const QVariant mlrid = db.scalar(QStringLiteral("SELECT id FROM mlr WHERE ekvgrp = ? AND typ = ? AND startsatt = ? "
                                                    "AND distans = ? AND division = ? AND bana = ? ORDER BY id LIMIT 1"),
                                     {dm.ekvgrp, dm.beroende, s, d, div, b});
    // Without an equation there is nothing to draw; the caller says so in words.
    if (!mlrid.isValid() || mlrid.isNull()) {
        g.ingenEkvation = true;
        return g;
    }

    // Every term of the equation: the constant row and the squared terms as well.
    QList<Term> termer;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT varid, bvarde, medel, proc FROM mlrrad WHERE mlrid = ? ORDER BY id"),
                              {mlrid});
        while (q.next()) {
            Term t;
            t.varid = q.value(0).toInt();
            t.bvarde = q.value(1).toDouble();
            t.medel = q.value(2).toDouble();
            t.proc = q.value(3).toString();
            termer << t;
        }
    }
    // The names are looked up once the terms are read, so no query stays open under the look-ups.
    for (Term &t : termer)
        t.namn = t.varid > 200 ? dm.getvariabelnamn(t.varid - 200) + QLatin1Char('2') : dm.getvariabelnamn(t.varid);
    // Both the points and the legend walk this list, so it must be sorted before either is built.
    // Equal names keep their id order.
    std::stable_sort(termer.begin(), termer.end(),
                     [](const Term &a, const Term &c) { return ClientDataSet::compareSwedish(a.namn, c.namn) < 0; });

    QSqlRecord summa;
    QSqlRecord kvadrat;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM tvlsum WHERE id = ?"), {tvlid});
        if (q.next())
            summa = q.record();
        QSqlQuery k = db.exec(QStringLiteral("SELECT * FROM tvlkva WHERE id = ?"), {tvlid});
        if (k.next())
            kvadrat = k.record();
    }

    struct Start
    {
        int horseid = 0;
        QSqlRecord rad;
    };
    QList<Start> starter;
    {
        QSqlQuery q = db.exec(dm.beroende == 1 ? QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY tvlid, rank")
                                               : QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY tvlid, ranktid"),
                              {tvlid});
        while (q.next())
            starter << Start{q.value(QStringLiteral("horseid")).toInt(), q.record()};
    }

    double c = 0;
    double h = 0;
    for (const Term &t : std::as_const(termer)) {
        if (t.varid == 0) {
            // With c = 50 and rankmin = 10, h is 60 / 50 = 1.2. A term with bvarde 0.5, value 30
            // and medel 20 then moves the line by 1.2 * 0.5 * 10 = 6, from 50 to 56.
            c = t.medel;
            // A constant of 0 would scale by infinity: the lines then stay flat at 0.
            h = c != 0 ? (c + dm.rankmin) / c : 0;
            break;
        }
    }

    g.antalStarter = int(starter.size());
    g.caption = dm.beroende == 1 ? QStringLiteral(" Grafik  Beroende variabel Placering")
                                 : QStringLiteral(" Grafik  Beroende variabel Tid");
    const int n = std::min<int>(int(starter.size()), RankingDiagram::Serier);
    for (int i = 0; i < n; ++i)
        g.serier << RankingDiagram::Serie{QString(), {c}};

    // A missing column, or the empty record left when the race has no sum row, reads as 0.
    const auto heltal = [](const QSqlRecord &r, const QString &namn) {
        const int i = r.indexOf(namn);
        return i < 0 ? qint64(0) : r.value(i).toLongLong();
    };
    int k = 0;
    // Walks the starts backwards, so series 0 is the last start in rank order.
    for (auto it = starter.crbegin(); it != starter.crend() && k < n; ++it, ++k) {
        RankingDiagram::Serie &serie = g.serier[k];
        double m = c;
        for (const Term &t : std::as_const(termer)) {
            if (t.varid == 0)
                continue;
            const bool kvadr = t.varid > 200;
            const int nr = kvadr ? t.varid - 200 : t.varid;
            // The sign is dropped before squaring and before the percentage.
            double x = double(std::llabs(heltal(it->rad, QStringLiteral("v%1").arg(nr))));
            if (kvadr)
                x *= x;
            if (t.proc == QLatin1String("P")) {
                // A squared term is divided by its sum from tvlkva, a plain one by its sum from
                // tvlsum: v3 = -4 squared is 16, and with s3 = 80 it counts as 20. The check below
                // keeps a zero sum from being a divisor.
                const qint64 sum = heltal(kvadr ? kvadrat : summa, QStringLiteral("s%1").arg(nr));
                if (sum <= 0)
                    continue;
                x = x / double(sum) * 100.0;
            }
            m += h * t.bvarde * (x - t.medel);
            serie.punkter << m;
        }
        serie.titel = dm.gethorsenamn(it->horseid);
    }

    // Entry 0 names the dependent variable and stands for the starting point; the terms follow
    // from 1.
    g.lista << QStringLiteral("%1").arg(0, 2) + (dm.beroende == 1 ? QStringLiteral("  Placering") : QStringLiteral("  Tid"));
    int raknare = 0;
    for (const Term &t : std::as_const(termer)) {
        if (t.varid == 0)
            continue;
        ++raknare;
        g.lista << QStringLiteral("%1").arg(raknare, 2) + QLatin1Char(' ') + t.namn
                       + (t.proc == QLatin1String("P") ? QStringLiteral(" %") : QString());
    }
    g.titel = QStringLiteral("Ranking ") + datum + QStringLiteral("  ") + bannamn + QStringLiteral("  ") + lopp;
    return g;
}
