/*
 * Reads and changes the stored templates through SQL on the connection that Tdm lends out. A
 * template is one redu row, tied to its kup and garanti rows by the template number, so copying,
 * thinning out, storing or deleting one touches all three tables inside a single Transaction.
 * Refusals are returned before the first write. In copies and generated templates the new ids
 * continue from the last used id, read in the same transaction as the insert.
 */
#include "TemplateStore.h"
#include "ClientDataSet.h"
#include "Db.h"
#include "Progress.h"
#include "Random.h"
#include "SystemExpansion.h"
#include "SystemGenerator.h"
#include "Tdm.h"
#include "UnansweredInsert.h"

#include <QSqlQuery>

namespace TemplateStore {

namespace {
// Shared by the statements that list the columns, so that their order stays the same:
// lagraGenererat binds seven values and lasMall reads seven by position.
const QString GardKolumner = QStringLiteral("gard1, gard2, gard3, gard4, gard5, gard6, gard7");
} // namespace

// Positions are counted through all six groups, played or not, so an unplayed group still moves
// the later ones down. With antal 2, 1, 3, 0, 0, 0 and the column AC, the groups hold 1-2, 3 and
// 4-6, and the result is 1, 2, 4, 5, 6. A negative size counts as an empty group.
QList<int> positioner(const std::array<int, 6> &antal, const QString &kolumn)
{
    // The letters are read as the coupon expansion reads them.
    const quint8 mask = bokstavsmask(kolumn);
    QList<int> ut;
    int pos = 0;
    for (int g = 0; g < 6; ++g) {
        const bool spelas = mask & (1u << g);
        for (int i = 0; i < std::max(0, antal[g]); ++i) {
            ++pos;
            if (spelas)
                ut << pos;
        }
    }
    return ut;
}

QStringList garantirader(Tdm &dm, int nr)
{
    QStringList rader;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT beskr FROM garanti WHERE systemnr = ? ORDER BY rad, id"), {nr});
    while (q.next())
        rader << q.value(0).toString();
    return rader;
}

QString garantitext(Tdm &dm, int nr)
{
    QString t;
    for (const QString &r : garantirader(dm, nr))
        t += r + QStringLiteral("\r\n");
    return t.left(GarantiLangd);
}

bool finns(Tdm &dm, int nr)
{
    return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM redu WHERE nr = ?"), {nr}).toInt() > 0;
}

// Both checks run before any insert, so a refusal leaves the tables as they were. Copying a
// template to its own number is refused by the first one.
QString kopiera(Tdm &dm, int fran, int till)
{
    const Db &db = dm.db();
    Transaction tr(db);
    if (finns(dm, till))
        return QStringLiteral("System %1 finns redan. Välj ett annat nummer.").arg(till);
    if (!finns(dm, fran))
        return QStringLiteral("System %1 finns inte").arg(fran);
    db.exec(QStringLiteral("INSERT INTO redu (nr, typ, konstr, garderade, osym, antkup, anta, antb, antc, antd, "
                           "ante, antf) SELECT ?, typ, konstr, garderade, osym, antkup, anta, antb, antc, antd, "
                           "ante, antf FROM redu WHERE nr = ?"),
        {till, fran});
    const int kupid = dm.getlastkupid();
    // ROW_NUMBER starts at 1, so with 500 as the last id the copies get 501, 502 and so on. The
    // window order decides only the ids; kupnr is carried over unchanged.
    db.exec(QStringLiteral("INSERT INTO kup (id, nr, kupnr, ") + GardKolumner
            + QStringLiteral(") SELECT ? + ROW_NUMBER() OVER (ORDER BY kupnr, id), ?, kupnr, ") + GardKolumner
            + QStringLiteral(" FROM kup WHERE nr = ?"),
        {kupid, till, fran});
    const int garid = dm.getlastgarantiid();
    db.exec(QStringLiteral("INSERT INTO garanti (id, systemnr, rad, beskr) SELECT ? + ROW_NUMBER() OVER (ORDER BY "
                           "rad, id), ?, ROW_NUMBER() OVER (ORDER BY rad, id), beskr FROM garanti WHERE systemnr = ?"),
        {garid, till, fran});
    tr.commit();
    return {};
}

// Whole-number arithmetic, so that an exact half is recognised. 70 per cent of 25 coupons gives 30
// x 25 = 750, that is 7 with remainder 50; 7 is odd and becomes 8. With 15 coupons, 450 gives 4
// and remainder 50, and the even 4 stays. The last line lifts 0 to 1 but keeps within the number
// of coupons, so no coupons gives 0.
int chansRaderas(int procent, int kuponger)
{
    if (procent >= 100)
        return 0;
    const int taljare = (100 - procent) * kuponger;
    int d = taljare / 100;
    const int rest = taljare % 100;
    if (rest > 50 || (rest == 50 && d % 2 == 1))
        ++d;
    return std::min(std::max(d, 1), kuponger);
}

Chansutfall skapaChanssystem(Tdm &dm, int nr, int procent, Random &slump, Progress &progress)
{
    Chansutfall u;
    const Db &db = dm.db();
    Transaction tr(db);
    const QStringList rader = garantirader(dm, nr);
    // The mark is the line that this function itself puts first further down, so a second run on
    // the same template stops here.
    if (!rader.isEmpty() && rader.first().contains(QStringLiteral("Chanssystem"))) {
        u.fel = QStringLiteral("System %1 är redan ett chanssystem").arg(nr);
        return u;
    }
    QList<int> kuponger;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM kup WHERE nr = ? ORDER BY id"), {nr});
    while (q.next())
        kuponger << q.value(0).toInt();
    u.fore = int(kuponger.size());
    if (kuponger.isEmpty()) {
        u.fel = QStringLiteral("System %1 har inga kuponger").arg(nr);
        return u;
    }
    u.raderade = chansRaderas(procent, u.fore);
    {
        ProgressScope ps(progress);
        progress.start(QString(), u.raderade);
        for (int i = 0; i < u.raderade; ++i) {
            // takeAt removes the drawn id from the list, so no coupon is drawn twice. chansRaderas
            // never returns more than the number of coupons, so there is one left at every draw.
            const int id = kuponger.takeAt(slump.bounded(int(kuponger.size())));
            db.exec(QStringLiteral("DELETE FROM kup WHERE id = ?"), {id});
            progress.advance();
        }
    }
    // Closes the gaps after the deleted coupons: the remaining ones become 1, 2, 3 in id order.
    db.exec(QStringLiteral("UPDATE kup k JOIN (SELECT id, ROW_NUMBER() OVER (ORDER BY id) AS nytt FROM kup "
                           "WHERE nr = ?) x ON k.id = x.id SET k.kupnr = x.nytt"),
        {nr});
    // Frees rad 1 for the mark. It has to come before the insert, or the mark would be moved down
    // too.
    db.exec(QStringLiteral("UPDATE garanti SET rad = rad + 1 WHERE systemnr = ?"), {nr});
    db.exec(QStringLiteral("INSERT INTO garanti (id, systemnr, rad, beskr) VALUES (?, ?, 1, ?)"),
        {dm.getlastgarantiid() + 1, nr, QStringLiteral("Chanssystem %1 %").arg(procent)});
    db.exec(QStringLiteral("UPDATE redu SET antkup = ? WHERE nr = ?"), {u.fore - u.raderade, nr});
    tr.commit();
    return u;
}

// Only coupon changes set the return value; cleaned guarantee lines do not. In both halves the new
// texts are gathered while the result is read and written when the reading is done. A NULL gard7
// is not selected, since a comparison with NULL is never true in SQL.
bool fixakup2(Tdm &dm)
{
    const Db &db = dm.db();
    Transaction tr(db);
    bool andrad = false;
    {
        QList<QPair<int, QString>> nya;
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, gard7 FROM kup WHERE gard7 <> ''"));
        while (q.next()) {
            const QString fore = q.value(1).toString();
            QString t = fore;
            // Codes 0 to 25 are cut from the end, at most four: N followed by CR LF becomes N here
            // and empty below.
            for (int i = 0; i < 4 && !t.isEmpty() && t.back().unicode() < 26; ++i)
                t.chop(1);
            if (t == QStringLiteral("N"))
                t.clear();
            if (t != fore)
                nya.append({q.value(0).toInt(), t});
        }
        for (const auto &[id, t] : nya)
            db.exec(QStringLiteral("UPDATE kup SET gard7 = ? WHERE id = ?"), {t, id});
        andrad = !nya.isEmpty();
    }
    QList<QPair<int, QString>> nya;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, beskr FROM garanti WHERE INSTR(beskr, CHAR(13)) > 0"));
    while (q.next())
        nya.append({q.value(0).toInt(), q.value(1).toString().remove(QLatin1Char('\r'))});
    for (const auto &[id, t] : nya)
        db.exec(QStringLiteral("UPDATE garanti SET beskr = ? WHERE id = ?"), {t, id});
    tr.commit();
    return andrad;
}

// The rows that refer to the template go before the template itself. A number that does not exist
// deletes nothing and raises no error.
void taBort(Tdm &dm, int nr)
{
    const Db &db = dm.db();
    Transaction tr(db);
    db.exec(QStringLiteral("DELETE FROM garanti WHERE systemnr = ?"), {nr});
    db.exec(QStringLiteral("DELETE FROM kup WHERE nr = ?"), {nr});
    db.exec(QStringLiteral("DELETE FROM redu WHERE nr = ?"), {nr});
    tr.commit();
}

int tommaKuponger(Tdm &dm)
{
    return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM kup WHERE gard1 IS NULL OR gard1 = ''")).toInt();
}

// The condition must stay the same as in tommaKuponger, whose count would otherwise not match what
// is deleted here.
void taBortTommaKuponger(Tdm &dm)
{
    dm.db().exec(QStringLiteral("DELETE FROM kup WHERE gard1 IS NULL OR gard1 = ''"));
}

NyKupong nyKupong(Tdm &dm, int nr)
{
    return {dm.getlastkupid() + 1, dm.getlastkupnr(nr) + 1};
}

int lagraGenererat(Tdm &dm, const SystemGenerator::Resultat &r, int n)
{
    const Db &db = dm.db();
    Transaction tr(db);
    const int nr = db.scalar(QStringLiteral("SELECT COALESCE(MAX(nr), 0) + 1 FROM redu")).toInt();
    QVariantList v{nr, r.typ, QStringLiteral("Pelmoran"), n, int(r.kuponger.size())};
    // A group without positions is stored as NULL, not 0, which lasMall then gives as empty text.
    for (int a : r.antal)
        v << (a > 0 ? QVariant(a) : QVariant());
    db.exec(QStringLiteral("INSERT INTO redu (nr, typ, konstr, garderade, antkup, anta, antb, antc, antd, ante, "
                           "antf) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        v);
    int garid = dm.getlastgarantiid();
    for (const SystemGenerator::Garantirad &g : r.garanti)
        db.exec(QStringLiteral("INSERT INTO garanti (id, systemnr, rad, beskr) VALUES (?, ?, ?, ?)"),
            {++garid, nr, g.rad, g.beskr});
    const int kupid = dm.getlastkupid();
    // Rows of many coupons in one statement: a generated template has up to
    // a few thousand.
    constexpr int Per = 200;
    // 450 coupons go out as 200, 200 and 50. k runs on across the batches, so kupnr continues from
    // 1 and the id from kupid + 1 without a break.
    for (int start = 0; start < r.kuponger.size(); start += Per) {
        const int slut = std::min(int(r.kuponger.size()), start + Per);
        QString sql = QStringLiteral("INSERT INTO kup (id, nr, kupnr, ") + GardKolumner + QStringLiteral(") VALUES ");
        QVariantList varden;
        for (int k = start; k < slut; ++k) {
            sql += (k > start ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            varden << kupid + k + 1 << nr << k + 1;
            for (int c = 0; c < 7; ++c)
                varden << (c < r.kuponger[k].size() ? QVariant(r.kuponger[k][c]) : QVariant());
        }
        db.exec(sql, varden);
    }
    // A lost commit answer is asked about at once, so that the template is
    // not stored a second time under the next number.
    UnansweredInsert osvarad;
    // The check compares type, konstr, guarded legs and coupon count as well, since the number
    // alone could belong to a template stored from elsewhere in the meantime.
    osvarad.commit(tr, db, nr, [typ = r.typ, n, antal = int(r.kuponger.size())](const Db &d, int key) {
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM redu WHERE nr = ? AND typ = ? AND konstr = 'Pelmoran' AND "
                                       "garderade = ? AND antkup = ?"),
                        {key, typ, n, antal})
                   .toInt()
            == 1;
    });
    return nr;
}

void oppnaMallar(ClientDataSet &redu, ClientDataSet &kup)
{
    redu.setProviderName(QStringLiteral("ProviderRedu"));
    redu.setCommandText(QStringLiteral("SELECT * FROM redu"));
    redu.setIndexFieldNames(QStringLiteral("nr"));
    redu.open();
    kup.setProviderName(QStringLiteral("ProviderKup"));
    kup.setCommandText(QStringLiteral("SELECT * FROM kup"));
    kup.setIndexFieldNames(QStringLiteral("nr;kupnr;id"));
    kup.open();
}

void oppnaGaranti(ClientDataSet &garanti, int systemnr)
{
    garanti.setProviderName(QStringLiteral("ProviderGaranti"));
    garanti.setCommandText(QStringLiteral("SELECT * FROM garanti WHERE systemnr = ?"));
    garanti.setParams({systemnr});
    garanti.setIndexFieldNames(QStringLiteral("rad;id"));
    garanti.open();
}

int laggTillKupong(Tdm &dm, int nr)
{
    UnansweredInsert osvarad;
    return laggTillKupong(dm, osvarad, nr);
}

// insert gets three steps: how to choose the id, how to write the row and how to recognise it
// afterwards. The last one takes nr by value, because osvarad belongs to the caller and can
// outlive this call.
int laggTillKupong(Tdm &dm, UnansweredInsert &osvarad, int nr)
{
    const Db &db = dm.db();
    return osvarad.insert(
        db, [&dm] { return dm.getlastkupid() + 1; },
        [&](int id) {
            db.exec(QStringLiteral("INSERT INTO kup (id, nr, kupnr) VALUES (?, ?, ?)"), {id, nr, dm.getlastkupnr(nr) + 1});
        },
        [nr](const Db &d, int id) {
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM kup WHERE id = ? AND nr = ?"), {id, nr}).toInt() == 1;
        });
}

// A number without a redu row gives no error but a Mall with nr set and the template's texts
// empty. NULL columns also become empty text.
Mall lasMall(Tdm &dm, int nr)
{
    Mall m;
    m.nr = nr;
    const Db &db = dm.db();
    QSqlQuery q = db.exec(QStringLiteral("SELECT typ, konstr, garderade, osym, antkup, anta, antb, antc, antd, ante, "
                                         "antf FROM redu WHERE nr = ?"),
        {nr});
    if (q.next()) {
        m.typ = q.value(0).toString();
        m.konstr = q.value(1).toString();
        m.garderade = q.value(2).toString();
        m.osym = q.value(3).toString();
        m.antkup = q.value(4).toString();
        for (int i = 0; i < 6; ++i)
            m.antal[i] = q.value(5 + i).toString();
    }
    m.garanti = garantirader(dm, nr);
    QSqlQuery k = db.exec(
        QStringLiteral("SELECT kupnr, ") + GardKolumner + QStringLiteral(" FROM kup WHERE nr = ? ORDER BY kupnr, id"),
        {nr});
    while (k.next()) {
        QStringList rad;
        for (int i = 0; i < 8; ++i)
            rad << k.value(i).toString();
        m.kuponger << rad;
    }
    return m;
}

QList<Listrad> systemlista(Tdm &dm)
{
    QList<Listrad> ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT nr, typ, garderade, rf FROM redu ORDER BY nr"));
    while (q.next())
        ut.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return ut;
}

int antalMallar(Tdm &dm)
{
    return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM redu")).toInt();
}

int antalMarkerade(Tdm &dm)
{
    return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM redu WHERE utv = 1")).toInt();
}

} // namespace TemplateStore
