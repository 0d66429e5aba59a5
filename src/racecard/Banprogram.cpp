/*
 * Builds the printed race programme in two stages that meet in the tables tvlutskr, progutskr and
 * lopputskr. fyll gathers the chosen races, their starters and each starter's earlier races in
 * memory, then replaces the contents of the three tables in one transaction. rader reads the
 * tables back as one flat list of race headings, starters and earlier races, with row colours
 * worked out from the color table. It therefore shows whatever fyll last stored. The small
 * functions at the top turn codes into print texts and colours for these two.
 */
#include "Banprogram.h"
#include "BetLegs.h"

#include "BulkRows.h"
#include "Clock.h"
#include "Db.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Talfel.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace Banprogram {

// Gives the leg label of a race, such as "V75-3" for leg 3 of a V75. A leg number of 0 means the
// race is not part of the bet and gives an empty label, while TRI needs no leg number at all.
QString loppmarke(const QString &typ, int v75, int v5)
{
    if (typ == QLatin1String("TRI"))
        return QStringLiteral("Trio");
    // A GS75 day keeps its legs where a V75 day does.
    if (betLegColumn(typ) == u"v75")
        return v75 > 0 ? typ + QLatin1Char('-') + QString::number(v75) : QString();
    // These bet types share the v5 column for their leg numbers, but the label keeps the type's
    // own name: V64 with leg 2 becomes "V64-2".
    if (typ == QLatin1String("V5") || typ == QLatin1String("V64") || typ == QLatin1String("V65") || typ == QLatin1String("V4"))
        return v5 > 0 ? typ + QLatin1Char('-') + QString::number(v5) : QString();
    return {};
}

// Joins post and distance for an earlier race: post 5 and a distance starting with M give
// "5/2140". Only the first character of the distance is used, and one outside K, L, M and S is
// printed as it stands. Without a distance the post stands alone, with no slash.
QString spardist(const QString &spar, const QString &distans)
{
    if (distans.isEmpty())
        return spar;
    const QChar c = distans.at(0);
    QString d(c);
    if (c == u'K')
        d = QStringLiteral("1640");
    else if (c == u'L')
        d = QStringLiteral("2640");
    else if (c == u'M')
        d = QStringLiteral("2140");
    else if (c == u'S')
        d = QStringLiteral("3140");
    return spar + QLatin1Char('/') + d;
}

// Steps a two-digit year back by one. Adding 99 and taking the remainder by 100 avoids a negative
// result at the turn of the century: "00" gives "99", and "10" gives "09" with its leading zero.
// Text that is not a number is returned unchanged.
QString forraAret(const QString &yy)
{
    bool ok = false;
    const int y = yy.toInt(&ok);
    if (!ok)
        return yy;
    return QStringLiteral("%1").arg((y + 99) % 100, 2, 10, QLatin1Char('0'));
}

// Reads the colours by id: 0 is the heading, 5 the winner, and 1 to 4 are the value bands with
// their lower and upper bounds. An id with no row in the table keeps the defaults of Fargband.
Fargband lasFargband(Tdm &dm)
{
    Fargband f;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, r, g, b, lb, ub FROM color WHERE id BETWEEN 0 AND 5"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        // Red goes in the lowest byte and blue in the third, so r 255, g 128, b 0 becomes 255 +
        // 32768 = 33023. Whoever turns the number back into a colour must use the same byte order.
        const unsigned c = unsigned(q.value(1).toInt()) + unsigned(q.value(2).toInt()) * 256u + unsigned(q.value(3).toInt()) * 65536u;
        if (id == 0)
            f.rubrik = c;
        else if (id == 5)
            f.vinnare = c;
        else {
            f.farg[id] = c;
            f.lb[id] = q.value(4).toDouble();
            f.ub[id] = q.value(5).toDouble();
            // Bands 2 and 3 without a lower bound reach to the top; band 4 always does.
            if ((id == 2 || id == 3) && f.lb[id] == 0)
                f.ub[id] = 99;
            if (id == 4)
                f.ub[id] = 99;
        }
    }
    return f;
}

// Picks the colour of a starter's row. Place 1 wins over every band, and 0 comes back when no band
// fits.
unsigned radfarg(const Fargband &f, const QString &plac, double pvalue)
{
    if (plac.trimmed() == QLatin1String("1"))
        return f.vinnare;
    unsigned c = 0;
    if (pvalue <= f.ub[1])
        c = f.farg[1];
    // The lower bound is exclusive and the upper inclusive, so with bands 2 to 4 and 4 to 6 the
    // value 4 belongs to the first and 4.1 to the second. Where bands overlap, the
    // highest-numbered match wins because it is assigned last. A band whose lower bound is 0 is
    // passed over.
    for (int i = 2; i <= 4; ++i)
        if (f.lb[i] > 0 && pvalue > f.lb[i] && pvalue <= f.ub[i])
            c = f.farg[i];
    return c;
}

