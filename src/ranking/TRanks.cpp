/*
 * Numbers the starts of a race by repeated selection of the lowest value not yet numbered, and can
 * write each start as it gets its number. The four public numbering methods differ only in the
 * value they read and in whether they pass a database to numrera. The klar marks on the items
 * carry the progress, so a list whose items are already marked is not numbered again.
 */
#include "TRanks.h"

#include "PreparedStatements.h"

#include "UnitErrors.h"
#include "Db.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

void TRanks::setrankingandsave(const Db &db, int typ)
{
    Q_UNUSED(typ);
    numrera(&db, false);
}

void TRanks::setrankingandsavetid(const Db &db, int typ)
{
    Q_UNUSED(typ);
    numrera(&db, true);
}

void TRanks::setranking(int typ)
{
    Q_UNUSED(typ);
    numrera(nullptr, false);
}

void TRanks::setrankingtid(int typ)
{
    Q_UNUSED(typ);
    numrera(nullptr, true);
}

void TRanks::numrera(const Db *db, bool tid)
{
    // A race sends the same one or two statements for each of its starts:
    // each is prepared once.
    QHash<QString, QSqlQuery> forberedda;
    auto spara = [&](const TRank &r) {
        QString sql;
        QVariantList v;
        r.sparsats(tid, sql, v);
        db->sendWaiting();
        auto it = forberedda.find(sql);
        // The statement text varies with whether v88 and v89 are included, so the text itself is
        // the key.
        if (it == forberedda.end()) {
            QSqlQuery q(db->database());
            if (!q.prepare(sql))
                failStatement(db->connectionName(), DbError(q.lastError()));
            it = forberedda.insert(sql, q);
        }
        for (int i = 0; i < v.size(); ++i)
            it->bindValue(i, v[i]);
        if (!it->exec())
            failStatement(db->connectionName(), DbError(it->lastError()));
    };
    int numrerade = 0;
    while (numrerade < Count()) {
        TRank *kandidat = nullptr;
        double minsta = 10000;
        // Counted afresh in each pass from the klar marks. Values 3.1, 2.0 and 2.0 in list order
        // get the numbers 3, 1 and 2.
        numrerade = 0;
        for (const auto &r : m_list) {
            if (r->klar == 1) {
                ++numrerade;
                continue;
            }
            const double v = tid ? r->tidsrank : r->pvalue;
            if (v < minsta) {
                minsta = v;
                kandidat = r.get();
            }
        }
        // Starts remain, but none has a value below 10000 (NaN fails the comparison too); without
        // this return the loop would never end.
        if (!kandidat)
            return;
        // Marked before the write, so a start whose update fails keeps its number and is not
        // picked again.
        kandidat->klar = 1;
        const qint16 nummer = qint16(numrerade + 1);
        try {
            (tid ? kandidat->rankingtid : kandidat->ranking) = nummer;
            if (db)
                spara(*kandidat);
        } catch (const DbError &e) {
            // One start that cannot be written does not stop the others; an
            // error that ended the transaction stops all.
            if (m_stopOnError || UnitErrors::endsUnit(e))
                throw;
        }
        ++numrerade;
    }
}

int TRanks::vinnarrank(double pvarde) const
{
    return int(std::count_if(m_list.begin(), m_list.end(), [&](const auto &r) {
        return (m_beroende == 1 ? r->pvalue : r->tidsrank) <= pvarde;
    }));
}
