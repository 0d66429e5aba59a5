/*
 * Checks how daily double bets turn into an XML bet file. Heads are filled with coupons by hand or
 * by DdBetFile::kuponger; the hand-made ones are written into a temporary folder, then compared
 * byte for byte with golden files or read back through parse. A fixed clock holds date and time
 * still, since both end up in the golden output.
 */
#include "Clock.h"
#include "DailyDoubleChoices.h"
#include "DdBetFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// PEL_SOURCE_DIR must name the source tree when the test runs; if it is unset, the path starts at
// /tests and the golden files are not found there.
QString goldenDir()
{
    return qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/oddsbetting/data/");
}

// An unreadable file comes back as a text holding its path, not as empty bytes, so a missing
// golden file shows by name in the QCOMPARE output and cannot equal an empty written one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<kan inte läsas: ") + path.toUtf8() + '>';
    return f.readAll();
}

DdBetHead head(const QString &typ)
{
    DdBetHead h;
    h.datum = QStringLiteral("2019-08-11");
    h.bana = QStringLiteral("S");
    h.typ = typ;
    return h;
}

// The coupons read back: "couponid date marks1 marks2 stake" per element.
struct ReadBack
{
    QString element;
    QStringList coupons;
    QString createddate, createdtime, version;
    bool ok = false;
};

// One loop walks the whole nesting: for issuer and betcoupons it just reads on, which steps into
// their children, and any other element counts as a coupon. It stops at the first closing tag met
// outside a coupon.
ReadBack parse(const QByteArray &xml)
{
    ReadBack r;
    QXmlStreamReader x(xml);
    while (x.readNextStartElement()) {
        if (x.name() == u"issuer") {
            const auto a = x.attributes();
            r.createddate = a.value(QStringLiteral("createddate")).toString();
            r.createdtime = a.value(QStringLiteral("createdtime")).toString();
            r.version = a.value(QStringLiteral("version")).toString();
            continue;
        }
        if (x.name() == u"betcoupons")
            continue;
        r.element = x.name().toString();
        const auto a = x.attributes();
        QStringList v;
        for (const char *n : {"couponid", "date", "marks1", "marks2", "stake"})
            v << a.value(QLatin1String(n)).toString();
        r.coupons << v.join(QLatin1Char(' '));
        // Moves to the coupon's end tag, so that the next readNextStartElement finds the following
        // sibling; without it the loop would end inside the first coupon.
        x.skipCurrentElement();
    }
    r.ok = !x.hasError();
    return r;
}
} // namespace

class TestDdBetFile : public QObject
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2019, 8, 11), QTime(14, 5, 9))};

