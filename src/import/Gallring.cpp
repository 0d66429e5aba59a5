#include "Gallring.h"

#include "Db.h"
#include "Tdm.h"

#include <QLocale>

namespace Gallring {

namespace {

// The chosen race days as a condition on `d` (tvldag) and its bound values.
QPair<QString, QVariantList> dagvillkor(const Urval &u)
{
    QString sql = QStringLiteral("d.datum BETWEEN ? AND ?");
    QVariantList v{u.from.toString(Qt::ISODate), u.tom.toString(Qt::ISODate)};
    if (!u.bana.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND d.bana = ?");
        v << u.bana.trimmed();
    } else if (u.typer.size() < spelformer().size()) {
        QStringList fragor;
        for (const QString &t : u.typer)
            if (spelformer().contains(t)) {
                fragor << QStringLiteral("?");
                v << t;
            }
        sql += QStringLiteral(" AND d.typ IN (%1)").arg(fragor.join(QStringLiteral(", ")));
    }
    return {sql, v};
}

// The races of the chosen days.
const QString LoppAvDagar = QStringLiteral("EXISTS (SELECT 1 FROM tvldag d WHERE d.datum = t.datum AND d.bana = t.bana AND %1)");

} // namespace

const QStringList &spelformer()
{
    static const QStringList s{QStringLiteral("V75"), QStringLiteral("V65"), QStringLiteral("V64"),
                               QStringLiteral("V5"),  QStringLiteral("V4"),  QStringLiteral("V86")};
    return s;
}

QString kontrollera(const Urval &u)
{
    if (u.bana.trimmed().isEmpty() && u.typer.isEmpty())
        return QStringLiteral("Välj tävlingar som ska gallras");
    if (!u.from.isValid() || !u.tom.isValid() || u.from > u.tom)
        return QStringLiteral("Tidsperioden är inte en period");
    if (!u.bana.trimmed().isEmpty() && u.from != u.tom)
        return QStringLiteral("Tidsperiod högst 1 dag om bana är vald");
    return QString();
}

Omfang omfang(Tdm &dm, const Urval &u)
{
    const auto [villkor, v] = dagvillkor(u);
    Omfang o;
    o.dagar = dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag d WHERE ") + villkor, v).toInt();
    o.lopp = dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvl t WHERE ") + LoppAvDagar.arg(villkor), v).toInt();
    o.starter = dm.db()
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE ")
                                + LoppAvDagar.arg(villkor),
                            v)
                    .toInt();
    return o;
}

int antalDagar(Tdm &dm)
{
    return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag")).toInt();
}

QString fraga(const Urval &u, const Omfang &o)
{
    QString vad;
    if (!u.bana.trimmed().isEmpty()) {
        vad = QStringLiteral("bana ") + u.bana.trimmed();
    } else {
        QStringList typer;
        for (const QString &t : spelformer())
            if (u.typer.contains(t))
                typer << t;
        vad = typer.join(QStringLiteral(", "));
    }
    return QStringLiteral("OK att starta gallring av ") + vad + QStringLiteral(" för perioden ") + u.from.toString(Qt::ISODate)
           + QStringLiteral(" tom ") + u.tom.toString(Qt::ISODate) + QStringLiteral(" ?\n\n")
           + QStringLiteral("%1 tävlingsdagar med %2 lopp och %3 starter tas bort, med loppens odds, kommentarer, "
                            "summor och ekvationstermer. Utdelningar, priser, tidigare lopp, noteringar och registren "
                            "ändras inte.")
                 .arg(o.dagar)
                 .arg(o.lopp)
                 .arg(o.starter);
}

Antal gallra(Tdm &dm, const Urval &u, Antal *klara)
{
    const auto [villkor, v] = dagvillkor(u);
    const QString lopp = LoppAvDagar.arg(villkor);
    // The races go after everything kept per race, the days last: a failure
    // part-way leaves no row pointing at a race that is gone.
    const QPair<QString, QString> steg[] = {
        {QStringLiteral("prog"), QStringLiteral("DELETE x FROM prog x JOIN tvl t ON t.id = x.tvlid WHERE ") + lopp},
        {QStringLiteral("odds"), QStringLiteral("DELETE x FROM odds x JOIN tvl t ON t.id = x.tvlid WHERE ") + lopp},
        {QStringLiteral("kommentar"), QStringLiteral("DELETE x FROM kommentar x JOIN tvl t ON t.id = x.tvlid WHERE ") + lopp},
        {QStringLiteral("tvlsum"), QStringLiteral("DELETE x FROM tvlsum x JOIN tvl t ON t.id = x.id WHERE ") + lopp},
        {QStringLiteral("tvlkva"), QStringLiteral("DELETE x FROM tvlkva x JOIN tvl t ON t.id = x.id WHERE ") + lopp},
        {QStringLiteral("tvlmlr"), QStringLiteral("DELETE x FROM tvlmlr x JOIN tvl t ON t.id = x.tvlid WHERE ") + lopp},
        {QStringLiteral("tvl"), QStringLiteral("DELETE t FROM tvl t WHERE ") + lopp},
        {QStringLiteral("tvldag"), QStringLiteral("DELETE d FROM tvldag d WHERE ") + villkor},
    };
    Antal antal;
    for (const auto &[tabell, sql] : steg) {
        Transaction t(dm.db());
        const int n = dm.db().execAffected(sql, v);
        t.commit();
        antal << qMakePair(tabell, n);
        if (klara)
            *klara = antal;
    }
    return antal;
}

int gallraOdds(Tdm &dm, const QDate &from, const QDate &tom, int behall)
{
    if (behall < 1)
        return 0;
    Transaction t(dm.db());
    const int n = dm.db().execAffected(
        QStringLiteral("DELETE o FROM odds o JOIN ("
                       "  SELECT tvlid, MIN(kr) AS grans FROM ("
                       "    SELECT o2.tvlid, o2.kr, ROW_NUMBER() OVER (PARTITION BY o2.tvlid ORDER BY o2.kr DESC) AS nr"
                       "    FROM odds o2 JOIN tvl t ON t.id = o2.tvlid"
                       "    WHERE o2.kr IS NOT NULL AND EXISTS (SELECT 1 FROM tvldag d WHERE d.datum = t.datum AND "
                       "      d.bana = t.bana AND d.datum BETWEEN ? AND ?)"
                       "  ) x WHERE nr <= ? GROUP BY tvlid"
                       ") g ON g.tvlid = o.tvlid WHERE o.kr < g.grans"),
        {from.toString(Qt::ISODate), tom.toString(Qt::ISODate), behall});
    t.commit();
    return n;
}

QString rapport(const Antal &a)
{
    QStringList rader;
    for (const auto &[tabell, n] : a)
        rader << QStringLiteral("%1: %2 rader").arg(tabell).arg(n);
    return rader.join(u'\n');
}

} // namespace Gallring
