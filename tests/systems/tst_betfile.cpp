/*
 * Builds played systems, has them written as bet files in a temporary folder, and checks the
 * result as raw bytes, through an XML reader, or both. Samples come from BetFileSamples, and a
 * fixed issuer supplies version and time, so that a written file can match a stored one byte for
 * byte. The helpers for marks, attributes, escaping, file names and dialog input are also called
 * directly, without a file. The failure tests expect a BetFileError and then look at the folder,
 * since a refused save must leave neither a new file nor a changed earlier one.
 */
#include "BetFile.h"
#include "BetFileSamples.h"
#include "PlayedSystemBetFile.h"
#include "SmallDisk.h"
#include "UnitLib.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace BetFileSamples;

namespace {

QString goldenDir()
{
    // With PEL_SOURCE_DIR unset the variable reads as empty and the path starts at the root of the
    // file system. The stored files are then not found there, and golden() fails on the text that
    // readAll returns instead of their content.
    return qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/systems/data/betfiles/");
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives a text naming its path instead of an empty array. A
    // comparison with expected content then fails and shows which file was missing, and two empty
    // results cannot pass as equal.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<kan inte läsas: ") + path.toUtf8() + '>';
    return f.readAll();
}

BetFileIssuer issuer()
{
    // The time is fixed instead of read from the clock, because it ends up in the file: golden()
    // expects createddate 2026-12-13 and createdtime 14:05:09. Changing a value here means
    // changing the stored files too.
    return {QStringLiteral("http://www.atg.se"), QStringLiteral("1.57"),
            QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9))};
}

