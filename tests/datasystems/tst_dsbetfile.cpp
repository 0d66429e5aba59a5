#include "../systems/BetFileSamples.h"
#include "DsBetFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace BetFileSamples;
using ds::Coupon;

namespace {

// A coupon from texts: legs separated by ";", a leg "posts/r1,r2".
Coupon coupon(int kup, const QString &text)
{
    Coupon c;
    c.kup = kup;
    const QStringList legs = text.split(QLatin1Char(';'));
    for (int l = 0; l < legs.size() && l < ds::kMaxLegs; ++l) {
        const QStringList pr = legs[l].split(QLatin1Char('/'));
        const auto ls = std::size_t(l);
        for (const QString &p : pr[0].split(QLatin1Char(','), Qt::SkipEmptyParts))
            c.post[ls][std::size_t(c.count[ls]++)] = p.toInt();
        const QStringList r = pr.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        c.r1[ls] = r.value(0).toInt();
        c.r2[ls] = r.value(1).toInt();
    }
    return c;
}

// Type | track code | multiplier | reserves (1/0) | from | coupons "legs" separated by "|".
const char *const samples[] = {
    "V86|S|1|1|0|1,4,12/5,9;2/7,0;3,7/1,6;15/;6/;8,9/;14/2,3;10,11/|1/;2,3/;4/;5/;6,14/;7/;8/;9/",
    "V75|Å|2|1|0|1,4,12/;5/3,8;2,6/4,0;7/;1,15/;9/;11,13/0,4|3/;5,6/;2/;7,8/;15/;9,10/;12/",
    "GS75|S|1|0|0|1,2/7,8;3/;4/;5/;6/;7/;8/|9/;10/;11,12/;13/;14/;15/;1/",
    "V65|B|5|1|2|2,5/1,3;8/;6,7,9/;1/;14/;3,4/|5/;6/;7/;8/;9/;10,11/|1/;1/;1/;1/;1/;1/",
    "V64|J|10|0|0|1,2,3/;4/;5/;6/;7/;8/|12/;13/;14/;15/;1,15/;2/",
    "V5|XX|1|1|0|1/2,0;3,4/;5/;6/;7,8/|9,10,11/;12/;13/;14/;15/6,7",
    "V4|J|100|1|0|3,17/;1,20/3,4;5/;6,7,8/|18,19,20/;4/1,2;9/;10/",
};

struct DsSample
{
    QString typ, bana;
    ds::DsBetFileChoice choice;
    std::vector<Coupon> coupons;
};

DsSample dsSample(const QString &rad)
{
    const QStringList f = rad.split(QLatin1Char('|'));
    DsSample s;
    s.typ = f[0];
    s.bana = f[1];
    s.choice.betmultiplier = f[2].toInt();
    s.choice.reserves = f[3] == u"1";
    s.choice.from = f[4].toInt();
    for (int i = 5; i < f.size(); ++i)
        s.coupons.push_back(coupon(i - 4, f[i]));
    return s;
}

BetFileIssuer issuer()
{
    return {QStringLiteral("http://www.atg.se"), QStringLiteral("1.57"), QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9))};
}

QString goldenDir() { return qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/datasystems/data/betfiles/"); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<kan inte läsas: ") + path.toUtf8() + '>';
    return f.readAll();
}

QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> la = a.split('\n');
    const QList<QByteArray> lb = b.split('\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return QStringLiteral("rad %1:\n  skriven: %2\n  väntad:  %3")
                .arg(i + 1)
                .arg(QString::fromLatin1(la.value(i)), QString::fromLatin1(lb.value(i)));
    return {};
}

std::vector<int> posts(const Coupon &c, int l)
{
    std::vector<int> p(c.post[std::size_t(l)].begin(), c.post[std::size_t(l)].begin() + c.count[std::size_t(l)]);
    std::sort(p.begin(), p.end());
    return p;
}

} // namespace

