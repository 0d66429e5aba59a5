/*
 * Rebuilds the table tranare2 with wins, starts and a win figure per trainer for a period, and
 * keeps that period in a small XML file between runs. A period is read from the file or made from
 * a number of days, handed to the calculation, and the result is shown through the register
 * definition, whose filter on starts takes one bound value.
 */
#include "TrainerStatistics.h"
#include "SafeSave.h"
#include "Tdm.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace TrainerStatistics {
namespace {
QString filnamn(Tdm &dm)
{
    return QDir(dm.programDir()).filePath(QStringLiteral("xml/trdatum.xml"));
}
} // namespace

int berakna(Tdm &dm, const Period &p, const std::function<void(int, const QString &)> &status)
{
    const Db &db = dm.db();
    // The callback may be empty; calling an empty std::function would throw.
    const auto visa = [&status](int panel, const QString &text) {
        if (status)
            status(panel, text);
    };
    const QVariantList period{p.fran.toString(Qt::ISODate), p.till.toString(Qt::ISODate)};
    visa(1, QStringLiteral(" Beräknar antal starter"));
    // Counts the starts with a placing, both end dates included. Starts that lead to no trainer
    // are counted here but left out of tranare2, so this total can exceed the sum of its starter
    // column.
    const int starter = db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                 "WHERE t.datum BETWEEN ? AND ? AND p.plac <> ''"),
                                  period)
                            .toInt();
    visa(0, QStringLiteral(" Antal starter: ") + QString::number(starter));
    visa(1, QStringLiteral(" Beräknar statistik"));
    // The emptying and the refilling share one transaction, so the old rows are replaced as one
    // step at the commit.
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM tranare2"));
    // The trainer is the start's own tranarnr, or the horse's tranarid when that is NULL or 0.
    // Below minstarter starts the wins are multiplied by 10 instead of 100, which ranks small
    // samples lower: with minstarter 50, 5 wins in 20 starts give 2.5, while 10 wins in 50 give
    // 20. minstarter is bound first because its placeholder stands before the dates in the text.
    db.exec(QStringLiteral(
                "INSERT INTO tranare2 (id, namn, segrar, starter, proc) "
                "SELECT tr.id, tr.namn, s.segrar, s.starter, "
                "  CASE WHEN s.starter < ? THEN s.segrar * 10 / s.starter ELSE s.segrar * 100 / s.starter END "
                "FROM (SELECT CASE WHEN COALESCE(p.tranarnr, 0) <> 0 THEN p.tranarnr ELSE h.tranarid END AS tranar, "
                "             SUM(p.plac = '1') AS segrar, COUNT(*) AS starter "
                "      FROM prog p JOIN tvl t ON t.id = p.tvlid LEFT JOIN horse h ON h.id = p.horseid "
                "      WHERE t.datum BETWEEN ? AND ? AND p.plac <> '' GROUP BY tranar) s "
                "JOIN tranare tr ON tr.id = s.tranar "
                "WHERE s.tranar > 0 AND tr.namn IS NOT NULL AND tr.namn <> ''"),
            {p.minstarter, p.fran.toString(Qt::ISODate), p.till.toString(Qt::ISODate)});
    const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tranare2")).toInt();
    t.commit();
    visa(0, QStringLiteral(" Antal tränare ") + QString::number(n));
    visa(1, QStringLiteral(" Kontroll antal starter/tränare"));
    return n;
}

Period lasPeriod(Tdm &dm, const QDate &idag)
{
    Period p;
    QFile f(filnamn(dm));
    if (f.open(QIODevice::ReadOnly)) {
        QXmlStreamReader x(&f);
        // Each call steps into the next nested element, so ROW is reached through DATAPACKET and
        // ROWDATA, the nesting sparaPeriod writes.
        while (x.readNextStartElement()) {
            if (x.name() == u"ROW") {
                const auto a = x.attributes();
                p.fran = QDate::fromString(a.value(QStringLiteral("datum1")).toString(), Qt::ISODate);
                p.till = QDate::fromString(a.value(QStringLiteral("datum2")).toString(), Qt::ISODate);
                p.dagar = a.value(QStringLiteral("dagar")).toInt();
                p.minstarter = a.value(QStringLiteral("minstarter")).toInt();
                break;
            }
        }
    }
    // Only the dates decide whether the file counts; a missing dagar or minstarter is read as 0.
    // Otherwise all four values are replaced by defaults, which are saved and returned even if the
    // saving fails.
    if (p.fran.isValid() && p.till.isValid())
        return p;
    p.till = idag.addDays(-1);
    p.fran = p.till.addDays(-100);
    p.dagar = 100;
    p.minstarter = 50;
    sparaPeriod(dm, p);
    return p;
}

QString sparaPeriod(Tdm &dm, const Period &p)
{
    QDir().mkpath(QFileInfo(filnamn(dm)).absolutePath());
    SafeSave f(filnamn(dm));
    QXmlStreamWriter x(f.device());
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("DATAPACKET"));
    x.writeStartElement(QStringLiteral("ROWDATA"));
    x.writeStartElement(QStringLiteral("ROW"));
    x.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    x.writeAttribute(QStringLiteral("datum1"), p.fran.toString(Qt::ISODate));
    x.writeAttribute(QStringLiteral("datum2"), p.till.toString(Qt::ISODate));
    x.writeAttribute(QStringLiteral("dagar"), QString::number(p.dagar));
    x.writeAttribute(QStringLiteral("minstarter"), QString::number(p.minstarter));
    // Closes the three elements still open, so it must come before the commit.
    x.writeEndDocument();
    return f.commit() ? QString() : f.errorString();
}

// The period ends yesterday and starts dagar days before that: on 2026-03-21 with dagar 10 it runs
// from 2026-03-10 to 2026-03-20. minstarter is carried over from p.
Period senasteDagar(const Period &p, int dagar, const QDate &idag)
{
    Period n = p;
    n.till = idag.addDays(-1);
    n.fran = idag.addDays(-dagar - 1);
    n.dagar = dagar;
    return n;
}

RegisterDef tranare2Register()
{
    using Col = RegisterDef::Column;
    RegisterDef s;
    s.table = QStringLiteral("tranare2");
    s.key = QStringLiteral("id");
    Col proc{QStringLiteral("proc"), QStringLiteral("%")};
    proc.decimals = 1;
    s.columns = {Col{QStringLiteral("namn"), QStringLiteral("Namn")}, Col{QStringLiteral("segrar"), QStringLiteral("Segrar")},
                 Col{QStringLiteral("starter"), QStringLiteral("Starter")}, proc, Col{QStringLiteral("id"), QStringLiteral("Id")}};
    s.orders = {RegisterDef::Order{QStringLiteral("Id"), QStringLiteral("id")},
                RegisterDef::Order{QStringLiteral("Namn"), QStringLiteral("namn")},
                RegisterDef::Order{QStringLiteral("Procent"), QStringLiteral("proc DESC")}};
    s.searchField = QStringLiteral("namn");
    // Edits would be lost anyway, since berakna empties and refills the table.
    s.readOnly = true;
    return s;
}

QString minstRestriktion()
{
    // The caller binds the least number of starts to the placeholder.
    return QStringLiteral("starter >= ?");
}

} // namespace TrainerStatistics
