#include "Clock.h"
#include "CredentialStore.h"
#include "DdDag.h"
#include "DdOddsLaddning.h"
#include "LocalHttpServer.h"
#include "HttpClient.h"
#include "MemberFiles.h"
#include "Progress.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString Anvandare = QStringLiteral("medlem");
const QString Losenord = QStringLiteral("dubbel:åäö");

QByteArray ansi(const QStringList &rader)
{
    return (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}
// Answers every request with a set status and body, or throws a set error.
class FakeHttp : public HttpClient
{
public:
    std::optional<HttpError> error;
    QByteArray body;
    int status = 200;
    HttpResponse get(const HttpRequest &) override
    {
        if (error)
            throw *error;
        return {status, body, status == 302 ? QStringLiteral("http://annan.example/") : QString()};
    }
};
} // namespace

// A race day with a daily and a lunch double in a test database, and the
// member file "ddoddsfil.txt" from a real lighttpd member area: the legs and
// winners the window sets up, the operator odds it reads back, and what a
// load of the file stores.
class TestDdDag : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<LocalHttpServer> m_http;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 7), QTime(9, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    int antal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    MemberAccount konto() const { return {QStringLiteral("http://127.0.0.1:%1").arg(m_http->port()), Anvandare, Losenord}; }

    // Loaded for the window that shows day 1's daily double unless told another.
    DdOddsLaddning ladda(const QStringList &rader, const DdVald &vald = {QStringLiteral("2025-06-07"), QStringLiteral("S"), 1})
    {
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"), ansi(rader));
        MemberArea area(konto());
        NullProgress p;
        return laddaddodds(*m_dm, area, m_clock, p, vald);
    }

    QStringList ddrader() const
    {
        QStringList rows;
        for (const char *t : {"ddaishuv", "ddais"})
            rows << tableLines(db(), t, QStringLiteral("1, 2, 3"));
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        CredentialStore::setInstance(&m_store);
        m_http = std::make_unique<LocalHttpServer>(Anvandare, Losenord);
        QVERIFY2(m_http->error().isEmpty(), qPrintable(m_http->error()));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("dddag"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        m_http.reset();
        CredentialStore::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }

    // Day 1 at Solvalla: daily double races 5 and 6, lunch double races 1
    // and 2; race 5 has posts 1-3 (post 2 won), race 6 posts 1, 2 and 4;
    // Sunday's V86 days 2 (single track) and 3 (the combined day).
    void init()
    {
        m_clock.set(QDateTime(QDate(2025, 6, 7), QTime(9, 0)));
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "ddaishuv", "ddais"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("INSERT INTO tvldag (id, datum, bana, typ, dd1, dd2, ld1, ld2) VALUES "
             "(1, '2025-06-07', 'S', 'V75', 5, 6, 1, 2), (2, '2025-06-08', 'S', 'V86', NULL, NULL, NULL, NULL), "
             "(3, '2025-06-08', 'S/Å', 'V86', 3, 4, NULL, NULL), (4, '2025-06-08', 'Å', 'V86', NULL, NULL, NULL, NULL)");
        exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (11, '2025-06-07', 'S', 1), (12, '2025-06-07', 'S', 2), "
             "(15, '2025-06-07', 'S', 5), (16, '2025-06-07', 'S', 6)");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Åsa'), (2, 'Bellman'), (3, 'Zäta'), (4, 'Örn'), (5, 'Elle'), (6, 'Fia')");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, v65, v86, v87, v85, v90, v25) VALUES "
             "(151, 15, 1, 1, '3', 35, 25, 20, 30, 40, 40), (152, 15, 2, 2, '1', 25, 0, 10, 5, 10, 35), "
             "(153, 15, 3, 3, '2', 80, -3, 5, 2, 1, NULL), "
             "(161, 16, 4, 1, NULL, 45, 10, 50, 20, 50, 30), (162, 16, 5, 2, NULL, 90, 40, 30, 40, 20, 110), "
             "(164, 16, 6, 4, NULL, 20, 50, 20, 40, 30, 22)");
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"), QByteArray());
    }

    void legsWinnersAndPosts_data()
    {
        QTest::addColumn<bool>("lunch");
        QTest::addColumn<QList<int>>("ben");
        QTest::newRow("daily double") << false << QList<int>{5, 6, 15, 16, 3, 4, 2, 0};
        QTest::newRow("lunch double, races without starts") << true << QList<int>{1, 2, 11, 12, 0, 0, 0, 0};
    }
    void legsWinnersAndPosts()
    {
        QFETCH(bool, lunch);
        QFETCH(QList<int>, ben);
        const DdDag dag = lasddag(*m_dm, "2025-06-07", "S");
        QCOMPARE(dag.tvldagid, 1);
        QVERIFY(dag.harDD() && dag.harLD());
        const DdBen b = lasddben(*m_dm, dag, lunch);
        QCOMPARE((QList<int>{b.lopp1, b.lopp2, b.tvlid1, b.tvlid2, b.ant1, b.ant2, b.win1, b.win2}), ben);
    }

    // At opening a single-track V86 day moves to the date's combined day.
    void combinedV86Day()
    {
        const DdDag d = ddinitdag(*m_dm, "2025-06-08", "S");
        QCOMPARE(d.tvldagid, 3);
        QCOMPARE(d.bana, "S/Å");
        QCOMPARE(d.dd1, 3);
        // A day of another type stays as it is.
        QCOMPARE(ddinitdag(*m_dm, "2025-06-07", "S").tvldagid, 1);
    }

    // The own odds of the stored figures: SHRank reads v86, post 2 of leg 1
    // (v86 0) and post 3 (v86 -3) count as 1; post 3 of leg 2 runs no start.
    void figuresOfTheLegs()
    {
        const DdArr a = ddfigurer(ddstarter(*m_dm, 15), 0);
        const DdArr b = ddfigurer(ddstarter(*m_dm, 16), 0);
        QCOMPARE((QList<int>{a[1], a[2], a[3], a[4]}), (QList<int>{25, 1, 1, 0}));
        QCOMPARE((QList<int>{b[1], b[2], b[3], b[4]}), (QList<int>{10, 40, 0, 50}));
        DdMatris m;
        initddarr(a, b, 3, 4, 0, m);
        QCOMPARE(m[1][1], 400.0);
        QCOMPARE(egencelltext(a, b, m, 3, 1), " -");
        QCOMPARE(m[1][2], 9999.0);
        const DdArr pa = ddfigurer(ddstarter(*m_dm, 15), 2);
        const DdArr pb = ddfigurer(ddstarter(*m_dm, 16), 2);
        initddarr(pa, pb, 3, 4, 2, m);
        QCOMPARE(m[1][1], 158.0); // 35 x 45
        QCOMPARE(m[1][2], 112.0); // 25 x 45
    }

    // The odds-rank dialog's columns: own odds of SHRank from v86, of PlvOdds v65, none for Pvalue.
    void oddsRankColumns()
    {
        const QList<DdOddsRankRad> sh = ddoddsrank(ddstarter(*m_dm, 15), 0);
        QCOMPARE(sh.size(), 3);
        QCOMPARE(sh[0].egna, "40");
        QCOMPARE(sh[1].egna, "9999");
        QCOMPARE(sh[0].atg, "40");
        QCOMPARE(sh[2].atg, QString());
        QCOMPARE(ddoddsrank(ddstarter(*m_dm, 15), 2)[0].egna, "35");
        QCOMPARE(ddoddsrank(ddstarter(*m_dm, 15), 3)[0].egna, QString());
    }

    // Loaded twice: one head and one row set, under the member area's
    // account; the time follows the clock when the file is older.
    void memberFileTwiceOneHead()
    {
        const QStringList fil{"9:5", "D250607;S;1;250000;3;4;", "O1;55;60;70;99999;", "O2;11;;13;14;", "O3;1;2;3;4;5;"};
        for (int i = 0; i < 2; ++i) {
            const DdOddsLaddning r = ladda(fil);
            QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
            QVERIFY(r.funnen);
            QCOMPARE(r.ddtid, "09:05");
            QCOMPARE(r.ddoms, "250000");
            QCOMPARE(r.heads, 1);
        }
        QCOMPARE(antal("SELECT COUNT(*) FROM ddaishuv"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM ddaishuv WHERE tvldagid = 1 AND typ = 1 AND oms = 250000 AND tid = '09:05' "
                       "AND dd1ant = 3 AND dd2ant = 4"),
                 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM ddais"), 3);
        // The request carried the member account.
        const QStringList log = m_http->accessLog(2, QStringLiteral("/medlem/ddoddsfil.txt"));
        QVERIFY(!log.isEmpty());
        QVERIFY2(!log.last().contains(" - "), qPrintable(log.join('\n')));

        m_clock.set(QDateTime(QDate(2025, 6, 7), QTime(10, 12)));
        QCOMPARE(ladda(fil).ddtid, "10:12");
        QCOMPARE(db().scalar("SELECT tid FROM ddaishuv").toString(), "10:12");

        // Read back into the grid: 10000 and above is "9999"; the fifth field of row 3 is no odds.
        const DdOperatorOdds o = lasddais(*m_dm, 1, 1);
        QVERIFY(o.finns);
        QCOMPARE(o.typ, 1);
        QCOMPARE(o.tid, "10:12");
        QCOMPARE(o.oms, "250000");
        QCOMPARE(o.celler[1].mid(1, 4), QStringList({"55", "60", "70", "9999"}));
        QCOMPARE(o.celler[2].mid(1, 4), QStringList({"11", "", "13", "14"}));
        QCOMPARE(o.celler[3].mid(1, 5), QStringList({"1", "2", "3", "4", ""}));
        QVERIFY(!o.radfinns[4]);
    }

    // A daily and a lunch double: two heads of one day; the window reads the
    // one of its type, or the only one there is.
    void twoBlocks()
    {
        const DdOddsLaddning r =
            ladda({"12:00", "D20250607;S;1;1000;1;2;", "O1;10;20;", "D20250607;S;2;500;2;2;", "O1;30;40;", "O2;50;60;"});
        QVERIFY(r.funnen);
        QCOMPARE(r.heads, 2);
        QCOMPARE(r.ddoms, "1000"); // the daily double's, the one the window shows
        QCOMPARE(antal("SELECT COUNT(*) FROM ddaishuv WHERE tvldagid = 1"), 2);
        QCOMPARE(antal("SELECT COUNT(*) FROM ddais WHERE typ = 2"), 2);
        QCOMPARE(lasddais(*m_dm, 1, 1).celler[1][1], "10");
        QCOMPARE(lasddais(*m_dm, 1, 2).celler[1][1], "30");
        exec("DELETE FROM ddaishuv WHERE typ = 1");
        const DdOperatorOdds o = lasddais(*m_dm, 1, 1);
        QCOMPARE(o.typ, 2);
        QCOMPARE(o.celler[2][2], "60");
        QVERIFY(!lasddais(*m_dm, 2, 1).finns);
    }

    // The turnover reported is the chosen double's own: the file lists the
    // doubles of several tracks, and a pool of another track or the other
    // double of the day is no figure of the one shown.
    void turnoverOfTheChosenDouble_data()
    {
        QTest::addColumn<QStringList>("fil");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("oms");
        const QString b = QStringLiteral("D250607;B;1;434923;1;1;"), g = QStringLiteral("D250607;G;1;336625;1;1;");
        const QString rad = QStringLiteral("O1;30;");
        QTest::newRow("the track's line first") << QStringList{"8:00", b, rad, g, rad} << "B" << 1 << "434923";
        QTest::newRow("the track's line last") << QStringList{"8:00", g, rad, b, rad} << "B" << 1 << "434923";
        QTest::newRow("the other track chosen") << QStringList{"8:00", b, rad, g, rad} << "G" << 1 << "336625";
        QTest::newRow("the lunch double after")
            << QStringList{"8:00", b, rad, "D250607;B;2;500;1;1;", rad} << "B" << 1 << "434923";
        QTest::newRow("the lunch double chosen")
            << QStringList{"8:00", b, rad, "D250607;B;2;500;1;1;", rad} << "B" << 2 << "500";
        QTest::newRow("the track in small letters") << QStringList{"8:00", g, rad, "D250607;b;1;434923;1;1;", rad}
                                                    << "B" << 1 << "434923";
        QTest::newRow("no line of the track") << QStringList{"8:00", g, rad} << "B" << 1 << "";
        QTest::newRow("the track's line of another day")
            << QStringList{"8:00", g, rad, "D250608;B;1;999;1;1;", rad} << "B" << 1 << "";
        QTest::newRow("no race day chosen") << QStringList{"8:00", b, rad, g, rad} << "" << 1 << "";
    }
    void turnoverOfTheChosenDouble()
    {
        QFETCH(QStringList, fil);
        QFETCH(QString, bana);
        QFETCH(int, typ);
        const DdOddsLaddning r = ladda(fil, {QStringLiteral("2025-06-07"), bana, typ});
        QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
        QTEST(r.ddoms, "oms");
    }

    // A file of an earlier day stores nothing; a later block of an earlier day is passed over.
    void filesOfEarlierDays()
    {
        DdOddsLaddning r = ladda({"12:00", "D250606;S;1;1000;1;2;", "O1;10;20;", "D250607;S;2;500;1;2;", "O1;30;40;"});
        QVERIFY(!r.funnen);
        QCOMPARE(r.message, QString());
        QCOMPARE(ddrader(), QStringList());
        r = ladda({"12:00", "D250607;S;1;1000;1;2;", "O1;10;20;", "D250606;S;2;500;1;2;", "O1;30;40;"});
        QVERIFY(!r.funnen);
        QCOMPARE(antal("SELECT COUNT(*) FROM ddaishuv"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM ddais"), 1);
        QCOMPARE(antal("SELECT typ FROM ddaishuv"), 1);
    }

    // Fields that are no date, track code, type or whole number store nothing
    // of the file (and never reach a statement as text).
    void strictFields_data()
    {
        QTest::addColumn<QString>("rad");
        QTest::newRow("track code with a quote") << "D250607;S' OR '1'='1;1;1000;2;2;";
        QTest::newRow("type 3") << "D250607;S;3;1000;2;2;";
        QTest::newRow("type as an expression") << "D250607;S;1 OR 1;1000;2;2;";
        QTest::newRow("turnover with a letter") << "D250607;S;1;10x0;2;2;";
        QTest::newRow("date of letters") << "Dabcdef;S;1;1000;2;2;";
        QTest::newRow("odds negative") << "O2;-5;20;";
        QTest::newRow("post with a semicolon trick") << "O2 OR 1;5;20;";
    }
    void strictFields()
    {
        QFETCH(QString, rad);
        QVERIFY(ladda({"12:00", "D250607;S;1;1000;1;2;", "O1;10;20;"}).funnen);
        const QStringList fore = ddrader();
        const DdOddsLaddning r = ladda({"12:05", "D250607;S;1;2000;2;2;", "O1;11;21;", rad});
        QVERIFY(!r.funnen);
        QVERIFY2(r.message.contains("rad 4"), qPrintable(r.message));
        QCOMPARE(ddrader(), fore);
    }

    // A missing file or an empty answer says nothing; a refused account, a
    // server error, a redirect or an error page says why. None stores anything.
    void failedFetch_data()
    {
        QTest::addColumn<int>("status"); // 200: the body is the answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: nothing is said
        QTest::newRow("404") << 404 << QByteArray() << "";
        QTest::newRow("no address") << 0 << QByteArray() << "";
        QTest::newRow("not-found page") << 200 << QByteArray("<html>The requested URL was not found</html>") << "";
        QTest::newRow("empty") << 200 << QByteArray() << "";
        QTest::newRow("401") << 401 << QByteArray() << "Medlemskontot godtogs inte";
        QTest::newRow("403") << 403 << QByteArray() << "ger inte tillgång till ddoddsfil.txt";
        QTest::newRow("500") << 500 << QByteArray() << "HTTP/1.1 500";
        QTest::newRow("302") << 302 << QByteArray("<html>Moved</html>") << "skickade vidare begäran";
        QTest::newRow("authorization page") << 200 << QByteArray("<html>Authorization Required</html>")
                                            << "Behörighet för rutinen saknas";
        QTest::newRow("html page") << 200 << QByteArray("<html><body>Underhåll</body></html>") << "är ingen oddsfil";
    }
    void failedFetch()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        FakeHttp http;
        if (status >= 400)
            http.error = HttpError(QStringLiteral("HTTP/1.1 %1").arg(status), HttpError::Status, status);
        http.status = status >= 400 ? 200 : status;
        http.body = body;
        MemberArea area({status == 0 ? QString() : QStringLiteral("http://127.0.0.1:1"), Anvandare, Losenord}, &http);
        NullProgress p;
        const DdOddsLaddning r = laddaddodds(*m_dm, area, m_clock, p);
        QVERIFY(!r.funnen);
        if (message.isEmpty())
            QCOMPARE(r.message, QString());
        else
            QVERIFY2(r.message.startsWith("Dagens dubbel-oddsen hämtades inte: ") && r.message.contains(message),
                     qPrintable(r.message));
        QCOMPARE(ddrader(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDdDag)
#include "tst_dddag.moc"
