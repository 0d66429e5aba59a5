/*
 * Turns the choices of a double, or rows with calculated stakes, into bet coupons, stores the bet
 * and writes it as a bet file. The coupons travel in a DdBetHead: kuponger fills it, spara gives
 * it its id and stores it, and write or text puts it into the file format. Errors in the choice
 * come back as a text to show, where an empty text means success.
 */
#include "DdBetFile.h"

#include "DailyDoubleChoices.h"
#include "DailyDoubleRows.h"
#include "Clock.h"
#include "Tdm.h"
#include "UnansweredInsert.h"

namespace DdBetFile {

QString kuponger(DailyDoubleChoices &choices, bool singleRowMode, int stake, DdBetHead &head)
{
    // Cleared first, so a refused choice leaves no coupons from an earlier call in the head.
    head.coupons.clear();
    const QString ingen = QStringLiteral("Inga kuponger har skapats");
    if (singleRowMode) {
        if (choices.dsKup.isEmpty())
            return ingen;
        int id = 0;
        for (const DdKupRow &k : choices.dsKup)
            head.coupons.append({++id, ddMarks(k.n), ddMarks(k.m), stake});
        return {};
    }
    // Horse mode makes one coupon of all chosen horses: posts 3 and 5 in leg 1 with 2 and 6 in leg
    // 2 cover four combinations. Both legs must have a horse.
    DdKupRow k;
    k.id = 1;
    for (const DdHorse &h : choices.dsFirst) {
        if (h.avd == 1) {
            k.n.append(h.spar);
            k.a.append(h.horse);
        } else if (h.avd == 2) {
            k.m.append(h.spar);
            k.b.append(h.horse);
        }
    }
    if (k.n.isEmpty() || k.m.isEmpty())
        return ingen;
    head.coupons.append({1, ddMarks(k.n), ddMarks(k.m), stake});
    // The coupon list is replaced too, so that it shows the same coupon as the bet.
    choices.dsKup = {k};
    return {};
}

QList<DdBetCoupon> kellykuponger(const QList<Kelly::DdRad> &rader, int kellyvalue)
{
    QList<DdBetCoupon> ut;
    for (const Kelly::DdRad &r : rader) {
        if (r.vald != kellyvalue || !r.kr)
            continue;
        const int stake = int(Kelly::rund(*r.kr));
        if (stake <= 0)
            continue;
        // The number comes from the coupons made so far, so skipped rows leave no gap: stakes of
        // 20, 0 and 40 give coupons 1 and 2.
        ut.append({int(ut.size()) + 1, ddMarks({r.avd1}), ddMarks({r.avd2}), stake});
    }
    return ut;
}

void spara(const Tdm &dm, DdBetHead &head)
{
    const Db &db = dm.db();
    Transaction t(db);
    // The new id is the last one plus 1, read after the transaction has begun. It is kept in head
    // because the coupon rows refer to it through huvid.
    head.id = dm.getlastatghuv() + 1;
    db.exec(QStringLiteral("INSERT INTO atghuv (id, datum, bana, typ) VALUES (?, ?, ?, ?)"),
            {head.id, head.datum, head.bana, head.typ});
    for (const DdBetCoupon &c : head.coupons)
        db.exec(QStringLiteral("INSERT INTO atgkup (huvid, couponid, datum, marks1, marks2, stake) VALUES (?, ?, ?, ?, ?, ?)"),
                {head.id, c.couponid, head.datum, c.marks1, c.marks2, c.stake});
    // A lost commit answer is asked about at once, so that a save tried
    // again does not store the bet twice.
    UnansweredInsert osvarad;
    // The check compares the other fields as well as the id, so a different bet under the same
    // number is not taken for this one. The operator <=> also matches NULL with NULL, where =
    // would not. The head is copied into the function, so it keeps the values that were inserted.
    osvarad.commit(t, db, head.id, [h = head](const Db &d, int id) {
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM atghuv WHERE id = ? AND datum <=> ? AND bana <=> ? AND typ <=> ?"),
                        {id, h.datum, h.bana, h.typ})
                   .toInt()
            == 1;
    });
}

BetFileIssuer issuer(const QString &version, const QString &host)
{
    return {host, version, Clock::instance().now()};
}

// Any type other than exactly "LD" gets the daily double's element.
QString couponElement(const QString &typ)
{
    return typ == u"LD" ? QStringLiteral("LDCoupon") : QStringLiteral("DDCoupon");
}

namespace {
// Shared by write and text, so file and text get the same content for the same head and issuer.
// Coupons come out in list order between begin and finish.
void skriv(BetFileWriter &w, const DdBetHead &head, const BetFileIssuer &issuer)
{
    w.begin(BetFile::issuerAttributes(issuer));
    const QString element = couponElement(head.typ);
    for (const DdBetCoupon &c : head.coupons)
        w.emptyTag(5, element,
                   {{QStringLiteral("couponid"), QString::number(c.couponid)},
                    {QStringLiteral("date"), head.datum},
                    {QStringLiteral("marks1"), c.marks1},
                    {QStringLiteral("marks2"), c.marks2},
                    {QStringLiteral("stake"), QString::number(c.stake)}});
    w.finish();
}
} // namespace

void write(const DdBetHead &head, const BetFileIssuer &issuer, const QString &path)
{
    BetFileWriter w(path);
    skriv(w, head, issuer);
}

QString text(const DdBetHead &head, const BetFileIssuer &issuer)
{
    BetFileWriter w;
    skriv(w, head, issuer);
    // The text is taken only after skriv has called finish.
    return w.text();
}

} // namespace DdBetFile
