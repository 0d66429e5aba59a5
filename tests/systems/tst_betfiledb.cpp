#include "BetFileSamples.h"
#include "BetTypes.h"
#include "DbError.h"
#include "PlayedSystemBetFile.h"
#include "SystemFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmsystem2.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

using namespace BetFileSamples;

namespace {

// One row of the pool: the post of every leg, legs in order.
using Rad = std::vector<int>;

// Every row a coupon plays: the product of its legs' horses.
void expandera(const std::vector<std::vector<int>> &ben, std::multiset<Rad> &rader)
{
    Rad rad(ben.size());
    std::vector<size_t> pos(ben.size(), 0);
    for (const auto &b : ben)
        if (b.empty())
            return;
    while (true) {
        for (size_t i = 0; i < ben.size(); ++i)
            rad[i] = ben[i][pos[i]];
        rader.insert(rad);
        size_t i = ben.size();
        while (i > 0) {
            --i;
            if (++pos[i] < ben[i].size())
                break;
            pos[i] = 0;
            if (i == 0)
                return;
        }
        if (ben.empty())
            return;
    }
}

} // namespace

// A stored played system as a bet file: the coupons the file holds, read back
// with an XML reader, play exactly the rows of the stored coupons. Also where
// the file goes and the folder the dialog stores.
class TestBetFileDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SystemFixture> m_f;
    QTemporaryDir m_dir;

    const Db &db() const { return m_t->db(); }

    BetFileIssuer issuer() const
    {
        return {QStringLiteral("http://www.atg.se"), QStringLiteral("1.57"),
                QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9))};
    }

    // The coupons' rows as the tables hold them, read here on their own.
    std::multiset<Rad> lagradeRader(int ramid, int legs) const
    {
        std::multiset<Rad> rader;
        QSqlQuery k = db().exec("SELECT id FROM bong WHERE bonghuvid = ? ORDER BY id", {ramid});
        QList<int> bongar;
        while (k.next())
            bongar << k.value(0).toInt();
        for (int bongid : bongar) {
            std::vector<std::vector<int>> ben(legs);
            QSqlQuery l = db().exec("SELECT lopp, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15, "
                                    "n16, n17, n18, n19, n20 FROM bonglopp WHERE bongid = ?",
                                    {bongid});
            while (l.next())
                for (int j = 1; j <= 20; ++j)
                    if (l.value(j).toInt() > 0)
                        ben[l.value(0).toInt() - 1].push_back(l.value(j).toInt());
            expandera(ben, rader);
        }
        return rader;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("betfiledb"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_f = std::make_unique<SystemFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        QVERIFY(m_t);
        m_f->tom();
        db().execDirect("DELETE FROM path");
        m_dm->beroende = 1;
    }

    void storedSystemToFile_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QList<QList<int>>>("ram");
        QTest::addColumn<bool>("reserver");
        // Frame orders that are not post orders, legs of one horse and full legs.
        QTest::newRow("V75") << "V75" << "S"
                             << QList<QList<int>>{{3}, {1}, {2, 5}, {4, 1, 6}, {1, 2, 3}, {7, 3, 1, 2}, {5, 4, 3, 2, 1}}
                             << true;
        // Coupons of 9 rows: 4.50 kr each, which whole kronor per coupon would make 4.
        QTest::newRow("V75 odd coupons") << "V75" << "S"
                                         << QList<QList<int>>{{3}, {1}, {2, 5, 6, 7}, {4, 1, 6, 2}, {1, 2, 3, 8},
                                                              {7, 3, 1, 2}, {5}}
                                         << true;
        QTest::newRow("V86 without reserves")
            << "V86" << "Å" << QList<QList<int>>{{1}, {9, 15}, {2}, {4, 14, 1}, {3}, {6, 2}, {5}, {12, 11, 10}} << false;
        QTest::newRow("V4 posts above 15")
            << "V4" << "J" << QList<QList<int>>{{17, 2}, {20, 1, 3}, {18, 19}, {16, 4}} << true;
    }
    void storedSystemToFile()
    {
        QFETCH(QString, typ);
        QFETCH(QString, bana);
        QFETCH(QList<QList<int>>, ram);
        QFETCH(bool, reserver);
        const int legs = betLegs(typ);
        m_f->dag(10, typ, 201, typ == u"V4" ? 20 : 15, "2026-12-12", bana);
        m_f->ram(5, 10, 7, ram);
        // Four guarded legs: A is the first horse of a leg's frame, B the rest.
        m_f->mall(7, 4, 0, {1, 4},
                  {{"A", "A", "A", "A"}, {"AB", "B", "A", "B"}, {"B", "AB", "AB", "AB"}, {"A", "B", "B", "A"}});
        Tfrmsystem2 s(*m_dm);
        Systemsummor sum;
        auto bongs = s.skapasystem(5, false, sum);
        QVERIFY(bongs);
        QVERIFY(bongs->Count() > 1);
        s.storePlayedSystem(5, *bongs, sum, 0);

        const PlayedSystem p = PlayedSystemBetFile::read(*m_dm, 5);
        QCOMPARE(p.typ, typ);
        QCOMPARE(p.datum, QStringLiteral("2026-12-12"));
        QCOMPARE(int(p.coupons.size()), bongs->Count());
        const QString path = m_dir.filePath(typ + ".xml");
        QCOMPARE(PlayedSystemBetFile::write(p, {3, reserver}, issuer(), path), bongs->Count());

        const ReadFile r = readBack(path);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(int(r.coupons.size()), bongs->Count());
        std::multiset<Rad> ifilen;
        for (size_t i = 0; i < r.coupons.size(); ++i) {
            const ReadCoupon &c = r.coupons[i];
            QCOMPARE(attribute(c.attributes, "betmultiplier"), QStringLiteral("3"));
            QCOMPARE(attribute(c.attributes, "couponid"), QString::number(i + 1));
            // Every leg of the bet type is on every coupon; the file says them in leg order.
            QCOMPARE(int(c.legs.size()), legs);
            std::vector<std::vector<int>> ben;
            const Tbong &b = *bongs->GetObject(int(i));
            for (int leg = 1; leg <= legs; ++leg) {
                const ReadLeg &l = c.legs[leg - 1];
                QCOMPARE(l.hasReserves, reserver);
                if (reserver) {
                    QCOMPARE(l.r1, b.reserv[leg][1] > 0 ? QString::number(b.reserv[leg][1]) : QString());
                    QCOMPARE(l.r2, b.reserv[leg][2] > 0 ? QString::number(b.reserv[leg][2]) : QString());
                }
                ben.push_back(l.posts);
            }
            expandera(ben, ifilen);
        }
        QCOMPARE(ifilen, lagradeRader(5, legs));
        // The system's price is the sum of its coupons as stored.
        QCOMPARE(db().scalar("SELECT pris FROM bonghuv WHERE ramid = 5").toLongLong(),
                 db().scalar("SELECT SUM(pris) FROM bong WHERE bonghuvid = 5").toLongLong());
        QCOMPARE(db().scalar("SELECT pris FROM bonghuv WHERE ramid = 5").toLongLong(), sum.pris);
        if (QByteArray(QTest::currentDataTag()) == "V75 odd coupons")
            QCOMPARE(sum.pris, qint64(119)); // 119.50 to the öre, the odd coupons each 0.50 less
        // And the stored rows are the expansion's rows: nothing was lost on the way to the tables.
        std::multiset<Rad> expansion;
        for (int i = 0; i < bongs->Count(); ++i) {
            std::vector<std::vector<int>> ben;
            for (int leg = 1; leg <= legs; ++leg) {
                std::vector<int> h;
                for (int j = 1; j <= bongs->GetObject(i)->antal(leg); ++j)
                    h.push_back(bongs->GetObject(i)->horseno[leg][j]);
                ben.push_back(h);
            }
            expandera(ben, expansion);
        }
        QCOMPARE(ifilen, expansion);
        if (typ == u"V4")
            QVERIFY(std::any_of(ifilen.begin(), ifilen.end(), [](const Rad &r) { return r[1] == 20; }));
    }

    // A frame without a race day has no system to write; a system without
    // coupons gives an empty list.
    void nothingStored()
    {
        QCOMPARE(PlayedSystemBetFile::read(*m_dm, 99).typ, QString());
        m_f->dag(10, "V64", 201);
        m_f->ram(5, 10, 7, {{1}, {2}, {3}, {4}, {5}, {6}});
        const PlayedSystem p = PlayedSystemBetFile::read(*m_dm, 5);
        QCOMPARE(p.typ, QStringLiteral("V64"));
        QCOMPARE(p.coupons.size(), size_t(0));
    }

    // A coupon whose legs hold no row still counts as a coupon of the file.
    void couponWithoutLegs()
    {
        m_f->dag(10, "V5", 201);
        m_f->ram(5, 10, 7, {{1}, {2}, {3}, {4}, {5}});
        db().exec("INSERT INTO bong (id, bonghuvid, kupnr) VALUES (1, 5, 1), (2, 5, 2)");
        db().exec("INSERT INTO bonglopp (id, bongid, lopp, n1, n3, r1) VALUES (10, 2, 1, 4, 9, 7)");
        const PlayedSystem p = PlayedSystemBetFile::read(*m_dm, 5);
        QCOMPARE(p.coupons.size(), size_t(2));
        QCOMPARE(p.coupons[0].legs.size(), size_t(0));
        QCOMPARE(p.coupons[1].legs.at(0).posts, (std::vector<int>{4, 9}));
        QCOMPARE(p.coupons[1].legs.at(0).r1, 7);
    }

    // The folder the played system's file goes to.
    void folder_data()
    {
        QTest::addColumn<QString>("spel");
        QTest::addColumn<QString>("vantat"); // "P/" stands for the program folder
        QTest::newRow("no path row") << QString() << "P/spel/";
        QTest::newRow("empty entry") << "" << "P/spel/";
        QTest::newRow("own folder") << "/data/spelfiler" << "/data/spelfiler/";
        QTest::newRow("own folder with separator") << "/data/spel/" << "/data/spel/";
    }
    void folder()
    {
        QFETCH(QString, spel);
        QFETCH(QString, vantat);
        if (!spel.isNull())
            db().exec("INSERT INTO path (id, spel) VALUES (1, ?)", {spel});
        QTemporaryDir program;
        Tdm dm(nullptr, program.path());
        dm.useConnection(m_t->connectionName());
        vantat.replace(QStringLiteral("P/"), program.path() + QLatin1Char('/'));
        QCOMPARE(PlayedSystemBetFile::folder(dm), vantat);
        if (spel.isEmpty()) {
            // The default folder is made for the first file; a user's own folder is not.
            QCOMPARE(PlayedSystemBetFile::readyFolder(dm), vantat);
            QVERIFY(QDir(vantat).exists());
        } else {
            QVERIFY_THROWS_NO_EXCEPTION(PlayedSystemBetFile::readyFolder(dm));
            QVERIFY(!QDir(program.path() + "/spel").exists());
        }
    }

    // The folder typed in the dialog is a bound value: quotes and backslashes
    // are stored as typed and cannot end the statement.
    void sparaatgpath_data()
    {
        QTest::addColumn<QString>("mapp");
        QTest::newRow("plain") << "/home/spelare/spel/";
        QTest::newRow("quote") << "/home/o'brien/spel/";
        QTest::newRow("statement inside") << "x', sparlopp = 99 WHERE id = 1 -- ";
        QTest::newRow("backslashes") << "C:\\Pelmoran\\spel\\";
        QTest::newRow("letters beyond ASCII") << "/home/åsa/spelfiler/";
    }
    void sparaatgpath()
    {
        QFETCH(QString, mapp);
        db().exec("UPDATE installning SET atgpath = 'tidigare', sparlopp = 3 WHERE id = 1");
        m_dm->atgpath = QStringLiteral("tidigare");
        QVERIFY(PlayedSystemBetFile::sparaatgpath(*m_dm, mapp));
        QCOMPARE(m_dm->atgpath, mapp);
        QCOMPARE(db().scalar("SELECT atgpath FROM installning WHERE id = 1").toString(), mapp);
        QCOMPARE(db().scalar("SELECT sparlopp FROM installning WHERE id = 1").toInt(), 3);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM installning").toInt(), 1);
        // The same folder again writes nothing.
        db().exec("UPDATE installning SET atgpath = 'ändrad' WHERE id = 1");
        QVERIFY(!PlayedSystemBetFile::sparaatgpath(*m_dm, mapp));
        QCOMPARE(db().scalar("SELECT atgpath FROM installning WHERE id = 1").toString(), QStringLiteral("ändrad"));
    }

    // A folder the column cannot hold is not stored, and the caller hears of it; the run keeps it.
    void sparaatgpathRefused()
    {
        db().exec("UPDATE installning SET atgpath = 'tidigare' WHERE id = 1");
        m_dm->atgpath = QStringLiteral("tidigare");
        const QString lang = QStringLiteral("/") + QString(80, QLatin1Char('x')) + QStringLiteral("/");
        bool nekad = false;
        try {
            PlayedSystemBetFile::sparaatgpath(*m_dm, lang);
        } catch (const DbError &) {
            nekad = true;
        }
        QVERIFY(nekad);
        QCOMPARE(m_dm->atgpath, lang);
        QCOMPARE(db().scalar("SELECT atgpath FROM installning WHERE id = 1").toString(), QStringLiteral("tidigare"));
    }
};

QTEST_GUILESS_MAIN(TestBetFileDb)
#include "tst_betfiledb.moc"