// A data system's coupons as the operator's bet file: byte for byte against
// golden files, read back with an XML reader to the coupons' horses and
// reserves and the attributes' own orders, the first coupon sent, and what
// is refused.
class TestDsBetFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void golden_data()
    {
        QTest::addColumn<QString>("rad");
        for (const char *r : samples)
            QTest::newRow(QString::fromUtf8(r).section(QLatin1Char('|'), 0, 0).toLatin1().constData()) << QString::fromUtf8(r);
    }
    void golden()
    {
        QFETCH(QString, rad);
        const DsSample s = dsSample(rad);
        const int legs = ds::legsFor(s.typ.toStdString());
        const QString path = m_dir.filePath(s.typ + QStringLiteral(".xml"));
        const int skrivna = ds::writeBetFile(s.coupons, s.typ, legs, s.bana, QStringLiteral("2026-12-12"), s.choice,
                                             issuer(), path);
        const int forsta = std::max(1, s.choice.from);
        QCOMPARE(skrivna, int(s.coupons.size()) - forsta + 1);

        const QByteArray skriven = readAll(path);
        const QByteArray vantad = readAll(goldenDir() + s.typ.toLower() + QStringLiteral(".xml"));
        QVERIFY2(skriven == vantad, qPrintable(firstDifference(skriven, vantad)));

        const ReadFile r = readBack(path);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.betcoupons);
        QCOMPARE(attribute(r.issuer, "createddate"), QStringLiteral("2026-12-13"));
        QCOMPARE(attribute(r.issuer, "createdtime"), QStringLiteral("14:05:09"));
        QCOMPARE(int(r.coupons.size()), skrivna);
        for (std::size_t i = 0; i < r.coupons.size(); ++i) {
            const ReadCoupon &rc = r.coupons[i];
            const Coupon &c = s.coupons[std::size_t(forsta - 1) + i];
            QCOMPARE(rc.element, BetFile::couponElement(s.typ));
            QCOMPARE(attribute(rc.attributes, "couponid"), QString::number(c.kup));
            QCOMPARE(attribute(rc.attributes, "betmultiplier"), QString::number(s.choice.betmultiplier));
            QCOMPARE(attribute(rc.attributes, "date"), QStringLiteral("2026-12-12"));
            QCOMPARE(int(rc.legs.size()), legs);
            for (int l = 0; l < legs; ++l) {
                const ReadLeg &rl = rc.legs[std::size_t(l)];
                QCOMPARE(rl.legno, QString::number(l + 1));
                QCOMPARE(rl.posts, posts(c, l));
                const bool harReserv = c.r1[std::size_t(l)] > 0 || c.r2[std::size_t(l)] > 0;
                QCOMPARE(rl.hasReserves, s.choice.reserves && harReserv);
                if (rl.hasReserves) {
                    const int r1 = c.r1[std::size_t(l)], r2 = c.r2[std::size_t(l)];
                    QCOMPARE(rl.r1, r1 > 0 ? QString::number(r1) : QString());
                    QCOMPARE(rl.r2, r2 > 0 ? QString::number(r2) : QString());
                }
            }
        }
    }

    // A leg with both reserves carries them, r1 first, then legno, r2 and
    // marks; a leg without reserves carries neither attribute. A lone reserve
    // is written too (the other empty): the grading takes it in for a
    // scratched horse, so the bet must have it.
    void aLoneReserveIsWritten_data()
    {
        QTest::addColumn<QString>("ben");
        QTest::addColumn<QByteArray>("vantat");
        QTest::newRow("R1 only") << "1/4,0" << QByteArray("<leg r1=\"4\" legno=\"1\" r2=\"\" marks=\"100000000000000\"/>");
        QTest::newRow("R2 only") << "1/0,7" << QByteArray("<leg r1=\"\" legno=\"1\" r2=\"7\" marks=\"100000000000000\"/>");
        QTest::newRow("both") << "1/4,7" << QByteArray("<leg r1=\"4\" legno=\"1\" r2=\"7\" marks=\"100000000000000\"/>");
        QTest::newRow("none") << "1/" << QByteArray("<leg legno=\"1\" marks=\"100000000000000\"/>");
    }
    void aLoneReserveIsWritten()
    {
        QFETCH(QString, ben);
        QFETCH(QByteArray, vantat);
        const QString path = m_dir.filePath("ensam.xml");
        ds::writeBetFile({coupon(1, ben + QStringLiteral(";2;3;4;5;6;7"))}, QStringLiteral("V75"), 7, QStringLiteral("S"),
                         QStringLiteral("2026-12-12"), {}, issuer(), path);
        QVERIFY(readAll(path).contains(QByteArray("       ") + vantat + "\r\n"));
    }

    // The issuer's and the coupons' attributes in this file's own orders,
    // read back with an XML reader: V4 has orders of its own and names the
    // schema by its file name; the other types name the configured location.
    void attributeOrders_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("utfardare");
        QTest::addColumn<QString>("kupong");
        // xmlns:xsi, last in both, is a namespace declaration: the reader lists it apart.
        const QString vanlig = QStringLiteral("schemaversion createdtime createddate version product company "
                                              "xsi:noNamespaceSchemaLocation");
        QTest::newRow("V86") << "V86" << vanlig << "betmultiplier trackcode v8 date couponid";
        QTest::newRow("V75") << "V75" << vanlig << "betmultiplier v7 date couponid";
        QTest::newRow("GS75") << "GS75" << vanlig << "betmultiplier date couponid";
        QTest::newRow("V65") << "V65" << vanlig << "betmultiplier v6 date couponid";
        QTest::newRow("V64") << "V64" << vanlig << "betmultiplier v6 date couponid";
        QTest::newRow("V5") << "V5" << vanlig << "betmultiplier trackcode date couponid";
        QTest::newRow("V4") << "V4"
                            << "createdtime product schemaversion createddate version company "
                               "xsi:noNamespaceSchemaLocation"
                            << "couponid date trackcode betmultiplier";
    }
    void attributeOrders()
    {
        QFETCH(QString, typ);
        QFETCH(QString, utfardare);
        QFETCH(QString, kupong);
        const int legs = ds::legsFor(typ.toStdString());
        QString k = QStringLiteral("1");
        for (int l = 2; l <= legs; ++l)
            k += QStringLiteral(";2");
        const QString path = m_dir.filePath("ordning.xml");
        ds::DsBetFileChoice val;
        val.betmultiplier = 10;
        ds::writeBetFile({coupon(1, k)}, typ, legs, QStringLiteral("J"), QStringLiteral("2026-12-12"), val, issuer(), path);
        const ReadFile r = readBack(path);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        const auto namn = [](const std::vector<std::pair<QString, QString>> &a) {
            QStringList n;
            for (const auto &p : a)
                n << p.first;
            return n.join(QLatin1Char(' '));
        };
        QCOMPARE(namn(r.issuer), utfardare);
        QCOMPARE(r.coupons.size(), std::size_t(1));
        QCOMPARE(namn(r.coupons[0].attributes), kupong);
        QCOMPARE(attribute(r.coupons[0].attributes, "betmultiplier"), QStringLiteral("10"));
        QVERIFY(readAll(path).contains(
            "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n  <betcoupons>\r\n"));
        QCOMPARE(attribute(r.issuer, "xsi:noNamespaceSchemaLocation"),
                 typ == u"V4" ? QStringLiteral("atg_filebetting.xsd")
                              : QStringLiteral("https://www.atg.se/servuces/schemas/filebet/1.8.2/atg_filebetting.xsd"));
    }

    // The schema location is a setting; by default the web-service host over https.
    void schemaLocation_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("location");
        const QString atg = QStringLiteral("https://www.atg.se/servuces/schemas/filebet/1.8.2/atg_filebetting.xsd");
        QTest::newRow("http host") << "http://www.atg.se" << "" << atg;
        QTest::newRow("https host with slash") << "https://www.atg.se/" << "" << atg;
        QTest::newRow("bare host") << " www.atg.se " << "" << atg;
        QTest::newRow("setting") << "http://www.atg.se" << "https://exempel.se/a.xsd" << "https://exempel.se/a.xsd";
    }
    void schemaLocation()
    {
        QFETCH(QString, host);
        QFETCH(QString, setting);
        QFETCH(QString, location);
        BetFileIssuer is = issuer();
        is.schemaHost = host;
        ds::DsBetFileChoice val;
        val.schemaLocation = setting;
        const QString path = m_dir.filePath("schema.xml");
        ds::writeBetFile({coupon(1, QStringLiteral("1;1;1;1;1;1;1"))}, QStringLiteral("V75"), 7, QStringLiteral("S"),
                         QStringLiteral("2026-12-12"), val, is, path);
        const ReadFile r = readBack(path);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(attribute(r.issuer, "xsi:noNamespaceSchemaLocation"), location);
    }

    void marks_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("ben");
        QTest::addColumn<QString>("marks");
        QTest::newRow("V4 posts 3 and 17") << "V4" << "17,3" << "00100000000000001000";
        QTest::newRow("V75 posts 1 and 15") << "V75" << "15,1" << "100000000000001";
    }
    void marks()
    {
        QFETCH(QString, typ);
        QFETCH(QString, ben);
        QFETCH(QString, marks);
        const int legs = ds::legsFor(typ.toStdString());
        QString k = ben;
        for (int l = 2; l <= legs; ++l)
            k += QStringLiteral(";1");
        const QString path = m_dir.filePath("marks.xml");
        ds::writeBetFile({coupon(1, k)}, typ, legs, QStringLiteral("S"), QStringLiteral("2026-12-12"), {}, issuer(), path);
        const ReadFile r = readBack(path);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.coupons.at(0).legs.at(0).marks, marks);
    }

    // "Skicka kuponger from nr": the coupons before it stay out, the others
    // keep their place in the list as couponid.
    void fromACoupon_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("ids");
        QTest::newRow("from 5 of 10") << 5 << "5 6 7 8 9 10";
        QTest::newRow("from 1") << 1 << "1 2 3 4 5 6 7 8 9 10";
        QTest::newRow("empty: all") << 0 << "1 2 3 4 5 6 7 8 9 10";
        QTest::newRow("the last") << 10 << "10";
        // A file with no coupon is no bet: refused, nothing written.
        QTest::newRow("beyond the last") << 11 << "-";
    }
    void fromACoupon()
    {
        QFETCH(int, from);
        QFETCH(QString, ids);
        std::vector<Coupon> k;
        for (int n = 1; n <= 10; ++n)
            k.push_back(coupon(n, QStringLiteral("%1;1;1;1").arg(n)));
        const QString path = m_dir.filePath("from.xml");
        ds::DsBetFileChoice val;
        val.from = from;
        if (ids == u"-") {
            QFile::remove(path);
            try {
                ds::writeBetFile(k, QStringLiteral("V4"), 4, QStringLiteral("S"), QStringLiteral("2026-12-12"), val,
                                 issuer(), path);
                QFAIL("a file without coupons was written");
            } catch (const BetFileError &e) {
                QCOMPARE(e.text(), QStringLiteral("Skicka kuponger from nr måste vara ett heltal från 1 till 10"));
            }
            QVERIFY(!QFile::exists(path));
            return;
        }
        const int skrivna = ds::writeBetFile(k, QStringLiteral("V4"), 4, QStringLiteral("S"), QStringLiteral("2026-12-12"),
                                             val, issuer(), path);
        const ReadFile r = readBack(path);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.betcoupons);
        QStringList l;
        for (const ReadCoupon &c : r.coupons) {
            l << attribute(c.attributes, "couponid");
            // The coupon written under an id is the coupon of that place.
            QCOMPARE(c.legs.at(0).posts, std::vector<int>{attribute(c.attributes, "couponid").toInt()});
        }
        QCOMPARE(l.join(QLatin1Char(' ')), ids);
        QCOMPARE(skrivna, int(l.size()));
    }

    // A system without coupons, or without legs, writes no file and leaves an
    // earlier one of that name as it was.
    void noCouponNoFile()
    {
        const QString path = m_dir.filePath("tom.xml");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("tidigare");
        }
        for (int legs : {4, 0}) {
            const std::vector<Coupon> k =
                legs ? std::vector<Coupon>{} : std::vector<Coupon>{coupon(1, QStringLiteral("1;1;1;1"))};
            try {
                ds::writeBetFile(k, QStringLiteral("V4"), legs, QStringLiteral("S"), QStringLiteral("2026-12-12"), {},
                                 issuer(), path);
                QFAIL("a file without coupons was written");
            } catch (const BetFileError &e) {
                QCOMPARE(e.text(), QStringLiteral("Inga kuponger har skapats"));
            }
            QCOMPARE(readAll(path), QByteArray("tidigare"));
        }
    }

    // What cannot be sent as the user meant it leaves no file, and an earlier
    // file of that name as it was.
    void refusedWritesNothing_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("multiplier");
        QTest::addColumn<QString>("ben");
        QTest::newRow("multiplier 0") << "V4" << 0 << "1";
        QTest::newRow("multiplier 101") << "V4" << 101 << "1";
        QTest::newRow("post 16 in a V75 leg") << "V75" << 1 << "2,16";
        QTest::newRow("no coupon element") << "DD" << 1 << "1";
    }
    void refusedWritesNothing()
    {
        QFETCH(QString, typ);
        QFETCH(int, multiplier);
        QFETCH(QString, ben);
        QDir(m_dir.path()).mkpath(QStringLiteral("vagrad"));
        const QString dir = m_dir.filePath("vagrad");
        const QString path = dir + QStringLiteral("/spel.xml");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("tidigare");
        }
        ds::DsBetFileChoice val;
        val.betmultiplier = multiplier;
        const int legs = std::max(4, ds::legsFor(typ.toStdString()));
        QString k = ben;
        for (int l = 2; l <= legs; ++l)
            k += QStringLiteral(";1");
        QVERIFY_THROWS_EXCEPTION(BetFileError, ds::writeBetFile({coupon(1, k)}, typ, legs, QStringLiteral("S"),
                                                                QStringLiteral("2026-12-12"), val, issuer(), path));
        QCOMPARE(readAll(path), QByteArray("tidigare"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("spel.xml")});
    }
};

QTEST_MAIN(TestDsBetFile)
#include "tst_dsbetfile.moc"
