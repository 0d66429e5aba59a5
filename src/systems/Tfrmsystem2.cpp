/*
 * Loads a frame and a reduced-system template from the database, hands them to planera, prissatt
 * and expandera, and stores the resulting coupons. lasram fills a Systemram and gives the template
 * number, lasmall or lasmallar reads the templates, and skapasystem joins the two for one frame,
 * while prissattmallar tries every template against the same frame. storePlayedSystem takes the
 * finished coupons, numbers them and writes them with their head row in one transaction. Apart
 * from this, sparatxt writes the result of a query to a semicolon-separated text file.
 */
#include "Tfrmsystem2.h"
#include "Windows1252.h"

#include "BetTypes.h"
#include "CsvWriter.h"
#include "Db.h"
#include "SafeSave.h"
#include "DbError.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringConverter>

#include <algorithm>
#include <stdexcept>

Tfrmsystem2::Tfrmsystem2(Tdm &dm) : m_dm(dm) {}

// ram and systemnr are cleared first, so after false they hold nothing from an earlier frame.
// False means that the frame or its day is not found or that the type is empty. Missing rows in
// utd, prog or ginst are no failure and leave their parts of ram as Systemram starts them.
bool Tfrmsystem2::lasram(int ramid, Systemram &ram, int &systemnr) const
{
    ram = Systemram();
    systemnr = 0;
    const Db &db = m_dm.db();
    QSqlQuery h = db.exec(QStringLiteral("SELECT h.systemnr, d.id, d.typ, d.datum, d.bana FROM ramh h "
                                         "JOIN tvldag d ON d.id = h.tvldag WHERE h.id = ?"),
                          {ramid});
    if (!h.next())
        return false;
    ram.typ = h.value(2).toString();
    if (ram.typ.isEmpty())
        return false;
    systemnr = h.value(0).toInt();
    const int dagid = h.value(1).toInt();
    const QString datum = sqldatum(h.value(3));
    const QString bana = h.value(4).toString();

    // The id order decides both the order in hastar and which horses are dropped from a leg with
    // more than 15.
    QSqlQuery r = db.exec(QStringLiteral("SELECT avd, spar FROM ram WHERE ramid = ? ORDER BY id"), {ramid});
    while (r.next()) {
        const int avd = r.value(0).toInt();
        const int spar = r.value(1).toInt();
        // A leg keeps its first 15 horses; an empty place is no horse.
        if (avd >= 1 && avd <= 8 && spar > 0 && ram.hastar[avd].size() < 15)
            ram.hastar[avd].push_back(spar);
    }

    QSqlQuery u = db.exec(QStringLiteral("SELECT vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, vinnare7, "
                                         "vinnare8, ratt4, ratt5, ratt6, ratt7, ratt8 FROM utd WHERE id = ?"),
                          {dagid});
    if (u.next()) {
        for (int leg = 1; leg <= 8; ++leg)
            ram.vinnare[leg] = u.value(leg - 1).toInt();
        for (int k = 4; k <= 8; ++k)
            ram.ratt[k] = u.value(8 + k - 4).toInt();
    }

    int first = 0;
    int last = 0;
    m_dm.getfirstlasttvlidtyp(datum, bana, ram.typ, first, last);
    // The legs are taken as eight consecutive tvlid: with first = 5001, 5003 is leg 3. Without a
    // first id the reserve order stays empty.
    if (first > 0) {
        // A scratched start is never a reserve: it may linger in prog when its
        // scratching was recorded but the start not removed.
        QSqlQuery p = db.exec(QStringLiteral("SELECT p.tvlid, p.spar FROM prog p WHERE p.tvlid BETWEEN ? AND ? "
                                             "AND NOT EXISTS (SELECT 1 FROM struken s WHERE s.progid = p.id "
                                             "OR (s.tvlid = p.tvlid AND s.spar = p.spar)) "
                                             "ORDER BY p.tvlid, %1, p.spar")
                                  .arg(m_dm.beroende == 1 ? QLatin1String("p.pvalue") : QLatin1String("p.tidsrank")),
                              {first, first + 7});
        while (p.next()) {
            const int leg = p.value(0).toInt() - first + 1;
            if (leg >= 1 && leg <= 8)
                ram.reservordning[leg].push_back(p.value(1).toInt());
        }
    }

    QSqlQuery g = db.exec(QStringLiteral("SELECT * FROM ginst WHERE ramid = ? ORDER BY id LIMIT 1"), {ramid});
    if (g.next()) {
        ram.ginstlage = true;
        const QSqlRecord rec = g.record();
        static const char bokstav[] = "ABCDEFG";
        // Columns are named by letter and number: b = 2 and gi = 5 reads C5 into ginst[5][2].
        for (int gi = 1; gi <= 8; ++gi)
            for (int b = 0; b < 7; ++b)
                ram.ginst[gi][b] = g.value(rec.indexOf(QLatin1Char(bokstav[b]) + QString::number(gi))).toInt();
    }
    return true;
}

