/*
 * Works out from a given time whether a timed fetch may run and which race days are near their bet
 * stop, and blocks a load from starting inside another.
 */
#include "OddsSchedule.h"

#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

bool inomHamtningstid(const QDateTime &now, const QString &fran, const QString &till)
{
    const QString t = now.time().toString(QStringLiteral("HH:mm"));
    // Zero-padded "HH:mm" texts sort in time order, and dropped seconds keep 21:00:59 inside a
    // window ending at "21:00".
    return !(t < fran) && !(t > till);
}

QString senasteHamtningstid(const QDate &skapad)
{
    // Qt numbers Saturday 6 and Sunday 7; an invalid date gives 0 and so "22:00".
    return skapad.dayOfWeek() >= 6 ? QStringLiteral("21:00") : QStringLiteral("22:00");
}

QList<QPair<QString, QString>> spelstoppDagar(Tdm &dm, const QDateTime &now)
{
    // Without seconds, a tick at 18:20:40 still finds a race starting 18:20.
    const QString fran = now.time().toString(QStringLiteral("HH:mm"));
    const QDateTime sen = now.addSecs(5 * 60);
    // Past midnight the window ends at the day's last minute.
    const QString till = sen.date() == now.date() ? sen.time().toString(QStringLiteral("HH:mm")) : QStringLiteral("23:59");
    QList<QPair<QString, QString>> dagar;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT DISTINCT datum, bana FROM tvl WHERE datum = ? AND starttid >= ? "
                                              "AND starttid <= ? AND (v5 = 1 OR v75 = 1 OR v86 = 1) ORDER BY bana"),
                               {sqldatum(now.date()), fran, till});
    while (q.next())
        dagar.append({sqldatum(q.value(0)), q.value(1).toString()});
    return dagar;
}

QList<QPair<QString, QString>> sparaSpelstopp(Tdm &dm, const QDateTime &now)
{
    const QList<QPair<QString, QString>> dagar = spelstoppDagar(dm, now);
    for (const auto &[datum, bana] : dagar)
        dm.sparaspelstopp(datum, bana, dm.gettyp(datum, bana));
    return dagar;
}

bool RunGuard::run(const std::function<void()> &work)
{
    if (m_running)
        return false;
    m_running = true;
    // The destructor clears the flag even when `work` throws; otherwise every later run would be
    // skipped.
    struct Slut
    {
        bool &flagga;
        ~Slut() { flagga = false; }
    } slut{m_running};
    work();
    return true;
}
