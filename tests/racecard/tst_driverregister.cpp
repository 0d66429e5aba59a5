/*
 * Drives the driver register against a database opened through TestDb, with the clock held at noon
 * on 2026-03-16 so that periods counted back from today stay the same. The clock and the
 * connection last for the whole run, while init empties four tables and inserts the same rows
 * before each test function and data row. Expected names, numbers and percentages therefore follow
 * from that seed. The licence test also serves pages from a local web server and checks what the
 * look-up then stores in the driver's row.
 */
#include "Clock.h"
#include "DriverChanges.h"
#include "DriverRegister.h"
#include "HttpClient.h"
#include "LocalHttpServer.h"
#include "RegisterModel.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

// The driver register: its statistics, search, new numbers, short names and
// the licence pages read from a local web server.
class TestDriverRegister : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Obtained from m_t, so it must go first; being declared after it gives that order on
    // destruction too.
    std::unique_ptr<Tdm> m_dm;
    // Clock::setInstance receives the address of this member, so the pointer has to be withdrawn
    // before the test object dies.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 16), QTime(12, 0))};

    // Collects the names in row order, so a comparison with the result checks the sorting as well
    // as the selection.
    QStringList namn(const RegisterModel &m) const
    {
        QStringList l;
        for (int r = 0; r < m.rowCount(); ++r)
            l << m.value(r, "namn").toString();
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the data module exists, so that nothing created below sees the real date.
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("driverregister"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            // A database that cannot be opened becomes an ordinary test failure with a readable
            // text instead of an escaping exception.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The reverse of the set-up: the data module before the database it came from, and the
        // clock last.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    void init()
    {
        const Db &db = m_t->db();
        // A table name cannot be a bound value, so the statement is joined from these literals.
        // The tables kuskbyte and horse are not among them; the test that uses those clears them
        // itself.
        for (const char *t : {"kusk", "tvl", "prog", "ban"})
            db.execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Drivers 1 and 2 start with outdated figures and driver 3 with NULL, so the statistics
        // have something to overwrite. The numbers 1 to 3 are taken, which leaves 4 as the lowest
        // free one.
        db.exec("INSERT INTO kusk (nr, namn, atgkod, starter, segrar, proc, v75starter) VALUES "
                "(1, 'Ek Ola', 'ekola', 9, 9, 100, 9), (2, 'Berg Per', 'bergp', 1, 1, 100, 1), "
                "(3, 'Eng Anna', NULL, NULL, NULL, NULL, NULL), (501, 'Lund Bo', NULL, 0, 0, 0, 0), "
                "(700, 'Zorn Lisa', NULL, 0, 0, 0, 0)");
        // The licence test depends on this row: its page says "Solvalla" and the driver's row is
        // expected to hold "S".
        db.exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        // The days of the statistics begin with the race of 2026-02-14 (30 days before today).
        db.exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2025-10-01', 'S', 1), (2, '2026-02-14', 'S', 1), "
                "(3, '2026-03-08', 'S', 2)");
        // Driver 1: three starts in the days, one win, one of them in a V75 leg; driver 2 only
        // before the days; driver 99 is not registered.
        db.exec("INSERT INTO prog (id, tvlid, spar, kusk, plac, avdv75) VALUES "
                "(1, 1, 1, 2, '1', 0), (2, 2, 1, 1, '1', 0), (3, 2, 2, 1, '3', 3), (4, 3, 1, 1, '0', 0), "
                "(5, 3, 2, 1, '', 0), (6, 3, 3, 99, '1', 0)");
    }

    void statisticsOfTheDays()
    {
        DriverRegister::kuskstatistik2(*m_dm, 30);
        const Db &db = m_t->db();
        // CONCAT_WS skips NULL arguments, so a column left NULL would shorten the text and fail
        // the comparison. Six zeros for driver 3 thus show that its NULLs were replaced.
        auto rad = [&db](int nr) {
            return db.scalar("SELECT CONCAT_WS(' ', starter, segrar, proc, v75starter, v75segrar, v75proc) FROM kusk "
                             "WHERE nr = ?",
                             {nr})
                .toString();
        };
        // Placings '1', '3' and '0' count as starts, the empty one does not: 3 starts, 1 win, 100
        // / 3 gives 33. The V75 start was placed third, hence no V75 win and 0 percent.
        QCOMPARE(rad(1), QStringLiteral("3 1 33 1 0 0"));
        QCOMPARE(rad(2), QStringLiteral("0 0 0 0 0 0"));
        QCOMPARE(rad(3), QStringLiteral("0 0 0 0 0 0"));
        // Driver 99 won a race in the period but must not be given a row by the statistics.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM kusk").toInt(), 5);
    }

    void search_data()
    {
        QTest::addColumn<QString>("namnText");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("hembana");
        QTest::addColumn<QStringList>("funna");
        QTest::newRow("name prefix") << "E" << "" << "" << QStringList{"Ek Ola", "Eng Anna"};
        QTest::newRow("number above") << "" << "> 500" << "" << QStringList{"Lund Bo", "Zorn Lisa"};
        QTest::newRow("number below") << "" << "<3" << "" << QStringList{"Berg Per", "Ek Ola"};
        QTest::newRow("number equal") << "" << "700" << "" << QStringList{"Zorn Lisa"};
        // The name alone would find Ek Ola and Eng Anna; the number 2 leaves only Berg Per.
        QTest::newRow("number wins over name") << "E" << "2" << "" << QStringList{"Berg Per"};
        QTest::newRow("nothing: all") << "" << "" << "" << QStringList{"Berg Per", "Ek Ola", "Eng Anna", "Lund Bo", "Zorn Lisa"};
    }
    void search()
    {
        QFETCH(QString, namnText);
        QFETCH(QString, nr);
        QFETCH(QString, hembana);
        QFETCH(QStringList, funna);
        QString where, fel;
        QVariantList values;
        // The search fields go in by position: name first, number third, home track fifth. The
        // condition and its bound values come back separately and are handed to the model as a
        // pair.
        QVERIFY(DriverRegister::restriktion({namnText, {}, nr, {}, hembana}, where, values, fel));
        RegisterModel m(m_t->db(), DriverRegister::kuskRegister());
        m.setRestriction(where, values);
        QCOMPARE(namn(m), funna);
    }

    void badNumberIsRefused()
    {
        QString where, fel;
        QVariantList values;
        // The text begins with a valid number, so reading digits up to the first other character
        // would not be enough: the whole field has to be refused, with a message.
        QVERIFY(!DriverRegister::restriktion({{}, {}, "5; DROP TABLE kusk", {}, {}}, where, values, fel));
        QVERIFY(!fel.isEmpty());
    }

    void unknownLongNameIsRegistered()
    {
        // 6 letters or fewer: nothing.
        QCOMPARE(DriverRegister::registreraOmSaknas(*m_dm, "Ny Bo", 0), 0);
        // Lowest free number: 4.
        QCOMPARE(DriverRegister::registreraOmSaknas(*m_dm, "Karlsson Nils", 0), 4);
        QCOMPARE(m_t->db().scalar("SELECT namn FROM kusk WHERE nr = 4").toString(), QStringLiteral("Karlsson Nils"));
        // Depends on the call before it: the name is now stored as number 4, and no second number
        // is given out.
        QCOMPARE(DriverRegister::registreraOmSaknas(*m_dm, "Karlsson Nils", 1), 0);
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("kort");
        QTest::addColumn<QString>("efternamn");
        QTest::addColumn<QString>("fornamn");
        QTest::newRow("two words") << "Lundgren Erik" << "Lundgren E" << "Lundgren" << "Erik";
        QTest::newRow("two first names") << "Berg Per Olof" << "Berg P O" << "Berg" << "Per Olof";
        QTest::newRow("hyphen") << "Eng Carl-Johan" << "Eng C-J" << "Eng" << "Carl-Johan";
        // The name routine keeps "EK" (ek. för.) in capitals.
        QTest::newRow("ek") << "Ek Ola" << "EK O" << "Ek" << "Ola";
        // The prefix is left out of the short name but stays in the surname used for the search.
        QTest::newRow("von") << "von Platen Carl" << "Platen C" << "von Platen" << "Carl";
        QTest::newRow("one word") << "Zorn" << "Zorn" << "Zorn" << "";
        // The escapes are single Latin-1 bytes, C5 for Å and F6 for ö; UTF-8 would give two bytes
        // a letter.
        QTest::newRow("swedish letters escaped for the search") << "Åström Örjan" << "Åström Ö" << "%C5str%f6m" << "%D6rjan";
    }
    void shortNames()
    {
        QFETCH(QString, namn);
        QFETCH(QString, kort);
        QFETCH(QString, efternamn);
        QFETCH(QString, fornamn);
        QCOMPARE(DriverRegister::kortnamn(namn), kort);
        const DriverRegister::Namn n = DriverRegister::soknamn(namn);
        QCOMPARE(n.efternamn, efternamn);
        QCOMPARE(n.fornamn, fornamn);
    }

    // The day's driver changes: the race's place in the day, the horse, the
    // new driver's name and the code stored with the change.
    void driverChangesOfADay()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM kuskbyte");
        db.exec("DELETE FROM horse");
        db.exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (11, '2026-03-10', 'J', 1), (12, '2026-03-10', 'J', 2), "
                "(13, '2026-03-10', 'J', 3)");
        db.exec("INSERT INTO horse (id, namn) VALUES (77, 'ÖRNFJÄLL')");
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (131, 13, 77, 4)");
        // A start without a row in kuskbyte is no change, so the list is empty until the insert
        // below.
        QVERIFY(initierakbyte(*m_dm, "2026-03-10", "J").isEmpty());
        db.exec("INSERT INTO kuskbyte (tvlid, spar, kusk, atgkod, fgkusk) VALUES (13, 4, 2, 'bergp', 1)");
        const QList<Kuskbyte> l = initierakbyte(*m_dm, "2026-03-10", "J");
        QCOMPARE(l.size(), 1);
        // The race has id 13 but is number 3 of its day, so an id returned by mistake would show.
        QCOMPARE(l[0].lopp, 3);
        QCOMPARE(l[0].spar, 4);
        QCOMPARE(l[0].hast, QStringLiteral("ÖRNFJÄLL"));
        QCOMPARE(l[0].kusk1, QStringLiteral("Berg Per"));
        QCOMPARE(l[0].kusk2, QStringLiteral("bergp"));
    }

    void pageReaders()
    {
        // The licence number sits in the link's query and the code in the next cell, behind a
        // non-breaking space that must not end up in the code.
        const QString sok = QStringLiteral(
            "<table><tr><td><a href=\"LicensDetaljServlet?view=kusk&licensid=40123&organisation=STC\">Ek Ola</a></td>"
            "<td>&nbsp;ekola</td><td>x</td></tr></table>");
        const DriverRegister::Traff t = DriverRegister::lasLicenssok(sok);
        QVERIFY(t.licenssida);
        QCOMPARE(t.licens, QStringLiteral("40123"));
        QCOMPARE(t.atgkod, QStringLiteral("ekola"));
        QVERIFY(!DriverRegister::lasLicenssok("<p>Inga träffar</p>").licenssida);
        QCOMPARE(DriverRegister::lasHemmabana("<tr><td><b>Hemmabana:</b> Solvalla </td></tr>"), QStringLiteral("Solvalla"));
        // QCOMPARE treats null and empty strings as equal, so either is accepted for a page
        // without a home track.
        QCOMPARE(DriverRegister::lasHemmabana("<p>ingen</p>"), QString());
    }

    // The licence look-up against a local web server: the search page gives
    // licence and code, the detail page the home track.
    void licenceLookUp()
    {
        LocalHttpServer server(QStringLiteral("u"), QStringLiteral("p"));
        // Checked first, since a server that did not start would otherwise look like a failed
        // look-up.
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        server.put("SokLicensServlet",
                   "<a href=\"LicensDetaljServlet?view=kusk&licensid=40123&organisation=STC\">Eng Anna</a></td>"
                   "<td>&nbsp;engan</td>");
        server.put("LicensDetaljServlet", "<tr><td><b>Hemmabana:</b>Solvalla</td></tr>");
        CurlHttpClient http;
        const QUrl bas(server.baseUrl());
        const DriverRegister::Uppslag u = DriverRegister::licensuppslag(*m_dm, http, 3, bas);
        QCOMPARE(u.fel, QString());
        QCOMPARE(u.detalj.path(), QStringLiteral("/LicensDetaljServlet"));
        QVERIFY(u.detalj.query().contains("licensid=40123"));
        // One comparison covers all four columns: a value left NULL would be skipped by CONCAT_WS
        // and shorten the text.
        QCOMPARE(m_t->db().scalar("SELECT CONCAT_WS(' ', licens, atgkod, kortnamn, hembana) FROM kusk WHERE nr = 3").toString(),
                 QStringLiteral("40123 engan Eng A S"));
        // Not reachable: says so, changes only name and short name.
        const DriverRegister::Uppslag v = DriverRegister::licensuppslag(*m_dm, http, 700, QUrl("http://127.0.0.1:9/"));
        QCOMPARE(v.status, QStringLiteral(" Kan ej hämta kusk Zorn Lisa"));
        QCOMPARE(v.fel, QStringLiteral("KuskLicens saknas"));
        // COALESCE turns a missing licence into "-", because CONCAT_WS would otherwise drop it
        // without a trace.
        QCOMPARE(m_t->db().scalar("SELECT CONCAT_WS(' ', kortnamn, COALESCE(licens, '-')) FROM kusk WHERE nr = 700").toString(),
                 QStringLiteral("Zorn L -"));
        // Only http and https addresses are fetched.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DriverRegister::hamtaSida(http, QUrl("file:///etc/passwd")));
    }
};

// No widgets are used, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestDriverRegister)
#include "tst_driverregister.moc"