namespace {

// forsta is the position of garderade in the select list: 0 in lasmall, 2 in lasmallar, where nr
// and antkup come first. The fields are read by position, so they must follow the order in
// mallkolumner.
void lasMallhuvud(const QSqlQuery &q, int forsta, Systemmall &mall)
{
    mall.garderade = q.value(forsta).toInt();
    mall.osym = q.value(forsta + 1).toInt();
    for (int b = 0; b < 6; ++b)
        mall.ant[b] = q.value(forsta + 2 + b).toInt();
}

// Straight into the pattern: a library holds a hundred thousand of them.
Kupmonster lasKupong(const QSqlQuery &q, int forsta)
{
    Kupmonster k;
    k.kupnr = q.value(forsta).toInt();
    for (int c = 1; c <= 7; ++c) {
        const QVariant v = q.value(forsta + c);
        if (v.isNull())
            continue;
        k.gard[std::size_t(c)] = v.toString();
        k.mask[std::size_t(c)] = bokstavsmask(k.gard[std::size_t(c)]);
    }
    return k;
}

const QString mallkolumner = QStringLiteral("garderade, osym, anta, antb, antc, antd, ante, antf");
const QString kupkolumner = QStringLiteral("kupnr, gard1, gard2, gard3, gard4, gard5, gard6, gard7");

} // namespace

bool Tfrmsystem2::lasmall(int nr, Systemmall &mall) const
{
    mall = Systemmall();
    mall.nr = nr;
    const Db &db = m_dm.db();
    QSqlQuery h = db.exec(QStringLiteral("SELECT %1 FROM redu WHERE nr = ?").arg(mallkolumner), {nr});
    if (!h.next())
        return false;
    lasMallhuvud(h, 0, mall);
    QSqlQuery k = db.exec(QStringLiteral("SELECT %1 FROM kup WHERE nr = ? ORDER BY kupnr, id").arg(kupkolumner), {nr});
    while (k.next())
        mall.kuponger.push_back(lasKupong(k, 0));
    return true;
}

// Two queries for the whole library instead of two per template. Each coupon finds its template
// through plats, and afterwards the coupons get the same order as in lasmall: kupnr, then id.
std::vector<Systemmall> Tfrmsystem2::lasmallar() const
{
    std::vector<Systemmall> mallar;
    const Db &db = m_dm.db();
    QSqlQuery h = db.exec(QStringLiteral("SELECT nr, antkup, %1 FROM redu ORDER BY nr").arg(mallkolumner));
    QHash<int, std::size_t> plats;
    while (h.next()) {
        Systemmall m;
        m.nr = h.value(0).toInt();
        lasMallhuvud(h, 2, m);
        m.kuponger.reserve(std::size_t(std::max(h.value(1).toInt(), 0)));
        plats.insert(m.nr, mallar.size());
        mallar.push_back(std::move(m));
    }
    // In the table's own order, which the server streams fastest; the rows
    // are put in coupon order here, and usually already are.
    QSqlQuery k = db.exec(QStringLiteral("SELECT nr, id, %1 FROM kup").arg(kupkolumner));
    std::vector<std::vector<int>> ids(mallar.size());
    int nr = 0;
    std::size_t plats_i = 0;
    bool finns = false;
    while (k.next()) {
        const int radnr = k.value(0).toInt();
        // The template is looked up only when the number changes from one row to the next. finns
        // starts as false so that the very first row is looked up even if its number equals the
        // initial 0. Coupons whose number has no template are passed over.
        if (radnr != nr || !finns) {
            nr = radnr;
            const auto it = plats.constFind(nr);
            finns = it != plats.cend();
            if (finns)
                plats_i = *it;
        }
        if (!finns)
            continue;
        mallar[plats_i].kuponger.push_back(lasKupong(k, 2));
        ids[plats_i].push_back(k.value(1).toInt());
    }
    for (std::size_t m = 0; m < mallar.size(); ++m) {
        std::vector<Kupmonster> &kup = mallar[m].kuponger;
        const std::vector<int> &id = ids[m];
        // Compares by index, since the ids lie in a separate list parallel to the coupons. For
        // that reason only indexes are sorted, and kup must keep its places until the sorting is
        // over.
        auto fore = [&](std::size_t a, std::size_t b) {
            return kup[a].kupnr != kup[b].kupnr ? kup[a].kupnr < kup[b].kupnr : id[a] < id[b];
        };
        bool ordnad = true;
        // Coupons 1, 2, 2 with ids 7, 9, 8 fail at the last pair, and the sorted indexes become 0,
        // 2, 1.
        for (std::size_t i = 1; i < kup.size() && ordnad; ++i)
            ordnad = !fore(i, i - 1);
        if (ordnad)
            continue;
        std::vector<std::size_t> ordning(kup.size());
        for (std::size_t i = 0; i < ordning.size(); ++i)
            ordning[i] = i;
        std::sort(ordning.begin(), ordning.end(), fore);
        std::vector<Kupmonster> sorterad;
        sorterad.reserve(kup.size());
        for (std::size_t i : ordning)
            sorterad.push_back(std::move(kup[i]));
        kup = std::move(sorterad);
    }
    return mallar;
}