namespace {

// A row of prog together with its race's number and leg numbers, so that the selection in fyll
// needs no further look-up. The QVariant fields carry a database null through as null instead of
// turning it into 0.
struct Start
{
    int id = 0, tvlid = 0, horseid = 0, spar = 0, verklspar = 0, rank = 0, lopp = 0, v75 = 0, v5 = 0, kusk = 0;
    double pvalue = 0;
    QVariant v10, v11, v43, v21, v41, v25, v40;
    QString plac;
};

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Everything is read and composed before the print tables are touched. A bad number of earlier
// races throws AntalFel before any statement here is run, which leaves the previous programme in
// place. The returned counts cover the races, starters and earlier races that were added.
Utfall fyll(Tdm &dm, const Val &val, Progress &progress)
{
    const Db &db = dm.db();
    const std::optional<int> typat = typatHeltal(val.antalStarter);
    if (!typat)
        throw AntalFel(inteheltal(val.antalStarter).toStdString());
    const int antal = *typat;

    // The day is handled as a range of race ids, and the races, starters and comments below are
    // all fetched with the same two limits.
    int first = 0, last = 0;
    if (val.baraAvdelningar)
        dm.getfirstlasttvlidtyp(val.datum, val.bana, val.typ, first, last);
    else
        dm.getfirstlasttvlid(val.datum, val.bana, first, last);

    struct Lopp
    {
        QString datum, bana, division, distans, startsatt;
        int lopp = 0, v75 = 0, v5 = 0;
    };
    QHash<int, Lopp> lopp;
    QString enbartDistans;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, lopp, division, distans, startsatt, v75, v5 FROM tvl "
                                             "WHERE id BETWEEN ? AND ?"),
                              {first, last});
        while (q.next()) {
            Lopp l{sqldatum(q.value(1)), q.value(2).toString(), q.value(4).toString(), q.value(5).toString(),
                   q.value(6).toString(), q.value(3).toInt(), q.value(7).toInt(), q.value(8).toInt()};
            // Remembers the distance of the single chosen race for the filter on earlier races
            // further down. With no single race chosen it stays empty.
            if (!val.enbartLopp.trimmed().isEmpty() && QString::number(l.lopp) == val.enbartLopp.trimmed())
                enbartDistans = l.distans;
            lopp.insert(q.value(0).toInt(), l);
        }
    }
    // An empty set means that all posts are wanted. "1, 3" gives posts 1 and 3, since blanks
    // around the numbers are trimmed and empty parts skipped.
    QSet<int> sparval;
    for (const QString &s : val.sparlista.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sparval.insert(s.trimmed().toInt());

    QList<Start> starter;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT p.id, p.tvlid, p.horseid, p.spar, p.verklspar, p.rank, p.pvalue, p.tidsrank, "
                                             "p.v10, p.v11, p.v43, p.v21, p.v41, p.v25, p.v40, p.plac, p.kusk FROM prog p "
                                             "WHERE p.tvlid BETWEEN ? AND ? ORDER BY p.tvlid, p.spar"),
                              {first, last});
        while (q.next()) {
            Start s;
            s.id = q.value(0).toInt();
            s.tvlid = q.value(1).toInt();
            s.horseid = q.value(2).toInt();
            s.spar = q.value(3).toInt();
            if (!sparval.isEmpty() && !sparval.contains(s.spar))
                continue;
            s.verklspar = q.value(4).toInt();
            s.rank = q.value(5).toInt();
            // dm.beroende decides which column serves as the value: pvalue when it is 1, otherwise
            // tidsrank. The choice is stored in progutskr, so it also governs the ranking order
            // and row colours in rader until the next fill.
            s.pvalue = dm.beroende == 1 ? q.value(6).toDouble() : q.value(7).toDouble();
            s.v10 = q.value(8);
            s.v11 = q.value(9);
            s.v43 = q.value(10);
            s.v21 = q.value(11);
            s.v41 = q.value(12);
            s.v25 = q.value(13);
            s.v40 = q.value(14);
            s.plac = q.value(15).toString().trimmed();
            s.kusk = q.value(16).toInt();
            const Lopp &l = lopp.value(s.tvlid);
            s.lopp = l.lopp;
            s.v75 = l.v75;
            s.v5 = l.v5;
            starter << s;
        }
    }
    QHash<int, QString> rubriker;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT tvlid, anm FROM kommentar WHERE tvlid BETWEEN ? AND ? ORDER BY tvlid, id"),
                              {first, last});
        // Rows come in id order and only the first one per race is kept, so the comment with the
        // lowest id becomes the heading text.
        while (q.next())
            if (!rubriker.contains(q.value(0).toInt()))
                rubriker.insert(q.value(0).toInt(), q.value(1).toString());
    }

    // A single chosen race takes precedence over the choice of bet legs only. V64, V65 and V4 are
    // folded into V5 because their legs are numbered in the same column.
    QString urval = QStringLiteral("Alla");
    if (!val.enbartLopp.trimmed().isEmpty())
        urval = QStringLiteral("Enbart");
    else if (val.baraAvdelningar) {
        urval = val.typ;
        if (urval == QLatin1String("V64") || urval == QLatin1String("V65") || urval == QLatin1String("V4"))
            urval = QStringLiteral("V5");
    }

    // Values are matched to columns by position, so each add() below must list them in exactly the
    // order given here. A column added or moved has to change in both places.
    BulkRows tvlRader(QStringLiteral("tvlutskr"), {QStringLiteral("id"), QStringLiteral("datum"), QStringLiteral("bana"),
                                                   QStringLiteral("lopp"), QStringLiteral("division"), QStringLiteral("typ"),
                                                   QStringLiteral("distans"), QStringLiteral("anm"), QStringLiteral("oddsstr")});
    BulkRows progRader(QStringLiteral("progutskr"),
                       {QStringLiteral("id"), QStringLiteral("tvlid"), QStringLiteral("horseid"), QStringLiteral("horse"),
                        QStringLiteral("spar"), QStringLiteral("verklspar"), QStringLiteral("rank"), QStringLiteral("pvalue"),
                        QStringLiteral("intakt"), QStringLiteral("intaktii"), QStringLiteral("tillagg"),
                        QStringLiteral("maskintid"), QStringLiteral("tidbesta"), QStringLiteral("odds"),
                        QStringLiteral("streck"), QStringLiteral("plac")});
    BulkRows loppRader(QStringLiteral("lopputskr"),
                       {QStringLiteral("id"), QStringLiteral("horseid"), QStringLiteral("nr"), QStringLiteral("lopp"),
                        QStringLiteral("beskrivning"), QStringLiteral("kusk"), QStringLiteral("bana"), QStringLiteral("datum"),
                        QStringLiteral("spardist"), QStringLiteral("placering"), QStringLiteral("tid"), QStringLiteral("odds")});
    Utfall u;
    QSet<int> skrivnaLopp;
    const int iar = Clock::instance().today().year();
    ProgressScope scope(progress);
    progress.start(QStringLiteral(" Banprogram"), int(starter.size()));
    for (const Start &s : std::as_const(starter)) {
        // Counted before the selection, since the total given to start() includes the starters
        // that are then passed over.
        progress.advance();
        const bool med = urval == QLatin1String("Alla") || (urval == QLatin1String("V75") && s.v75 > 0)
                         || (urval == QLatin1String("V5") && s.v5 > 0)
                         || (urval == QLatin1String("Enbart") && QString::number(s.lopp) == val.enbartLopp.trimmed());
        if (!med)
            continue;
        // The race row is written with its first selected starter, so a race where no starter is
        // selected gets no heading in the programme.
        if (!skrivnaLopp.contains(s.tvlid)) {
            skrivnaLopp.insert(s.tvlid);
            const Lopp &l = lopp.value(s.tvlid);
            QString oddsstr;
            // The highest id is taken as the current odds line for the race. A race without odds
            // gets an empty text, which rader leaves out of the heading.
            QSqlQuery o = db.exec(QStringLiteral("SELECT tid, kr FROM odds WHERE tvlid = ? ORDER BY id DESC LIMIT 1"), {s.tvlid});
            if (o.next())
                oddsstr = QStringLiteral("Odds ") + o.value(0).toString() + QLatin1Char(' ') + o.value(1).toString() + QStringLiteral(" Kr");
            // The emptiness test is needed because contains() is true for an empty string. A
            // division starting with any other character gets no text.
            const QString div = QStringLiteral("123BDFGKLQSX").contains(l.division.left(1)) && !l.division.isEmpty()
                                    ? divisionstext(l.division) : QString();
            tvlRader.add({s.tvlid, l.datum, l.bana, l.lopp, div.left(25), loppmarke(val.typ, l.v75, l.v5),
                          distanstext(l.distans, l.startsatt, l.bana).left(25), rubriker.value(s.tvlid).left(60), oddsstr});
            ++u.lopp;
        }
        // The percent sign is added only when there is a value, so a missing one prints as blank
        // and not as a lone "%". Of the placings only "1" is passed on, which is what radfarg
        // looks for.
        const QString v40 = text(s.v40);
        progRader.add({s.id, s.tvlid, s.horseid, dm.gethorsenamn(s.horseid), s.spar, s.verklspar, s.rank, s.pvalue, s.v10,
                       s.v11, text(s.v43).left(4), s.v21, s.v41, text(s.v25).left(6),
                       v40.isEmpty() ? QString() : v40 + QLatin1Char('%'), s.plac == QLatin1String("1") ? s.plac : QString()});
        ++u.starter;

        // The past races, newest first, and the three lines that describe the start.
        QString sql = QStringLiteral("SELECT id, datum, bana, lopp, spar, distans, placering, tid, odds, kusk FROM lopp "
                                     "WHERE horseid = ? AND datum < ?");
        // The arguments must follow the order of the question marks: horse, date, the optional
        // distance, then the limit. The strict date comparison keeps out races run on the
        // programme's own day.
        QVariantList args{s.horseid, val.datum};
        if (val.aktuellDistans) {
            sql += QStringLiteral(" AND distans LIKE CONCAT(?, '%')");
            args << enbartDistans;
        }
        sql += QStringLiteral(" ORDER BY datum DESC, id DESC LIMIT ?");
        args << antal;
        // Read whole before the look-ups below: no query stays open under another statement.
        QList<QSqlRecord> tidigare;
        {
            QSqlQuery q = db.exec(sql, args);
            while (q.next())
                tidigare << q.record();
        }
        QStringList beskr;
        int nr = 0;
        for (const QSqlRecord &q : std::as_const(tidigare)) {
            ++nr;
            // The three descriptive lines are driver, owner and age with sire, fetched once per
            // starter at the first earlier race. They are printed beside earlier races 1 to 3, so
            // a starter with two such races shows no age line, and one with none shows no lines at
            // all. The age is the current year minus the birth year: 2018 seen in 2025 gives 7.
            if (beskr.isEmpty()) {
                QSqlQuery h = db.exec(QStringLiteral("SELECT agarid, fodd, sex, hingstid FROM horse WHERE id = ?"), {s.horseid});
                QString agare, alder;
                if (h.next()) {
                    agare = dm.gethorseowner(h.value(0).toInt()).left(28);
                    alder = QString::number(iar - h.value(1).toInt()) + QStringLiteral(", ") + h.value(2).toString()
                            + QStringLiteral("  e.") + namnversaler(dm.gethingstnamn(h.value(3).toInt()));
                }
                beskr = {dm.getkusknamn(s.kusk), agare, alder};
            }
            const QString pdatum = sqldatum(q.value(1));
            const QString pbana = q.value(2).toString();
            const QString plopp = q.value(3).toString();
            const QString pspar = q.value(4).toString();
            // The driver's name is sought in three steps: through the start itself by date, track,
            // race and post, then through the code stored with the earlier race, and last the code
            // is printed as it is. The first step needs both race and post to be numeric.
            QString kusk;
            if (numerisk(plopp) && numerisk(pspar))
                kusk = dm.getkusknamn(dm.getKusknrbyTvlDatum(pdatum, pbana, plopp, pspar));
            const QString kod = q.value(9).toString();
            if (kusk.isEmpty() && !kod.isEmpty())
                kusk = dm.getkusknamnbyatgkod(kod);
            if (kusk.isEmpty())
                kusk = kod;
            // The lopp column holds the number of the race in today's programme, not that of the
            // earlier race, which appears only in the date text. rader uses it with horseid to
            // find the rows of a starter.
            loppRader.add({q.value(0).toInt(), s.horseid, nr, s.lopp, nr <= 3 ? beskr.at(nr - 1) : QString(), kusk.left(50),
                           pbana, dagmanad(pdatum) + QLatin1Char('-') + plopp, spardist(pspar, q.value(5).toString()),
                           q.value(6).toString(), q.value(7).toString(), q.value(8).toString()});
            ++u.tidigare;
        }
    }
    // The tables hold one programme at a time, so they are emptied completely. Deleting and
    // refilling belong to the same transaction, and nothing is final until commit().
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM lopputskr"));
    db.exec(QStringLiteral("DELETE FROM progutskr"));
    db.exec(QStringLiteral("DELETE FROM tvlutskr"));
    // With nothing selected the inserts are skipped, and the tables are left empty.
    if (!tvlRader.isEmpty())
        tvlRader.insert(db);
    if (!progRader.isEmpty())
        progRader.insert(db);
    if (!loppRader.isEmpty())
        loppRader.insert(db);
    t.commit();
    return u;
}

