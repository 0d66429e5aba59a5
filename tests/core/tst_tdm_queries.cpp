/*
 * Runs the query methods of Tdm against a real test database and compares what they return or
 * write with known rows. One TestDb and one attached Tdm serve the whole run, so each test first
 * clears or refills the tables it uses, most often through raceFixture(), and puts changed
 * settings back before it checks the result. Look-ups are mostly driven by tables of method name,
 * arguments and expected text, which call() turns into real calls. Time comes from a fixed clock
 * that init() sets again before every test, because several results depend on today's date or the
 * current minute.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

// The data module's query families on the test
// database: new keys, counts and tests, look-ups, and the operations that write.
class TestTdmQueries : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Works on the database owned by m_t, so it is declared after it and released before it in
    // cleanupTestCase().
    std::unique_ptr<Tdm> m_dm;
    // Noon on the Wednesday of the race fixture. Methods that count days back from today get their
    // expected values from this date, so moving it changes results in several tables.
    FixedClock m_clock{QDateTime(QDate(2024, 3, 6), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }

    // Values are bound to the question marks in order, which lets names with apostrophes through
    // without quoting. Returned rows are dropped; column() and count() are for reading.
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }
    // Reads the first column of the first row as a number.
    int count(const QString &sql, const QVariantList &values = {}) const { return db().scalar(sql, values).toInt(); }
    // Empties whole tables and does not undo it, so a later test must not count on rows that were
    // there before. The table name is pasted into the SQL text, since a name cannot be bound as a
    // value.
    void clear(const QStringList &tables) const
    {
        for (const QString &t : tables)
            db().execDirect(QStringLiteral("DELETE FROM ") + t);
    }

    // Collects the first column in the order the query returns it, so callers add ORDER BY where
    // more than one row is expected. NULL becomes an empty text and then looks the same as a
    // stored empty text.
    QStringList column(const QString &sql, const QVariantList &values = {}) const
    {
        QStringList out;
        QSqlQuery q = db().exec(sql, values);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Five race days: a V75 Saturday at Solvalla; on Wednesday a V64 day at
    // Åby whose last four races are legs 5 to 8 of the V86, a V86 day at
    // Solvalla and the combined two-track V86 day "S/Å"; a week later a single
    // combined day.
    void raceFixture()
    {
        // Rebuilds the five tables from nothing, so ids can be fixed: races are numbered 101 to
        // 108 for the Saturday, 201 to 208 for Åby and 401 to 408 for the combined day. Race days
        // 3 and 5 get no races, which gives the look-ups a day that exists but is empty.
        clear({"tvldag", "tvl", "prog", "horse", "kusk"});
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES "
             "(1, '2024-03-02', 'S', 'V75'), (2, '2024-03-06', 'Å', 'V64'), (3, '2024-03-06', 'S', 'V86'), "
             "(4, '2024-03-06', 'S/Å', 'V86'), (5, '2024-03-13', 'S/Å', 'V86')");
        for (int lopp = 1; lopp <= 8; ++lopp) {
            // The leg is one less than the race number: race 1 gets leg 0, which means no leg, and
            // race 8 gets leg 7. v86 is NULL here, while the other tracks use 0, so both ways of
            // saying "no leg" occur.
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v5, v75, v86) "
                 "VALUES (?, '2024-03-02', 'S', ?, 'A', 'M', 'K', 0, ?, NULL)",
                 {100 + lopp, lopp, lopp - 1});
            // Races 3 to 8 carry 1 to 6 in v5, and races 5 to 8 carry their own number in v86.
            // Race 5 is therefore leg 3 in one column and leg 5 in the other, which shows at once
            // if a method reads the wrong one.
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v5, v75, v86) "
                 "VALUES (?, '2024-03-06', 'Å', ?, 'V', 'K', 'B', ?, 0, ?)",
                 {200 + lopp, lopp, lopp >= 3 ? lopp - 2 : 0, lopp >= 5 ? lopp : 0});
            // Race number and V86 leg are the same here, and the columns for start form, distance
            // and division are left out.
            exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86) VALUES (?, '2024-03-06', 'S/Å', ?, 0, 0, ?)",
                 {400 + lopp, lopp, lopp});
        }
        // The three races given a time are the first legs of their bets: race 102 for V75, 203 for
        // V64 and 401 for the combined V86. The other races keep NULL, for the rows that expect no
        // start time.
        exec("UPDATE tvl SET starttid = CASE id WHEN 102 THEN '16:20' WHEN 203 THEN '19:00' WHEN 401 THEN '18:30' END "
             "WHERE id IN (102, 203, 401)");
        // Names with Swedish letters and an apostrophe are used on purpose, to test quoting and
        // matching without regard to case.
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjäll'), (2, 'Åsa O''Hara'), (3, 'Zorro'), (4, 'Bellman'), "
             "(5, 'Cajsa'), (6, 'Doris')");
        // Driver 11 has an empty code and no licence, so a look-up of his code has to turn to his
        // starts instead.
        exec("INSERT INTO kusk (nr, namn, atgkod, licens) VALUES (10, 'Örjan Kihlström', 'kihor', 4711), "
             "(11, 'Åke Svanstedt', '', NULL)");
        // The values are chosen so that neighbouring columns cannot be confused. Start 1022 has
        // rank 1 but v39 3; start 1023 has spar 3 but verklspar 4, and no driver. In race 203 the
        // start with v39 1 has v40 0 although the other has 50. Race 408 holds a single start with
        // spar 5, so the highest number and the count differ.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, rank, v39, v40, pvalue, tidsrank, plac, atgkod, v43, verklspar) VALUES "
             "(1021, 102, 1, 1, 10, 2, 1, 30, 1.5, 2.0, '2', 'kihor', 20, 1), "
             "(1022, 102, 2, 2, 11, 1, 3, 12, 1.25, 1.0, '1', 'svaake', 0, 2), "
             "(1023, 102, 3, 3, NULL, 3, 2, 0, 3.25, 3.0, '', NULL, 40, 4), "
             "(2031, 203, 4, 1, 10, 1, 1, 0, 2.0, 2.0, NULL, NULL, 0, 1), "
             "(2032, 203, 5, 2, 11, 2, 2, 50, 2.5, 1.0, NULL, NULL, 0, 2), "
             "(4011, 401, 6, 1, 10, 1, 1, 20, 1.1, 4.4, NULL, NULL, 0, 1), "
             "(4012, 401, 1, 2, 11, 2, 2, 10, 2.2, 0.5, NULL, NULL, 0, 2), "
             "(4081, 408, 2, 5, 10, 1, 1, 40, 7.5, 1.5, NULL, NULL, 0, 5)");
    }

    // Gives two ids one text form, so that methods with two out arguments fit the same table as
    // the others: 201 and 208 become "201-208".
    static QString pair(int a, int b) { return QStringLiteral("%1-%2").arg(a).arg(b); }

    // One entry point for the table-driven look-ups: method name and its
    // arguments as texts, the result as text (out arguments joined by "|").
    QString call(const QString &m, const QStringList &a)
    {
        Tdm &d = dm();
        // Works for whole numbers and doubles alike. A double is written with at most six
        // significant digits and no trailing zeros, so 3.25 gives "3.25" and 0.0 gives "0".
        auto n = [](auto v) { return QString::number(v); };
        auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
        // Takes the position of an argument, not its value, and turns that text into a number.
        auto i = [&](int k) { return a.at(k).toInt(); };
        // Starts at -1 so that a method that leaves its out arguments untouched gives "-1--1" and
        // cannot pass for the "0-0" expected when there are no races.
        int first = -1, last = -1;
        QString s1, s2, s3;
        if (m == "gettvldag") return n(d.gettvldag(a[0], a[1]));
        if (m == "gettvldagfromdatumbana") return n(d.gettvldagfromdatumbana(a[0], a[1]));
        if (m == "gettvldagfromdatum") return n(d.gettvldagfromdatum(a[0]));
        if (m == "gettvldagfromtvlid") return n(d.gettvldagfromtvlid(i(0)));
        if (m == "getdatumfromtvlid") return d.getdatumfromtvlid(i(0));
        // The out arguments are joined by bars, so an answer with nothing found reads "||" and an
        // empty middle part still shows.
        if (m == "getdatumbanatyp") { d.getdatumbanatyp(a[0], s1, s2, s3); return s1 + '|' + s2 + '|' + s3; }
        if (m == "datumbanafromtvlid") { d.datumbanafromtvlid(i(0), s1, s2, s3); return s1 + '|' + s2 + '|' + s3; }
        if (m == "gettvltyp") return d.gettvltyp(a[0], a[1]);
        if (m == "gettyp") return d.gettyp(a[0], a[1]);
        if (m == "gettvlidfromdatum") return n(d.gettvlidfromdatum(a[0]));
        if (m == "gettvlidfromdatumsista") return n(d.gettvlidfromdatumsista(a[0]));
        if (m == "gettvlidfromdatumbanalopp") return n(d.gettvlidfromdatumbanalopp(a[0], a[1], a[2]));
        if (m == "gettvlidfromdatumbanav86avd") return n(d.gettvlidfromdatumbanav86avd(a[0], a[1], a[2]));
        if (m == "gettvlidfromdatumbanav75avd") return n(d.gettvlidfromdatumbanav75avd(a[0], a[1], a[2]));
        if (m == "gettvlidfromdatumbanav5avd") return n(d.gettvlidfromdatumbanav5avd(a[0], a[1], a[2]));
        if (m == "getboxdiff") return n(d.getboxdiff(a[0], a[1], a[2]));
        if (m == "getavd1") return n(d.getavd1(a[0], a[1], a[2]));
        if (m == "getloppnrfromavd") return d.getloppnrfromavd(a[0], a[1], a[2], a[3]);
        if (m == "gettypavd") return d.gettypavd(a[0], a[1], a[2]);
        if (m == "getstartsdist") return d.getstartsdist(a[0], i(1));
        if (m == "getfirstlasttvlid") { d.getfirstlasttvlid(a[0], a[1], first, last); return pair(first, last); }
        if (m == "getfirstlasttvlidtyp") { d.getfirstlasttvlidtyp(a[0], a[1], a[2], first, last); return pair(first, last); }
        if (m == "tvldagidv86XPress") return d.tvldagidv86XPress(a[0]);
        if (m == "getfirstrace") { d.getfirstrace(s1, s2); return s1 + '|' + s2; }
        if (m == "getmaxdatum") return d.getmaxdatum();
        if (m == "getmintvldatum") return d.getmintvldatum();
        if (m == "getstarttid") return d.getstarttid(a[0], a[1], a[2]);
        if (m == "getstarttidlopp") return d.getstarttidlopp(a[0], a[1], a[2]);
        // The arguments are date, track, bet type, leg, start number and a switch: 0 asks for the
        // bet-share rank in v39, 1 for the ranking in rank.
        if (m == "getstreckrank") return n(d.getstreckrank(a[0], a[1], a[2], i(3), i(4), i(5)));
        if (m == "finnsstreck") return b(d.finnsstreck(a[0], a[1], a[2]));
        if (m == "starttidexists") return b(d.starttidexists(a[0], a[1]));
        if (m == "getpvalue") return n(d.getpvalue(i(0), i(1)));
        if (m == "gethorsefromprog") return n(d.gethorsefromprog(i(0), i(1)));
        if (m == "gethorseandsparfromprog") {
            // As with first and last, -1 tells "not written" from the zeros expected for a missing
            // start.
            int h = -1, t = -1, s = -1;
            d.gethorseandsparfromprog(i(0), i(1), h, t, s);
            return n(h) + '|' + n(t) + '|' + n(s);
        }
        if (m == "gethorsepvalue") { d.gethorsepvalue(a[0], a[1], s1, s2); return s1 + '|' + s2; }
        if (m == "gethorsepvaluebytvlidspar") { d.gethorsepvaluebytvlidspar(i(0), i(1), s1, s2, s3); return s1 + '|' + s2 + '|' + s3; }
        if (m == "gethorsebytvlidspar") return d.gethorsebytvlidspar(i(0), i(1));
        if (m == "gethorsenamebytvlidspar") return d.gethorsenamebytvlidspar(a[0], a[1]);
        if (m == "getkuskbytvlidspar") return d.getkuskbytvlidspar(i(0), i(1));
        // This method takes the start number first and the race second, the reverse of
        // getkuskbytvlidspar().
        if (m == "getkuskensnamn") return d.getkuskensnamn(i(0), i(1));
        if (m == "getkuskar") return d.getkuskar(i(0));
        if (m == "getplacering") return d.getplacering(i(0), i(1));
        if (m == "getwinnerstartnr") return n(d.getwinnerstartnr(i(0)));
        if (m == "getKusknrbyTvlDatum") return n(d.getKusknrbyTvlDatum(a[0], a[1], a[2], a[3]));
        if (m == "getprogid") return d.getprogid(a[0], a[1], a[2], a[3]);
        if (m == "getantalbyid") return n(d.getantalbyid(i(0)));
        if (m == "gethorsenamn") return d.gethorsenamn(i(0));
        if (m == "getatgkod") return d.getatgkod(i(0));
        if (m == "getkusknamn") return d.getkusknamn(i(0));
        if (m == "getkusklicens") return d.getkusklicens(i(0));
        if (m == "getkusknamnbyatgkod") return d.getkusknamnbyatgkod(a[0]);
        if (m == "getkusknrbynamn") return n(d.getkusknrbynamn(a[0]));
        // Stops the whole program. Many rows expect an empty text, so a mistyped method name that
        // just returned nothing could otherwise pass as a correct answer.
        qFatal("okänd metod i testtabellen: %s", qPrintable(m));
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The clock is installed before the data module is attached, so whatever that does with
        // the time already sees the fixed one.
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tdmq"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm->connected());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes first, then the database it works on, and the clock last.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    // Qt Test calls this before every test function and every data row. It undoes the moves made
    // by the snapshot and scratching tests, so the order of the tests does not matter for the
    // date.
    void init() { m_clock.set(QDateTime(QDate(2024, 3, 6), QTime(12, 0))); }

    // ---- new keys, counts and existence tests ----

    void highestKey_data()
    {
        // Ties a method to the table it reads. The methods can share one pointer type because they
        // are const, take no arguments and return int.
        struct Case
        {
            const char *method;
            int (Tdm::*fn)() const;
            const char *table;
            const char *insert; // one row with id ?
        };
        // A null insert means that a row with an id and nothing else will do. The entries for
        // tvldag, tvl and prog bring their own statement because those rows are given more
        // columns.
        static const Case cases[] = {
            {"getlastepostid", &Tdm::getlastepostid, "epost", nullptr},
            {"getlastvariabid", &Tdm::getlastvariabid, "variab", nullptr},
            {"getlasthingstid", &Tdm::getlasthingstid, "hingst", nullptr},
            {"getlasttvldagid", &Tdm::getlasttvldagid, "tvldag", "INSERT INTO tvldag (id, datum) VALUES (?, '2024-01-01')"},
            {"getlasttvlid", &Tdm::getlasttvlid, "tvl", "INSERT INTO tvl (id, datum, lopp) VALUES (?, '2024-01-01', 1)"},
            {"getlastsystemid", &Tdm::getlastsystemid, "system", nullptr},
            {"getlasttvlsumid", &Tdm::getlasttvlsumid, "tvlsum", nullptr},
            {"getlastprogid", &Tdm::getlastprogid, "prog", "INSERT INTO prog (id, tvlid, spar) VALUES (?, 1, 1)"},
            {"getlastmlrid", &Tdm::getlastmlrid, "mlr", nullptr},
            {"getlastmlrradid", &Tdm::getlastmlrradid, "mlrrad", nullptr},
            {"getlasthorseid", &Tdm::getlasthorseid, "horse", nullptr},
            {"getlastloppid", &Tdm::getlastloppid, "lopp", nullptr},
            {"getlastoddsid", &Tdm::getlastoddsid, "odds", nullptr},
            {"getlasttranareid", &Tdm::getlasttranareid, "tranare", nullptr},
            {"getlastagareid", &Tdm::getlastagareid, "agare", nullptr},
            {"getlastbanid", &Tdm::getlastbanid, "ban", nullptr},
            {"getlastsparid", &Tdm::getlastsparid, "spar", nullptr},
            {"getlastsparklassid", &Tdm::getlastsparklassid, "sparklass", nullptr},
            {"getlastkuskbanid", &Tdm::getlastkuskbanid, "kuskban", nullptr},
            {"getlastnoteringid", &Tdm::getlastnoteringid, "notering", nullptr},
            {"getlastbongid", &Tdm::getlastbongid, "bong", nullptr},
            {"getlastbongloppid", &Tdm::getlastbongloppid, "bonglopp", nullptr},
            {"getlastramhid", &Tdm::getlastramhid, "ramh", nullptr},
            {"getlastramid", &Tdm::getlastramid, "ram", nullptr},
            {"getlastkupid", &Tdm::getlastkupid, "kup", nullptr},
            {"getlastatghuv", &Tdm::getlastatghuv, "atghuv", nullptr},
            {"getlastgarantiid", &Tdm::getlastgarantiid, "garanti", nullptr},
            {"getlastkommentarid", &Tdm::getlastkommentarid, "kommentar", nullptr},
            {"getlastabcdid", &Tdm::getlastabcdid, "abcd", nullptr},
            {"getlastoptvarid", &Tdm::getlastoptvarid, "optvar", nullptr},
            {"getlastoptresid", &Tdm::getlastoptresid, "optres", nullptr},
            {"getlastkommstatid", &Tdm::getlastkommstatid, "kommstat", nullptr},
            {"getlastgrafgrpid", &Tdm::getlastgrafgrpid, "grafgrp", nullptr},
        };
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        // The row carries a position and not the member pointer; highestKey() uses it to fetch the
        // pointer from m_keyFns.
        QTest::addColumn<int>("index");
        for (int k = 0; k < int(std::size(cases)); ++k) {
            const QString table = QLatin1String(cases[k].table);
            const QString insert = cases[k].insert ? QLatin1String(cases[k].insert)
                                                   : QStringLiteral("INSERT INTO %1 (id) VALUES (?)").arg(table);
            QTest::newRow(cases[k].method) << table << insert << k;
        }
        // Filled in the same order as the rows, so position k means the same method in both.
        // Clearing first keeps the positions right if this function is called again.
        m_keyFns.clear();
        for (const Case &c : cases)
            m_keyFns << c.fn;
    }
    void highestKey()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(int, index);
        const auto fn = m_keyFns.at(index);
        // Rolled back at the end, so the seed rows stay for the other tests.
        Transaction tx(db());
        // An empty table must give 0, so that adding one gives 1 as the first key.
        exec(QStringLiteral("DELETE FROM ") + table);
        QCOMPARE((dm().*fn)(), 0);
        // The higher id is inserted first: an answer of 3 would show that the latest row was read
        // instead of the highest key.
        exec(insert, {7});
        exec(insert, {3});
        QCOMPARE((dm().*fn)(), 7);
    }

    // Expected values are the lowest number from 1 that no driver has. With 1, 2 and 4 taken it is
    // 3, and with nothing taken it is 1.
    void firstFreeDriver_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("expected");
        QTest::newRow("1 2 3") << QList<int>{1, 2, 3} << 4;
        QTest::newRow("1 2 4") << QList<int>{1, 2, 4} << 3;
        // Number 0 may be present but is never the answer, and it must not shift the walk: with 0,
        // 1 and 2 taken the next is 3, not 1 or 2.
        QTest::newRow("0 1 2") << QList<int>{0, 1, 2} << 3;
        QTest::newRow("none") << QList<int>{} << 1;
        // A gap before the lowest number counts as well, so the answer is 1 and not 4.
        QTest::newRow("2 3") << QList<int>{2, 3} << 1;
    }
    void firstFreeDriver()
    {
        QFETCH(QList<int>, numbers);
        clear({"kusk"});
        // Inserted out of order: the walk must not depend on the order rows come back in.
        for (int k = numbers.size() - 1; k >= 0; --k)
            exec("INSERT INTO kusk (nr, namn) VALUES (?, 'x')", {numbers[k]});
        // QTEST compares with the column of that name in the current row, so "expected" must match
        // the name given to addColumn.
        QTEST(dm().getfirstfreekusknr(), "expected");
    }

    void firstFreeReducedSystem_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("expected");
        QTest::newRow("1 2 3") << QList<int>{1, 2, 3} << 4;
        QTest::newRow("1 3") << QList<int>{1, 3} << 2;
        // Read in the order of insertion, 3 would seem to be followed by a gap; the expected 4
        // needs the numbers in order.
        QTest::newRow("3 1 2 inserted unordered") << QList<int>{3, 1, 2} << 4;
        // The search starts at the lowest number present, not at 1: with 5, 6 and 8 the gap is 7.
        // This differs from the driver numbers, where 2 and 3 give 1.
        QTest::newRow("5 6 8") << QList<int>{5, 6, 8} << 7;
        QTest::newRow("none") << QList<int>{} << 1;
    }
    void firstFreeReducedSystem()
    {
        QFETCH(QList<int>, numbers);
        clear({"redu"});
        for (int nr : numbers)
            exec("INSERT INTO redu (nr) VALUES (?)", {nr});
        QTEST(dm().firstfreeredu(), "expected");
    }

    // Puts a few rows in each table, with at least one that the condition has to leave out, and
    // then asks for counts and highest numbers. Most calls have a twin for a key without rows,
    // where 0 is expected.
    void counts()
    {
        clear({"kup", "ramh", "redu", "mlr", "kommstat", "notering", "mallhuv"});
        // The highest kupnr in the table is 12 but belongs to nr 6, so asking for nr 5 must give
        // 9.
        exec("INSERT INTO kup (id, nr, kupnr) VALUES (1, 5, 1), (2, 5, 9), (3, 6, 12)");
        // Day 4 has frames 0 and 3: the highest number is 3 while the count is 2, so the two
        // methods cannot be mixed up.
        exec("INSERT INTO ramh (id, tvldag, nr) VALUES (1, 4, 0), (2, 4, 3), (3, 5, 1)");
        // System 6 has no count stored. NULL and a missing row both have to come out as 0.
        exec("INSERT INTO redu (nr, antkup) VALUES (5, 24), (6, NULL)");
        exec("INSERT INTO mlr (id, ekvgrp) VALUES (1, 2), (2, 2), (3, 3)");
        // Three of the four races lie in 101 to 108, two of them on the bounds, so both ends of
        // the interval belong to it.
        exec("INSERT INTO kommstat (id, tvlid) VALUES (1, 101), (2, 105), (3, 108), (4, 201)");
        exec("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (1, 7, 102, 'a'), (2, 7, 103, 'b'), (3, 8, 102, 'c')");
        exec("INSERT INTO mallhuv (nr, namn) VALUES (1, 'V75'), (2, 'V75 favoriter'), (3, 'V75x'), (4, 'GS75'), "
             "(5, 'V64'), (6, 'V_5'), (7, 'V%5')");
        QCOMPARE(dm().getlastkupnr(5), 9);
        QCOMPARE(dm().getlastkupnr(7), 0);
        QCOMPARE(dm().maxramnr(4), 3);
        QCOMPARE(dm().maxramnr(9), 0);
        QCOMPARE(dm().ramantal(4), 2);
        QCOMPARE(dm().kupantal(5), 24);
        QCOMPARE(dm().kupantal(6), 0);
        QCOMPARE(dm().kupantal(7), 0);
        QCOMPARE(dm().getekvigrupp(2), 2);
        QCOMPARE(dm().getkommentarantal(), 4);
        QCOMPARE(dm().getkommstatcount(101, 108), 3);
        QCOMPARE(dm().antalnot(7), 2);
        QCOMPARE(dm().antalnot(9), 0);
        // Names are matched from their beginning: "V75", "V75 favoriter" and "V75x" count, "GS75"
        // does not.
        QCOMPARE(dm().getmallant("V75"), 3);
        QCOMPARE(dm().getmallant("V_"), 1); // the underscore is a letter here, not a wildcard
        // The percent sign is taken literally too and finds "V%5" alone. As a wildcard it would
        // find the six names that begin with V.
        QCOMPARE(dm().getmallant("V%"), 1);
        // An empty beginning fits every name, so all seven rows are counted.
        QCOMPARE(dm().getmallant(""), 7);
    }

    // The fixture has three starts on 2024-03-02 and five on 2024-03-06, two at Åby and three on
    // the combined day. The counts take all tracks together, and both end dates belong to the
    // period.
    void getprogant_data()
    {
        QTest::addColumn<QString>("dat1");
        QTest::addColumn<QString>("dat2");
        QTest::addColumn<int>("expected");
        // Today is 2024-03-06 and kuskdgr 4: the period starts on 2024-03-02.
        QTest::newRow("both empty: kuskdgr days back") << "" << "" << 8;
        // Without an end date the period stays open, so the five starts of that Wednesday are
        // counted.
        QTest::newRow("from a date on") << "2024-03-06" << "" << 5;
        QTest::newRow("one day") << "2024-03-02" << "2024-03-02" << 3;
        QTest::newRow("two days") << "2024-03-02" << "2024-03-06" << 8;
        QTest::newRow("a period without races") << "2024-03-03" << "2024-03-05" << 0;
        QTest::newRow("ends on a day without races") << "2024-03-02" << "2024-03-04" << 3;
    }
    void getprogant()
    {
        QFETCH(QString, dat1);
        QFETCH(QString, dat2);
        raceFixture();
        const int saved = dm().kuskdgr;
        dm().kuskdgr = 4;
        const int got = dm().getprogant(dat1, dat2);
        // Restored before the check, because QTEST leaves the function when it fails and the data
        // module is shared by later tests.
        dm().kuskdgr = saved;
        QTEST(got, "expected");
    }

    void existence_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("expected");
        // Pairs of a hit and a near miss: the misses differ from the stored row in one key part,
        // such as another race, another start number or a turnover that is one higher. That shows
        // each part takes part in the condition.
        QTest::newRow("starttidexists with time") << "starttidexists" << QStringList{"2024-03-02", "S"} << true;
        // An empty text in the column counts as no start time, just like the NULL in the next row.
        QTest::newRow("starttidexists empty time") << "starttidexists" << QStringList{"2024-03-06", "Å"} << false;
        QTest::newRow("starttidexists no time") << "starttidexists" << QStringList{"2024-03-06", "S/Å"} << false;
        QTest::newRow("finnsutd yes") << "finnsutd" << QStringList{"4"} << true;
        QTest::newRow("finnsutd no") << "finnsutd" << QStringList{"5"} << false;
        QTest::newRow("finnsnotering yes") << "finnsnotering" << QStringList{"7", "102"} << true;
        QTest::newRow("finnsnotering other race") << "finnsnotering" << QStringList{"7", "103"} << false;
        QTest::newRow("finnskommentar yes") << "finnskommentar" << QStringList{"102"} << true;
        QTest::newRow("finnskommentar no") << "finnskommentar" << QStringList{"103"} << false;
        QTest::newRow("kommexists yes") << "kommexists" << QStringList{"102", "3", "Galopp i början"} << true;
        QTest::newRow("kommexists other start") << "kommexists" << QStringList{"102", "4", "Galopp i början"} << false;
        QTest::newRow("finnsodds yes") << "finnsodds" << QStringList{"102", "150000"} << true;
        QTest::newRow("finnsodds other turnover") << "finnsodds" << QStringList{"102", "150001"} << false;
        QTest::newRow("finnsrshuv yes") << "finnsrshuv" << QStringList{"6"} << true;
        QTest::newRow("finnsrshuv no") << "finnsrshuv" << QStringList{"1"} << false;
        QTest::newRow("finnskuskbyte in the day") << "finnskuskbyte" << QStringList{"2024-03-06", "Å"} << true;
        QTest::newRow("finnskuskbyte not in the day") << "finnskuskbyte" << QStringList{"2024-03-02", "S"} << false;
        // The race day exists but has no races, so there is no interval of race ids in which a
        // change could lie.
        QTest::newRow("finnskuskbyte no day") << "finnskuskbyte" << QStringList{"2024-03-13", "S/Å"} << false;
    }
    void existence()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        raceFixture();
        clear({"utd", "notering", "kommentar", "odds", "rshuv", "kuskbyte"});
        // Day 1 gets a time, day 2 an empty text, and day 4 keeps NULL.
        exec("UPDATE tvldag SET starttid = CASE id WHEN 1 THEN '16:20' WHEN 2 THEN '' END WHERE id IN (1, 2)");
        exec("INSERT INTO utd (id, datum, bana) VALUES (4, '2024-03-06', 'S/Å')");
        exec("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (1, 7, 102, 'a')");
        exec("INSERT INTO kommentar (id, tvlid, spar, anm) VALUES (1, 102, 3, 'Galopp i början')");
        exec("INSERT INTO odds (id, tvlid, kr, tid) VALUES (1, 102, 150000, '15:10')");
        exec("INSERT INTO rshuv (id) VALUES (6)");
        // Race 205 lies within Åby's 201 to 208. Race 99 lies just below the Saturday's first race
        // 101, so the Saturday must still answer no.
        exec("INSERT INTO kuskbyte (tvlid, spar, kusk) VALUES (205, 1, 10), (99, 1, 10)");
        // Since false is a valid expected value, the last branch fails the test on an unknown
        // method instead of letting a mistyped row pass.
        bool got = false;
        Tdm &d = dm();
        if (method == "starttidexists")
            got = d.starttidexists(args[0], args[1]);
        else if (method == "finnsutd")
            got = d.finnsutd(args[0]);
        else if (method == "finnsnotering")
            got = d.finnsnotering(args[0].toInt(), args[1].toInt());
        else if (method == "finnskommentar")
            got = d.finnskommentar(args[0]);
        else if (method == "kommexists")
            got = d.kommexists(args[0], args[1], args[2]);
        else if (method == "finnsodds")
            got = d.finnsodds(args[0], args[1]);
        else if (method == "finnsrshuv")
            got = d.finnsrshuv(args[0]);
        else if (method == "finnskuskbyte")
            got = d.finnskuskbyte(args[0], args[1]);
        else
            QFAIL("okänd metod");
        QTEST(got, "expected");
    }

    // A row is one payout record and the three answers drawn from it: the amount, the text with
    // the number of correct legs, and whether a result is there for the bet type. NULL and 0 both
    // mean that nothing was paid at that level.
    void payouts_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QVariantList>("ratt"); // ratt8 .. ratt4
        QTest::addColumn<int>("utdelning");
        QTest::addColumn<QString>("allaratt");
        QTest::addColumn<bool>("resultatfinns");
        const QVariant null;
        QTest::newRow("V75 7 correct") << "V75" << QVariantList{null, 25000, 800, 90, null} << 25000
                                       << "Utdelning 7R 25000" << true;
        // With 0 for seven correct, both the amount and the text go on to the next lower level,
        // here six correct with 1520.
        QTest::newRow("V75 no 7 correct") << "V75" << QVariantList{null, 0, 1520, 110, null} << 1520
                                          << "Utdelning 6R 1520" << true;
        QTest::newRow("GS75 like V75") << "GS75" << QVariantList{null, 0, 0, 45, null} << 45 << "Utdelning 5R 45"
                                       << true;
        // The two answers differ here: the text starts at eight correct and finds 90000, while the
        // amount is taken from seven correct, 1200.
        QTest::newRow("V86 8 correct") << "V86" << QVariantList{90000, 1200, 80, null, null} << 1200
                                       << "Utdelning 8R 90000" << true;
        QTest::newRow("V64 only 4 correct") << "V64" << QVariantList{null, null, 0, 0, 120} << 120 << "Utdelning 4R 120"
                                            << true;
        // The same amounts as for V64 above, but for this type a payout at four correct alone does
        // not count as a result.
        QTest::newRow("V65 only 4 correct") << "V65" << QVariantList{null, null, 0, 0, 120} << 120
                                            << "Utdelning 4R 120" << false;
        QTest::newRow("V5 5 correct") << "V5" << QVariantList{null, null, null, 640, 30} << 640 << "Utdelning 5R 640"
                                      << true;
        QTest::newRow("V4 nothing paid") << "V4" << QVariantList{null, null, null, null, 0} << 0 << "" << false;
        QTest::newRow("no payout row") << "V75" << QVariantList{} << 0 << "" << false;
        // For a type without rules of its own, amount and text still come from the first paid
        // level, while no result is reported.
        QTest::newRow("other bet type") << "DD" << QVariantList{null, 100, 100, 100, 100} << 100 << "Utdelning 7R 100"
                                        << false;
    }
    void payouts()
    {
        QFETCH(QString, typ);
        QFETCH(QVariantList, ratt);
        clear({"utd"});
        // An empty list leaves the table without a row. The date is stored with a midnight time,
        // yet the calls below pass the plain date and must find it.
        if (!ratt.isEmpty())
            exec("INSERT INTO utd (id, datum, bana, typ, ratt8, ratt7, ratt6, ratt5, ratt4) "
                 "VALUES (4, '2024-03-06 00:00:00', 'S/Å', ?, ?, ?, ?, ?, ?)",
                 QVariantList{typ} + ratt);
        QTEST(dm().Getutdelning("2024-03-06", "S/Å"), "utdelning");
        QTEST(dm().getutdelningallaratt("2024-03-06", "S/Å"), "allaratt");
        QTEST(dm().getresultatfinns("2024-03-06", "S/Å", typ), "resultatfinns");
        // The date fits but the track does not, so the payout of S/Å must not be reported for S.
        QCOMPARE(dm().getresultatfinns("2024-03-06", "S", typ), false);
        if (!ratt.isEmpty()) {
            // Walks from eight correct down to four; ratt[8 - ant] is the matching list entry, so
            // 8 reads entry 0 and 4 reads entry 4. A NULL entry turns into 0.
            for (int ant = 8; ant >= 4; --ant)
                QCOMPARE(dm().getutdelningbyid(4, ant), ratt[8 - ant].toInt());
        }
        // There is no column for three correct, so the answer is 0 with or without a payout row.
        QCOMPARE(dm().getutdelningbyid(4, 3), 0);
    }

    // ---- look-ups of race days, races, starts and names ----

    void lookups_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // The two dates with races in the fixture; 2024-03-13 has a race day but no races and is
        // written out where it is used.
        const QString sat = "2024-03-02", wed = "2024-03-06";
        auto row = [](const char *name, const QString &m, const QStringList &a, const QString &e) {
            QTest::newRow(name) << m << a << e;
        };
        // Race days and races by date and track.
        row("day by date and track", "gettvldag", {sat, "S"}, "1");
        row("combined day", "gettvldag", {wed, "S/Å"}, "4");
        // Matching ignores case for Swedish letters too, so "s/å" finds the day stored as "S/Å".
        row("track code in other case", "gettvldag", {wed, "s/å"}, "4");
        row("no day", "gettvldag", {"2024-03-03", "S"}, "0");
        row("day by date and track, other name", "gettvldagfromdatumbana", {wed, "Å"}, "2");
        // Three race days share this date, with ids 2, 3 and 4; the lowest is returned whatever
        // its track.
        row("lowest day of a date", "gettvldagfromdatum", {wed}, "2");
        row("day of a race", "gettvldagfromtvlid", {"203"}, "2");
        row("day of a combined race", "gettvldagfromtvlid", {"408"}, "4");
        row("bet type of a day", "gettvltyp", {wed, "S/Å"}, "V86");
        row("bet type, other name", "gettyp", {sat, "S"}, "V75");
        row("date of a race", "getdatumfromtvlid", {"203"}, wed);
        row("date, track, type of a day", "getdatumbanatyp", {"4"}, wed + "|S/Å|V86");
        // For an id that does not exist, the three out arguments come back empty.
        row("date, track, type of no day", "getdatumbanatyp", {"9"}, "||");
        row("date, track, race of a race", "datumbanafromtvlid", {"408"}, wed + "|S/Å|8");
        // No race is run on the date asked for, so the answer moves on to the first race of the
        // next date that has any.
        row("first race on or after", "gettvlidfromdatum", {"2024-03-03"}, "201");
        // The highest race id of the date, across tracks: 408 of the combined day and not 208 of
        // Åby.
        row("last race of a date", "gettvlidfromdatumsista", {wed}, "408");
        row("race by number", "gettvlidfromdatumbanalopp", {sat, "S", "3"}, "103");
        row("race that does not exist", "gettvlidfromdatumbanalopp", {sat, "S", "9"}, "0");
        row("race number 0", "gettvlidfromdatumbanalopp", {sat, "S", "0"}, "0");
        row("first and last race of a day", "getfirstlasttvlid", {wed, "Å"}, "201-208");
        // The day is in tvldag but has no rows in tvl, and that gives zeros.
        row("first and last race of no day", "getfirstlasttvlid", {"2024-03-13", "S/Å"}, "0-0");
        // Two V86 days share this date, Solvalla and the combined one, and the id of the combined
        // one is returned.
        row("combined V86 day of a date", "tvldagidv86XPress", {wed}, "4");
        // The combined code is not enough by itself: on this date the S/Å day stands alone, and
        // the answer is empty.
        row("single V86 day with long code", "tvldagidv86XPress", {"2024-03-13"}, "");
        row("no V86 day", "tvldagidv86XPress", {sat}, "");
        row("earliest date and lowest track", "getfirstrace", {}, sat + "|S");
        // Taken from the race days, as no races exist on this date; getmintvldatum below looks at
        // the races.
        row("latest race day", "getmaxdatum", {}, "2024-03-13");
        row("earliest race", "getmintvldatum", {}, sat);
        // Legs per bet type: V86 -> v86, V75 and GS75 -> v75, the others -> v5.
        row("V75 leg 1", "gettvlidfromdatumbanav75avd", {sat, "S", "1"}, "102");
        // Race 101 has 0 in v75. Without a special case, asking for leg 0 would find it and
        // present it as a leg.
        row("V75 leg 0 is no leg", "gettvlidfromdatumbanav75avd", {sat, "S", "0"}, "0");
        row("V86 leg 8 combined", "gettvlidfromdatumbanav86avd", {wed, "S/Å", "8"}, "408");
        row("V86 leg 5 at Åby", "gettvlidfromdatumbanav86avd", {wed, "Å", "5"}, "205");
        row("V86 leg on a day without", "gettvlidfromdatumbanav86avd", {sat, "S", "1"}, "0");
        row("V5 leg 1", "gettvlidfromdatumbanav5avd", {wed, "Å", "1"}, "203");
        // The answer is the race number of leg 1. On the Saturday race 2 is leg 1, so 2 is
        // returned, and GS75 below reads the same column.
        row("getavd1 V75", "getavd1", {sat, "S", "V75"}, "2");
        row("getavd1 GS75", "getavd1", {sat, "S", "GS75"}, "2");
        row("getavd1 V86", "getavd1", {wed, "S/Å", "V86"}, "1");
        row("getavd1 V64", "getavd1", {wed, "Å", "V64"}, "3");
        row("getavd1 V5", "getavd1", {wed, "Å", "V5"}, "3");
        // Åby's part of the V86 starts at leg 5, so no race there is leg 1 and the answer is 0.
        row("getavd1 V86 without leg 1", "getavd1", {wed, "Å", "V86"}, "0");
        row("getboxdiff V65", "getboxdiff", {wed, "Å", "V65"}, "3");
        // The reverse of the race-to-leg step: leg 7 is stored on race 8.
        row("race of V75 leg 7", "getloppnrfromavd", {sat, "S", "V75", "7"}, "8");
        row("race of GS75 leg 1", "getloppnrfromavd", {sat, "S", "GS75", "1"}, "2");
        row("race of V4 leg 2", "getloppnrfromavd", {wed, "Å", "V4", "2"}, "4");
        row("race of V86 leg 6 at Åby", "getloppnrfromavd", {wed, "Å", "V86", "6"}, "6");
        row("race of a missing leg", "getloppnrfromavd", {sat, "S", "V75", "8"}, "");
        // Race 3 has 2 in v75, and the text joins bet type and leg.
        row("typavd V75 race 3", "gettypavd", {sat, "S", "3"}, "V75-2");
        row("typavd V75 race 1 no leg", "gettypavd", {sat, "S", "1"}, "");
        row("typavd V64 race 3", "gettypavd", {wed, "Å", "3"}, "V64-1");
        row("typavd V64 race 2 no leg", "gettypavd", {wed, "Å", "2"}, "");
        row("typavd V86 race 1 uses v5", "gettypavd", {wed, "S/Å", "1"}, "");
        row("legs V75", "getfirstlasttvlidtyp", {sat, "S", "V75"}, "102-108");
        row("legs GS75", "getfirstlasttvlidtyp", {sat, "S", "GS75"}, "102-108");
        // Legs 1 to 6 in v5 are races 203 to 208. The two rows with shorter bets below read the
        // same column but stop earlier: five legs end at 207 and four at 206.
        row("legs V64", "getfirstlasttvlidtyp", {wed, "Å", "V64"}, "203-208");
        row("legs V65", "getfirstlasttvlidtyp", {wed, "Å", "V65"}, "203-208");
        row("legs V5", "getfirstlasttvlidtyp", {wed, "Å", "V5"}, "203-207");
        row("legs V4", "getfirstlasttvlidtyp", {wed, "Å", "V4"}, "203-206");
        row("legs V86 combined", "getfirstlasttvlidtyp", {wed, "S/Å", "V86"}, "401-408");
        // On a track with part of the legs, the interval starts at the first leg run there, not at
        // leg 1.
        row("legs V86 at Åby", "getfirstlasttvlidtyp", {wed, "Å", "V86"}, "205-208");
        // Bets on single races have no legs, so the interval covers the day from its first race to
        // its last.
        row("legs Trio: the whole day", "getfirstlasttvlidtyp", {wed, "Å", "Trio"}, "201-208");
        row("legs TRI: the whole day", "getfirstlasttvlidtyp", {sat, "S", "TRI"}, "101-108");
        row("legs V86 on a V75 day", "getfirstlasttvlidtyp", {sat, "S", "V86"}, "0-0");
        row("start time V75 leg 1", "getstarttid", {sat, "S", "V75"}, "16:20");
        row("start time GS75 leg 1", "getstarttid", {sat, "S", "GS75"}, "16:20");
        row("start time V86 leg 1", "getstarttid", {wed, "S/Å", "V86"}, "18:30");
        row("start time V64 leg 1", "getstarttid", {wed, "Å", "V64"}, "19:00");
        // Without a leg 1 at this track there is no race to take the time from, although other
        // races there are legs of the bet.
        row("start time of a missing leg", "getstarttid", {wed, "Å", "V86"}, "");
        row("start time of race 2", "getstarttidlopp", {sat, "S", "2"}, "16:20");
        row("start time of a race without", "getstarttidlopp", {sat, "S", "3"}, "");
        // Start 2 in race 102 has v39 3 and rank 1. This row and the next differ in the last
        // argument alone and must give 3 and 1.
        row("bet-share rank V75 leg 1", "getstreckrank", {sat, "S", "V75", "1", "2", "0"}, "3");
        row("ranking V75 leg 1", "getstreckrank", {sat, "S", "V75", "1", "2", "1"}, "1");
        row("bet-share rank GS75 leg 1", "getstreckrank", {sat, "S", "GS75", "1", "3", "0"}, "2");
        row("bet-share rank V86 leg 1", "getstreckrank", {wed, "S/Å", "V86", "1", "2", "0"}, "2");
        row("bet-share rank V64 leg 1", "getstreckrank", {wed, "Å", "V64", "1", "2", "0"}, "2");
        row("bet-share rank of no start", "getstreckrank", {wed, "Å", "V64", "1", "9", "0"}, "0");
        row("finnsstreck V75", "finnsstreck", {sat, "S", "V75"}, "true");
        row("finnsstreck GS75 reads the V75 legs", "finnsstreck", {sat, "S", "GS75"}, "true");
        // The test looks at the start with bet-share rank 1, whose v40 is 0. That the other start
        // has 50 does not help.
        row("finnsstreck V64 favourite without share", "finnsstreck", {wed, "Å", "V64"}, "false");
        row("finnsstreck V86", "finnsstreck", {wed, "S/Å", "V86"}, "true");
        // The Saturday's races have 0 in v5, so there is no leg to look at.
        row("finnsstreck V5 on a V75 day", "finnsstreck", {sat, "S", "V5"}, "false");
        // Race 102 has A, M and K for start form, distance and division. The division is added for
        // V75 but left out for V64.
        row("start form and distance", "getstartsdist", {"V64", "102"}, "AM");
        row("start form, distance, class for V75", "getstartsdist", {"V75", "102"}, "AMK");
        row("driver number of a start", "getKusknrbyTvlDatum", {sat, "S", "2", "1"}, "10");
        // The name has both an apostrophe and a Swedish letter, and it is given in lower case, so
        // quoting and matching are tested together.
        row("start of a horse named in other case", "getprogid", {sat, "S", "2", "åsa o'hara"}, "1022");
        // The horse is registered and runs in race 401, but the race asked for decides.
        row("start of a horse not in the race", "getprogid", {sat, "S", "2", "Doris"}, "");
    }
    void lookups()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        // The tables are rebuilt for each row of data, so no look-up can depend on what an earlier
        // one left behind.
        raceFixture();
        QTEST(call(method, args), "expected");
    }

    void startsAndNames_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const QString &m, const QStringList &a, const QString &e) {
            QTest::newRow(name) << m << a << e;
        };
        row("pvalue", "getpvalue", {"102", "3"}, "3.25");
        row("pvalue of no start", "getpvalue", {"102", "9"}, "0");
        row("horse of a start", "gethorsefromprog", {"203", "2"}, "5");
        // Handicap and post come from v43 and verklspar: 40 and 4. The start number 3 that was
        // asked for is not the post returned.
        row("horse, handicap, actual post", "gethorseandsparfromprog", {"102", "3"}, "3|40|4");
        row("horse, handicap, post of no start", "gethorseandsparfromprog", {"102", "9"}, "0|0|0");
        row("name and pvalue", "gethorsepvalue", {"102", "2"}, "Åsa O'Hara|1.25");
        // The third part is the rank from v39, which is 1 for this start; its rank column holds 2.
        row("name, pvalue, bet-share rank", "gethorsepvaluebytvlidspar", {"102", "1"}, "Örnfjäll|1.5|1");
        row("name, pvalue, rank of no start", "gethorsepvaluebytvlidspar", {"102", "9"}, "||");
        row("horse name", "gethorsebytvlidspar", {"401", "1"}, "Doris");
        row("horse name from texts", "gethorsenamebytvlidspar", {"102", "2"}, "Åsa O'Hara");
        row("driver of a start", "getkuskbytvlidspar", {"102", "1"}, "Örjan Kihlström");
        row("driver of a start without driver", "getkuskbytvlidspar", {"102", "3"}, "");
        row("driver, start first", "getkuskensnamn", {"2", "102"}, "Åke Svanstedt");
        // Drivers are listed by start, and a start without a driver gives 0 so that the places
        // still match.
        row("drivers of a race", "getkuskar", {"102"}, "10,11,0");
        row("drivers of no race", "getkuskar", {"999"}, "");
        row("placing", "getplacering", {"102", "2"}, "1");
        row("winner", "getwinnerstartnr", {"102"}, "2");
        // No start in the race has a placing, so there is no winner and the answer is 0.
        row("no winner yet", "getwinnerstartnr", {"203"}, "0");
        // The race has a single start, with number 5: the answer is the highest number and not the
        // count of starts.
        row("highest start number", "getantalbyid", {"408"}, "5");
        row("horse name by id", "gethorsenamn", {"1"}, "Örnfjäll");
        row("driver's own code", "getatgkod", {"10"}, "kihor");
        // The driver's own record has an empty code. Of his starts, 1022 has both a placing and a
        // code; the later ones have neither.
        row("driver code from his last placed start", "getatgkod", {"11"}, "svaake");
        row("driver name", "getkusknamn", {"11"}, "Åke Svanstedt");
        row("driver licence", "getkusklicens", {"10"}, "4711");
        row("driver by code", "getkusknamnbyatgkod", {"kihor"}, "Örjan Kihlström");
        row("driver number by name in other case", "getkusknrbynamn", {"ÅKE SVANSTEDT"}, "11");
        row("driver number of unknown name", "getkusknrbynamn", {"Ingen"}, "0");
    }
    void startsAndNames()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        raceFixture();
        QTEST(call(method, args), "expected");
    }

    void registerNames()
    {
        clear({"hingst", "tranare", "agare", "ban", "variab", "ekvgrp"});
        exec("INSERT INTO hingst (id, namn) VALUES (3, 'VARENNE')");
        exec("INSERT INTO tranare (id, namn) VALUES (4, 'Daniel Redén')");
        exec("INSERT INTO agare (id, namn) VALUES (5, 'Stall Zet')");
        exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'Å', 'Åby'), (2, 'S/Å', 'Solvalla/Åby')");
        // Ids and names differ in form, so the tests below can tell a look-up by id from one by
        // name.
        exec("INSERT INTO variab (id, namn, tkn) VALUES (5, 'BanP', '-'), (7, 'Galopp', '+')");
        exec("INSERT INTO ekvgrp (id, namn) VALUES (2, 'Höst')");
        QCOMPARE(dm().gethingstnamn(3), QStringLiteral("VARENNE"));
        QCOMPARE(dm().gettranarnamn("4"), QStringLiteral("Daniel Redén"));
        QCOMPARE(dm().getagarnamn("5"), QStringLiteral("Stall Zet"));
        // Reads the same owner as the call above, but takes the id as a number instead of a text.
        QCOMPARE(dm().gethorseowner(5), QStringLiteral("Stall Zet"));
        QCOMPARE(dm().getbana("S/Å"), QStringLiteral("Solvalla/Åby"));
        QCOMPARE(dm().getbankod("Åby"), QStringLiteral("Å"));
        // An unknown code gives an empty name, not the code itself.
        QCOMPARE(dm().getbana("X"), QString());
        exec("INSERT INTO ban (id, bankod, bana) VALUES (3, 'SH', 'Sundbyholm'), (4, 'XY', 'XY'), (5, 'Q', '')");
        // A row whose name is its code (a home track added unnamed) and one without a name give no name.
        QCOMPARE(dm().trackNames(), (QStringList{"Åby", "Solvalla/Åby", "Sundbyholm"}));
        QCOMPARE(dm().getdivision("G"), QStringLiteral("Gulddivisionen"));
        QCOMPARE(dm().getklasskod("Lärlingslopp"), QStringLiteral("L"));
        QCOMPARE(dm().getvariabelnamn(5), QStringLiteral("BanP"));
        // Ids above 200 refer to a variable in a second form: 205 is variable 5 with a 2 added to
        // its name. 206 would be variable 6, which does not exist, so its name is empty.
        QCOMPARE(dm().getvariabelnamn(205), QStringLiteral("BanP2"));
        QCOMPARE(dm().getvariabelnamn(206), QString());
        // 207 leads back to variable 7, whose sign is used unchanged.
        QCOMPARE(dm().getvariabeltkn(207), QStringLiteral("+"));
        // The stored name is "Galopp"; case is ignored.
        QCOMPARE(dm().getvariabelID("galopp"), 7);
        QString tkn, id;
        dm().getvariabelidtkn("BanP", tkn, id);
        QCOMPARE(tkn + "|" + id, QStringLiteral("-|5"));
        // The two texts still hold the answer of the previous call, so this shows that an unknown
        // name clears them.
        dm().getvariabelidtkn("Finns inte", tkn, id);
        QCOMPARE(tkn + "|" + id, QStringLiteral("|"));
        QCOMPARE(dm().getekvgrpnamn(2), QStringLiteral("Höst"));
    }

    // first is looked up in a table that lacks it and must be added, and second is another
    // spelling that must find the same row. stored is the form expected in the table: stallions
    // are kept trimmed and in upper case, the others as they were given.
    void addsUnknownNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("stored");
        QTest::newRow("horse") << "horse" << "Örnfjäll" << "Örnfjäll" << "Örnfjäll";
        QTest::newRow("horse, other case") << "horse" << "Örnfjäll" << "ÖRNFJÄLL" << "Örnfjäll";
        QTest::newRow("horse, apostrophe") << "horse" << "Åsa O'Hara" << "åsa o'hara" << "Åsa O'Hara";
        QTest::newRow("stallion, trimmed upper case") << "hingst" << " love you\t" << "LOVE YOU" << "LOVE YOU";
        // Upper case has to reach beyond A to Z: "örnfjäll" must be stored as "ÖRNFJÄLL".
        QTest::newRow("stallion, Swedish letters") << "hingst" << "örnfjäll" << "Örnfjäll" << "ÖRNFJÄLL";
        QTest::newRow("stallion, apostrophe") << "hingst" << "Åsa O'Hara" << "ÅSA O'HARA" << "ÅSA O'HARA";
        QTest::newRow("trainer") << "tranare" << "Åsa O'Hara" << "ÅSA O'HARA" << "Åsa O'Hara";
        QTest::newRow("trainer, Swedish letters") << "tranare" << "Örjan Kihlström" << "örjan kihlström"
                                                  << "Örjan Kihlström";
        QTest::newRow("owner") << "agare" << "Stall Örnfjäll" << "STALL ÖRNFJÄLL" << "Stall Örnfjäll";
        QTest::newRow("owner, apostrophe") << "agare" << "O'Hara AB" << "o'hara ab" << "O'Hara AB";
    }
    void addsUnknownNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, stored);
        clear({table});
        // With 40 as the highest id, a newly added name must get 41.
        exec(QStringLiteral("INSERT INTO %1 (id, namn) VALUES (40, 'Befintlig')").arg(table));
        // Sends the name to the method that belongs to the table; the four share the same form,
        // with a name in and the id out as text.
        auto lookUp = [&](const QString &namn) {
            if (table == "horse")
                return dm().gethorseid(namn);
            if (table == "hingst")
                return dm().gethingstid(namn);
            if (table == "tranare")
                return dm().gettranarid(namn);
            return dm().getagarid(namn);
        };
        const QString countSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);

        QCOMPARE(lookUp(first), QStringLiteral("41"));
        // Two rows are the old one and the new one. The same count is asked for after the repeated
        // look-ups, to show that they find and do not add.
        QCOMPARE(count(countSql), 2);
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM %1 WHERE id = 41").arg(table)).toString(), stored);
        QCOMPARE(lookUp(first), QStringLiteral("41"));
        QCOMPARE(lookUp(second), QStringLiteral("41"));
        QCOMPARE(count(countSql), 2);
        // The existing row was stored in mixed case. For stallions this also shows that a name
        // turned into upper case still finds it.
        QCOMPARE(lookUp("Befintlig"), QStringLiteral("40"));
        QCOMPARE(count(countSql), 2);
    }

    void horseWithoutName()
    {
        clear({"horse"});
        // No name gives no id and, above all, no nameless row in the register.
        QCOMPARE(dm().gethorseid(QString()), QString());
        QCOMPARE(count("SELECT COUNT(*) FROM horse"), 0);
        QCOMPARE(dm().gethorseid("Zorro"), QStringLiteral("1")); // the first horse of an empty table gets id 1
    }

    void trainerInsertFailureIsRaised()
    {
        clear({"tranare"});
        // Too long for the column: the insert fails and no id is handed out for it.
        QVERIFY_THROWS_EXCEPTION(DbError, dm().gettranarid(QString(100, QLatin1Char('x'))));
        // Nothing was stored for the failed name, so a later look-up cannot find half a trainer.
        QCOMPARE(count("SELECT COUNT(*) FROM tranare"), 0);
    }

    void maxRankValue_data()
    {
        QTest::addColumn<int>("beroende");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<double>("expected");
        // beroende chooses the column: 1 takes the highest pvalue among the legs and 2 the highest
        // tidsrank. For races 401 to 408 these are 7.5, from race 408, and 4.4, from race 401.
        QTest::newRow("placing model, V86") << 1 << "S/Å" << "V86" << 7.5;
        QTest::newRow("time model, V86") << 2 << "S/Å" << "V86" << 4.4;
        // Åby has no V75 legs, so there is nothing to take a maximum of and the answer is 0.
        QTest::newRow("placing model, no legs") << 1 << "Å" << "V75" << 0.0;
    }
    void maxRankValue()
    {
        QFETCH(int, beroende);
        QFETCH(QString, bana);
        QFETCH(QString, typ);
        raceFixture();
        const int saved = dm().beroende;
        dm().beroende = beroende;
        const double got = dm().getmaxranktal("2024-03-06", bana, typ);
        // Put back before the check, as a failed QTEST returns and would leave the changed model
        // to the tests that follow.
        dm().beroende = saved;
        QTEST(got, "expected");
    }

    void firstRaceOfDaysBack_data()
    {
        QTest::addColumn<int>("dgr");
        QTest::addColumn<int>("expected");
        // Today is 2024-03-06.
        QTest::newRow("today") << 0 << 201;
        // Four days before the fixed date is 2024-03-02, whose first race is 101.
        QTest::newRow("four days back") << 4 << 101;
        // Today's races lie outside the window when counting back, so the answer is 0 and not 201.
        QTest::newRow("three days back: window 03-03 to 03-05 is empty") << 3 << 0;
        // A date earlier than any race is moved up to the first date that has one.
        QTest::newRow("before the first race: the first race date") << 400 << 101;
    }
    void firstRaceOfDaysBack()
    {
        QFETCH(int, dgr);
        raceFixture();
        QTEST(dm().gettvlidminus(dgr), "expected");
    }

    // ---- payouts, played systems, start times, snapshot, scratching ----

    void payoutDates()
    {
        raceFixture();
        clear({"utd", "rsumstat", "rssum", "odds", "ramh", "ram", "ban"});
        exec("INSERT INTO utd (id, datum, bana, typ) VALUES (1, '2024-03-02 00:00:00', 'S', 'V75'), "
             "(4, '2024-03-06 00:00:00', 'S/Å', 'V86'), (2, '2024-03-06 00:00:00', 'Å', 'V64')");
        exec("INSERT INTO rsumstat (id, typ, ranksum) VALUES (1, 1, 20), (4, 2, 31)");
        // The second value belongs to another model number and variable, so it must not be mixed
        // into the answers for model 1.
        exec("INSERT INTO rssum (id, nr, variabel, skattning) VALUES (1, 1, 20, 1520.6), (1, 2, 22, 3000)");
        // Race 102 has two readings with different turnover and times, race 103 has one, and race
        // 104 has none.
        exec("INSERT INTO odds (id, tvlid, kr, tid) VALUES (1, 102, 100, '15:10'), (2, 102, 200, '15:40'), "
             "(3, 103, 100, '16:00')");
        exec("INSERT INTO ramh (id, tvldag, nr) VALUES (1, 1, 1), (2, 4, 1), (3, 5, 1)");
        exec("INSERT INTO ram (id, ramid, avd, spar) VALUES (1, 1, 1, 3), (2, 2, 1, 5)");
        exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S/Å', 'Solvalla/Åby')");

        QCOMPARE(dm().getlastutddatum(), QStringLiteral("2024-03-06"));
        QCOMPARE(dm().getlastresultatdatum(), QStringLiteral("2024-03-06"));
        QCOMPARE(dm().getmaxdatumtyp("V75"), QStringLiteral("2024-03-02"));
        // A bet type without payouts gives an empty date.
        QCOMPARE(dm().getmaxdatumtyp("V4"), QString());
        QCOMPARE(dm().getmaxrsumstatdatum("2"), QStringLiteral("2024-03-06"));
        QCOMPARE(dm().getmaxrsumstatdatum("5"), QString());
        // The stored estimate 1520.6 is rounded to 1521, not cut to 1520; a missing variable gives
        // 0.
        QCOMPARE(dm().getranksummaskattning(1, 20), 1521);
        QCOMPARE(dm().getranksummaskattning(1, 21), 0);

        const int saved = dm().curtvlid;
        // getodds() works on the race in curtvlid. 0 means that no race is chosen and gives an
        // empty text, as does a race without readings.
        dm().curtvlid = 0;
        QCOMPARE(dm().getodds(), QString());
        dm().curtvlid = 102;
        // Of the two readings for the race, the later one is returned.
        QCOMPARE(dm().getodds(), QStringLiteral("15:40"));
        dm().curtvlid = 104;
        QCOMPARE(dm().getodds(), QString());
        dm().curtvlid = saved;

        // Day 5 has a frame head but no horse in it.
        QCOMPARE(dm().lastusedbongdatum(), QStringLiteral("2024-03-06"));
        QString datum, bana, typ, bannamn;
        dm().datumbanafromramid(2, datum, bana, typ, bannamn);
        QCOMPARE(QStringList({datum, bana, typ, bannamn}), QStringList({"2024-03-06", "S/Å", "V86", "Solvalla/Åby"}));
        // The four texts still hold the answer for frame 2, so an unknown frame must empty them.
        dm().datumbanafromramid(9, datum, bana, typ, bannamn);
        QCOMPARE(QStringList({datum, bana, typ, bannamn}), QStringList({"", "", "", ""}));
    }

    void startTimes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("lopp");
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("dayTime");
        QTest::addColumn<QStringList>("raceTimes");
        const QString x; // a race without a time
        // Races 1 and 2 keep their times. The given time goes to race 3, the first without one,
        // and each following race is 20 minutes later: 13:45, 14:05 and so on to 15:25. The race
        // day gets the time as well.
        QTest::newRow("fills the races without time")
            << "sparastarttid" << "S" << "" << "13:45" << "13:45"
            << QStringList{"12:00", "12:20", "13:45", "14:05", "14:25", "14:45", "15:05", "15:25"};
        // The hour is filled out to two digits, both for the day and for the races.
        QTest::newRow("short hour") << "sparastarttid" << "S" << "" << "9:05" << "09:05"
                                    << QStringList{"12:00", "12:20", "09:05", "09:25", "09:45", "10:05", "10:25", "10:45"};
        // No race day matches this track, so the times at S and that day's own time stay as they
        // were.
        QTest::newRow("no race day changes nothing")
            << "sparastarttid" << "Ö" << "" << "13:45" << "11:11"
            << QStringList{"12:00", "12:20", x, x, x, x, x, x};
        // Writing starts at the race given. Race 3 keeps its missing time, and the day keeps 11:11
        // because its first race was not touched.
        QTest::newRow("from race 4 on, day unchanged")
            << "sparastarttidlopp" << "S" << "4" << "15:10" << "11:11"
            << QStringList{"12:00", "12:20", x, "15:10", "15:30", "15:50", "16:10", "16:30"};
        // Starting at race 1 overwrites the times already there and carries the new time over to
        // the race day.
        QTest::newRow("from race 1 on, day too")
            << "sparastarttidlopp" << "S" << "1" << "18:50" << "18:50"
            << QStringList{"18:50", "19:10", "19:30", "19:50", "20:10", "20:30", "20:50", "21:10"};
        // The 20 minutes after 23:50 run past midnight, and the clock time wraps to 00:10.
        QTest::newRow("across midnight") << "sparastarttidlopp" << "S" << "7" << "23:50" << "11:11"
                                         << QStringList{"12:00", "12:20", x, x, x, x, "23:50", "00:10"};
    }
    void startTimes()
    {
        QFETCH(QString, method);
        QFETCH(QString, bana);
        QFETCH(QString, lopp);
        QFETCH(QString, tid);
        raceFixture();
        // A known time unlike any in the rows, so that "unchanged" can be told from "written".
        exec("UPDATE tvldag SET starttid = '11:11' WHERE id = 1");
        // The fixture gives race 102 a time of its own; it is removed so that races 1 and 2 alone
        // start out with the times set next.
        exec("UPDATE tvl SET starttid = NULL WHERE datum = '2024-03-02'");
        exec("UPDATE tvl SET starttid = CASE lopp WHEN 1 THEN '12:00' ELSE '12:20' END WHERE id IN (101, 102)");
        // The cached race days are open, the picker standing on another day.
        ClientDataSet &dagar = *dm().dstvldag;
        // Closed and opened again so that the cached rows are the ones just written by the
        // fixture.
        dagar.close();
        dagar.open();
        // Day 3 is chosen because the calls write to day 1: an update of the cache that moves the
        // cursor and does not return would show.
        QVERIFY(dagar.locate("id", {3}));
        const int valdRad = dagar.currentRow();
        if (method == "sparastarttid")
            dm().sparastarttid("2024-03-02", bana, tid);
        else
            dm().sparastarttidlopp("2024-03-02", bana, lopp, tid);
        QTEST(db().scalar("SELECT starttid FROM tvldag WHERE id = 1").toString(), "dayTime");
        QTEST(column("SELECT starttid FROM tvl WHERE datum = '2024-03-02' AND bana = 'S' ORDER BY lopp"), "raceTimes");
        // The cached row shows what the table holds, and the cursor has not moved.
        QCOMPARE(dagar.currentRow(), valdRad);
        QCOMPARE(dagar.asInteger("id"), 3);
        // Searches the cached rows by position instead of with locate(), which would move the
        // cursor.
        int rad = -1;
        for (int r = 0; r < dagar.recordCount(); ++r)
            if (dagar.value(r, "id").toInt() == 1)
                rad = r;
        QVERIFY(rad >= 0);
        QTEST(dagar.value(rad, "starttid").toString(), "dayTime");
        dagar.close();
    }

    void betStopSnapshot()
    {
        raceFixture();
        clear({"stopphuv", "stoppspel"});
        // The head of another day, which must survive the calls below.
        exec("INSERT INTO stopphuv (datum, bana, tid) VALUES ('2024-03-02', 'S', '16:00')");
        // Old rows in and outside the interval: 401 and 405 belong to the combined day's legs and
        // must go, 203 does not and must stay. 405 has no start in prog, so it can only disappear
        // by being deleted.
        exec("INSERT INTO stoppspel (tvlid, spar, pvalue) VALUES (401, 1, 9.9), (405, 3, 9.9), (203, 1, 9.9)");

        m_clock.set(QDateTime(QDate(2024, 3, 6), QTime(18, 20, 59)));
        dm().sparaspelstopp("2024-03-06", "S/Å", "V86");
        // A second snapshot for the same day must replace the first: the head shows 18:29 and not
        // 18:20, and the starts are not doubled. The seconds are cut off.
        m_clock.set(QDateTime(QDate(2024, 3, 6), QTime(18, 29, 5)));
        dm().sparaspelstopp("2024-03-06", "S/Å", "V86");

        QCOMPARE(column("SELECT CONCAT(datum, ' ', bana, ' ', tid) FROM stopphuv ORDER BY datum"),
                 QStringList({"2024-03-02 S 16:00", "2024-03-06 S/Å 18:29"}));
        // One row per start of legs 401..408, copied from prog; the old rows of the interval are gone.
        QCOMPARE(column("SELECT CONCAT_WS(' ', tvlid, spar, pvalue, tidsrank, horseid) FROM stoppspel "
                        "WHERE tvlid BETWEEN 401 AND 408 ORDER BY tvlid, spar"),
                 QStringList({"401 1 1.1 4.4 6", "401 2 2.2 0.5 1", "408 5 7.5 1.5 2"}));
        QCOMPARE(count("SELECT COUNT(*) FROM stoppspel WHERE tvlid = 203"), 1);
    }

    void scratching()
    {
        raceFixture();
        clear({"struken"});
        m_clock.set(QDateTime(QDate(2024, 3, 6), QTime(17, 5, 30)));
        // The arguments are the start's id, race, start number and horse. The record below lists
        // horse before start number.
        dm().struken(2032, 203, 2, 5);
        m_clock.set(QDateTime(QDate(2024, 3, 6), QTime(17, 45, 0)));
        // The same scratching 40 minutes later must add nothing: one record remains, still with
        // the first time.
        dm().struken(2032, 203, 2, 5);
        QCOMPARE(column("SELECT CONCAT_WS(' ', progid, tvlid, horseid, spar, stryktid) FROM struken"),
                 QStringList({"2032 203 5 2 2024-03-06 17:05:30"}));
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE id = 2032"), 0);
        // The other start of the race is left alone.
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE tvlid = 203"), 1);
    }

    void scratchingIsAllOrNothing()
    {
        raceFixture();
        clear({"struken"});
        // Set before the trigger is made. IF EXISTS lets it run without harm when the trigger was
        // never created, and an early return cannot leave a trigger that blocks later deletes.
        auto dropTrigger = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS t_stop_prog_delete"); });
        db().execDirect("CREATE TRIGGER t_stop_prog_delete BEFORE DELETE ON prog FOR EACH ROW "
                        "IF OLD.id = 2031 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp i test'; END IF");
        // The trigger stops the delete of this one start, after the scratching could already have
        // been recorded.
        QVERIFY_THROWS_EXCEPTION(DbError, dm().struken(2031, 203, 1, 4));
        dropTrigger.dismiss();
        // The server commits an open transaction when a trigger is dropped, so a record still
        // pending would be kept and show up in the count below.
        db().execDirect("DROP TRIGGER t_stop_prog_delete");
        // The failed delete took the record of the scratching with it.
        QCOMPARE(count("SELECT COUNT(*) FROM struken"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE id = 2031"), 1);
    }

    void scratchingJoinsCallersTransaction()
    {
        raceFixture();
        clear({"struken"});
        {
            // A batch run's own unit of work, rolled back: the scratching goes with it.
            Transaction outer(db());
            // Called inside an open transaction, the method must neither begin its own nor commit,
            // or the rollback below could not undo it.
            dm().struken(2031, 203, 1, 4);
            QCOMPARE(count("SELECT COUNT(*) FROM struken"), 1);
        }
        // outer ended without commit(), which rolls it back, so both the record and the delete are
        // undone.
        QCOMPARE(count("SELECT COUNT(*) FROM struken"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE id = 2031"), 1);
    }

    void transactionStateAndDatabaseAsTheServerReports()
    {
        // Known without asking the server, and the same as asking it, at every step.
        auto agrees = [this](const char *step) {
            // Compares what Db believes with what the server says about the transaction and the
            // current database. A difference is reported as a failure under the name of the step,
            // and the server's answer is returned so the caller can also check that it is the
            // expected one.
            const bool asked = db().scalar("SELECT @@in_transaction").toInt() != 0;
            const QString schema = db().scalar("SELECT DATABASE()").toString();
            if (db().inTransaction() != asked || db().currentSchema() != schema)
                QTest::qFail(qPrintable(QStringLiteral("%1: in transaction %2/%3, database %4/%5")
                                            .arg(QLatin1String(step))
                                            .arg(db().inTransaction())
                                            .arg(asked)
                                            .arg(db().currentSchema(), schema)),
                             __FILE__, __LINE__);
            return asked;
        };
        QVERIFY(!agrees("outside"));
        const QString own = db().currentSchema();
        {
            Transaction outer(db());
            QVERIFY(!outer.nested());
            QVERIFY(agrees("begun"));
            // A prepared statement goes another way than execDirect(), and it must not disturb the
            // known state.
            db().exec("SELECT COUNT(*) FROM prog WHERE id > ?", {0});
            QVERIFY(agrees("after a prepared read"));
            // A Transaction begun inside another is a savepoint. Its commit() releases that
            // savepoint, and the outer transaction stays open until its own commit().
            Transaction inner(db());
            QVERIFY(inner.nested());
            inner.commit();
            QVERIFY(agrees("savepoint released"));
            outer.commit();
            QVERIFY(!agrees("committed"));
        }
        {
            // Left without commit(), so the end of the block rolls it back and the known state has
            // to follow.
            Transaction rolledBack(db());
            QVERIFY(agrees("begun again"));
        }
        QVERIFY(!agrees("rolled back"));
        // A raw statement changes the database behind the back of any stored name, and
        // currentSchema() must still give the new one.
        db().execDirect("USE information_schema");
        // The other tests name their tables without a database, so the connection has to return to
        // its own, also after a failed check.
        auto back = qScopeGuard([&] { db().execDirect(QStringLiteral("USE `%1`").arg(own)); });
        agrees("another database");
        QCOMPARE(db().currentSchema(), QStringLiteral("information_schema"));
    }

    void deletePlayedSystem_data()
    {
        QTest::addColumn<bool>("failAtHead");
        QTest::newRow("deleted") << false;
        QTest::newRow("failure keeps everything") << true;
    }
    void deletePlayedSystem()
    {
        QFETCH(bool, failAtHead);
        clear({"bonghuv", "bong", "bonglopp"});
        // System 5 owns coupons 1 and 2 with race rows 1 to 3; system 6 owns coupon 3 with rows 4
        // and 5 and must come through untouched in both cases.
        exec("INSERT INTO bonghuv (ramid, pris) VALUES (5, 100), (6, 50)");
        exec("INSERT INTO bong (id, kupnr, bonghuvid) VALUES (1, 1, 5), (2, 2, 5), (3, 1, 6)");
        exec("INSERT INTO bonglopp (id, bongid, lopp) VALUES (1, 1, 1), (2, 1, 2), (3, 2, 1), (4, 3, 1), (5, 3, 2)");
        // Runs for both data rows; in the one without a trigger, IF EXISTS turns it into nothing.
        auto dropTrigger = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS t_stop_bonghuv_delete"); });
        // Made after the tables are cleared, since clearing bonghuv would itself be refused. The
        // trigger has no condition, so deleting any head fails.
        if (failAtHead)
            db().execDirect("CREATE TRIGGER t_stop_bonghuv_delete BEFORE DELETE ON bonghuv FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp i test'");
        if (failAtHead) {
            QVERIFY_THROWS_EXCEPTION(DbError, dm().bongdelete(5));
            dropTrigger.dismiss();
            db().execDirect("DROP TRIGGER t_stop_bonghuv_delete");
            // The delete of the head failed, and the three tables must be complete again,
            // whichever of them had been emptied by then.
            QCOMPARE(column("SELECT ramid FROM bonghuv ORDER BY ramid"), QStringList({"5", "6"}));
            QCOMPARE(column("SELECT id FROM bong ORDER BY id"), QStringList({"1", "2", "3"}));
            QCOMPARE(column("SELECT id FROM bonglopp ORDER BY id"), QStringList({"1", "2", "3", "4", "5"}));
        } else {
            // The race rows do not name the system themselves; they are reached through their
            // coupon, so rows 1 to 3 go with coupons 1 and 2.
            dm().bongdelete(5);
            QCOMPARE(column("SELECT ramid FROM bonghuv ORDER BY ramid"), QStringList({"6"}));
            QCOMPARE(column("SELECT id FROM bong ORDER BY id"), QStringList({"3"}));
            QCOMPARE(column("SELECT id FROM bonglopp ORDER BY id"), QStringList({"4", "5"}));
        }
    }

    void wait_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        QTest::newRow("0 returns at once") << 0 << 0 << 100;
        QTest::newRow("negative returns at once") << -3 << 0 << 100;
        // The lower bound is exact, as the wait must not end early; the upper one leaves 600 ms
        // for a busy machine.
        QTest::newRow("1 second") << 1 << 1000 << 1600;
    }
    void wait()
    {
        QFETCH(int, seconds);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        // Measures real elapsed time, independent of the fixed clock.
        QElapsedTimer t;
        t.start();
        dm().vgdroj(seconds); // the fixed Clock does not stop the wait from ending
        const qint64 ms = t.elapsed();
        QVERIFY2(ms >= minMs && ms <= maxMs, qPrintable(QString::number(ms)));
    }

private:
    // Filled by highestKey_data() and read by position in highestKey(), which Qt Test runs after
    // it.
    QList<int (Tdm::*)() const> m_keyFns;
};

QTEST_GUILESS_MAIN(TestTdmQueries)
#include "tst_tdm_queries.moc"
