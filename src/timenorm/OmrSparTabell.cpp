/*
 * Lays the rows of `omrspar` out as grids and writes edited grid values back to the rows they came
 * from. A column's name together with its grid number decides which typ, distance and value it
 * stands for. Loading and saving both resolve columns through omrsparkolumn, so a value returns to
 * the cell it was read from as long as grids and columns keep their order. Saving compares with a
 * fresh read of the table.
 */
#include "OmrSparTabell.h"

#include "Db.h"
#include "Tdm.h"

#include <QHash>
#include <QSqlQuery>

namespace {
// The position plus one is the `dist` code, so 'K' is 1 and 'S' is 4; another order would point
// the columns at other rows.
const char Distbokstav[4] = {'K', 'M', 'L', 'S'};

// Case is ignored because time columns may have lower-case letters, as in "Tidak". An unknown
// letter gives 0, which is no distance class.
int distFranBokstav(QChar c)
{
    for (int i = 0; i < 4; ++i)
        if (c.toUpper() == QLatin1Char(Distbokstav[i]))
            return i + 1;
    return 0;
}

// The typ suffix of each grid after the start method or handicap digit.
const char *const Tillagg[10] = {"", "G", "N", "NG", "T", "TG", "", "G", "N", "NG"};

// Gives 16 columns, or 24 with win percentages, which then start "AK", "SegerPA1", "Tidak".
// omrsparkolumn reads method and distance from fixed positions in these names, so the two must
// change together.
QStringList standardKolumner(bool seger, bool versalTid)
{
    QStringList k;
    for (char metod : {'A', 'V'})
        for (int d = 0; d < 4; ++d) {
            const QString md = QString(QLatin1Char(metod)) + QLatin1Char(Distbokstav[d]);
            k << md;
            if (seger)
                k << QStringLiteral("SegerP%1%2").arg(QLatin1Char(metod)).arg(d + 1);
            if (versalTid)
                k << (QStringLiteral("Tid") + md);
            else
                k << (QStringLiteral("Tid") + md.toLower());
        }
    return k;
}

QStringList titlarFor(const QStringList &kolumner)
{
    QStringList t;
    for (const QString &k : kolumner)
        t << (k.startsWith(u"SegerP") ? QStringLiteral("Seger%") : k);
    return t;
}

OmrSparGrid grid(const char *flik, QStringList typer, QStringList kolumner, QStringList titlar, int varDec)
{
    if (titlar.isEmpty())
        titlar = titlarFor(kolumner);
    return {QString::fromUtf8(flik), typer, kolumner, titlar, QString::number(varDec)};
}

QList<OmrSparGrid> byggGridar()
{
    QList<OmrSparGrid> g;
    QStringList till, tillTitlar;
    for (int h = 1; h <= 3; ++h)
        for (int d = 0; d < 4; ++d) {
            // With h = 2 and 'M' the name is "VM2" and the title "VM 40 m".
            till << QStringLiteral("V%1%2").arg(QLatin1Char(Distbokstav[d])).arg(h);
            tillTitlar << QStringLiteral("V%1 %2 m").arg(QLatin1Char(Distbokstav[d])).arg(h * 20);
        }
    // The "Något tung + Galopp" and "Tung + Galopp" grids name their time columns in capitals.
    QStringList ngtgal = standardKolumner(false, true);
    // The name must be in the list, since indexOf would otherwise give -1. The new spelling still
    // decodes to distance 1, as distFranBokstav ignores case.
    ngtgal[ngtgal.indexOf(QStringLiteral("TidVK"))] = QStringLiteral("TidVk");
    // The position here is the grid number: it picks the suffix from Tillagg, and omrsparkolumn
    // takes positions from 6 up as handicap grids. Moving or inserting a grid means adjusting
    // both.
    g << grid("Auto/Volt", {"A", "V"}, standardKolumner(true, false), {}, 4)
      << grid("Galopp", {"AG", "VG"}, standardKolumner(false, false), {}, 4)
      << grid("Något tung", {"AN", "VN"}, standardKolumner(false, false), {}, 4)
      << grid("Något tung + Galopp", {"ANG", "VNG"}, ngtgal, {}, 3)
      << grid("Tung", {"AT", "VT"}, standardKolumner(false, false), {}, 4)
      << grid("Tung + Galopp", {"ATG", "VTG"}, ngtgal, {}, 3)
      << grid("Tillägg", {"V1", "V2", "V3"}, till, tillTitlar, 4)
      << grid("Tillägg + Galopp", {"V1G", "V2G", "V3G"}, till, tillTitlar, 4)
      << grid("Tillägg + Ngt tung/Tung", {"V1N", "V2N", "V3N"}, till, tillTitlar, 4)
      << grid("Tillägg + Ngt tung/Tung + Galopp", {"V1NG", "V2NG", "V3NG"}, till, tillTitlar, 4);
    return g;
}
} // namespace

const QList<OmrSparGrid> &omrspargridar()
{
    static const QList<OmrSparGrid> g = byggGridar();
    return g;
}

