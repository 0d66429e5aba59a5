// The data module's operations on payouts, played systems, start times, the
// bet-stop snapshot and scratched starts.

#include "Clock.h"
#include "BetLegs.h"
#include "Tdm.h"
#include "TrackRegister.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <QTime>
#include <optional>

namespace {
QTime timeOfDay(const QString &tid)
{
    const QString t = tid.trimmed();
    for (const char *format : {"HH:mm", "H:mm", "HH:mm:ss", "H:mm:ss", "HH.mm", "H.mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}

// Start times are stored as "hh:mm"; a text that is no time is stored as given.
QString clockText(const QString &tid)
{
    const QTime time = timeOfDay(tid);
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : tid;
}
} // namespace

// ---- payouts and dates ----

int Tdm::Getutdelning(const QString &datum, const QString &bana) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT ratt7, ratt6, ratt5, ratt4 FROM utd WHERE DATE(datum) = ? AND bana = ? ORDER BY id LIMIT 1"),
        {datum, bana});
    if (!q.next())
        return 0;
    for (int i = 0; i < 4; ++i) {
        const int payout = q.value(i).toInt();
        if (payout > 0)
            return payout;
    }
    return 0;
}

QString Tdm::getutdelningallaratt(const QString &datum, const QString &bana) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ratt8, ratt7, ratt6, ratt5, ratt4 FROM utd "
                                           "WHERE DATE(datum) = ? AND bana = ? ORDER BY id LIMIT 1"),
                            {datum, bana});
    if (!q.next())
        return {};
    for (int i = 0; i < 5; ++i) {
        const int payout = q.value(i).toInt();
        if (payout > 0)
            return QStringLiteral("Utdelning %1R %2").arg(8 - i).arg(payout);
    }
    return {};
}

int Tdm::getutdelningbyid(int id, int ant) const
{
    if (ant < 4 || ant > 8)
        return 0; // utd has payout columns ratt4 to ratt8 only
    return intOf(QStringLiteral("SELECT ratt%1 FROM utd WHERE id = ?").arg(ant), {id});
}

QString Tdm::getlastutddatum() const
{
    return textOf(QStringLiteral("SELECT MAX(datum) FROM utd"));
}

QString Tdm::getlastresultatdatum() const
{
    return getlastutddatum();
}

QString Tdm::getmaxdatumtyp(const QString &typ) const
{
    return textOf(QStringLiteral("SELECT MAX(datum) FROM utd WHERE typ = ?"), {typ});
}

QString Tdm::getmaxrsumstatdatum(const QString &typ) const
{
    return textOf(QStringLiteral("SELECT MAX(t.datum) FROM tvldag t JOIN rsumstat r ON r.id = t.id WHERE r.typ = ?"), {typ});
}

int Tdm::getranksummaskattning(int typ, int ranksumma) const
{
    return qRound(doubleOf(QStringLiteral("SELECT skattning FROM rssum WHERE id = ? AND variabel = ? ORDER BY nr LIMIT 1"),
                           {typ, ranksumma}));
}

QString Tdm::getodds() const
{
    if (curtvlid == 0)
        return {};
    return textOf(QStringLiteral("SELECT tid FROM odds WHERE tvlid = ? ORDER BY id DESC LIMIT 1"), {curtvlid});
}

// ---- frames and played systems ----

void Tdm::bongdelete(int bonghuvid)
{
    // All or nothing: a played system left half deleted could not be graded or deleted again cleanly.
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("DELETE FROM bonglopp WHERE bongid IN (SELECT id FROM bong WHERE bonghuvid = ?)"), {bonghuvid});
    m_db.exec(QStringLiteral("DELETE FROM bong WHERE bonghuvid = ?"), {bonghuvid});
    m_db.exec(QStringLiteral("DELETE FROM bonghuv WHERE ramid = ?"), {bonghuvid});
    tx.commit();
}

QString Tdm::lastusedbongdatum() const
{
    return textOf(QStringLiteral("SELECT MAX(d.datum) FROM tvldag d JOIN ramh h ON h.tvldag = d.id JOIN ram r ON r.ramid = h.id"));
}

void Tdm::datumbanafromramid(int ramid, QString &datum, QString &bana, QString &typ, QString &bannamn) const
{
    datum.clear();
    bana.clear();
    typ.clear();
    bannamn.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT d.datum, d.bana, d.typ FROM ramh h JOIN tvldag d ON d.id = h.tvldag "
                                           "WHERE h.id = ?"),
                            {ramid});
    if (!q.next())
        return;
    datum = dateText(q.value(0));
    bana = q.value(1).toString();
    typ = q.value(2).toString();
    bannamn = bannamnellerkod(*this, bana);
}

// ---- start times ----

void Tdm::writeRaceTimes(const QList<int> &raceIds, const QString &tid)
{
    QTime time = timeOfDay(tid);
    if (!time.isValid())
        return; // a time that cannot be read gives the races no times
    for (int id : raceIds) {
        m_db.exec(QStringLiteral("UPDATE tvl SET starttid = ? WHERE id = ?"), {time.toString(QStringLiteral("HH:mm")), id});
        time = time.addSecs(20 * 60);
    }
}