// Returns the rows in print order: a heading for each race, then each starter followed directly by
// its earlier races. The flags start and tidigare tell the kinds apart, and a heading has neither
// set by this code.
QList<Rad> rader(Tdm &dm, bool rankingordning)
{
    const Db &db = dm.db();
    const Fargband f = lasFargband(dm);
    QList<Rad> ut;
    // Each level is read whole before the next one's statements: no query stays open under another.
    auto hela = [](QSqlQuery q) {
        QList<QSqlRecord> r;
        while (q.next())
            r << q.record();
        return r;
    };
    const QList<QSqlRecord> lopp =
        hela(db.exec(QStringLiteral("SELECT id, lopp, typ, division, distans, anm, oddsstr FROM tvlutskr ORDER BY lopp, id")));
    for (const QSqlRecord &t : lopp) {
        const int tvlid = t.value(0).toInt();
        Rad r;
        r.tvlid = tvlid;
        // Bet label, division, distance and odds are joined only where they have text, so an empty
        // one leaves no gap: race 5 with only a leg label becomes "Lopp 5   V75-3".
        QStringList delar{QStringLiteral("Lopp ") + t.value(1).toString()};
        for (int i = 2; i <= 4; ++i)
            if (!t.value(i).toString().isEmpty())
                delar << t.value(i).toString();
        if (!t.value(6).toString().isEmpty())
            delar << t.value(6).toString();
        r.rubrik = delar.join(QStringLiteral("   "));
        r.anm = t.value(5).toString();
        r.farg = f.rubrik;
        ut << r;
        // In ranking order the lowest value comes first and the post settles ties. The ordering
        // text is one of two fixed strings, while the race id is bound as a parameter.
        const QList<QSqlRecord> starter =
            hela(db.exec(QStringLiteral("SELECT spar, horse, rank, pvalue, intakt, intaktii, tillagg, maskintid, tidbesta, "
                                        "odds, streck, plac, horseid FROM progutskr WHERE tvlid = ? ORDER BY ")
                             + (rankingordning ? QStringLiteral("pvalue, spar") : QStringLiteral("spar")),
                         {tvlid}));
        for (const QSqlRecord &p : starter) {
            Rad s;
            s.tvlid = tvlid;
            s.start = true;
            s.spar = p.value(0).toString();
            s.horse = p.value(1).toString();
            s.rank = p.value(2).toString();
            s.pvalue = QString::number(p.value(3).toDouble(), 'f', 1);
            s.intakt = p.value(4).toString();
            s.intaktii = p.value(5).toString();
            s.tillagg = p.value(6).toString();
            s.maskintid = p.value(7).toString();
            s.tidbesta = p.value(8).toString();
            s.odds = p.value(9).toString();
            s.streck = p.value(10).toString();
            // The colour is worked out from the stored value, not from the text rounded to one
            // decimal. A value of 4.04 prints as 4.0 but lies above a band that ends at 4.
            s.farg = radfarg(f, p.value(11).toString(), p.value(3).toDouble());
            ut << s;
            // Horse and race number together pick out the starter's rows, and nr restores the
            // newest-first order that fyll gave them.
            const QList<QSqlRecord> tidigare =
                hela(db.exec(QStringLiteral("SELECT beskrivning, kusk, bana, datum, spardist, placering, tid, odds, nr "
                                            "FROM lopputskr WHERE horseid = ? AND lopp = ? ORDER BY nr"),
                             {p.value(12).toInt(), t.value(1).toInt()}));
            for (const QSqlRecord &l : tidigare) {
                Rad x;
                x.tvlid = tvlid;
                x.tidigare = true;
                x.beskrivning = l.value(0).toString();
                x.kusk = l.value(1).toString();
                x.bana = l.value(2).toString();
                x.datum = l.value(3).toString();
                x.spardist = l.value(4).toString();
                x.placering = l.value(5).toString();
                x.tid = l.value(6).toString();
                x.loppodds = l.value(7).toString();
                x.beskrivningsrad = l.value(8).toInt();
                // Earlier races take the starter's colour, so the whole block under a horse is
                // shaded alike.
                x.farg = s.farg;
                ut << x;
            }
        }
    }
    return ut;
}

} // namespace Banprogram
