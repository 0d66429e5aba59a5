/*
 * Works out how hard the opposition is for each start of a race and writes the figures back to the
 * prog table. initiera reads the race's starts into texts, ranks them by the mean points of the
 * others, and then goes through each horse's earlier races for a second mean. It also leaves the
 * raw column values in vy.lagrat, which spara compares with the texts to find the figures to
 * write. Both depend on the same column order, v93 to v97.
 */
#include "Poengsnitt.h"

#include "Db.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace Poengsnitt {

namespace {
// A null becomes an empty text, which spara turns back into null, so an unset figure is not mixed
// up with 0.
QString tal(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toInt());
}
} // namespace

void initiera(Tdm &dm, int tvlid, Vy &vy)
{
    const Db &db = dm.db();
    std::stable_sort(vy.starter.begin(), vy.starter.end(), [](const Start &a, const Start &b) { return a.startnr < b.startnr; });
    int n = 0;
    int summa = 0;
    vy.lagrat.clear();
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT p.spar, p.v93, p.v94, p.v95, p.v96, p.v97, h.namn, p.horseid FROM prog p "
                                             "LEFT JOIN horse h ON h.id = p.horseid WHERE p.tvlid = ? ORDER BY p.spar"),
                              {tvlid});
        while (q.next()) {
            const int nr = q.value(0).toInt();
            // A start already in the view is refreshed in place. A new one is appended and the
            // iterator taken again, since the append may move the list.
            auto it = std::find_if(vy.starter.begin(), vy.starter.end(), [nr](const Start &s) { return s.startnr == nr; });
            if (it == vy.starter.end()) {
                vy.starter << Start{};
                it = vy.starter.end() - 1;
            }
            it->startnr = nr;
            it->namn = q.value(6).toString().left(25);
            it->poeng = tal(q.value(1));
            it->hardhet = tal(q.value(2));
            it->hardhet2 = tal(q.value(3));
            it->rank = tal(q.value(4));
            it->horseid = q.value(7).toInt();
            vy.lagrat.insert(nr, {q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
            // A null grade in the table leaves the text the view already has.
            if (!q.value(5).isNull())
                it->betyg = tal(q.value(5));
            ++n;
            summa += q.value(1).toInt();
        }
    }
    vy.summa = summa;
    // Integer division drops the fraction: with points 10, 20 and 33 the sum is 63, and the first
    // start gets (63 - 10) / 2 = 26. This replaces the hardness just read from the table.
    for (Start &s : vy.starter)
        s.hardhet = QString::number(n > 1 ? (summa - s.poeng.toInt()) / (n - 1) : 0);
    // The lowest hardness gets rank 1. Equal values keep their order in the list and still get
    // separate ranks.
    std::stable_sort(vy.starter.begin(), vy.starter.end(),
                     [](const Start &a, const Start &b) { return a.hardhet.toInt() < b.hardhet.toInt(); });
    for (int i = 0; i < vy.starter.size(); ++i)
        vy.starter[i].rank = QString::number(i + 1);

    for (Start &s : vy.starter) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT t.datum, t.bana, t.lopp, p.spar, p.plac, p.v67, p.tvlid, t.antilopp FROM prog p "
                                             "JOIN tvl t ON t.id = p.tvlid WHERE p.horseid = ? AND p.tvlid < ? "
                                             "AND CHAR_LENGTH(t.bana) <= 2 ORDER BY p.tvlid DESC LIMIT 5"),
                              {s.horseid, tvlid});
        QList<int> mina;
        while (q.next()) {
            Tidigare t;
            t.nr = s.startnr;
            t.datum = sqldatum(q.value(0));
            t.bana = q.value(1).toString();
            t.lopp = q.value(2).toInt();
            t.startnr = q.value(3).toInt();
            t.plac = q.value(4).toString();
            t.p2 = q.value(5).toInt();
            t.tvlid = q.value(6).toInt();
            t.antilopp = q.value(7).toInt();
            auto it = std::find_if(vy.tidigare.begin(), vy.tidigare.end(), [&](const Tidigare &x) {
                return x.nr == t.nr && x.tvlid == t.tvlid && x.startnr == t.startnr;
            });
            if (it == vy.tidigare.end()) {
                vy.tidigare << t;
                // Positions are kept rather than iterators, which a later append could invalidate.
                mina << int(vy.tidigare.size()) - 1;
            } else {
                const double h = it->hardhet2;
                *it = t;
                it->hardhet2 = h;
                mina << int(it - vy.tidigare.begin());
            }
        }
        // A null horseid also reads as 0, so rows found under that id must not count towards a
        // mean.
        if (s.horseid == 0)
            mina.clear();
        long total = 0;
        for (int i : mina) {
            Tidigare &t = vy.tidigare[i];
            const int v67summa = db.scalar(QStringLiteral("SELECT COALESCE(SUM(v67), 0) FROM prog WHERE tvlid = ?"), {t.tvlid}).toInt();
            // The mean of the others in that race: a v67 sum of 100, an own figure of 20 and 9
            // starters give 80 / 8 = 10.
            t.hardhet2 = t.antilopp > 1 ? double(v67summa - t.p2) / (t.antilopp - 1) : 0.0;
            // A half goes to the even number, as every figure of the race card is rounded.
            total += long(std::nearbyint(t.hardhet2));
        }
        // Rounded means of 12, 14 and 11 add up to 37 and give 12. Without earlier races the text
        // read from the table stands.
        if (!mina.isEmpty())
            s.hardhet2 = QString::number(total / long(mina.size()));
    }
}

void spara(Tdm &dm, int tvlid, const QList<Start> &starter, QHash<int, QVariantList> &lagrat)
{
    static const char *const Kolumner[] = {"v93", "v94", "v95", "v96", "v97"};
    // Null equals only null, not 0. Numbers compare by value, so a stored integer 12 matches the
    // text 12.
    const auto samma = [](const QVariant &a, const QVariant &b) {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        return a.toDouble() == b.toDouble();
    };
    for (const Start &s : starter) {
        const QString varden[] = {s.poeng, s.hardhet, s.hardhet2, s.rank, s.betyg};
        const auto forut = lagrat.constFind(s.startnr);
        for (int i = 0; i < 5; ++i) {
            const QString t = varden[i].trimmed();
            QVariant v;
            if (t.isEmpty())
                v = QVariant(QMetaType(QMetaType::Int));
            else if (numerisk(t))
                v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            else
                continue;
            if (forut != lagrat.cend() && forut->size() == 5 && samma(v, forut->at(i)))
                continue;
            // A column name cannot be bound as a parameter, so it is put in from the fixed list
            // above.
            dm.db().exec(QStringLiteral("UPDATE prog SET %1 = ? WHERE tvlid = ? AND spar = ?").arg(QLatin1String(Kolumner[i])),
                         {v, tvlid, s.startnr});
            // Reached only once the update has gone through. After an error the old value remains
            // here, and the next save tries the figure again.
            QVariantList &nu = lagrat[s.startnr];
            if (nu.size() != 5)
                nu = QVariantList(5);
            nu[i] = v;
        }
    }
}

} // namespace Poengsnitt