void Tdm::sparaDagensStarttid(int dagid, const QString &tid)
{
    const QString text = clockText(tid);
    m_db.exec(QStringLiteral("UPDATE tvldag SET starttid = ? WHERE id = ?"), {text, dagid});
    // The race-day picker and the windows reading the cached race days must
    // show the new time too. The row is found without moving the cursor: it is
    // the picker's choice.
    if (!dstvldag || !dstvldag->isOpen() || dstvldag->fieldIndex(QStringLiteral("starttid")) < 0)
        return;
    const int idFalt = dstvldag->fieldIndex(QStringLiteral("id"));
    for (int rad = 0; rad < dstvldag->recordCount(); ++rad) {
        if (dstvldag->value(rad, idFalt).toInt() == dagid)
            dstvldag->setLoadedValue(rad, QStringLiteral("starttid"), text);
    }
}

void Tdm::sparastarttid(const QString &datum, const QString &bana, const QString &tid)
{
    const int dagid = gettvldag(datum, bana);
    if (dagid == 0)
        return;
    sparaDagensStarttid(dagid, tid);
    QList<int> races;
    // A race without a start time: none from the race-day file (NULL) or one
    // emptied in the race editor ('').
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND (starttid IS NULL OR starttid = '') "
                                           "ORDER BY lopp, id"),
                            {datum, bana});
    while (q.next())
        races << q.value(0).toInt();
    writeRaceTimes(races, tid);
}

void Tdm::sparastarttidlopp(const QString &datum, const QString &bana, const QString &lopp, const QString &tid)
{
    const int dagid = gettvldag(datum, bana);
    if (dagid == 0)
        return;
    if (lopp.trimmed() == QLatin1String("1"))
        sparaDagensStarttid(dagid, tid);
    QList<int> races;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND lopp >= ? ORDER BY lopp, id"),
                            {datum, bana, lopp.trimmed().toInt()});
    while (q.next())
        races << q.value(0).toInt();
    writeRaceTimes(races, tid);
}

QString Tdm::getstarttidlopp(const QString &datum, const QString &bana, const QString &lopp) const
{
    return textOf(QStringLiteral("SELECT starttid FROM tvl WHERE datum = ? AND bana = ? AND lopp = ? ORDER BY id LIMIT 1"),
                  {datum, bana, lopp});
}

QString Tdm::getstarttid(const QString &datum, const QString &bana, const QString &typ) const
{
    return textOf(QStringLiteral("SELECT starttid FROM tvl WHERE datum = ? AND bana = ? AND %1 = 1 ORDER BY lopp LIMIT 1")
                      .arg(betLegColumn(typ)),
                  {datum, bana});
}

// ---- bet-stop snapshot, scratched starts, waiting ----

void Tdm::sparaspelstopp(const QString &datum, const QString &bana, const QString &typ)
{
    int first = 0;
    int last = 0;
    getfirstlasttvlidtyp(datum, bana, typ, first, last);
    const QString now = Clock::instance().now().time().toString(QStringLiteral("HH:mm"));

    // The old snapshot is replaced, never lost half way.
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("DELETE FROM stopphuv WHERE datum = ? AND bana = ?"), {datum, bana});
    m_db.exec(QStringLiteral("INSERT INTO stopphuv (datum, bana, tid) VALUES (?, ?, ?)"), {datum, bana, now});
    m_db.exec(QStringLiteral("DELETE FROM stoppspel WHERE tvlid BETWEEN ? AND ?"), {first, last});
    m_db.exec(QStringLiteral("INSERT INTO stoppspel (tvlid, spar, pvalue, tidsrank, horseid) "
                             "SELECT tvlid, spar, pvalue, tidsrank, horseid FROM prog WHERE tvlid BETWEEN ? AND ? "
                             "ORDER BY tvlid, spar"),
              {first, last});
    tx.commit();
}

void Tdm::struken(int progid, int tvlid, int spar, int horseid)
{
    // Recorded and removed together, so a start is never both scratched and still running.
    Transaction tx(m_db);
    if (intOf(QStringLiteral("SELECT COUNT(*) FROM struken WHERE progid = ?"), {progid}) > 0)
        return;
    const QString stryktid = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_db.exec(QStringLiteral("INSERT INTO struken (progid, tvlid, horseid, spar, stryktid) VALUES (?, ?, ?, ?, ?)"),
              {progid, tvlid, horseid, spar, stryktid});
    m_db.exec(QStringLiteral("DELETE FROM prog WHERE id = ?"), {progid});
    tx.commit();
}

void Tdm::vgdroj(int ant) const
{
    if (ant <= 0)
        return;
    // A monotonic timer: the wait lasts `ant` seconds also across midnight and
    // when a test has fixed the Clock. Window messages are not processed, as
    // the callers expect nothing to happen in between.
    QElapsedTimer timer;
    timer.start();
    const qint64 total = qint64(ant) * 1000;
    while (timer.elapsed() < total)
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(50, total - timer.elapsed()) + 1));
}
