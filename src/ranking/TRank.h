#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Db;

// One start while a race is numbered: its ranking value and the number it gets.
class TRank
{
public:
    int id = 0;          // prog.id
    qint16 nr = 0;       // post position
    qint16 ranking = 0;  // number by pvalue, 1 = best
    qint16 rankingtid = 0; // number by tidsrank, 1 = best
    double pvalue = 0;
    double pvalue2 = 0;
    double tidsrank = 0;
    double tidsrank2 = 0;
    qint16 klar = 0;     // 1 once numbered
    // The start's placing as stored (at most two characters). The whole text is
    // kept so that "10" to "19" are not taken for a win.
    QString plac;
    int odds = 0;        // v25, tenths
    int platsodds = 0;   // v28, tenths

    // Write pvalue (two decimals), v88/v89 when above 0 and rank (or
    // tidsrank and ranktid) into the start's prog row. Throws DbError.
    void savepvalue(const Db &db) const;
    void savepvaluetid(const Db &db) const;

    // The statement of savepvalue (tid false) or savepvaluetid and its values.
    void sparsats(bool tid, QString &sql, QVariantList &values) const;
    // The columns that statement sets and their values, in its order.
    void sparkolumner(bool tid, QStringList &columns, QVariantList &values) const;

    // A ranking value times ten, rounded half to even: v88 and v89.
    static qint64 tiondelar(double varde);
    // A ranking value rounded to two decimals, as it is stored.
    static double tvadecimaler(double varde);
};