// Both indexes must be in range. "TidVk" in grid 3 gives typ "VNG", distance 1 and field Tid;
// "VM2" in grid 9 gives typ "V2NG", distance 2 and field Varde.
OmrSparKolumn omrsparkolumn(int grid, int kolumn)
{
    const QString namn = omrspargridar().at(grid).kolumner.at(kolumn);
    const QString suffix = QString::fromLatin1(Tillagg[grid]);
    OmrSparKolumn k;
    // Tested first, since "VK1" would otherwise reach the last branch and lose its handicap digit.
    if (grid >= 6) {
        // "V", distance letter, handicap digit.
        k.typ = QStringLiteral("V") + namn.at(2) + suffix;
        k.dist = distFranBokstav(namn.at(1));
    } else if (namn.startsWith(u"SegerP")) {
        k.typ = namn.at(6) + suffix;
        k.dist = namn.at(7).digitValue();
        k.falt = OmrSparKolumn::Segerp;
    } else if (namn.startsWith(u"Tid")) {
        k.typ = namn.at(3).toUpper() + suffix;
        k.dist = distFranBokstav(namn.at(4));
        k.falt = OmrSparKolumn::Tid;
    } else {
        k.typ = namn.at(0) + suffix;
        k.dist = distFranBokstav(namn.at(1));
    }
    return k;
}

int omrsparDecimaler(int grid, int kolumn)
{
    switch (omrsparkolumn(grid, kolumn).falt) {
    case OmrSparKolumn::Tid: return 2;
    case OmrSparKolumn::Segerp: return 1;
    default: return omrspargridar().at(grid).varformat.toInt();
    }
}

namespace {
struct Cell
{
    int id;
    double varde, tid, segerp;
};
// The separators keep typ "V1" with distance 2 from giving the same key as typ "V" with distance
// 12.
QString cellNyckel(const QString &typ, int dist, int spar)
{
    return typ + u'|' + QString::number(dist) + u'|' + QString::number(spar);
}
QHash<QString, Cell> lasTabell(Tdm &dm)
{
    QHash<QString, Cell> celler;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, typ, dist, spar, varde, tid, segerp FROM omrspar "
                                              "ORDER BY typ, dist, spar"));
    // NULL numbers become 0 here as they do in Fyllomrspar, so an untouched cell compares equal
    // when it is saved.
    while (q.next())
        celler.insert(cellNyckel(q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()),
                      {q.value(0).toInt(), q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()});
    return celler;
}
} // namespace

QVector<OmrSparRader> Fyllomrspar(Tdm &dm)
{
    QVector<OmrSparRader> ut;
    const QList<OmrSparGrid> &gridar = omrspargridar();
    // Which column of each grid holds each (typ, dist, field).
    for (int g = 0; g < gridar.size(); ++g) {
        QHash<QString, int> kolumnAv;
        for (int c = 0; c < gridar[g].kolumner.size(); ++c) {
            const OmrSparKolumn k = omrsparkolumn(g, c);
            kolumnAv.insert(k.typ + u'|' + QString::number(k.dist) + u'|' + QString::number(int(k.falt)), c);
        }
        OmrSparRader rader;
        QSqlQuery q = dm.db().exec(
            QStringLiteral("SELECT typ, dist, spar, varde, tid, segerp FROM omrspar WHERE typ IN (")
                + Db::placeholders(gridar[g].typer.size()) + QStringLiteral(") ORDER BY typ, dist, spar"),
            [&] {
                QVariantList v;
                for (const QString &t : gridar[g].typer)
                    v << t;
                return v;
            }());
        while (q.next()) {
            const int spar = q.value(2).toInt();
            auto it = rader.find(spar);
            if (it == rader.end())
                it = rader.insert(spar, QVector<double>(gridar[g].kolumner.size(), 0.0));
            // `f` serves both as the Falt value in the key and as the offset from `varde` in the
            // SELECT, so the enum and the selected columns must keep the same order: f = 1 is Tid
            // and q.value(4).
            for (int f = 0; f < 3; ++f) {
                const int c = kolumnAv.value(q.value(0).toString() + u'|' + QString::number(q.value(1).toInt()) + u'|'
                                                 + QString::number(f),
                                             -1);
                // A field the grid has no column for gives -1 and is passed over, such as times in
                // the handicap grids.
                if (c >= 0)
                    (*it)[c] = q.value(3 + f).toDouble();
            }
        }
        ut << rader;
    }
    return ut;
}

int sparaomrspar(Tdm &dm, const QVector<OmrSparRader> &gridar)
{
    const QHash<QString, Cell> celler = lasTabell(dm);
    int skrivna = 0;
    for (int g = 0; g < gridar.size() && g < omrspargridar().size(); ++g) {
        for (auto rad = gridar[g].cbegin(); rad != gridar[g].cend(); ++rad) {
            for (int c = 0; c < rad->size(); ++c) {
                const OmrSparKolumn k = omrsparkolumn(g, c);
                auto it = celler.constFind(cellNyckel(k.typ, k.dist, rad.key()));
                if (it == celler.cend())
                    continue;
                const double ny = rad->at(c);
                static const char *const Kolumn[3] = {"varde", "tid", "segerp"};
                const double gammal = k.falt == OmrSparKolumn::Varde ? it->varde
                                      : k.falt == OmrSparKolumn::Tid ? it->tid
                                                                     : it->segerp;
                if (ny == gammal)
                    continue;
                // A column name cannot be bound as a parameter, so it comes from the fixed array,
                // indexed by the Falt value; the value and the row id are bound.
                dm.db().exec(QStringLiteral("UPDATE omrspar SET %1 = ? WHERE id = ?").arg(QLatin1String(Kolumn[k.falt])),
                             {ny, it->id});
                ++skrivna;
            }
        }
    }
    // Conversions read the edited table from now on.
    dm.glomomrtabeller();
    return skrivna;
}
