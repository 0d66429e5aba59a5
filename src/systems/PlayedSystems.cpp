/*
 * Expands a saved frame into coupons, stores them as its played system, and reads them back for
 * display and label printing. skrivsystem lets Tfrmsystem2 build the coupons and then either
 * stores them or deletes the frame's played system; the reading functions work from the tables
 * bonghuv, bong and bonglopp, keyed by the frame id. No state is kept here between calls: what the
 * functions share lies in the database. Labels show the coupons as last stored, so etiketter has
 * to run again after a new skrivsystem, and each run replaces the contents of spel.
 */
#include "PlayedSystems.h"

#include "BetTypes.h"
#include "ClientDataSet.h"
#include "Db.h"
#include "SystemChoice.h"
#include "TemplateStore.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "Tfrmsystem2.h"
#include "UnitLib.h"

#include <QLocale>
#include <QMap>
#include <QSqlQuery>


namespace PlayedSystems {

Skrivet skrivsystem(Tdm &dm, Tfrmsystem2 &system2, int ramid)
{
    Skrivet s;
    const Db &db = dm.db();
    s.systemnr = SystemChoice::systemnr(dm, ramid);
    // A system stored again keeps the user's choice of whether it counts in the statistics.
    const int statistik = db.scalar(QStringLiteral("SELECT statistik FROM bonghuv WHERE ramid = ?"), {ramid}).toInt();
    // The statistics mark is already read at this point, before either branch below touches the
    // stored system it comes from.
    Systemsummor summor;
    std::unique_ptr<Tbongs> bongs = system2.skapasystem(ramid, false, summor);
    // The pointer is tested first because Count() is called through it. A price of 0 counts as
    // failure even when coupons exist.
    if (!bongs || summor.pris == 0 || bongs->Count() == 0) {
        dm.bongdelete(ramid);
        s.fel = QStringLiteral("System ") + QString::number(s.systemnr) + QStringLiteral(" kan ej skapas för denna ram.");
        return s;
    }
    system2.storePlayedSystem(ramid, *bongs, summor, statistik);
    s.ok = true;
    return s;
}

bool lasHuvud(Tdm &dm, int ramid, Huvud &h)
{
    h = Huvud();
    // The left join keeps a played system readable when its ramh row is gone; systemnr and nr are
    // then null and become 0.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT b.pris, b.vinst, b.inlavg, b.ant7, b.ant6, b.ant5, b.ant4, "
                                              "b.statistik, r.systemnr, r.nr FROM bonghuv b "
                                              "LEFT JOIN ramh r ON r.id = b.ramid WHERE b.ramid = ?"),
                               {ramid});
    // h was reset above, so a false return leaves default values and not those of a frame read
    // earlier into the same object.
    if (!q.next())
        return false;
    h.ramid = ramid;
    h.pris = q.value(0).toLongLong();
    h.vinst = q.value(1).toLongLong();
    h.inlavg = q.value(2).toDouble();
    h.ant7 = q.value(3).toInt();
    h.ant6 = q.value(4).toInt();
    h.ant5 = q.value(5).toInt();
    h.ant4 = q.value(6).toInt();
    h.statistik = q.value(7).toInt();
    h.systemnr = q.value(8).toInt();
    h.ramnr = q.value(9).toInt();
    dm.datumbanafromramid(ramid, h.datum, h.bana, h.typ, h.bannamn);
    return true;
}

void oppnaKuponger(ClientDataSet &bong, ClientDataSet &lopp, int ramid)
{
    // The same data set can be opened for one frame after another; the index test keeps the
    // calculated field from being added a second time.
    if (bong.fieldIndex(QStringLiteral("inlavg")) < 0)
        bong.addCalculatedField(QStringLiteral("inlavg"), QMetaType(QMetaType::Double), [](const DataSetRow &r) {
            // A price below 1 gives a null field instead of a fee: 0 yields null, while 1 and up
            // goes through getinlavg.
            const double pris = r.value(QStringLiteral("pris")).toDouble();
            return pris >= 1 ? QVariant(getinlavg(pris)) : QVariant();
        });
    // The data set is closed while its query, parameter and index are exchanged, and opened last
    // so that it runs with the new frame id.
    bong.close();
    bong.setProviderName(QStringLiteral("ProviderBong"));
    bong.setCommandText(QStringLiteral("SELECT * FROM bong WHERE bonghuvid = ?"));
    bong.setParams({ramid});
    bong.setIndexFieldNames(QStringLiteral("id"));
    bong.open();
    lopp.close();
    lopp.setProviderName(QStringLiteral("ProviderBonglopp"));
    // Legs are tied to coupons by bongid and not to the frame, hence the join. The legs of all the
    // system's coupons are loaded at once.
    lopp.setCommandText(QStringLiteral("SELECT l.* FROM bonglopp l JOIN bong b ON b.id = l.bongid WHERE b.bonghuvid = ?"));
    lopp.setParams({ramid});
    lopp.setIndexFieldNames(QStringLiteral("id"));
    lopp.open();
}

void sparaStatistik(Tdm &dm, int ramid, int statistik)
{
    // A frame without a played system matches no row, and the call then changes nothing.
    dm.db().exec(QStringLiteral("UPDATE bonghuv SET statistik = ? WHERE ramid = ?"), {statistik, ramid});
}

void taBort(Tdm &dm, int ramid)
{
    dm.bongdelete(ramid);
}

