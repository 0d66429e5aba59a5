/*
 * Fills and refreshes the rows of the ranking window from the database. fetchranking reads a
 * race's starts in the order of the model's value and appends a row for each, with the bet share
 * worked out from the race's sum and the note count asked of the data module. uppdatera later
 * reads the changing columns again and finds each row by its post through getrankobjbyspar. It
 * changes rows in place, so they keep the order of the fetch even when the values now rank
 * differently.
 */
#include "Trankings.h"
#include "BetLegs.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlRecord>
#include <QSqlQuery>

namespace {
QString kort(const QVariant &v, int bredd)
{
    return v.toString().left(bredd);
}
} // namespace

bool Trankings::fetchranking(const QString &datum, const QString &bana, const QString &typ, int first, int last,
                             int lopp)
{
    Q_UNUSED(first);
    Q_UNUSED(last);
    // A column name cannot be bound as a value, so the leg column and the sort column are put into
    // the text, while date, track and race are bound.
    const QString avd = QStringLiteral("t.") + betLegColumn(typ);
    const QString ordning = m_dm.beroende == 1 ? QStringLiteral("p.pvalue") : QStringLiteral("p.tidsrank");
    // The LEFT JOIN keeps a start whose horse has no row; its name is then empty. Equal values are
    // ordered by post.
    QSqlQuery q = m_dm.db().exec(
        QStringLiteral("SELECT p.id, %1 AS avd, t.lopp, p.spar, h.namn AS horse, p.horseid, p.v21, p.v25, p.v28, p.v30, "
                       "p.v39, p.v40, p.v43, p.v63, p.v64, p.v65, p.v68, p.v76, p.v81, p.v84, p.v85, p.v86, p.v87, "
                       "p.pvalue, p.tidsrank, p.rank, p.ranktid, p.atgkod, p.plac, p.tid, p.kusk, p.tvlid, p.verklspar "
                       "FROM tvl t JOIN prog p ON p.tvlid = t.id LEFT JOIN horse h ON h.id = p.horseid "
                       "WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? ORDER BY %2, p.spar")
            .arg(avd, ordning),
        {datum, bana, lopp});

    // The race's starts are read whole before the sums and the notes are looked
    // up, so no query stays open under another statement.
    QList<QSqlRecord> starter;
    while (q.next())
        starter << q.record();
    bool forsta = true;
    qint64 s76 = 0;
    for (const QSqlRecord &rad : std::as_const(starter)) {
        auto v = [&](const char *namn) { return rad.value(QString::fromLatin1(namn)); };
        // The sum belongs to the race, so it is looked up once, by the first start's tvlid, and
        // serves the rest. The data set is loaded here if it is not open yet; when no sum is found
        // s76 stays 0.
        if (forsta) {
            forsta = false;
            ClientDataSet *summor = m_dm.dstvlsum;
            if (summor && !summor->isOpen())
                m_dm.laddasummor();
            if (summor && summor->isOpen() && summor->locate(QStringLiteral("id"), {v("tvlid").toInt()}))
                s76 = summor->fieldByName(QStringLiteral("s76")).toLongLong();
        }
        auto r = std::make_unique<Tranking>();
        r->progid = v("id").toInt();
        r->tillagg = kort(v("v43"), 3);
        r->avd = v("avd").toInt();
        r->spar = kort(v("spar"), 2);
        r->horse = kort(v("horse"), 20);
        r->horseid = v("horseid").toInt();
        r->atgkod = kort(v("atgkod"), 6);
        r->pvalue = v("pvalue").toDouble();
        r->tidsrank = v("tidsrank").toDouble();
        r->rank = v("rank").toInt();
        r->ranktid = v("ranktid").toInt();
        r->odds = kort(v("v25"), 4);
        r->platsodds = kort(v("v28"), 4);
        r->streck = kort(v("v39"), 2);
        r->streckp = kort(v("v40"), 3);
        r->streckant = v("v76").toInt();
        // Multiplied in 64 bits before the whole-number division, which cuts the fraction: 250 of
        // 1200 gives 25000 / 1200 = 20. Without a sum the share is 0, which also avoids dividing
        // by zero.
        r->streckantp = s76 > 0 ? int(v("v76").toLongLong() * 100 / s76) : 0;
        r->mtid = kort(v("v21"), 3);
        r->disttid = kort(v("v63"), 4);
        const QVariant v30 = v("v30");
        // NULL counts as 0 here, so both give "Ja".
        r->rekord = v30.isNull() || v30.toInt() == 0 ? QStringLiteral("Ja") : QStringLiteral("Nej");
        r->plac = kort(v("plac"), 2);
        r->notering = m_dm.antalnot(r->horseid);
        r->kusk = v("kusk").toInt();
        r->autokort = kort(v("v64"), 4);
        r->plvodds = kort(v("v65"), 4);
        r->mtidrank = v("v68").toInt();
        r->spartid = v("v81").toInt();
        r->srank = v("v84").toInt();
        r->vinstchans = v("v85").toInt();
        r->shodds = v("v86").toInt();
        r->shtid = v("v87").toInt();
        r->tid = kort(v("tid"), 5);
        r->verklspar = qint16(v("verklspar").toInt());
        // Rows are added to those already held; nothing here empties the list first.
        Add(std::move(r));
    }
    return false;
}

void Trankings::uppdatera(int tvlid)
{
    QSqlQuery q = m_dm.db().exec(
        QStringLiteral("SELECT spar, v25, v28, v39, v40, v85, pvalue, tidsrank, rank, ranktid, plac, v65, v86, v87 FROM prog "
                       "WHERE tvlid = ?"),
        {tvlid});
    while (q.next()) {
        Tranking *r = getrankobjbyspar(q.value(0).toInt());
        if (!r)
            return;
        r->odds = kort(q.value(1), 4);
        r->platsodds = kort(q.value(2), 4);
        r->streck = kort(q.value(3), 2);
        r->streckp = kort(q.value(4), 3);
        r->vinstchans = q.value(5).toInt();
        r->pvalue = q.value(6).toDouble();
        r->tidsrank = q.value(7).toDouble();
        r->rank = q.value(8).toInt();
        r->ranktid = q.value(9).toInt();
        const QString plac = q.value(10).toString();
        // An empty placing in the table does not wipe one already shown.
        if (!plac.isEmpty())
            r->plac = plac.left(2);
        // The own odds and the odds and time ranks a ranking has just stored.
        r->plvodds = kort(q.value(11), 4);
        r->shodds = q.value(12).toInt();
        r->shtid = q.value(13).toInt();
    }
}

// The row holds its post as text of at most two characters, so it is turned into a number for each
// comparison. The pointer returned still belongs to the list.
Tranking *Trankings::getrankobjbyspar(int spar) const
{
    for (const auto &r : m_list)
        if (texttillheltal(r->spar) == spar)
            return r.get();
    return nullptr;
}
