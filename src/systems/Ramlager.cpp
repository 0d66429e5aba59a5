/*
 * Stores frames as a head in ramh plus one ram row per horse, and rebuilds Spelram objects from
 * them. hamta sorts the ram rows into legs in id order, so it depends on spara giving out
 * ascending ids in that same order. spara finds its target by race day and frame number, not by
 * the id in the object, and writes the id and number used back into the object. The only member is
 * a reference to Tdm, which must outlive this object.
 */
#include "Ramlager.h"

#include "Db.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "UnitLib.h"
#include "UnansweredInsert.h"

#include <QSqlQuery>

#include <stdexcept>

Ramlager::Ramlager(Tdm &dm) : m_dm(dm) {}

std::vector<Ramlager::Huvud> Ramlager::ramar(int tvldag) const
{
    std::vector<Huvud> r;
    QSqlQuery q =
        m_dm.db().exec(QStringLiteral("SELECT id, tvldag, nr, systemnr FROM ramh WHERE tvldag = ? ORDER BY id"), {tvldag});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    return r;
}

int Ramlager::antal(int tvldag) const { return m_dm.ramantal(tvldag); }

int Ramlager::hogstaNr(int tvldag) const { return m_dm.maxramnr(tvldag); }

bool Ramlager::huvud(int ramid, Huvud &h) const
{
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT id, tvldag, nr, systemnr FROM ramh WHERE id = ?"), {ramid});
    // On false, h keeps whatever the caller had in it.
    if (!q.next())
        return false;
    h = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    return true;
}

bool Ramlager::dag(int tvldag, QString &datum, QString &bannamn, QString &typ) const
{
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT datum, bana, typ FROM tvldag WHERE id = ?"), {tvldag});
    if (!q.next())
        return false;
    datum = sqldatum(q.value(0));
    bannamn = bannamnellerkod(m_dm, q.value(1).toString());
    typ = q.value(2).toString();
    return true;
}

bool Ramlager::hamta(int ramid, Spelram &ram) const
{
    // The left join lets a frame load even when its race day is gone; the bet type is then empty.
    QSqlQuery h = m_dm.db().exec(QStringLiteral("SELECT h.id, h.tvldag, h.nr, h.systemnr, d.typ FROM ramh h "
                                                "LEFT JOIN tvldag d ON d.id = h.tvldag WHERE h.id = ?"),
                                 {ramid});
    if (!h.next())
        return false;
    Spelram r(h.value(4).toString().toUpper(), h.value(1).toInt());
    r.id = h.value(0).toInt();
    r.nr = h.value(2).toInt();
    r.systemnr = h.value(3).toInt();
    // Nine slots let leg numbers 1 to 8 index directly; slot 0 stays empty.
    std::array<std::vector<int>, 9> ben;
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT avd, spar FROM ram WHERE ramid = ? ORDER BY id"), {ramid});
    while (q.next()) {
        const int avd = q.value(0).toInt();
        // Guards the array index: a row with avd 0 or 9 is left out of the frame.
        if (avd >= 1 && avd <= 8)
            ben[std::size_t(avd)].push_back(q.value(1).toInt());
    }
    // satt applies the frame's own rules to the stored rows, so 4, 4, 7 loads as 4, 7.
    for (int leg = 1; leg <= 8; ++leg)
        r.satt(leg, ben[std::size_t(leg)]);
    // The caller's frame is replaced only once everything is read; a missing frame or a database
    // error leaves it as it was.
    ram = std::move(r);
    return true;
}

void Ramlager::spara(Spelram &ram, std::optional<int> valtNr)
{
    if (ram.tvldag <= 0)
        throw std::invalid_argument("frame without race day");
    const Db &db = m_dm.db();
    // Only a head that still exists can contradict the race day. If the id has been deleted
    // meanwhile, the frame is saved as usual.
    if (ram.id > 0) {
        Huvud h;
        if (huvud(ram.id, h) && h.tvldag != ram.tvldag)
            throw std::invalid_argument("frame of another race day");
    }
    Transaction t(db);
    // Presence is tested, not value, so an explicit 0 is used as the number 0. Without a choice, a
    // highest number of 4 gives 5.
    const int nr = valtNr ? *valtNr : hogstaNr(ram.tvldag) + 1;
    int ramid = 0;
    {
        // Should several heads share the number, the one with the lowest id is used. The block
        // ends the query before the writes begin.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM ramh WHERE tvldag = ? AND nr = ? ORDER BY id LIMIT 1"),
                              {ram.tvldag, nr});
        if (q.next())
            ramid = q.value(0).toInt();
    }
    const bool ny = ramid == 0;
    if (!ny) {
        db.exec(QStringLiteral("DELETE FROM ram WHERE ramid = ?"), {ramid});
    } else {
        ramid = m_dm.getlastramhid() + 1;
        // A template number of 0 or less is stored as null, which reads back as 0.
        db.exec(QStringLiteral("INSERT INTO ramh (id, tvldag, nr, systemnr) VALUES (?, ?, ?, ?)"),
                {ramid, ram.tvldag, nr, ram.systemnr > 0 ? QVariant(ram.systemnr) : QVariant(QMetaType(QMetaType::Int))});
    }
    int id = m_dm.getlastramid();
    const int legs = ram.legs();
    // The outer loop runs over positions, so the first horse of each leg is written before any
    // second one. Legs holding 3, 5 and 7 are written as 3, 7, 5 with rising ids. Horses in legs
    // beyond the bet type are not written.
    for (int rad = 0; rad < Spelram::maxHastar; ++rad)
        for (int leg = 1; leg <= legs; ++leg)
            if (rad < ram.antal(leg))
                db.execKept(QStringLiteral("INSERT INTO ram (id, ramid, avd, spar) VALUES (?, ?, ?, ?)"),
                        {++id, ramid, leg, ram.hastar(leg)[std::size_t(rad)]});
    if (ny) {
        // A new frame whose commit answer is lost is asked about at once, so
        // that a save tried again does not store it under a second number.
        UnansweredInsert osvarad;
        // The question matches day and number as well as id, so another frame that took the same
        // id is not mistaken for this one.
        osvarad.commit(t, db, ramid, [tvldag = ram.tvldag, nr](const Db &d, int key) {
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM ramh WHERE id = ? AND tvldag = ? AND nr = ?"), {key, tvldag, nr})
                       .toInt()
                == 1;
        });
    } else {
        // Replacing horses under a known number can be repeated with the same outcome, so a plain
        // commit is enough here.
        t.commit();
    }
    // Set only after the commit, so a save that throws leaves the object's id and number
    // unchanged.
    ram.id = ramid;
    ram.nr = nr;
}

void Ramlager::taBort(int ramid, bool medInstallningar)
{
    const Db &db = m_dm.db();
    Transaction t(db);
    if (medInstallningar)
        db.exec(QStringLiteral("DELETE FROM ginst WHERE ramid = ?"), {ramid});
    // Rows that refer to the head are deleted before the head itself.
    db.exec(QStringLiteral("DELETE FROM ram WHERE ramid = ?"), {ramid});
    db.exec(QStringLiteral("DELETE FROM ramh WHERE id = ?"), {ramid});
    t.commit();
}

void Ramlager::sattSystemnr(int ramid, int systemnr)
{
    m_dm.db().exec(QStringLiteral("UPDATE ramh SET systemnr = ? WHERE id = ?"),
                   {systemnr > 0 ? QVariant(systemnr) : QVariant(QMetaType(QMetaType::Int)), ramid});
}