QList<Lagrat> systemForDatum(Tdm &dm, const QString &datum)
{
    // Inner joins leave out a played system whose frame or race day no longer exists.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT d.datum, d.bana, d.typ, h.systemnr, h.nr, h.id FROM bonghuv b "
                                              "JOIN ramh h ON h.id = b.ramid JOIN tvldag d ON d.id = h.tvldag "
                                              "WHERE d.datum = ? ORDER BY d.bana, h.nr, h.id"),
                               {datum});
    QList<Lagrat> rader;
    QList<QString> banor;
    while (q.next()) {
        Lagrat l;
        l.datum = sqldatum(q.value(0));
        l.bannamn = q.value(1).toString();
        l.typ = q.value(2).toString();
        l.systemnr = q.value(3).toInt();
        l.ramnr = q.value(4).toInt();
        l.ramid = q.value(5).toInt();
        rader << l;
    }
    // The track's name in place of its code, looked up once the rows are read.
    for (Lagrat &l : rader)
        l.bannamn = bannamnellerkod(dm, l.bannamn);
    return rader;
}

QString startdatum(Tdm &dm, const QString &visat, const QString &idag)
{
    if (!visat.isEmpty())
        return visat;
    // An empty answer means there is no earlier date to offer, and only then is idag used.
    const QString senast = dm.lastusedbongdatum();
    return senast.isEmpty() ? idag : sqldatum(QVariant(senast));
}

QList<Etikettrad> etiketter(Tdm &dm, int ramid)
{
    const Db &db = dm.db();
    QList<Etikettrad> rader;
    const int systemnr = SystemChoice::systemnr(dm, ramid);

    // The map keeps the legs in ascending order, which the test for the last leg below relies on;
    // within a leg the horses follow their ids.
    QMap<int, QStringList> ben;
    QSqlQuery r = db.exec(QStringLiteral("SELECT avd, spar FROM ram WHERE ramid = ? ORDER BY avd, id"), {ramid});
    while (r.next())
        ben[r.value(0).toInt()] << r.value(1).toString();
    const QStringList garanti = TemplateStore::garantirader(dm, systemnr);
    // Legs with 2, 3 and 1 horses give 1 * 2 * 3 * 1 = 6. A frame without horses leaves the 1
    // standing, but then there is no row to carry it.
    double radantal = 1;
    for (const QStringList &h : std::as_const(ben))
        radantal *= double(h.size());
    int g = 0;
    // Guarantee lines are handed out in order to every leg but the last, which carries the row
    // count instead: with three legs at most two lines are used.
    for (auto it = ben.cbegin(); it != ben.cend(); ++it) {
        Etikettrad e;
        e.avd = it.key();
        e.info = it.value().join(QStringLiteral(", "));
        if (std::next(it) == ben.cend())
            e.pris = radantal;
        else if (g < garanti.size())
            e.reserv = garanti.at(g++);
        rader << e;
    }

    // One row comes back per coupon leg, so the coupon number and price repeat on each leg of a
    // coupon. The loops below address the columns by position, so the select list and their bounds
    // must change together.
    QSqlQuery k = db.exec(QStringLiteral("SELECT b.kupnr, b.pris, l.lopp, l.n1, l.n2, l.n3, l.n4, l.n5, l.n6, l.n7, "
                                         "l.n8, l.n9, l.n10, l.n11, l.n12, l.n13, l.n14, l.n15, l.r1, l.r2 "
                                         "FROM bong b JOIN bonglopp l ON l.bongid = b.id WHERE b.bonghuvid = ? "
                                         "ORDER BY b.id, l.id"),
                          {ramid});
    while (k.next()) {
        Etikettrad e;
        e.kupnr = k.value(0).toInt();
        e.pris = k.value(1).toDouble();
        e.avd = k.value(2).toInt();
        QStringList nr;
        // Columns 3 to 17 are n1 to n15. Slots that are null or 0 are skipped, so 4, 0, 7 is shown
        // as two numbers without a gap.
        for (int c = 3; c < 18; ++c)
            if (!k.value(c).isNull() && k.value(c).toInt() > 0)
                nr << k.value(c).toString();
        e.info = nr.join(QStringLiteral(",  "));
        QStringList res;
        // Columns 18 and 19 are r1 and r2; with only one reserve set, no separator appears.
        for (int c = 18; c < 20; ++c)
            if (!k.value(c).isNull() && k.value(c).toInt() > 0)
                res << k.value(c).toString();
        e.reserv = res.join(QStringLiteral(" - "));
        rader << e;
    }

    // Clearing and refilling spel share one transaction, so a failed insert does not leave the
    // table empty or half filled.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM spel"));
    int id = 0;
    // Ids restart at 1 since the table was just emptied. The texts are cut to 100 and 40
    // characters for the table only; the returned rows keep them whole.
    for (const Etikettrad &e : std::as_const(rader))
        db.execAffected(QStringLiteral("INSERT INTO spel (id, kupnr, avd, info, reserv, pris) VALUES (?, ?, ?, ?, ?, ?)"),
                        {++id, e.kupnr, e.avd, e.info.left(100), e.reserv.left(40), e.pris});
    tx.commit();
    return rader;
}

int etiketterPerKolumn(const QString &typ)
{
    // The comparison is case-sensitive: "v4" would fall through to 6.
    if (typ == u"V4")
        return 9;
    if (typ == u"V5")
        return 7;
    return 6;
}

} // namespace PlayedSystems
