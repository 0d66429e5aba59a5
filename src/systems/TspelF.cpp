/*
 * Loads the starters of a range of races into a list and answers lookups by leg and start number
 * from memory. Both loaders build one SELECT, take the leg number from the column that
 * betLegColumn names for the bet type, and append one item per row. The ranking model in
 * dm.beroende decides which value columns are read, while ranktyp decides only the order. The
 * getters all go through getspelf, so they share its first-match rule and its exception.
 */
#include "TspelF.h"

#include "BetTypes.h"
#include "Db.h"
#include "Tdm.h"
#include "Talfel.h"

#include <QSqlQuery>

#include <stdexcept>

namespace {

// Start numbers are compared as numbers; a start number that is no number is
// a broken row, not a miss.
int sparnummer(const QString &spar)
{
    // Blanks around the number are dropped, so " 3" equals 3; an empty text fails the conversion
    // and throws as well.
    bool ok = false;
    const int nr = spar.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(inteheltal(spar).toStdString());
    return nr;
}

// Equal values keep one order from run to run: race, then post.
QString ordning(int ranktyp, const char *tabell)
{
    // The alias must be the one the caller's FROM clause gives the table, p or s. Other ranktyp
    // values add no ORDER BY, so the row order is then up to the database.
    if (ranktyp == 0)
        return QStringLiteral(" ORDER BY %1.pvalue, t.id, %1.spar").arg(QLatin1String(tabell));
    if (ranktyp == 1)
        return QStringLiteral(" ORDER BY %1.tidsrank, t.id, %1.spar").arg(QLatin1String(tabell));
    return {};
}

QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

bool TspelFs::fetchspelF(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, int first, int last,
                         int ranktyp)
{
    // The model is chosen apart from ranktyp, so the rows can be sorted by pvalue while the field
    // pvalue is filled from tidsrank.
    const bool placering = dm.beroende == 1;
    const QString sql =
        QStringLiteral("SELECT t.%1, p.spar, h.namn, p.v25, p.v40, p.v21, p.v65, p.v39, %2, %3, p.atgkod, p.horseid, "
                       "p.plac, p.bort, p.id FROM tvl t JOIN prog p ON p.tvlid = t.id JOIN horse h ON h.id = p.horseid "
                       "WHERE t.datum = ? AND t.bana = ? AND t.id BETWEEN ? AND ?")
            .arg(betLegColumn(typ), placering ? QLatin1String("p.pvalue") : QLatin1String("p.tidsrank"),
                 placering ? QLatin1String("p.rank") : QLatin1String("p.ranktid")) +
        ordning(ranktyp, "p");
    QSqlQuery q = dm.db().exec(sql, {datum, bana, first, last});
    while (q.next()) {
        auto s = std::make_unique<TspelF>();
        // Values are fetched by position, so a column added to or moved in the SELECT must be
        // followed here.
        s->avd = q.value(0).toInt();
        s->spar = text(q.value(1));
        s->horse = text(q.value(2));
        s->odds = text(q.value(3));
        s->streck = text(q.value(4));
        s->mtid = text(q.value(5));
        s->unibet = text(q.value(6));
        s->streckrank = q.value(7).toInt();
        s->pvalue = q.value(8).toDouble();
        s->rank = q.value(9).toInt();
        s->atgkod = text(q.value(10));
        s->horseid = q.value(11).toInt();
        s->plac = text(q.value(12));
        s->bort = text(q.value(13));
        s->progid = q.value(14).toInt();
        Add(std::move(s));
    }
    return false;
}

bool TspelFs::fetchspelFStopp(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, int first,
                              int last, int ranktyp)
{
    const bool placering = dm.beroende == 1;
    const QString sql =
        QStringLiteral("SELECT t.%1, s.spar, h.namn, %2, s.horseid FROM tvl t JOIN stoppspel s ON s.tvlid = t.id "
                       "JOIN horse h ON h.id = s.horseid WHERE t.datum = ? AND t.bana = ? AND t.id BETWEEN ? AND ?")
            .arg(betLegColumn(typ), placering ? QLatin1String("s.pvalue") : QLatin1String("s.tidsrank")) +
        ordning(ranktyp, "s");
    QSqlQuery q = dm.db().exec(sql, {datum, bana, first, last});
    // Counts the starters met so far in each leg. Rows of legs 1, 2, 1 get the ranks 1, 1, 2, so
    // rank follows the order of the query and not the stored value.
    int plats[9] = {};
    while (q.next()) {
        auto s = std::make_unique<TspelF>();
        s->avd = q.value(0).toInt();
        s->spar = text(q.value(1));
        s->horse = text(q.value(2));
        s->pvalue = q.value(3).toDouble();
        s->horseid = q.value(4).toInt();
        // A race that is no leg of the bet has no place among the legs' starters.
        s->rank = s->avd >= 1 && s->avd <= 8 ? ++plats[s->avd] : 0;
        Add(std::move(s));
    }
    return false;
}

TspelF *TspelFs::getspelf(int avd, int spar) const
{
    for (int i = 0; i < Count(); ++i) {
        TspelF *s = GetObject(i);
        // The leg is compared first, so a broken start number in another leg does not throw.
        if (s->avd == avd && sparnummer(s->spar) == spar)
            return s;
    }
    return nullptr;
}

double TspelFs::getpvalue(int avd, int nr) const
{
    const TspelF *s = getspelf(avd, nr);
    // A missing starter gives the same 0 as a starter whose stored value is 0; call getspelf to
    // tell them apart.
    return s ? s->pvalue : 0;
}

int TspelFs::getstreckrank(int avd, int nr) const
{
    const TspelF *s = getspelf(avd, nr);
    return s ? s->streckrank : 0;
}

int TspelFs::getrank(int avd, int nr) const
{
    const TspelF *s = getspelf(avd, nr);
    return s ? s->rank : 0;
}

QString TspelFs::getnamn(int avd, int nr) const
{
    const TspelF *s = getspelf(avd, nr);
    return s ? s->horse.text() : QString();
}