// The first line where two texts differ, to say more than "not equal".
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    // Splitting at the line feed leaves the carriage return on each line, so a wrong line end
    // counts as a difference. Past the end of the shorter text value() gives an empty line, so a
    // file cut short is reported at the first missing line that has content. Equal texts give an
    // empty string.
    const QList<QByteArray> la = a.split('\n');
    const QList<QByteArray> lb = b.split('\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return QStringLiteral("rad %1:\n  skriven: %2\n  väntad:  %3")
                .arg(i + 1)
                .arg(QString::fromLatin1(la.value(i)), QString::fromLatin1(lb.value(i)));
    return {};
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are listed too, so a temporary file with a leading dot would not go unnoticed.
    // Folders are left out.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// The bet file's text layout against hand-checked files, read back with an
// XML reader; marks, names, escaping, the multiplier, and what an error leaves.
class TestBetFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void golden_data()
    {
        // Each sample line becomes one row, named by the part before its first bar. The whole line
        // goes along as data, and golden() turns it into a system and a choice with sample().
        QTest::addColumn<QString>("rad");
        for (const char *r : rader)
            QTest::newRow(QString::fromUtf8(r).section(QLatin1Char('|'), 0, 0).toLatin1().constData())
                << QString::fromUtf8(r);
    }
    // Byte for byte as the operator's format lays it out, then read back: each
    // coupon's legs decode to the coupon's horses and reserves.
    void golden()
    {
        QFETCH(QString, rad);
        const Sample s = sample(rad);
        const QString path = m_dir.filePath(s.system.typ + QStringLiteral(".xml"));
        // The stored files are tied to these samples: write must return 2 for each of them, so a
        // sample added to the list has to give 2 as well and needs a stored file of its own.
        QCOMPARE(PlayedSystemBetFile::write(s.system, s.choice, issuer(), path), 2);

        const QByteArray skriven = readAll(path);
        // The stored file is named by the type in lower case, so V75 is compared with v75.xml.
        // Comparing bytes also covers line ends, indentation and attribute order, which an XML
        // reader would let pass.
        const QByteArray vantad = readAll(goldenDir() + s.system.typ.toLower() + QStringLiteral(".xml"));
        QVERIFY2(skriven == vantad, qPrintable(firstDifference(skriven, vantad)));

        const ReadFile r = readBack(path);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.betcoupons);
        QCOMPARE(attribute(r.issuer, "createddate"), QStringLiteral("2026-12-13"));
        QCOMPARE(attribute(r.issuer, "createdtime"), QStringLiteral("14:05:09"));
        QCOMPARE(r.coupons.size(), s.system.coupons.size());
        for (size_t i = 0; i < r.coupons.size(); ++i) {
            const ReadCoupon &rc = r.coupons[i];
            const PlayedSystemCoupon &c = s.system.coupons[i];
            QCOMPARE(rc.element, BetFile::couponElement(s.system.typ));
            QCOMPARE(attribute(rc.attributes, "couponid"), QString::number(i + 1));
            QCOMPARE(attribute(rc.attributes, "betmultiplier"), QString::number(s.choice.betmultiplier));
            // This is the race day of the samples, one day before the issuer's created date, so a
            // mix-up of the two dates shows.
            QCOMPARE(attribute(rc.attributes, "date"), QStringLiteral("2026-12-12"));
            QCOMPARE(rc.legs.size(), c.legs.size());
            for (size_t j = 0; j < rc.legs.size(); ++j) {
                const ReadLeg &rl = rc.legs[j];
                // Marks hold positions and not the order in which horses were chosen, so the posts
                // read back come in rising order. A leg with posts 17, 3 is read back as 3, 17,
                // and the expected list has to be sorted on a copy before the two are compared.
                std::vector<int> posts = c.legs[j].posts;
                std::sort(posts.begin(), posts.end());
                QCOMPARE(rl.legno, QString::number(j + 1));
                QCOMPARE(rl.posts, posts);
                QCOMPARE(rl.hasReserves, s.choice.reserves);
                if (s.choice.reserves) {
                    // A reserve of 0 means that the leg has none; its attribute is still written
                    // but empty, hence the empty string instead of "0". Without reserves in the
                    // choice the attributes are absent, which hasReserves above has already
                    // checked.
                    QCOMPARE(rl.r1, c.legs[j].r1 > 0 ? QString::number(c.legs[j].r1) : QString());
                    QCOMPARE(rl.r2, c.legs[j].r2 > 0 ? QString::number(c.legs[j].r2) : QString());
                }
            }
        }
    }

    void couponAttributes_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("vantat");
        // The rows pin down which attributes a type has: V86 has both a track code and a v8 field,
        // V75 has v7, V65 and V64 share v6, GS75 has neither kind, and V5 and V4 have just the
        // track code. A track without a number keeps the attribute with an empty value.
        QTest::newRow("V86") << "V86" << "S" << "betmultiplier=3 trackcode=05 v8=0 date=D couponid=4";
        QTest::newRow("V75") << "V75" << "S" << "betmultiplier=3 v7=0 date=D couponid=4";
        QTest::newRow("GS75") << "GS75" << "S" << "betmultiplier=3 date=D couponid=4";
        QTest::newRow("V65") << "V65" << "S" << "betmultiplier=3 v6=0 date=D couponid=4";
        QTest::newRow("V64") << "V64" << "S" << "betmultiplier=3 v6=0 date=D couponid=4";
        QTest::newRow("V5") << "V5" << "Å" << "betmultiplier=3 trackcode=06 date=D couponid=4";
        QTest::newRow("V4 track without number") << "V4" << "XX" << "betmultiplier=3 trackcode= date=D couponid=4";
        QTest::newRow("DD has no V-game coupon") << "DD" << "S" << "";
    }
    void couponAttributes()
    {
        QFETCH(QString, typ);
        QFETCH(QString, bana);
        QFETCH(QString, vantat);
        QStringList a;
        // Joining the pairs as name=value lets one string comparison check presence, order and
        // value together. A type without a coupon gives no pairs and so an empty string.
        for (const auto &[n, v] : BetFile::couponAttributes(typ, 3, getbannr(bana), QStringLiteral("D"), 4))
            a << n + QLatin1Char('=') + v;
        QCOMPARE(a.join(QLatin1Char(' ')), vantat);
    }

    void marks_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QList<int>>("posts");
        QTest::addColumn<QString>("vantat");
        QTest::addColumn<int>("utanfor");
        // Post p sets character p - 1, so posts 1, 4 and 12 set the characters at index 0, 3 and
        // 11 of 15. A V4 leg has 20 characters, which is why post 17 fits there.
        QTest::newRow("V75 posts 1, 4, 12") << "V75" << QList<int>{1, 4, 12} << "100100000001000" << 0;
        QTest::newRow("V4 posts 2, 17") << "V4" << QList<int>{2, 17} << "01000000000000001000" << 0;
        QTest::newRow("V4 posts 3, 17") << "V4" << QList<int>{17, 3} << "00100000000000001000" << 0;
        QTest::newRow("first and last of 15") << "V64" << QList<int>{15, 1} << "100000000000001" << 0;
        QTest::newRow("V4 post 20") << "V4" << QList<int>{20} << "00000000000000000001" << 0;
        QTest::newRow("no horse") << "V86" << QList<int>{} << "000000000000000" << 0;
        // A post beyond the leg's length is reported through the last column while the others are
        // still marked: 2 sets its character, 16 is reported, and 0 is passed over as a free slot.
        QTest::newRow("16 is outside a V75 leg") << "V75" << QList<int>{2, 16, 0} << "010000000000000" << 16;
        QTest::newRow("21 is outside a V4 leg") << "V4" << QList<int>{21} << "00000000000000000000" << 21;
        QTest::newRow("0 and below are free slots") << "V5" << QList<int>{0, -3} << "000000000000000" << 0;
    }
    void marks()
    {
        QFETCH(QString, typ);
        QFETCH(QList<int>, posts);
        QFETCH(QString, vantat);
        QFETCH(int, utanfor);
        // Starting at -1, which no row expects, shows that marks sets the value itself, to 0 when
        // no post falls outside.
        int u = -1;
        QCOMPARE(BetFile::marks(std::vector<int>(posts.begin(), posts.end()), BetFile::marksLength(typ), &u), vantat);
        QCOMPARE(u, utanfor);
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("bannamn");
        QTest::addColumn<QDateTime>("nu");
        QTest::addColumn<QString>("vantat");
        // The first date is the race day, with dots for dashes. The one in parentheses is the time
        // of writing as month, day, hour, minute and second: 11 August 14:05:09 gives 0811-140509.
        QTest::newRow("V75 written the day after")
            << "V75" << "2019-08-10" << "Solvalla" << QDateTime(QDate(2019, 8, 11), QTime(14, 5, 9))
            << "V75 - 2019.08.10 - Solvalla (0811-140509).xml";
        QTest::newRow("a letter beyond ASCII stays")
            << "V4" << "2026-01-02" << "Åby" << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1))
            << "V4 - 2026.01.02 - Åby (0102-000001).xml";
        // The slash and the blanks around it shrink to a single blank, so the track name stays one
        // part of the file name and cannot point into a folder.
        QTest::newRow("a slash makes no folder")
            << "GS75" << "2026-12-12" << "Bergsåker / Dannero" << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
            << "GS75 - 2026.12.12 - Bergsåker Dannero (1231-235959).xml";
        QTest::newRow("a backslash makes no folder")
            << "V75" << "2026-12-12" << "Bergsåker \\ Dannero" << QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0))
            << "V75 - 2026.12.12 - Bergsåker Dannero (1213-080000).xml";
        QTest::newRow("a colon makes no drive")
            << "V4" << "2026-12-12" << "C:Solvalla" << QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0))
            << "V4 - 2026.12.12 - C Solvalla (1213-080000).xml";
        // Each run of dots becomes one dot and each slash a blank: "../../etc/x" turns into ". .
        // etc x", in which no step to a parent folder is left.
        QTest::newRow("no way out of the folder")
            << "V5" << "2026-12-12" << "../../etc/x" << QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0))
            << "V5 - 2026.12.12 - . . etc x (1213-080000).xml";
        QTest::newRow("dots in a row")
            << "V5" << "2026-12-12" << "a....b" << QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0))
            << "V5 - 2026.12.12 - a.b (1213-080000).xml";
        // An empty track name is no error; the two blanks before the parenthesis are the ones that
        // would have surrounded it.
        QTest::newRow("no track name") << "V86" << "2026-12-12" << "" << QDateTime(QDate(2026, 12, 12), QTime(9, 8, 7))
                                       << "V86 - 2026.12.12 -  (1212-090807).xml";
    }
    void fileName()
    {
        QFETCH(QString, typ);
        QFETCH(QString, datum);
        QFETCH(QString, bannamn);
        QFETCH(QDateTime, nu);
        QFETCH(QString, vantat);
        QCOMPARE(BetFile::fileName(typ, datum, bannamn, nu), vantat);
    }

    void escape_data()
    {
        QTest::addColumn<QString>("varde");
        QTest::addColumn<QString>("vantat");
        QTest::newRow("plain") << "1.57" << "1.57";
        QTest::newRow("markup") << "a<b>&\"c'" << "a&lt;b&gt;&amp;&quot;c&apos;";
        // Characters beyond ASCII become decimal references to their code points: Å is U+00C5,
        // which is 197, and ö is U+00F6, which is 246.
        QTest::newRow("letters beyond ASCII") << "Åby ö" << "&#197;by &#246;";
        // QString holds this character as two surrogates, but the reference must name the one code
        // point U+1F434, which is 128052. Two references, one for each half, would not be
        // well-formed XML.
        QTest::newRow("outside the basic plane") << QString::fromUtf8("x\xF0\x9F\x90\xB4") << "x&#128052;";
        // An XML reader turns literal tabs and line ends in an attribute value into blanks.
        // Written as references they survive being read back.
        QTest::newRow("tab and line ends") << "a\tb\r\nc" << "a&#9;b&#13;&#10;c";
        QTest::newRow("empty") << "" << "";
    }
    void escape()
    {
        QFETCH(QString, varde);
        QFETCH(QString, vantat);
        QCOMPARE(BetFile::escape(varde), vantat);
    }
    void escapeRefusesWhatXmlCannotCarry_data()
    {
        // XML 1.0 forbids these characters even as numeric references, so there is no way to write
        // them and escape has to throw.
        QTest::addColumn<QString>("varde");
        QTest::newRow("control character") << QString(QChar(0x01));
        QTest::newRow("unpaired surrogate") << QString(QChar(0xD800));
        QTest::newRow("U+FFFF") << QString(QChar(0xFFFF));
    }
    void escapeRefusesWhatXmlCannotCarry()
    {
        QFETCH(QString, varde);
        QVERIFY_THROWS_EXCEPTION(BetFileError, BetFile::escape(varde));
    }

    // Whatever a value holds, the file stays ASCII and reads back as that value.
    void valuesReadBackAsWritten()
    {
        BetFileIssuer is = issuer();
        // The version holds every kind of character that could end the attribute or the tag, plus
        // a letter beyond ASCII, and the date further down gets a quote. The host ends in a slash
        // here, and the expected schema location still has just one slash before "schemas".
        is.version = QStringLiteral("2.0 \"beta\" & <Åby>");
        is.schemaHost = QStringLiteral("http://exempel.se/");
        Sample s = sampleOf("V4");
        s.system.datum = QStringLiteral("2026-12-12\"x");
        const QString path = m_dir.filePath("varden.xml");
        PlayedSystemBetFile::write(s.system, s.choice, is, path);
        const QByteArray b = readAll(path);
        // The cast is needed where char is signed: a byte from 0x80 up would be negative there and
        // pass the comparison.
        QVERIFY(std::all_of(b.begin(), b.end(), [](char c) { return uchar(c) < 0x80; }));
        QVERIFY(!b.startsWith("\xEF\xBB\xBF"));
        const ReadFile r = readBack(path);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(attribute(r.issuer, "version"), is.version);
        QCOMPARE(attribute(r.issuer, "xsi:noNamespaceSchemaLocation"),
                 QStringLiteral("http://exempel.se/schemas/atg_filebetting.xsd"));
        QCOMPARE(attribute(r.coupons.at(0).attributes, "date"), s.system.datum);
    }

    void issuerLine()
    {
        // Just the names and their order are compared here; the values are covered by the byte
        // comparison in golden().
        QStringList a;
        for (const auto &[n, v] : BetFile::issuerAttributes(issuer()))
            a << n;
        QCOMPARE(a.join(QLatin1Char(' ')), QStringLiteral("xmlns:xsi xsi:noNamespaceSchemaLocation company product version "
                                                          "createddate createdtime schemaversion"));
    }

    // A system without coupons is no bet: no file is written for it (an empty
    // coupon list would be uploaded and called made), and an earlier file of
    // that name stays as it was.
    void noCoupons()
    {
        Sample s = sampleOf("V75");
        s.system.coupons.clear();
        const QString path = m_dir.filePath("tom.xml");
        {
            // The inner block closes the file, and so flushes it, before write is called with the
            // same path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("tidigare");
        }
        // The error is caught by hand instead of with the throw macro because its text is checked
        // as well. QFAIL leaves the test function if write returns normally.
        try {
            PlayedSystemBetFile::write(s.system, s.choice, issuer(), path);
            QFAIL("a file without coupons was written");
        } catch (const BetFileError &e) {
            QCOMPARE(e.text(), QStringLiteral("Inga kuponger har skapats"));
        }
        QCOMPARE(readAll(path), QByteArray("tidigare"));
    }

    // "Med Reserver" ticked: every leg has both reserve attributes, empty where
    // the leg has none; not ticked: no leg has them.
    void reserves_data()
    {
        QTest::addColumn<bool>("reserver");
        QTest::addColumn<QByteArray>("vantat");
        QTest::newRow("ticked") << true
                                << QByteArray("       <leg r1=\"\" legno=\"1\" r2=\"\" marks=\"100100000001000\"/>\r\n"
                                              "       <leg r1=\"4\" legno=\"2\" r2=\"\" marks=\"010000000000000\"/>\r\n"
                                              "       <leg r1=\"3\" legno=\"3\" r2=\"8\" marks=\"001000000000000\"/>\r\n");
        QTest::newRow("not ticked") << false
                                    << QByteArray("       <leg legno=\"1\" marks=\"100100000001000\"/>\r\n"
                                                  "       <leg legno=\"2\" marks=\"010000000000000\"/>\r\n"
                                                  "       <leg legno=\"3\" marks=\"001000000000000\"/>\r\n");
    }
    void reserves()
    {
        QFETCH(bool, reserver);
        QFETCH(QByteArray, vantat);
        PlayedSystem p;
        p.typ = QStringLiteral("V75");
        p.datum = QStringLiteral("2026-12-12");
        PlayedSystemCoupon c;
        // A leg is given as number, posts, first reserve and second reserve. The three legs cover
        // no reserve, a first one alone and both.
        c.legs.push_back({1, {1, 4, 12}, 0, 0});
        c.legs.push_back({2, {2}, 4, 0});
        c.legs.push_back({3, {3}, 3, 8});
        p.coupons.push_back(c);
        const QString path = m_dir.filePath("reserver.xml");
        PlayedSystemBetFile::write(p, {1, reserver}, issuer(), path);
        QVERIFY(readAll(path).contains(vantat));
        QVERIFY2(readBack(path).error.isEmpty(), "ej välformad");
    }

    // legno counts the legs written, couponid the coupons of the file: neither
    // the race day's leg numbers nor the template's coupon numbers.
    void numbersCountTheFile()
    {
        PlayedSystem p;
        p.typ = QStringLiteral("V64");
        p.datum = QStringLiteral("2026-12-12");
        PlayedSystemCoupon c;
        c.kupnr = 17;
        // Leg numbers 3 and 6 and coupon numbers 17 and 40 differ from the expected 1 and 2, so a
        // number copied from the system would show. The vector keeps copies, so the same c can be
        // changed and added again.
        c.legs.push_back({3, {1}, 0, 0});
        c.legs.push_back({6, {2}, 0, 0});
        p.coupons.push_back(c);
        c.kupnr = 40;
        p.coupons.push_back(c);
        const QString path = m_dir.filePath("numrering.xml");
        PlayedSystemBetFile::write(p, {1, false}, issuer(), path);
        const ReadFile r = readBack(path);
        QCOMPARE(r.coupons.size(), size_t(2));
        QCOMPARE(attribute(r.coupons[1].attributes, "couponid"), QStringLiteral("2"));
        QCOMPARE(r.coupons[1].legs.at(0).legno, QStringLiteral("1"));
        QCOMPARE(r.coupons[1].legs.at(1).legno, QStringLiteral("2"));
    }

    void parseBetMultiplier_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("vantat"); // 0: refused
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("blanks around") << " 10 " << 10;
        QTest::newRow("the list's highest") << "100" << 100;
        QTest::newRow("leading zero") << "05" << 5;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("101") << "101" << 0;
        QTest::newRow("1000") << "1000" << 0;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("decimal comma") << "1,5" << 0;
        QTest::newRow("decimal point") << "1.5" << 0;
        // Read as a floating-point number this would be 100 and within the range, so the row shows
        // that just plain digits are accepted.
        QTest::newRow("exponent") << "1e2" << 0;
        QTest::newRow("letters") << "två" << 0;
        QTest::newRow("markup") << "1\"/><x a=\"" << 0;
        QTest::newRow("empty") << "" << 0;
        // Unicode classes this character as a digit too, but the field takes ASCII digits alone.
        QTest::newRow("other digits") << QString::fromUtf8("\xD9\xA3") << 0; // Arabic-Indic three
    }
    void parseBetMultiplier()
    {
        QFETCH(QString, text);
        QFETCH(int, vantat);
        QCOMPARE(BetFile::parseBetMultiplier(text).value_or(0), vantat);
    }

    // "Skicka kuponger from nr" of a system of four coupons: empty is every
    // coupon; a whole number from 1 to 4 as any field reads it; anything
    // else is refused with the reason, and no coupon is nothing to send.
    void parseFirstCoupon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kuponger");
        QTest::addColumn<int>("vantat"); // 0: refused
        QTest::addColumn<QString>("fel");
        const QString utanfor = QStringLiteral("Skicka kuponger from nr måste vara ett heltal från 1 till 4");
        // An empty field means sending from coupon 1, which is all of them, and is therefore no
        // error.
        QTest::newRow("empty: all") << "" << 4 << 1 << "";
        QTest::newRow("blanks: all") << "  " << 4 << 1 << "";
        QTest::newRow("3") << " 3 " << 4 << 3 << "";
        QTest::newRow("the last") << "4" << 4 << 4 << "";
        // Text that is no whole number gets its own message quoting the input, while -3, 0 and 10
        // 000 are whole numbers and get the message about the range. The blank in "10 000" is read
        // as a thousands separator.
        QTest::newRow("letters") << "abc" << 4 << 0 << "'abc' är inget heltal";
        QTest::newRow("decimal comma") << "12,5" << 4 << 0 << "'12,5' är inget heltal";
        QTest::newRow("negative") << "-3" << 4 << 0 << utanfor;
        QTest::newRow("0") << "0" << 4 << 0 << utanfor;
        QTest::newRow("beyond the last") << "10 000" << 4 << 0 << utanfor;
        // The lack of coupons decides before the text does: the empty field that otherwise means
        // all of them is refused here.
        QTest::newRow("no coupons") << "" << 0 << 0 << "Inga kuponger har skapats";
    }
    void parseFirstCoupon()
    {
        QFETCH(QString, text);
        QFETCH(int, kuponger);
        QFETCH(int, vantat);
        QString fel;
        QCOMPARE(BetFile::parseFirstCoupon(text, kuponger, &fel).value_or(0), vantat);
        // The text is compared in accepted rows too, where it must still be empty.
        QTEST(fel, "fel");
    }

    // The writer itself refuses what the dialog refuses, and leaves no file.
    void multiplierOutsideTheRangeWritesNothing_data()
    {
        QTest::addColumn<int>("m");
        QTest::newRow("0") << 0;
        QTest::newRow("101") << 101;
        QTest::newRow("negative") << -2;
    }
    void multiplierOutsideTheRangeWritesNothing()
    {
        QFETCH(int, m);
        // A folder of its own for each row, unlike the shared m_dir, makes the listing show
        // exactly what this one call left behind.
        QTemporaryDir d;
        Sample s = sampleOf("V75");
        s.choice.betmultiplier = m;
        QVERIFY_THROWS_EXCEPTION(BetFileError,
                                 PlayedSystemBetFile::write(s.system, s.choice, issuer(), d.filePath("m.xml")));
        QCOMPARE(filesIn(d.path()), QStringList());
    }

    // An error half-way through leaves neither the new file nor a temporary
    // one; a file of that name from before stays as it was.
    void errorLeavesNoPartlyWrittenFile_data()
    {
        QTest::addColumn<bool>("tidigareFil");
        QTest::newRow("new name") << false;
        QTest::newRow("name already written") << true;
    }
    void errorLeavesNoPartlyWrittenFile()
    {
        QFETCH(bool, tidigareFil);
        QTemporaryDir d;
        const QString path = d.filePath("V75 - 2026.12.12 - Solvalla (1213-140509).xml");
        if (tidigareFil) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("tidigare");
        }
        Sample s = sampleOf("V75");
        // The second coupon's last leg holds a post the marks cannot show.
        s.system.coupons.at(1).legs.back().posts.push_back(16);
        try {
            PlayedSystemBetFile::write(s.system, s.choice, issuer(), path);
            QFAIL("skrevs trots startnummer 16");
        } catch (const BetFileError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("startnummer 16")), qPrintable(e.text()));
        }
        // The listing must hold the earlier file alone, or nothing, so a leftover temporary file
        // fails the test under whatever name it has.
        QCOMPARE(filesIn(d.path()), tidigareFil ? QStringList{QFileInfo(path).fileName()} : QStringList());
        if (tidigareFil)
            QCOMPARE(readAll(path), QByteArray("tidigare"));
    }

    // A disk that runs out of room while the file is written keeps the bet file of the last save and says why.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("fyllFörst");
        QTest::newRow("disk full before the save") << true;
        QTest::newRow("disk full half-way") << false;
    }
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(bool, fyllFörst);
        // The larger disk is filled up after the first save, so the second one starts without
        // room. The smaller one has room left and runs out during the write.
        SmallDisk disk(fyllFörst ? 64 * 1024 : 16 * 1024);
        QVERIFY2(disk.mounted(), qPrintable(disk.error()));
        const QString path = disk.filePath(QStringLiteral("V75.xml"));
        const Sample liten = sampleOf("V75");
        PlayedSystemBetFile::write(liten.system, liten.choice, issuer(), path);
        const QByteArray tidigare = readAll(path);
        QVERIFY(readBack(path).error.isEmpty());

        Sample s = sampleOf("V75");
        if (fyllFörst) {
            QVERIFY(disk.fill());
        } else {
            // Enough coupons that the file outgrows what is left of the disk.
            const auto en = s.system.coupons.front();
            // A leg line without reserves takes 49 bytes, so 400 coupons of seven legs need at
            // least 137,200 bytes, far more than the 16,384 asked for.
            while (s.system.coupons.size() < 400)
                s.system.coupons.push_back(en);
        }
        try {
            PlayedSystemBetFile::write(s.system, s.choice, issuer(), path);
            QFAIL("sparades på en full disk");
        } catch (const BetFileError &e) {
            QCOMPARE(e.text(), QStringLiteral("Kan inte skriva filen %1: disken är full").arg(path));
        }
        QCOMPARE(readAll(path), tidigare);
        QStringList kvar = filesIn(disk.path());
        // The filler file is taken out of the listing where it exists, so that V75.xml must be the
        // single file left, without a temporary one next to it.
        kvar.removeAll(QStringLiteral("fyllnad"));
        QCOMPARE(kvar, QStringList{QStringLiteral("V75.xml")});
    }

    void missingFolderIsAnError()
    {
        QTemporaryDir d;
        const Sample s = sampleOf("V5");
        QVERIFY_THROWS_EXCEPTION(
            BetFileError, PlayedSystemBetFile::write(s.system, s.choice, issuer(), d.filePath("saknas/fil.xml")));
        // Folders are listed as well, because the writer must not create the missing folder
        // either.
        QCOMPARE(QDir(d.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Writing the same name twice replaces the first file.
    void sameNameReplaces()
    {
        QTemporaryDir d;
        const QString path = d.filePath("x.xml");
        Sample s = sampleOf("V64");
        PlayedSystemBetFile::write(s.system, s.choice, issuer(), path);
        // The V64 sample has two coupons, so the one read back at the end can only come from the
        // second write.
        s.system.coupons.pop_back();
        PlayedSystemBetFile::write(s.system, s.choice, issuer(), path);
        QCOMPARE(readBack(path).coupons.size(), size_t(1));
        QCOMPARE(filesIn(d.path()), QStringList{"x.xml"});
    }

    void unknownTypeWritesNothing()
    {
        QTemporaryDir d;
        Sample s = sampleOf("V64");
        s.system.typ = QStringLiteral("DD");
        QVERIFY_THROWS_EXCEPTION(BetFileError, PlayedSystemBetFile::write(s.system, s.choice, issuer(), d.filePath("d.xml")));
        QCOMPARE(filesIn(d.path()), QStringList());
    }

    // Other bet files reuse the writer with elements of their own.
    void otherCouponElements()
    {
        QTemporaryDir d;
        const QString path = d.filePath("dd.xml");
        {
            // The calls go begin, tags, finish. The number 5 is the indentation in blanks, and the
            // enclosing betcoupons and issuer elements come from the writer itself. The block ends
            // the writer's life before the file is read.
            BetFileWriter w(path);
            w.begin(BetFile::issuerAttributes(issuer()));
            w.emptyTag(5, QStringLiteral("DDCoupon"),
                       {{"couponid", "1"}, {"date", "2026-12-12"}, {"marks1", BetFile::marks({3, 12}, 15)},
                        {"marks2", BetFile::marks({1}, 15)}, {"stake", "10"}});
            w.finish();
        }
        const QByteArray b = readAll(path);
        QVERIFY(b.contains("  <betcoupons>\r\n     <DDCoupon couponid=\"1\" date=\"2026-12-12\" marks1=\"001000000001000\" "
                           "marks2=\"100000000000000\" stake=\"10\"/>\r\n  </betcoupons>\r\n</issuer>\r\n"));
        QVERIFY(readBack(path).error.isEmpty());
        // A name that is not a plain name is refused before anything is renamed into place.
        {
            // This writer is destroyed without finish after two refused tags, one with a blank in
            // the element name and one with a quote as attribute name. No file may then exist
            // under the requested name.
            BetFileWriter w(d.filePath("fel.xml"));
            w.begin(BetFile::issuerAttributes(issuer()));
            QVERIFY_THROWS_EXCEPTION(BetFileError, w.emptyTag(5, QStringLiteral("a b"), {}));
            QVERIFY_THROWS_EXCEPTION(BetFileError, w.emptyTag(5, QStringLiteral("x"), {{"\"", "1"}}));
        }
        QVERIFY(!QFile::exists(d.filePath("fel.xml")));
    }

    void isXmlFileName_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<bool>("vantat");
        QTest::newRow("bet file") << "V75 - 2026.12.12 - Solvalla (1213-140509).xml" << true;
        QTest::newRow("upper case") << "SPEL.XML" << true;
        QTest::newRow(".xml inside the name") << "spel.xml.sh" << false;
        QTest::newRow(".xml followed by more") << "spel.xmlx" << false;
        QTest::newRow("other file") << "spel.txt" << false;
        // A file of this very name is created below, so the refusal is due to the asterisk and not
        // to a missing file. The rows for the missing file and the folder show that a fitting name
        // is not enough: it has to be an existing file.
        QTest::newRow("the pattern") << "*.xml" << false;
        QTest::newRow("missing file") << "saknas.xml" << false;
        QTest::newRow("a folder") << "katalog.xml" << false;
    }
    void isXmlFileName()
    {
        QFETCH(QString, namn);
        QFETCH(bool, vantat);
        QTemporaryDir d;
        for (const char *f : {"V75 - 2026.12.12 - Solvalla (1213-140509).xml", "SPEL.XML", "spel.xml.sh", "spel.xmlx",
                              "spel.txt", "*.xml"}) {
            QFile x(d.filePath(QString::fromUtf8(f)));
            QVERIFY(x.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(d.path()).mkdir("katalog.xml"));
        QCOMPARE(BetFile::isXmlFileName(d.filePath(namn)), vantat);
    }

};

// The tests need an event-free core application and no display. The moc output is included here
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBetFile)
#include "tst_betfile.moc"