// nullptr does not by itself mean failure: with raderaobjekt it is what comes back in every case,
// and the answer lies in summor. Without it, nullptr means no frame or no expansion, and an
// unknown template gives an empty list. If the frame cannot be read, summor is left untouched. If
// the template is missing or does not fit, summor has already been reset and totavg gets its
// earlier value back.
std::unique_ptr<Tbongs> Tfrmsystem2::skapasystem(int ramid, bool raderaobjekt, Systemsummor &summor)
{
    Systemram ram;
    int systemnr = 0;
    if (!lasram(ramid, ram, systemnr))
        return nullptr;
    const qint64 totavg = summor.totavg;
    summor = Systemsummor();
    Systemmall mall;
    if (!lasmall(systemnr, mall)) {
        summor.totavg = totavg;
        return raderaobjekt ? nullptr : std::make_unique<Tbongs>();
    }
    if (raderaobjekt) {
        if (planera(ram, mall).giltig)
            summor = prissatt(ram, mall);
        else
            summor.totavg = totavg;
        return nullptr;
    }
    // These ids are not final: lagraSpelatSystem numbers the coupons and their legs again when the
    // system is stored.
    int lastbongid = m_dm.getlastbongid();
    int lastbongloppid = m_dm.getlastbongloppid();
    std::unique_ptr<Tbongs> bongs = expandera(ram, mall, lastbongid, lastbongloppid, summor);
    if (!bongs)
        summor.totavg = totavg;
    return bongs;
}

std::unique_ptr<Tbongs> Tfrmsystem2::skapasystem(int ramid, bool raderaobjekt, qint64 &pris, qint64 &vinst,
                                                 qint64 &tot8, qint64 &tot7, qint64 &tot6, qint64 &tot5, qint64 &tot4,
                                                 qint64 &totavg)
{
    // Filled by position, so the order must match the fields of Systemsummor; the two zeros are
    // fields this form does not hand back. The caller's values go in first, so they come back
    // unchanged when the frame cannot be read.
    Systemsummor s{pris, vinst, tot8, tot7, tot6, tot5, tot4, 0, totavg, 0};
    std::unique_ptr<Tbongs> b = skapasystem(ramid, raderaobjekt, s);
    pris = s.pris;
    vinst = s.vinst;
    tot8 = s.tot8;
    tot7 = s.tot7;
    tot6 = s.tot6;
    tot5 = s.tot5;
    tot4 = s.tot4;
    totavg = s.totavg;
    return b;
}

std::vector<Tfrmsystem2::Mallpris> Tfrmsystem2::prissattmallar(int ramid) const
{
    Systemram ram;
    int systemnr = 0;
    if (!lasram(ramid, ram, systemnr))
        return {};
    return prissattmallar(ram, lasmallar());
}

// Gives one entry per template in the same order, also for those that do not fit the frame; they
// have giltig false and no sums worked out. prissatt is called only after planera has accepted the
// pair, as in skapasystem.
std::vector<Tfrmsystem2::Mallpris> Tfrmsystem2::prissattmallar(const Systemram &ram, const std::vector<Systemmall> &mallar)
{
    std::vector<Mallpris> priser;
    priser.reserve(mallar.size());
    for (const Systemmall &m : mallar) {
        Mallpris p;
        p.nr = m.nr;
        p.giltig = planera(ram, m).giltig;
        if (p.giltig)
            p.summor = prissatt(ram, m);
        priser.push_back(p);
    }
    return priser;
}

