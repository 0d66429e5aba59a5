/*
 * Stores chart groups in grafgrp, with their variable names in grafrad, and turns a group into bar
 * series for one race. Positions within a group run from 1 without gaps: laggTill relies on that
 * when it numbers a new row, and taBort restores it after a removal. For a chart, stapeldiagram
 * reads the rows through rader, resolves each name with variabel and fetches the matching prog
 * columns in a single query.
 */
#include "Grafikgrupper.h"

#include "Db.h"
#include "Tdm.h"
#include "UnansweredInsert.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

namespace Grafikgrupper {

QList<Grupp> grupper(Tdm &dm)
{
    QList<Grupp> ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, grupp FROM grafgrp ORDER BY id"));
    while (q.next())
        ut << Grupp{q.value(0).toInt(), q.value(1).toString()};
    return ut;
}

QList<Rad> rader(Tdm &dm, int id)
{
    QList<Rad> ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT rad, variabel FROM grafrad WHERE id = ? ORDER BY rad"), {id});
    while (q.next())
        ut << Rad{q.value(0).toInt(), q.value(1).toString()};
    return ut;
}

QStringList allaVariabler(Tdm &dm)
{
    QStringList ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT namn FROM variab ORDER BY id"));
    while (q.next())
        ut << q.value(0).toString();
    return ut;
}

int nyGrupp(Tdm &dm, UnansweredInsert &osvarad, const QString &grupp)
{
    const Db &db = dm.db();
    // Cut once, up front, so that the insert and the later check use the same text; a check on the
    // uncut name would miss a stored group whose name ran past 30 characters.
    const QString namn = grupp.left(30);
    return osvarad.insert(
        db, [&dm] { return dm.getlastgrafgrpid() + 1; },
        [&](int id) { db.exec(QStringLiteral("INSERT INTO grafgrp (id, grupp) VALUES (?, ?)"), {id, namn}); },
        [namn](const Db &d, int id) {
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM grafgrp WHERE id = ? AND grupp = ?"), {id, namn}).toInt() == 1;
        });
}

void bytNamn(Tdm &dm, int id, const QString &grupp)
{
    dm.db().exec(QStringLiteral("UPDATE grafgrp SET grupp = ? WHERE id = ?"), {grupp.left(30), id});
}

void taBortGrupp(Tdm &dm, int id)
{
    const Db &db = dm.db();
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM grafrad WHERE id = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM grafgrp WHERE id = ?"), {id});
    t.commit();
}

Tillagg laggTill(Tdm &dm, int id, const QString &variabel)
{
    if (variabel.trimmed().isEmpty())
        return Tillagg::Tomt;
    const QList<Rad> finns = rader(dm, id);
    for (const Rad &r : finns)
        if (r.variabel == variabel)
            return Tillagg::RedanVald;
    // Tested after the duplicate search, so a full group still answers RedanVald for a name it
    // holds.
    if (finns.size() >= MaxVariabler)
        return Tillagg::Full;
    dm.db().exec(QStringLiteral("INSERT INTO grafrad (id, rad, variabel) VALUES (?, ?, ?)"),
                 {id, int(finns.size()) + 1, variabel.left(20)});
    return Tillagg::Ok;
}

void taBort(Tdm &dm, int id, int rad)
{
    const Db &db = dm.db();
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM grafrad WHERE id = ? AND rad = ?"), {id, rad});
    // Removing position 2 of 1, 2, 3, 4 leaves 1, 3, 4, which becomes 1, 2, 3. The delete must
    // come first, or the row moved down into the position would be deleted too.
    db.exec(QStringLiteral("UPDATE grafrad SET rad = rad - 1 WHERE id = ? AND rad > ?"), {id, rad});
    t.commit();
}

Variabel variabel(const Tdm &dm, const QString &variabel)
{
    // The catalogue holds names with digits (KuskV75P, P2SH, v95), so the
    // stored text is looked up as it stands. A row written as a number, blanks
    // and a name ("19 KuskV75P") stands for the name after the number.
    const QString namn = variabel.trimmed();
    QString tkn, id;
    dm.getvariabelidtkn(namn, tkn, id);
    // An exact match wins, so a catalogue name that itself begins with a number and a blank is not
    // stripped.
    if (!id.isEmpty())
        return {id.toInt(), namn};
    static const QRegularExpression numrerad(QStringLiteral("^\\d+\\s+(\\S.*)$"));
    const QRegularExpressionMatch m = numrerad.match(namn);
    if (m.hasMatch()) {
        const QString utanNummer = m.captured(1);
        dm.getvariabelidtkn(utanNummer, tkn, id);
        return {id.isEmpty() ? -1 : id.toInt(), utanNummer};
    }
    return {-1, namn};
}

Stapeldiagram stapeldiagram(Tdm &dm, int id, int tvlid, int beroende)
{
    Stapeldiagram d;
    const QList<Rad> variabler = rader(dm, id);
    if (variabler.size() > MaxVariabler) {
        d.forMangaVariabler = true;
        return d;
    }
    // A start holds the columns v1 .. v99, as "Alla Variabler" offers them; the
    // column name is never taken from the stored text.
    QStringList kolumner;
    // For each series, its place in kolumner, or -1 when it has no column. Ids 5, 120, 7 give the
    // columns v5, v7 and the index 0, -1, 1.
    QList<int> index;
    for (const Rad &r : variabler) {
        const Variabel v = variabel(dm, r.variabel);
        const int varid = v.id;
        d.serier << Serie{v.namn, {}};
        if (varid >= 1 && varid <= 99) {
            index << int(kolumner.size());
            kolumner << QStringLiteral("v%1").arg(varid);
        } else {
            index << -1;
        }
    }
    QString sql = QStringLiteral("SELECT spar");
    for (const QString &k : std::as_const(kolumner))
        sql += QStringLiteral(", ") + k;
    // Any beroende other than 1 orders by ranktid; spar settles ties.
    sql += QStringLiteral(" FROM prog WHERE tvlid = ? ORDER BY ")
           + (beroende == 1 ? QStringLiteral("rank, spar") : QStringLiteral("ranktid, spar"));
    QSqlQuery q = dm.db().exec(sql, {tvlid});
    while (q.next()) {
        d.etiketter << q.value(0).toString();
        for (int i = 0; i < d.serier.size(); ++i)
            d.serier[i].varden << (index.at(i) >= 0 ? q.value(index.at(i) + 1).toDouble() : 0.0);
    }
    return d;
}

} // namespace Grafikgrupper