private Q_SLOTS:
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void golden_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("coupons");
        QTest::newRow("DD") << "DD" << "dd.xml"
                            << QStringList{"1 2019-08-11 001000000001000 100000000000000 10",
                                           "2 2019-08-11 000010000000000 010000100000000 10"};
        QTest::newRow("LD, stake of three digits") << "LD" << "ld.xml"
                                                   << QStringList{"1 2019-08-11 100000000000001 000000000000010 150"};
    }
    // Marks are fifteen characters with a 1 at each chosen post, so ddMarks({3, 12}) gives
    // 001000000001000. The bytes are compared first, then parse confirms that they hold the
    // expected values.
    void golden()
    {
        QFETCH(QString, typ);
        QFETCH(QString, file);
        QFETCH(QStringList, coupons);
        DdBetHead h = head(typ);
        if (typ == u"DD") {
            h.coupons = {{1, ddMarks({3, 12}), ddMarks({1}), 10}, {2, ddMarks({5}), ddMarks({2, 7}), 10}};
        } else {
            h.coupons = {{1, ddMarks({1, 15}), ddMarks({14}), 150}};
        }
        QTemporaryDir d;
        const QString path = d.filePath(ddBetFileName(typ, QDate(2019, 8, 11), QStringLiteral("Solvalla"),
                                                      Clock::instance().now().time()));
        DdBetFile::write(h, DdBetFile::issuer(QStringLiteral("1.57")), path);
        const QByteArray written = readAll(path);
        QCOMPARE(written, readAll(goldenDir() + file));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()}); // no work file left
        const ReadBack r = parse(written);
        QVERIFY(r.ok);
        QCOMPARE(r.element, typ + QStringLiteral("Coupon"));
        QCOMPARE(r.coupons, coupons);
        QCOMPARE(r.createddate, QStringLiteral("2019-08-11"));
        QCOMPARE(r.createdtime, QStringLiteral("14:05:09"));
    }

    // Coupon numbers above 99 and stakes of 100 kr or more are written in full.
    void wideNumbers()
    {
        DdBetHead h = head(QStringLiteral("DD"));
        // Coupon i takes leg-2 post i % 15 + 1 and stake 100 + i. Coupon 100 thus gets post 11
        // (100 % 15 is 10) and stake 200, while coupon 120 wraps round to post 1 with stake 220.
        for (int i = 1; i <= 120; ++i)
            h.coupons.append({i, ddMarks({1}), ddMarks({i % 15 + 1}), 100 + i});
        QTemporaryDir d;
        const QString path = d.filePath(QStringLiteral("dd.xml"));
        DdBetFile::write(h, DdBetFile::issuer(QStringLiteral("1.57")), path);
        const ReadBack r = parse(readAll(path));
        QVERIFY(r.ok);
        QCOMPARE(r.coupons.size(), 120);
        QCOMPARE(r.coupons.at(99), QStringLiteral("100 2019-08-11 100000000000000 000000000010000 200"));
        QCOMPARE(r.coupons.last(), QStringLiteral("120 2019-08-11 100000000000000 100000000000000 220"));
    }

    // A folder that takes no file is said plainly, and nothing is left behind.
    void folderMissing()
    {
        QTemporaryDir d;
        const QString path = d.filePath(QStringLiteral("saknas/dd.xml"));
        DdBetHead h = head(QStringLiteral("DD"));
        h.coupons = {{1, ddMarks({1}), ddMarks({2}), 10}};
        // The folder saknas is never created, so no file can be opened there. Reaching QFAIL means
        // that write returned without throwing.
        try {
            DdBetFile::write(h, DdBetFile::issuer(QStringLiteral("1.57")), path);
            QFAIL("a file in a missing folder was reported written");
        } catch (const BetFileError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("saknas")), qPrintable(e.text()));
        }
        QVERIFY(!QFile::exists(path));
    }

    // With true as second argument the coupons come from the rows of ch.dsKup: number, leg-1 posts
    // and names, leg-2 posts and names. The returned text is the message for the user, and an
    // empty one means that the head got its coupons.
    void couponsFromSingleRows()
    {
        DailyDoubleChoices ch;
        DdBetHead h = head(QStringLiteral("DD"));
        QCOMPARE(DdBetFile::kuponger(ch, true, 10, h), QStringLiteral("Inga kuponger har skapats"));
        QVERIFY(h.coupons.isEmpty());
        ch.dsKup = {{1, {3, 12}, {}, {1}, {}}, {2, {1}, {}, {4, 5}, {}}};
        QCOMPARE(DdBetFile::kuponger(ch, true, 30, h), QString());
        QCOMPARE(h.coupons.size(), 2);
        QCOMPARE(h.coupons.at(0).couponid, 1);
        QCOMPARE(h.coupons.at(0).marks1, QStringLiteral("001000000001000"));
        QCOMPARE(h.coupons.at(0).marks2, QStringLiteral("100000000000000"));
        QCOMPARE(h.coupons.at(0).stake, 30);
        QCOMPARE(h.coupons.at(1).couponid, 2);
        QCOMPARE(h.coupons.at(1).marks2, QStringLiteral("000110000000000"));
    }

    // With false, one coupon is made from the horses picked with valjHast(leg, post). A refused
    // attempt must leave ch.dsKup empty; a successful one fills both the head and that list.
    void couponFromChosenHorses()
    {
        DailyDoubleChoices ch;
        DdBetHead h = head(QStringLiteral("LD"));
        ch.valjHast(1, 3);
        ch.valjHast(1, 12);
        // a leg without a horse is no bet
        QCOMPARE(DdBetFile::kuponger(ch, false, 20, h), QStringLiteral("Inga kuponger har skapats"));
        QVERIFY(ch.dsKup.isEmpty());
        ch.valjHast(2, 1);
        QCOMPARE(DdBetFile::kuponger(ch, false, 20, h), QString());
        QCOMPARE(h.coupons.size(), 1);
        QCOMPARE(h.coupons.at(0).couponid, 1);
        QCOMPARE(h.coupons.at(0).marks1, QStringLiteral("001000000001000"));
        QCOMPARE(h.coupons.at(0).marks2, QStringLiteral("100000000000000"));
        // and it is coupon 1 of the window's list
        QCOMPARE(ch.dsKup.size(), 1);
        QCOMPARE(ch.dsKup.at(0).id, 1);
        QCOMPARE(ch.dsKup.at(0).n, (QList<int>{3, 12}));
        QCOMPARE(ch.dsKup.at(0).m, QList<int>{1});
    }
};

QTEST_GUILESS_MAIN(TestDdBetFile)
#include "tst_ddbetfile.moc"