void Tfrmsystem2::storePlayedSystem(int ramid, Tbongs &bongs, const Systemsummor &summor, int statistik)
{
    try {
        lagraSpelatSystem(ramid, bongs, summor, statistik);
    } catch (const DbError &e) {
        // Only a database whose 32-bit columns could not be widened when it was
        // opened refuses a sum; say so rather than show the server's column name.
        static constexpr int OutOfRange = 1264; // ER_WARN_DATA_OUT_OF_RANGE
        if (e.code() != OutOfRange)
            throw;
        // The server's text is put in last, so a per cent sign followed by a digit in it is not
        // taken for a placeholder.
        throw DbError(QStringLiteral("Systemets pris (%1 kr) eller vinst (%2 kr) ryms inte i databasen: dess kolumner "
                                     "för pris och vinst har inte gjorts bredare. Öppna databasen med ett konto som "
                                     "får ändra tabeller, så görs de bredare.\n(%3)")
                          .arg(summor.pris)
                          .arg(summor.vinst)
                          .arg(e.text()));
    }
}

// bongdelete runs in the same transaction as the inserts, so its effect is kept only if they all
// succeed. The last ids are read after it.
void Tfrmsystem2::lagraSpelatSystem(int ramid, Tbongs &bongs, const Systemsummor &summor, int statistik)
{
    const Db &db = m_dm.db();
    Transaction tx(db);
    m_dm.bongdelete(ramid);
    db.exec(QStringLiteral("INSERT INTO bonghuv (ramid, pris, vinst, ant7, ant6, ant5, ant4, inlavg, statistik) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {ramid, summor.pris, summor.vinst, summor.tot7, summor.tot6, summor.tot5, summor.tot4,
             double(summor.totavg), statistik});
    int bongid = m_dm.getlastbongid();
    int loppid = m_dm.getlastbongloppid();
    for (int i = 0; i < bongs.Count(); ++i) {
        Tbong *b = bongs.GetObject(i);
        b->id = ++bongid;
        b->bonghuvid = ramid;
        // Every leg takes an id, also one that savebong then leaves out as empty, so the bonglopp
        // ids may have gaps. With 100 as the last id the first coupon gets 101 to 108 and the
        // second 109 to 116.
        for (int leg = 1; leg <= 8; ++leg)
            b->horseno[leg][0] = ++loppid;
        b->savebong(m_dm);
    }
    tx.commit();
}

void Tfrmsystem2::sparatxt(const QString &sql, const QString &filename, const QVariantList &values)
{
    QSqlQuery q = m_dm.db().exec(sql, values);

    const QString mapp = QDir(m_dm.programDir()).filePath(QStringLiteral("html"));
    if (!QDir().mkpath(mapp))
        throw std::runtime_error((QStringLiteral("Kan inte skapa katalog") + mapp).toStdString());

    // Only the file's own name: a folder with a blank in its name is still that folder.
    const QFileInfo fi(filename);
    QString namn = fi.fileName();
    namn.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString fil = filename.left(filename.size() - fi.fileName().size()) + namn;

    const QSqlRecord rec = q.record();
    // The list opens in a spreadsheet: through the program's one CSV writer.
    CsvWriter skv(u';');
    QList<int> datumkolumner;
    for (int c = 0; c < rec.count(); ++c) {
        skv.text(namnversaler(rec.fieldName(c)));
        // The column's name in the result decides, in upper or lower case, so an alias in the SQL
        // can turn the date format on or off.
        if (rec.fieldName(c).toUpper() == u"DATUM")
            datumkolumner << c;
    }
    skv.endRow();
    while (q.next()) {
        for (int c = 0; c < rec.count(); ++c) {
            const QVariant v = q.value(c);
            // NULL is tested first so that a missing date or number becomes an empty cell. For
            // other columns the type decides, not the content: digits in a text column are written
            // as text.
            if (v.isNull())
                skv.text(QString());
            else if (datumkolumner.contains(c)) {
                const QString d = sqldatum(v);
                skv.text(d.left(2) + kortdatum(d));
            } else if (CsvWriter::numberType(rec.field(c).metaType()))
                skv.number(v.toString());
            else
                skv.text(v.toString());
        }
        skv.endRow();
    }
    // The list has always ended without a line break after its last row.
    QString text = skv.result();
    // With no rows in the result, the break removed is the one after the headings.
    text.chop(2);

    // The list is read by spreadsheet programs that expect the Windows code page.
    SafeSave::saveBytesOrThrow(fil, Windows1252::encode(text));
}
