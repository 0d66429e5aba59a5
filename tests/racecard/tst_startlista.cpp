#include "ClientDataSet.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "GridColumnFile.h"
#include "StartListEditor.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tstartls.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <stdexcept>

// The start-list objects and the editor's logic on a database of their own:
// two race days, Swedish names, starts with every column set.
class TestStartlista : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 20), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }

    QVariant cell(const QString &sql, const QVariantList &values = {}) const { return db().scalar(sql, values); }
    int count(const QString &sql, const QVariantList &values = {}) const { return cell(sql, values).toInt(); }

    // Every column of a prog row, for comparing before and after.
    QVariantList progRow(int id) const
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM prog WHERE id = ?"), {id});
        QVariantList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i);
        return out;
    }
    QVariantList tableDump(const QString &sql) const
    {
        QSqlQuery q = db().exec(sql);
        QVariantList out;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i);
        return out;
    }
    QVariantList wholeDay() const
    {
        return tableDump(QStringLiteral("SELECT * FROM tvldag ORDER BY id")) + tableDump(QStringLiteral("SELECT * FROM tvl ORDER BY id"))
            + tableDump(QStringLiteral("SELECT * FROM prog ORDER BY id"));
    }

    // Day 1, a V75 Saturday at Solvalla: race 11 is no leg, 12 is leg 1, 13 leg 2.
    // Day 2, a V64 day at Åby, has no race marked as a leg.
    void fixture()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "struken", "ban"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db().exec("UPDATE variab SET namn = 'Egen1' WHERE id = 59");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'Å', 'Åby')");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, dd1, dd2, ld1, ld2) VALUES "
                  "(1, '2024-03-09', 'S', 'V75', 3, 4, 5, NULL), (2, '2024-03-13', 'Å', 'V64', NULL, NULL, NULL, NULL)");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, banforh, v5, v75, v86, forstapris, starttid) "
                  "VALUES (11, '2024-03-09', 'S', 1, 'A', 'M', 'B', 'N', 0, 0, 0, 30000, '16:05'), "
                  "(12, '2024-03-09', 'S', 2, 'V', 'L', 'S', 'N', 0, 1, 0, 100000, '16:30'), "
                  "(13, '2024-03-09', 'S', 3, 'A', 'K', 'G', 'T', 0, 2, 0, 200000, '16:55'), "
                  "(21, '2024-03-13', 'Å', 1, 'A', 'M', '1', 'N', 0, 0, 0, 20000, '18:20'), "
                  "(22, '2024-03-13', 'Å', 2, 'V', 'M', '2', 'N', 0, 0, 0, 25000, '18:45')");
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjäll'), (2, 'Åsa O''Hara'), (3, 'Zäta Ärlig'), "
                  "(4, 'Bellman'), (5, 'Cajsa')");
        // 123 has every column of the editor set; 121 keeps a stored time of "0".
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, pvalue, tid, verklspar, plac, rank, atgkod, odds1, "
                  "bort, pvalue2, stid, diff, tidsrank, tidsplac, tidsrank2, ranktid, bana, avdv75, v1, v43, v59, v64, "
                  "v65, v66, v91) VALUES "
                  "(121, 12, 1, 1, 10, 1.25, '0', 1, '', 2, 'örnfj', 0, '', 0, 0, 0, 0, 0, 0, 0, NULL, 1, 5, 20, 0, 0, 0, 0, 0), "
                  "(122, 12, 2, 2, 11, 0.75, '14,5a', 2, '1', 1, 'åsaoh', 35, 'X', 1.5, 145, 0, 2.5, 1, 3.5, 1, 'S', 1, "
                  "7, 0, 0, 0, 0, 0, 0), "
                  "(123, 12, 3, 3, 12, 2.125, '15,1', 4, '3', 3, 'zäta', 120, '', 2.25, 151, 6, 3.75, 3, 4.5, 3, 'S', 1, "
                  "9, 40, 77, 64, 65, 66, 91), "
                  "(131, 13, 4, 1, 10, 1.5, NULL, 1, NULL, 1, 'bell', 0, NULL, 0, 0, 0, 0, 0, 0, 0, NULL, 2, "
                  "0, 0, 0, 0, 0, 0, 0), "
                  "(211, 21, 5, 1, 0, 1, NULL, 1, NULL, 1, NULL, 0, NULL, 0, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0)");
        db().exec("INSERT INTO struken (progid, tvlid, horseid, spar, stryktid) VALUES "
                  "(901, 12, 1, 9, '2024-03-09 10:00:00'), (902, 12, 2, 3, '2024-03-09 10:01:00'), "
                  "(903, 13, 3, 7, '2024-03-09 10:02:00'), (904, 21, 4, 2, '2024-03-13 10:00:00')");
        dm().curdagid = 0;
        dm().curtvlid = 0;
    }

    std::unique_ptr<Tstartls> load(int tvlid)
    {
        auto l = std::make_unique<Tstartls>();
        l->fetchstartl(db(), tvlid);
        return l;
    }

    // The editor on day 1, race 12 current.
    std::unique_ptr<StartListEditor> editorOnDay1()
    {
        auto e = std::make_unique<StartListEditor>(dm());
        if (!e->openChosenDay(1))
            return nullptr;
        return e;
    }

    static int rowOfSpar(const ClientDataSet &ds, int spar)
    {
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, QStringLiteral("spar")).toInt() == spar)
                return r;
        return -1;
    }
    static void setStarter(ClientDataSet &ds, int spar, const QString &field, const QVariant &value)
    {
        ds.moveTo(rowOfSpar(ds, spar));
        ds.setFieldValue(field, value);
        ds.post();
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_store);
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("startlista"));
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
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }
    void init() { fixture(); }

    // ---------------- the start-list objects ----------------

    void fetchReadsEveryColumn()
    {
        auto l = load(12);
        QCOMPARE(l->Count(), 3);
        const Tstartl &s = *l->GetObject(2);
        QCOMPARE(s.id, 123);
        QCOMPARE(s.tvlid, 12);
        QCOMPARE(s.horseid, 3);
        QCOMPARE(s.horse, QStringLiteral("Zäta Ärlig"));
        QCOMPARE(s.spar, qint16(3));
        QCOMPARE(s.kusk, 12);
        QCOMPARE(s.pvalue, 2.125);
        QCOMPARE(s.tid, QStringLiteral("15,1"));
        QCOMPARE(s.verklspar, qint16(4));
        QCOMPARE(s.plac, QStringLiteral("3"));
        QCOMPARE(s.rank, qint16(3));
        QCOMPARE(s.atgkod, QStringLiteral("zäta"));
        QCOMPARE(s.odds1, qint16(120));
        QCOMPARE(s.pvalue2, 2.25);
        QCOMPARE(s.stid, qint16(151));
        QCOMPARE(s.diff, qint16(6));
        QCOMPARE(s.tidsrank, 3.75);
        QCOMPARE(s.tidsplac, 3.0);
        QCOMPARE(s.tidsrank2, 4.5);
        QCOMPARE(s.ranktid, qint16(3));
        QCOMPARE(s.avdv75, qint16(1));
        QCOMPARE(s.va[1], 9);
        QCOMPARE(s.va[43], 40);
        QCOMPARE(s.va[59], 77);
        QCOMPARE(s.va[91], 91);
        QCOMPARE(s.va[92], 0);
        // Only andra sets the track; the list does not read it.
        QVERIFY(s.bana.isEmpty());
        QCOMPARE(s.tranarnr, 0);
        // In start-number order, with the apostrophe kept.
        QCOMPARE(l->GetObject(1)->horse, QStringLiteral("Åsa O'Hara"));
        QCOMPARE(l->GetObject(0)->spar, qint16(1));
    }

    void storedZeroTimeLoadsEmptyAndStays()
    {
        auto l = load(12);
        Tstartl *s = l->getstartlbyspar(1);
        QVERIFY(s);
        QVERIFY(s->tid.isEmpty());
        const Tstartl loaded = *s;
        s->rank = 5;
        QVERIFY(s->savestartlista(db(), loaded));
        QCOMPARE(cell("SELECT tid FROM prog WHERE id = 121").toString(), QStringLiteral("0"));
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 5);
    }

    void andraThenSave_data()
    {
        QTest::addColumn<int>("faltnr");
        QTest::addColumn<QString>("varde");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");

        QTest::newRow("kusk") << 4 << "44" << "kusk" << "44";
        QTest::newRow("pvalue, decimal comma") << 5 << "1,375" << "pvalue" << "1.375";
        QTest::newRow("pvalue, decimal point") << 5 << "0.5" << "pvalue" << "0.5";
        QTest::newRow("tid cut to 6") << 6 << "1.14,5ag" << "tid" << "1.145";
        QTest::newRow("verklspar") << 7 << "6" << "verklspar" << "6";
        QTest::newRow("plac cut to 1") << 8 << "12" << "plac" << "1";
        QTest::newRow("rank") << 9 << "2" << "rank" << "2";
        QTest::newRow("atgkod cut to 6") << 10 << "åkesvan" << "atgkod" << "åkesva";
        QTest::newRow("odds1") << 11 << "99" << "odds1" << "99";
        QTest::newRow("bort") << 12 << "Xy" << "bort" << "X";
        QTest::newRow("pvalue2") << 13 << "3,5" << "pvalue2" << "3.5";
        QTest::newRow("stid") << 14 << "140" << "stid" << "140";
        QTest::newRow("diff") << 15 << "-3" << "diff" << "-3";
        QTest::newRow("tidsrank") << 16 << "1,5" << "tidsrank" << "1.5";
        QTest::newRow("tidsplac") << 17 << "2" << "tidsplac" << "2";
        QTest::newRow("tidsrank2") << 18 << "0,25" << "tidsrank2" << "0.25";
        QTest::newRow("ranktid") << 19 << "5" << "ranktid" << "5";
        QTest::newRow("bana cut to 2") << 20 << "S/Å" << "bana" << "S/";
        QTest::newRow("avdv75") << 21 << "4" << "avdv75" << "4";
        QTest::newRow("va1") << 22 << "31" << "v1" << "31";
        QTest::newRow("va64") << 85 << "64064" << "v64" << "64064";
        QTest::newRow("va65 after the horse name") << 87 << "650" << "v65" << "650";
        QTest::newRow("va66 after the stability figures") << 90 << "660" << "v66" << "660";
        QTest::newRow("va91") << 115 << "-91" << "v91" << "-91";
    }
    void andraThenSave()
    {
        QFETCH(int, faltnr);
        QFETCH(QString, varde);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        auto l = load(12);
        Tstartl *s = l->getstartlbyspar(3);
        const Tstartl loaded = *s;
        s->andra(faltnr, varde);
        QVERIFY(s->savestartlista(db(), loaded));
        // The column comes from the table above, never from outside.
        const QVariant v = cell(QStringLiteral("SELECT %1 FROM prog WHERE id = 123").arg(column));
        if (v.typeId() == QMetaType::Double)
            QCOMPARE(v.toDouble(), stored.toDouble());
        else
            QCOMPARE(v.toString(), stored);
    }

    void positionsWithoutFieldChangeNothing()
    {
        auto l = load(12);
        Tstartl *s = l->getstartlbyspar(3);
        const QVariantList before = progRow(123);
        const Tstartl loaded = *s;
        for (int f : {0, 1, 2, 3, 86, 88, 89, 116, -1})
            s->andra(f, QStringLiteral("77"));
        QCOMPARE(s->changedColumns(loaded), QStringList());
        s->savestartlista(db(), loaded);
        QCOMPARE(progRow(123), before);
    }

    void emptyOrZeroLeavesStoredValue()
    {
        auto l = load(12);
        Tstartl *s = l->getstartlbyspar(2);
        const Tstartl loaded = *s;
        s->tid = QStringLiteral("  ");
        s->plac.clear();
        s->atgkod.clear();
        s->bort.clear();
        s->odds1 = 0;
        s->ranktid = 0;
        s->pvalue2 = 0;
        s->tidsrank = 0;
        s->tidsrank2 = 0;
        s->kusk = 0;
        s->savestartlista(db(), loaded);
        QSqlQuery q = db().exec("SELECT tid, plac, atgkod, bort, odds1, ranktid, pvalue2, tidsrank, tidsrank2, bana, kusk "
                                "FROM prog WHERE id = 122");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("14,5a"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("åsaoh"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("X"));
        QCOMPARE(q.value(4).toInt(), 35);
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toDouble(), 1.5);
        QCOMPARE(q.value(7).toDouble(), 2.5);
        QCOMPARE(q.value(8).toDouble(), 3.5);
        QCOMPARE(q.value(9).toString(), QStringLiteral("S"));
        // A changed driver is written as it stands, 0 included.
        QCOMPARE(q.value(10).toInt(), 0);
    }

    void andraRefusesWhatIsNoNumber_data()
    {
        QTest::addColumn<int>("faltnr");
        QTest::addColumn<QString>("varde");
        QTest::newRow("letters for a driver") << 4 << "tio";
        QTest::newRow("a fraction for a rank") << 9 << "1,5";
        QTest::newRow("too big for a 16-bit field") << 14 << "40000";
        QTest::newRow("too big for a driver") << 4 << "2147483648";
        QTest::newRow("eleven digits for a variable") << 30 << "99999999999";
        QTest::newRow("twenty-five digits for a rank") << 9 << "1234567890123456789012345";
        QTest::newRow("letters for a decimal") << 5 << "x,5";
        QTest::newRow("empty text for a variable") << 30 << "";
    }
    void andraRefusesWhatIsNoNumber()
    {
        QFETCH(int, faltnr);
        QFETCH(QString, varde);
        auto l = load(12);
        Tstartl *s = l->getstartlbyspar(3);
        const Tstartl before = *s;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, s->andra(faltnr, varde));
        QCOMPARE(s->kusk, before.kusk);
        QCOMPARE(s->rank, before.rank);
        QCOMPARE(s->stid, before.stid);
        QCOMPARE(s->pvalue, before.pvalue);
        QCOMPARE(s->va, before.va);
    }

    void listOperations()
    {
        Tstartls l;
        QCOMPARE(l.getstartlbyspar(1), nullptr);
        auto make = [](int id, int spar) {
            auto s = std::make_unique<Tstartl>();
            s->id = id;
            s->spar = qint16(spar);
            return s;
        };
        QCOMPARE(l.Add(make(1, 4)), 0);
        QCOMPARE(l.Add(make(2, 5)), 1);
        QCOMPARE(l.Add(make(3, 4)), 2);
        // Two entries with one start number: the first in list order.
        QCOMPARE(l.getstartlbyspar(4)->id, 1);
        Tstartl *second = l.GetObject(1);
        QCOMPARE(l.IndexOf(second), 1);
        QCOMPARE(l.Remove(second), 1);
        QCOMPARE(l.Count(), 2);
        QCOMPARE(l.Remove(second), -1);
        l.SetObject(0, make(9, 7));
        QCOMPARE(l.GetObject(0)->id, 9);
        QCOMPARE(l.getstartlbyspar(4)->id, 3);
        QCOMPARE(l.GetObject(5), nullptr);

        auto empty = load(11);
        QCOMPARE(empty->Count(), 0);
        QCOMPARE(empty->getstartlbyspar(1), nullptr);
    }

    void fetchkuskar()
    {
        Tstartls l;
        QVERIFY(l.fetchkuskar(db(), 12, 13));
        QList<int> drivers;
        for (int i = 0; i < l.Count(); ++i)
            drivers << l.GetObject(i)->kusk;
        // Race 13's driver 10 already drove in race 12.
        QCOMPARE(drivers, (QList<int>{10, 11, 12}));

        Tstartls none;
        QVERIFY(!none.fetchkuskar(db(), 21, 22));
        QCOMPARE(none.Count(), 0);
    }

    // ---------------- the editor: showing a race day ----------------

    void chosenDayStandsOnLegOne_data()
    {
        QTest::addColumn<int>("dagid");
        QTest::addColumn<int>("race");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("starters");
        QTest::newRow("V75 day: leg 1 is race 2") << 1 << 12 << 11 << 3;
        QTest::newRow("no leg on the day: the first race") << 2 << 21 << 21 << 1;
    }
    void chosenDayStandsOnLegOne()
    {
        QFETCH(int, dagid);
        QFETCH(int, race);
        QFETCH(int, first);
        QFETCH(int, starters);
        StartListEditor e(dm());
        QVERIFY(e.openChosenDay(dagid));
        QCOMPARE(e.currentRace(), race);
        QCOMPARE(e.first(), first);
        QCOMPARE(dm().curdagid, dagid);
        QCOMPARE(dm().curtvlid, race);
        QCOMPARE(e.dsprogobj()->recordCount(), starters);
        QVERIFY(!e.isChanged());
    }

    void dayFields()
    {
        auto e = editorOnDay1();
        QVERIFY(e);
        QCOMPARE(e->datum(), QStringLiteral("2024-03-09"));
        QCOMPARE(e->bana(), QStringLiteral("S"));
        QCOMPARE(e->bannamn(), QStringLiteral("Solvalla"));
        QCOMPARE(e->typText(), QStringLiteral("V75"));
        QCOMPARE(e->doubleText(StartListEditor::DD1), QStringLiteral("3"));
        QCOMPARE(e->doubleText(StartListEditor::LD2), QString());
        QCOMPARE(e->v5Caption(), QStringLiteral("V5"));
        QCOMPARE(e->raceText(QStringLiteral("startsatt")), QStringLiteral("V"));
        QCOMPARE(e->raceText(QStringLiteral("forstapris")), QStringLiteral("100000"));
        QVERIFY(e->divisionCodes().contains(QStringLiteral("B")));

        StartListEditor v64(dm());
        QVERIFY(v64.openChosenDay(2));
        QCOMPARE(v64.v5Caption(), QStringLiteral("V64"));
        QCOMPARE(v64.bannamn(), QStringLiteral("Åby"));

        StartListEditor none(dm());
        QVERIFY(!none.openChosenDay(99));
        QVERIFY(!none.dayShown());
    }

    void dayWithoutRaces()
    {
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (3, '2024-03-16', 'S', 'V75')");
        StartListEditor e(dm());
        dm().curtvlid = 12;
        QVERIFY(e.openChosenDay(3));
        QVERIFY(e.dsTvl()->isEmpty());
        QCOMPARE(e.dsprogobj()->recordCount(), 0);
        QCOMPARE(dm().curtvlid, 0);
    }

    void startersInTheGridsOrder()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        QCOMPARE(ds.fieldCount(), StartListEditor::StarterFieldCount);
        QCOMPARE(ds.field(86).name, QStringLiteral("horse"));
        QCOMPARE(ds.field(87).name, QStringLiteral("va65"));
        QCOMPARE(ds.field(90).name, QStringLiteral("va66"));
        QCOMPARE(ds.value(0, QStringLiteral("horse")).toString(), QStringLiteral("Örnfjäll"));
        const int r = rowOfSpar(ds, 3);
        QCOMPARE(ds.value(r, QStringLiteral("va43")).toInt(), 40);
        QCOMPARE(ds.value(r, QStringLiteral("pvalue")).toDouble(), 2.125);
        QCOMPARE(e->starterText(r, 5), QStringLiteral("2,125"));
        // Left empty in the grid, so a save never passes them on.
        for (const char *f : {"odds1", "bort", "pvalue2", "tidsrank2", "bana", "stabilitet", "stabb"})
            QVERIFY2(ds.value(r, QString::fromLatin1(f)).isNull(), f);
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(StartListEditor::variableTitle(43), QStringLiteral("Tillägg"));
        QCOMPARE(StartListEditor::variableTitle(91), QStringLiteral("IntaktRank"));
    }

    void userNamedVariables()
    {
        auto e = editorOnDay1();
        QVERIFY(e->userVariableTitles().isEmpty());
        db().exec("UPDATE variab SET namn = 'Formkurva' WHERE id = 59");
        db().exec("UPDATE variab SET namn = 'Kondition' WHERE id = 60");
        e->reloadStarters();
        QCOMPARE(e->userVariableTitles(), (QStringList{"Formkurva", "Kondition"}));
    }

    void scratchedPerRace_data()
    {
        QTest::addColumn<int>("race");
        QTest::addColumn<QString>("text");
        QTest::newRow("two, in post order") << 12 << " Strukna 3, 9";
        QTest::newRow("one") << 13 << " Struken 7";
        QTest::newRow("none, while others of the day have some") << 11 << "";
    }
    void scratchedPerRace()
    {
        QFETCH(int, race);
        QFETCH(QString, text);
        auto e = editorOnDay1();
        QVERIFY(e->dsTvl()->locate(QStringLiteral("id"), {race}));
        QCOMPARE(e->struknaText(), text);
        QCOMPARE(dm().curtvlid, race);
    }

    void activationFollowsTheDataModule()
    {
        StartListEditor e(dm());
        // Only a race day: the race of leg 1 of its bet type.
        dm().curdagid = 1;
        dm().curtvlid = 0;
        e.activate();
        QCOMPARE(e.shownDay(), 1);
        QCOMPARE(e.currentRace(), 12);
        QCOMPARE(dm().curtvlid, 12);
        QCOMPARE(e.dsTvl()->indexFieldNames(), QStringLiteral("id"));

        // Another race of the shown day.
        dm().curtvlid = 13;
        e.activate();
        QCOMPARE(e.currentRace(), 13);
        QCOMPARE(e.dsprogobj()->value(0, QStringLiteral("id")).toInt(), 131);

        // Another race day.
        dm().curdagid = 2;
        dm().curtvlid = 22;
        e.activate();
        QCOMPARE(e.shownDay(), 2);
        QCOMPARE(e.currentRace(), 22);
        QCOMPARE(e.first(), 21);
        QVERIFY(!e.isChanged());
    }

    // ---------------- the editor: saving ----------------

    void saveWritesStartersRaceAndDay()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        setStarter(ds, 2, QStringLiteral("rank"), 3);
        setStarter(ds, 2, QStringLiteral("pvalue"), 0.625);
        setStarter(ds, 3, QStringLiteral("atgkod"), QStringLiteral("o'hara"));
        setStarter(ds, 3, QStringLiteral("va60"), 600);
        setStarter(ds, 1, QStringLiteral("tid"), QStringLiteral("1.13,9"));
        QVERIFY(e->isChanged());
        e->setRaceField(QStringLiteral("startsatt"), QStringLiteral("A"));
        e->setRaceField(QStringLiteral("forstapris"), QStringLiteral("125 000 kr"));
        e->setDoubleText(StartListEditor::DD1, QString());
        e->setDoubleText(StartListEditor::LD2, QStringLiteral("6"));
        e->setTypText(QStringLiteral("GS75"));
        e->save();
        QVERIFY(!e->isChanged());

        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 3);
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 122").toDouble(), 0.625);
        QCOMPARE(cell("SELECT atgkod FROM prog WHERE id = 123").toString(), QStringLiteral("o'hara"));
        QCOMPARE(cell("SELECT v60 FROM prog WHERE id = 123").toInt(), 600);
        QCOMPARE(cell("SELECT tid FROM prog WHERE id = 121").toString(), QStringLiteral("1.139"));
        // A decimal survives the trip through the grid's text unrounded.
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 123").toDouble(), 2.125);
        QCOMPARE(cell("SELECT startsatt FROM tvl WHERE id = 12").toString(), QStringLiteral("A"));
        QCOMPARE(cell("SELECT forstapris FROM tvl WHERE id = 12").toInt(), 125000);
        QVERIFY(cell("SELECT dd1 FROM tvldag WHERE id = 1").isNull());
        QCOMPARE(cell("SELECT dd2 FROM tvldag WHERE id = 1").toInt(), 4);
        QCOMPARE(cell("SELECT ld2 FROM tvldag WHERE id = 1").toInt(), 6);
        QCOMPARE(cell("SELECT typ FROM tvldag WHERE id = 1").toString(), QStringLiteral("GS75"));
        // Other races keep what they had.
        QCOMPARE(cell("SELECT startsatt FROM tvl WHERE id = 13").toString(), QStringLiteral("A"));

        // The entries now hold what was written.
        QCOMPARE(e->startls()->getstartlbyspar(2)->rank, qint16(3));
        // A second save writes the same again.
        const QVariantList after = wholeDay();
        setStarter(ds, 2, QStringLiteral("rank"), 3);
        e->save();
        QCOMPARE(wholeDay(), after);
    }

    // Another client ranks the race while the editor shows it; the user
    // then changes one cell. The save writes that cell alone: the ranked
    // values stay, and so does every NULL.
    void saveWritesOnlyTheChangedCells()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        db().exec("UPDATE prog SET pvalue = 6.09, `rank` = 1, stid = 141, diff = 2, tidsplac = 1.5, v68 = 3 WHERE id = 121");
        db().exec("UPDATE prog SET pvalue = 0.5, `rank` = 3, v2 = 17 WHERE id = 123");
        const QVariantList others = tableDump(QStringLiteral("SELECT * FROM prog WHERE id <> 123 ORDER BY id"));
        QVariantList start3 = progRow(123);
        const int nulls = count("SELECT SUM(v3 IS NULL) + SUM(v13 IS NULL) + SUM(v26 IS NULL) + SUM(ranktid IS NULL) "
                                "+ SUM(tid IS NULL) FROM prog WHERE tvlid = 12");
        QVERIFY(nulls > 0);
        setStarter(ds, 3, QStringLiteral("va43"), 20);
        e->save();

        QCOMPARE(tableDump(QStringLiteral("SELECT * FROM prog WHERE id <> 123 ORDER BY id")), others);
        start3[db().exec("SELECT * FROM prog LIMIT 0").record().indexOf(QStringLiteral("v43"))] = 20;
        QCOMPARE(progRow(123), start3);
        QCOMPARE(count("SELECT SUM(v3 IS NULL) + SUM(v13 IS NULL) + SUM(v26 IS NULL) + SUM(ranktid IS NULL) "
                       "+ SUM(tid IS NULL) FROM prog WHERE tvlid = 12"),
                 nulls);
        // The grid shows the starts as they are stored now.
        QCOMPARE(ds.value(rowOfSpar(ds, 1), QStringLiteral("pvalue")).toDouble(), 6.09);
        QCOMPARE(ds.value(rowOfSpar(ds, 3), QStringLiteral("va43")).toInt(), 20);
        QCOMPARE(ds.value(rowOfSpar(ds, 3), QStringLiteral("va2")).toInt(), 17);
        QVERIFY(!e->isChanged());
    }

    // The user changed a cell that another client has written since the race
    // was shown: the save writes nothing and names the start and the cell;
    // asked again to write over, it writes the user's value; left, the
    // starters show what the table holds.
    void cellChangedByAnotherIsNotWrittenOverUnasked()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        db().exec("UPDATE prog SET pvalue = 6.09, v43 = 5 WHERE id = 122");
        setStarter(ds, 2, QStringLiteral("pvalue"), 4.5);
        setStarter(ds, 3, QStringLiteral("rank"), 7);
        e->setRaceField(QStringLiteral("starttid"), QStringLiteral("17:05"));
        const QVariantList before = wholeDay();
        try {
            e->save();
            QFAIL("saved");
        } catch (const StartersChangedMeanwhile &x) {
            QCOMPARE(x.changed(), QStringList{QStringLiteral("spår 2 Åsa O'Hara: Ranktal (nu 6,09)")});
            QVERIFY(x.gone().isEmpty());
            QVERIFY2(x.question().contains(QStringLiteral("spår 2 Åsa O'Hara")), qPrintable(x.question()));
        }
        QCOMPARE(wholeDay(), before);
        QVERIFY(e->isChanged());

        e->save(StartListEditor::OthersChanges::Overwrite);
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 122").toDouble(), 4.5);
        // What the other wrote in a cell the user left stays.
        QCOMPARE(cell("SELECT v43 FROM prog WHERE id = 122").toInt(), 5);
        QCOMPARE(cell("SELECT `rank` FROM prog WHERE id = 123").toInt(), 7);
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 12").toString(), QStringLiteral("17:05"));

        // Left as the other wrote it: the starters' edits go, the race's wait.
        db().exec("UPDATE prog SET pvalue = 8.25 WHERE id = 122");
        setStarter(ds, 2, QStringLiteral("pvalue"), 1.75);
        e->setRaceField(QStringLiteral("starttid"), QStringLiteral("17:10"));
        QVERIFY_THROWS_EXCEPTION(StartersChangedMeanwhile, e->save());
        e->dropStarterEdits();
        QCOMPARE(ds.value(rowOfSpar(ds, 2), QStringLiteral("pvalue")).toDouble(), 8.25);
        QVERIFY(e->isChanged());
        e->save();
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 122").toDouble(), 8.25);
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 12").toString(), QStringLiteral("17:10"));
    }

    // Two copies show race 12 of day 1; each types a start time for it and a
    // first double leg for the day. B saves first: A's save writes nothing and
    // names both cells with what B stored; asked again to write over, it
    // writes A's values; left, A shows the day as the tables hold it.
    void raceAndDayChangedByAnotherAreNotWrittenOverUnasked()
    {
        auto a = editorOnDay1();
        auto b = editorOnDay1();
        QVERIFY(a && b);
        b->setRaceField(QStringLiteral("starttid"), QStringLiteral("17:30"));
        b->setDoubleText(StartListEditor::DD1, QStringLiteral("6"));
        b->save();
        a->setRaceField(QStringLiteral("starttid"), QStringLiteral("17:45"));
        a->setDoubleText(StartListEditor::DD1, QStringLiteral("7"));
        const QVariantList before = wholeDay();
        try {
            a->save();
            QFAIL("saved");
        } catch (const StartersChangedMeanwhile &x) {
            QCOMPARE(x.changed(), (QStringList{QStringLiteral("tävlingsdagen: dd1 (nu 6)"), QStringLiteral("lopp 2: starttid (nu 17:30)")}));
            QVERIFY(x.gone().isEmpty());
            QVERIFY(x.raceOrDay());
            QVERIFY2(x.question().contains(QStringLiteral("visar tävlingsdagen som databasen har den nu")), qPrintable(x.question()));
        }
        QCOMPARE(wholeDay(), before);
        QVERIFY(a->isChanged());

        a->save(StartListEditor::OthersChanges::Overwrite);
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 12").toString(), QStringLiteral("17:45"));
        QCOMPARE(cell("SELECT dd1 FROM tvldag WHERE id = 1").toInt(), 7);

        // Left as the other wrote it: the window shows the day as stored, nothing waits.
        db().exec("UPDATE tvl SET starttid = '18:00' WHERE id = 12");
        a->setRaceField(QStringLiteral("starttid"), QStringLiteral("18:15"));
        QVERIFY_THROWS_EXCEPTION(StartersChangedMeanwhile, a->save());
        a->dropEdits();
        QCOMPARE(a->raceText(QStringLiteral("starttid")), QStringLiteral("18:00"));
        QCOMPARE(a->currentRace(), 12);
        QVERIFY(!a->isChanged());
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 12").toString(), QStringLiteral("18:00"));
    }

    // A start removed by another client since the race was shown: its edits
    // cannot be saved, and the save says so rather than counting them written.
    void startGoneSinceShownIsNamed()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        db().exec("DELETE FROM prog WHERE id = 123");
        setStarter(ds, 3, QStringLiteral("rank"), 9);
        setStarter(ds, 1, QStringLiteral("rank"), 6);
        try {
            e->save();
            QFAIL("saved");
        } catch (const StartersChangedMeanwhile &x) {
            QVERIFY(x.changed().isEmpty());
            QCOMPARE(x.gone(), QStringList{QStringLiteral("spår 3 Zäta Ärlig")});
        }
        QCOMPARE(cell("SELECT `rank` FROM prog WHERE id = 121").toInt(), 2);
        e->save(StartListEditor::OthersChanges::Overwrite);
        QCOMPARE(cell("SELECT `rank` FROM prog WHERE id = 121").toInt(), 6);
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE id = 123"), 0);
        QCOMPARE(ds.recordCount(), 2);
    }

    // A start time emptied in the editor leaves the race without one: the
    // day's start time given later fills it as it fills a race the race-day
    // file gave none.
    void startTimeEmptiedInTheEditorIsFilledLater()
    {
        auto e = editorOnDay1();
        // The text of the window's emptied edit.
        e->setRaceField(QStringLiteral("starttid"), QStringLiteral(""));
        e->save();
        QVERIFY(cell("SELECT starttid FROM tvl WHERE id = 12").toString().trimmed().isEmpty());
        dm().sparastarttid(QStringLiteral("2024-03-09"), QStringLiteral("S"), QStringLiteral("15:40"));
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 12").toString(), QStringLiteral("15:40"));
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 11").toString(), QStringLiteral("16:05"));
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 13").toString(), QStringLiteral("16:55"));
    }

    void emptiedCellKeepsStoredValue()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        setStarter(ds, 2, QStringLiteral("tid"), QString());
        setStarter(ds, 2, QStringLiteral("rank"), QVariant());
        e->save();
        QCOMPARE(cell("SELECT tid FROM prog WHERE id = 122").toString(), QStringLiteral("14,5a"));
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 1);
    }

    void editedOrRepeatedStartNumberSavesEachOwnRow()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        // Horse 3 is given post 2 in the grid: its edits must still reach its own start.
        setStarter(ds, 3, QStringLiteral("rank"), 9);
        ds.moveTo(rowOfSpar(ds, 3));
        ds.setFieldValue(QStringLiteral("spar"), 2);
        ds.post();
        e->save();
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 123").toInt(), 9);
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 1);
        QCOMPARE(cell("SELECT spar FROM prog WHERE id = 123").toInt(), 3);
    }

    void failedSaveWritesNothingAndKeepsEdits()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        const QVariantList before = wholeDay();
        setStarter(ds, 1, QStringLiteral("rank"), 7);
        setStarter(ds, 2, QStringLiteral("plac"), QStringLiteral("2"));
        e->setRaceField(QStringLiteral("distans"), QStringLiteral("S"));
        e->setDoubleText(StartListEditor::DD2, QStringLiteral("5"));
        // The last starter's bet count cannot be negative: the server refuses that row.
        setStarter(ds, 3, QStringLiteral("va76"), -1);
        QVERIFY_THROWS_EXCEPTION(DbError, e->save());
        QCOMPARE(wholeDay(), before);
        QVERIFY(e->isChanged());
        QCOMPARE(e->startls()->getstartlbyspar(1)->rank, qint16(2));
        QCOMPARE(ds.value(rowOfSpar(ds, 1), QStringLiteral("rank")).toInt(), 7);
        QCOMPARE(e->raceText(QStringLiteral("distans")), QStringLiteral("S"));

        // Corrected, the same edits go in.
        setStarter(ds, 3, QStringLiteral("va76"), 12);
        e->save();
        QVERIFY(!e->isChanged());
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 7);
        QCOMPARE(cell("SELECT plac FROM prog WHERE id = 122").toString(), QStringLiteral("2"));
        QCOMPARE(cell("SELECT v76 FROM prog WHERE id = 123").toInt(), 12);
        QCOMPARE(cell("SELECT distans FROM tvl WHERE id = 12").toString(), QStringLiteral("S"));
        QCOMPARE(cell("SELECT dd2 FROM tvldag WHERE id = 1").toInt(), 5);
    }

    void valueThatIsNoNumberStopsTheSaveBeforeWriting()
    {
        auto e = editorOnDay1();
        const QVariantList before = wholeDay();
        setStarter(*e->dsprogobj(), 1, QStringLiteral("rank"), 4);
        e->setDoubleText(StartListEditor::LD1, QStringLiteral("fem"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, e->save());
        QCOMPARE(wholeDay(), before);
        QVERIFY(e->isChanged());
    }

    // A race value its column cannot hold is refused as typed and keeps the
    // whole save from writing, until it is corrected or the edit undone.
    void refusedRaceValueBlocksTheSave()
    {
        auto e = editorOnDay1();
        const QVariantList before = wholeDay();
        e->setRaceField(QStringLiteral("starttid"), QStringLiteral("17:00"));
        QVERIFY_THROWS_EXCEPTION(ValueOutOfRange, e->setRaceField(QStringLiteral("lopp"), QStringLiteral("70000")));
        QVERIFY(e->isChanged());
        try {
            e->save();
            QFAIL("saved");
        } catch (const std::invalid_argument &x) {
            QVERIFY2(QString::fromUtf8(x.what()).contains(QStringLiteral("högst 32767")), x.what());
        }
        QCOMPARE(wholeDay(), before);

        // A refused value alone is an edit that cannot be saved.
        e->dsTvl()->cancelUpdates();
        QVERIFY(!e->dsTvl()->changeCount());
        QVERIFY_THROWS_EXCEPTION(ValueOutOfRange, e->setRaceField(QStringLiteral("v75"), QStringLiteral("99999999999")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, e->save());
        QCOMPARE(wholeDay(), before);
        // Undoing the race's edits takes the refused value with them.
        e->dsTvl()->cancelUpdates();
        e->setRaceField(QStringLiteral("lopp"), QStringLiteral("9"));
        e->save();
        QCOMPARE(count("SELECT lopp FROM tvl WHERE id = 12"), 9);
        QCOMPARE(count("SELECT COUNT(*) FROM tvl WHERE lopp > 100 OR v75 > 100"), 0);

        // The navigator's cancel of the race's edit does the same.
        e->setRaceField(QStringLiteral("starttid"), QStringLiteral("18:00"));
        QVERIFY_THROWS_EXCEPTION(ValueOutOfRange, e->setRaceField(QStringLiteral("lopp"), QStringLiteral("70000")));
        e->dsTvl()->cancel();
        e->save();
        QCOMPARE(cell("SELECT CONCAT_WS('/', lopp, starttid) FROM tvl WHERE id = 12").toString(), QStringLiteral("9/16:30"));
    }

    void deletedRaceGoesWithItsStartsOnSave()
    {
        auto e = editorOnDay1();
        QVERIFY(e->dsTvl()->locate(QStringLiteral("id"), {13}));
        e->dsTvl()->deleteRecord();
        // Nothing is gone before the save, and the deletion is pending.
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE tvlid = 13"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tvl WHERE id = 13"), 1);
        QVERIFY(e->isChanged());
        QVERIFY(e->currentRace() != 13);

        // A save that fails keeps both race and starts.
        setStarter(*e->dsprogobj(), e->dsprogobj()->value(0, QStringLiteral("spar")).toInt(), QStringLiteral("va77"), -5);
        QVERIFY_THROWS_EXCEPTION(DbError, e->save());
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE tvlid = 13"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tvl WHERE id = 13"), 1);

        setStarter(*e->dsprogobj(), e->dsprogobj()->value(0, QStringLiteral("spar")).toInt(), QStringLiteral("va77"), 5);
        e->save();
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE tvlid = 13"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tvl WHERE id = 13"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tvl WHERE datum = '2024-03-09'"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE tvlid = 12"), 3);
        QVERIFY(!e->isChanged());
        QCOMPARE(e->dsTvl()->recordCount(), 2);
    }

    void movingKeepsPendingRaceEditsButNotStarterEdits()
    {
        auto e = editorOnDay1();
        setStarter(*e->dsprogobj(), 1, QStringLiteral("rank"), 8);
        QVERIFY(e->isChanged());
        QVERIFY(e->dsTvl()->locate(QStringLiteral("id"), {13}));
        // The starter edit went with the reload: nothing else waits.
        QVERIFY(!e->isChanged());
        QCOMPARE(dm().curtvlid, 13);

        e->setRaceField(QStringLiteral("starttid"), QStringLiteral("17:00"));
        QVERIFY(e->dsTvl()->locate(QStringLiteral("id"), {11}));
        QVERIFY(e->isChanged());
        e->save();
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 13").toString(), QStringLiteral("17:00"));
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 2);
        QCOMPARE(e->currentRace(), 11);
    }

    void removeStartRecordsItScratched()
    {
        auto e = editorOnDay1();
        ClientDataSet &ds = *e->dsprogobj();
        ds.moveTo(rowOfSpar(ds, 2));
        e->removeStart();
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE id = 122"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM struken WHERE progid = 122 AND tvlid = 12 AND spar = 2 AND horseid = 2"), 1);
        QCOMPARE(ds.recordCount(), 2);
        QVERIFY(e->startls()->getstartlbyspar(2));
        QCOMPARE(e->struknaText(), QStringLiteral(" Strukna 2, 3, 9"));
        QVERIFY(!e->isChanged());
        // The rest of the race still saves.
        setStarter(ds, 3, QStringLiteral("rank"), 2);
        e->save();
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 123").toInt(), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM prog WHERE id = 122"), 0);
    }

    void rowColours()
    {
        db().exec("DELETE FROM color");
        db().exec("INSERT INTO color (id, r, g, b, lb, ub) VALUES (0,0,0,0,0,0),(1,10,10,10,0,1),(2,20,20,20,1,2),"
                  "(3,30,30,30,2,3),(4,40,40,40,3,99),(5,50,50,50,0,0)");
        dm().colorinit();
        const int beroende = dm().beroende;
        auto e = editorOnDay1();
        const ClientDataSet &ds = *e->dsprogobj();
        auto colour = [&](int spar) {
            quint8 r = 0, g = 0, b = 0;
            e->rowColour(rowOfSpar(ds, spar), r, g, b);
            return int(r);
        };
        dm().beroende = 1;
        QCOMPARE(colour(1), 20); // pvalue 1.25
        QCOMPARE(colour(2), 50); // the winner
        QCOMPARE(colour(3), 30); // pvalue 2.125
        dm().beroende = 2;
        QCOMPARE(colour(3), 40); // tidsrank 3.75
        QCOMPARE(colour(1), 10); // tidsrank 0
        dm().beroende = beroende;
    }

    void columnFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("startl.txt"));
        QVERIFY(GridColumnFile::read(path).isEmpty());
        const QList<GridColumn> cols = {{"va43", 40, true, "Tillägg"}, {"rank", 55, false, "Rank;2"}, {"pvalue", 60, true, ""}};
        QCOMPARE(GridColumnFile::write(path, cols), QString());
        const QList<GridColumn> back = GridColumnFile::read(path);
        QCOMPARE(back.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(back[i].field, cols[i].field);
            QCOMPARE(back[i].width, cols[i].width);
            QCOMPARE(back[i].visible, cols[i].visible);
            QCOMPARE(back[i].title, cols[i].title);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("trasig rad\nva1;x;1;AgareP\n");
        f.close();
        QCOMPARE(GridColumnFile::read(path).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestStartlista)
#include "tst_startlista.moc"
