#include "BetLegs.h"
#include "Clock.h"
#include "Tdm.h"
#include "ClientDataSet.h"
#include "TdmHost.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace {
// The bet type the day-choosing rules below settle on, by their state; its
// races keep their legs where betLegColumn says.
QString typeOfState(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("V75");
    case 2:
        return QStringLiteral("V86");
    case 3:
        return QStringLiteral("V64");
    case 4:
        return QStringLiteral("V65");
    case 5:
        return QStringLiteral("V5");
    case 6:
        return QStringLiteral("V4");
    default:
        return QString();
    }
}
} // namespace

void Tdm::skapacurid()
{
    const QString today = Clock::instance().today().toString(QStringLiteral("yyyy-MM-dd"));
    struct Day
    {
        int id;
        QString bana, typ;
    };
    QList<Day> days;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, bana, typ FROM tvldag WHERE datum = ? ORDER BY id"), {today});
    while (q.next())
        days.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});

    auto firstLeg = [&](const QString &bana, const QString &column) {
        return m_db
            .scalar(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND %1 = 1 ORDER BY lopp LIMIT 1").arg(column),
                    {today, bana})
            .toInt();
    };

    if (days.isEmpty()) {
        if (!dstvldag->isOpen())
            dstvldag->open();
        dstvldag->setIndexFieldNames(QStringLiteral("datum;bana"));
        dstvldag->last();
        curdagid = dstvldag->isEmpty() ? 0 : dstvldag->asInteger(QStringLiteral("id"));
        curtvlid = 0;
        return;
    }
    if (days.size() == 1) {
        curdagid = days.first().id;
        curtvlid = firstLeg(days.first().bana, betLegColumn(days.first().typ));
        return;
    }

    const bool beforeLunch = Clock::instance().now().toString(QStringLiteral("HHmm")) < QLatin1String("1315");
    int state = 0;
    QString bana;
    for (const Day &d : days) {
        int next = -1;
        if (d.typ == QLatin1String("V75") || d.typ == QLatin1String("GS75"))
            next = 1;
        else if (d.typ == QLatin1String("V86") && state != 1)
            next = 2;
        else if (d.typ == QLatin1String("V64") && state != 1 && state != 2)
            next = 3;
        else if (d.typ == QLatin1String("V65") && state != 1 && state != 2 && state != 3 && state != 6)
            next = 4;
        else if (d.typ == QLatin1String("V5") && (state == 0 || state == 5))
            next = 5;
        else if (d.typ == QLatin1String("V4") && beforeLunch)
            next = 6;
        if (next > 0) {
            state = next;
            curdagid = d.id;
            bana = d.bana;
        }
    }
    if (state == 0) {
        // None of today's days carries a pool the rules know: the first of them is taken.
        curdagid = days.first().id;
        bana = days.first().bana;
    }
    curtvlid = firstLeg(bana, betLegColumn(typeOfState(state)));
    if (!dstvldag->isOpen()) {
        dstvldag->open();
        dstvldag->locate(QStringLiteral("id"), {curdagid});
    }
}

void Tdm::laddasummor()
{
    if (dstvlsum->isOpen())
        return;
    const int dgr = m_db.scalar(QStringLiteral("SELECT startdgr FROM installning WHERE id = 1")).toInt();
    const QString start = Clock::instance().today().addDays(-(dgr < 1 ? 180 : dgr)).toString(QStringLiteral("yyyy-MM-dd"));
    summadatum = start;
    const int first = gettvlidfromdatum(start);
    for (ClientDataSet *ds : {dstvlsum, dsTvlKva}) {
        ds->setCommandText(QStringLiteral("SELECT * FROM %1 WHERE id >= ?")
                               .arg(ds == dstvlsum ? QStringLiteral("tvlsum") : QStringLiteral("tvlkva")));
        ds->setParams({first});
        ds->open();
    }
}

bool Tdm::vidgasummor(const QString &datum, const QString &tidigtdatum, const QString &text, const Summastatus &status)
{
    if (datum.isEmpty())
        return false;
    if (!summadatum.isEmpty() && !(datum < summadatum))
        return false;
    if (status)
        status(text);
    // The text goes also when the reading fails; the next run then widens again.
    const auto rensa = qScopeGuard([&status] {
        if (status)
            status(QString());
    });
    for (ClientDataSet *ds : {dstvlsum, dsTvlKva}) {
        ds->close();
        ds->setCommandText(QString());
        ds->setParams({});
        ds->open();
    }
    summadatum = tidigtdatum;
    return true;
}

bool Tdm::vidgasummor(const QString &datum, const QString &tidigtdatum, const QString &text, int panel)
{
    return vidgasummor(datum, tidigtdatum, text, [this, panel](const QString &t) { statustext(panel, t); });
}
