#include "ClientDataSet.h"
#include "Connection.h"
#include "CredentialStore.h"
#include "ImportStatus.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "PythonPeer.h"
#include "Progress.h"
#include "RaceDayImport.h"
#include "Tdm.h"
#include "TestDb.h"
#include "FileNames.h"
#include "../../bench/RaceDayFileGenerator.h"
#include "LocalDbServer.h"
#include "LostAnswerLine.h"
#include "ServerFaults.h"
#include "TableCompare.h"
#include "UnitLib.h"
#include "WeekList.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString Anvandare = QStringLiteral("medlem");
const QString Losenord = QStringLiteral("trav:åäö");
const QString DagBO = QStringLiteral("2025-06-05 BO Bollnäs V64");
const QString DagAR = QStringLiteral("2025-06-07 ÅR Årjäng V75");
const char *const Tabeller[] = {"tvldag", "tvl", "pris", "prog", "horse", "hingst",
                                "tranare", "agare", "kusk", "lopp", "tvlsum", "tvlkva"};

QByteArray testfil(const QString &name)
{
    QFile f(qEnvironmentVariable("PEL_SOURCE_DIR", QStringLiteral(PEL_SOURCE_DIR)) + QStringLiteral("/tests/data/import/")
            + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(name));
    return f.readAll();
}

// Text as the maker writes member files: Windows-1252.
QByteArray ansi(const QString &text)
{
    static const QString c1 = QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    QByteArray b;
    for (const QChar c : text) {
        const qsizetype i = c1.indexOf(c);
        if (i >= 0)
            b += char(0x80 + i);
        else if (c.unicode() < 0x100)
            b += char(c.unicode());
        else
            qFatal("not a Windows-1252 letter: U+%04X", c.unicode());
    }
    return b;
}

// A test file edited as text: the bytes are Windows-1252 on both sides.
QByteArray andrad(const QByteArray &fil, const QString &from, const QString &to)
{
    QByteArray b = fil;
    const QByteArray f = ansi(from);
    if (!b.contains(f))
        qFatal("test file edit matches nothing: %s", qPrintable(from));
    return b.replace(f, ansi(to));
}

// A small race-day file: the count line, then each record, every line ended by CR LF.
// A Windows-1252 test file saved again as UTF-8.
QByteArray utf8(const QByteArray &ansiFil)
{
    static const QString c1 = QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    QString t;
    for (const char b : ansiFil) {
        const auto u = uchar(b);
        t += u >= 0x80 && u < 0xA0 ? c1.at(u - 0x80) : QChar(u);
    }
    return t.toUtf8();
}

QByteArray dagfil(const QStringList &rader)
{
    QString t = QString::number(rader.size() + 1) + QStringLiteral("\r\n");
    for (const QString &r : rader)
        t += r + QStringLiteral("\r\n");
    return ansi(t);
}

struct Recorder : ImportStatus
{
    QStringList panel0, panel1, errors;
    void setStatusText(int panel, const QString &text) override { (panel == 0 ? panel0 : panel1) << text; }
    void showError(const QString &text) override { errors << text; }
};

// Answers false (Escape) once `stopAt` steps are done.
struct StoppingProgress : NullProgress
{
    int stopAt = -1;
    int done = 0;
    bool advance(int steps) override
    {
        done += steps;
        return stopAt < 0 || done < stopAt;
    }
};
} // namespace

// The race-day import from a real web server with basic authentication into
// a test database: the rows of one V64 and one V75 day, a second import of
// the same files, and the files and answers that must not leave half a day.
class TestRaceDayImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Data modules on servers of their own: a data module closes the
    // program's connection when it goes, so they go with the test program.
    std::vector<std::unique_ptr<Tdm>> m_egnaDm;
    std::vector<std::unique_ptr<TestDb>> m_egna;
    std::unique_ptr<LocalHttpServer> m_server;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;

    const Db &db() const { return m_t->db(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->port()); }

    // The local server speaks plain HTTP; an address without a scheme would be https.
    MemberAccount konto(const QString &losenord = Losenord) const
    {
        return {QStringLiteral("http://") + host(), Anvandare, losenord};
    }

    RaceDayImportResult importera(const QStringList &entries, Recorder &status, Progress &lines,
                                  const QString &losenord = Losenord)
    {
        return importera(*m_dm, entries, status, lines, losenord);
    }
    RaceDayImportResult importera(const QStringList &entries, Recorder &status)
    {
        NullProgress lines;
        return importera(entries, status, lines);
    }

    RaceDayImportResult importera(Tdm &dm, const QStringList &entries, Recorder &status, Progress &lines,
                                  const QString &losenord = Losenord)
    {
        MemberArea area(konto(losenord));
        RaceDayImport run(dm, area, status);
        NullProgress days;
        return run.run(entries, days, lines);
    }

    // Three days of a generated season; the horses run on more than one of them.
    static RaceDayFileGenerator::Season treDagarsSasong()
    {
        RaceDayFileGenerator::Size size;
        size.days = 3;
        size.horses = 30;
        size.pastLines = 2;
        size.seed = 55;
        return RaceDayFileGenerator::generate(size);
    }
    // The three days, served.
    QStringList treDagar()
    {
        const RaceDayFileGenerator::Season season = treDagarsSasong();
        for (const auto &fil : season.files)
            m_server->put(QStringLiteral("medlem/") + fil.name, fil.bytes);
        return season.entries();
    }
    static QString tabellsumma(const Db &db)
    {
        return tableDigest(db, {"tvldag", "tvl", "pris", "prog", "horse", "hingst", "tranare", "agare", "kusk", "lopp",
                                "tvlsum", "tvlkva"});
    }
    // The rows the three days leave when nothing disturbs their import, and
    // the number of lines it read in `rader` when asked.
    QString ostord(const QStringList &dagar, int *rader = nullptr)
    {
        init();
        Recorder status;
        const RaceDayImportResult r = importera(dagar, status);
        if (r.outcome != RaceDayImportResult::Klar || !r.message.isEmpty())
            qFatal("the undisturbed import: %s", qPrintable(r.message));
        if (rader)
            *rader = r.lines;
        const QString summa = tabellsumma(db());
        init();
        return summa;
    }

    void serveraTestfiler()
    {
        m_server->put(QStringLiteral("medlem/250605bo.txt"), testfil(QStringLiteral("250605bo.txt")));
        m_server->put(QStringLiteral("medlem/250607aj.txt"), testfil(QStringLiteral("250607aj.txt")));
        m_server->put(QStringLiteral("medlem/veckan.txt"), testfil(QStringLiteral("veckan.txt")));
    }

    int antal(const QString &sql, const QVariantList &values = {}) const { return db().scalar(sql, values).toInt(); }
    QVariant varde(const QString &sql, const QVariantList &values = {}) const { return db().scalar(sql, values); }

    // Every row of the import's tables, as text, in key order.
    QStringList allaRader() const
    {
        QStringList rows;
        for (const char *t : Tabeller)
            rows << tableLines(db(), t, QStringLiteral("1, 2"));
        return rows;
    }

    int dagensRader(const QString &datum) const
    {
        return antal("SELECT COUNT(*) FROM tvldag WHERE datum = ?", {datum}) + antal("SELECT COUNT(*) FROM tvl WHERE datum = ?", {datum})
            + antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = ?", {datum})
            + antal("SELECT COUNT(*) FROM pris p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = ?", {datum})
            + antal("SELECT COUNT(*) FROM tvlsum s JOIN tvl t ON t.id = s.id WHERE t.datum = ?", {datum});
    }

    // The horse of exactly that name (the Swedish collation would also take Myller for Müller).
    int horseId(const QString &namn) const
    {
        return varde("SELECT id FROM horse WHERE namn = ? COLLATE utf8mb4_bin", {namn}).toInt();
    }
    int raceId(const QString &datum, const QString &bana, int lopp) const
    {
        return varde("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND lopp = ?", {datum, bana, lopp}).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_store);
        m_server = std::make_unique<LocalHttpServer>(Anvandare, Losenord);
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("racedayimport"));
            // The data module connects as at start-up, with its cached race days and sums open.
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }

    void init()
    {
        for (const char *t : Tabeller)
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->laddasummor();
        m_dm->dstvldag->refresh();
        serveraTestfiler();
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        m_egnaDm.clear();
        m_egna.clear();
        m_server.reset();
        CredentialStore::setInstance(nullptr);
    }

    void importsBothRaceDays()
    {
        Recorder status;
        const RaceDayImportResult r = importera({DagBO, DagAR}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(r.racedays, 2);
        QVERIFY2(status.errors.isEmpty(), qPrintable(status.errors.join('\n')));

        // Race days: the V75 day has its daily double; the V64 day, with one
        // leg empty, has none, and its lunch double mark.
        QSqlQuery d = db().exec("SELECT bana, typ, dd1, dd2, starttid, ld FROM tvldag ORDER BY datum");
        QVERIFY(d.next());
        QCOMPARE(d.value(0).toString(), "BO");
        QCOMPARE(d.value(1).toString(), "V64");
        QVERIFY(d.value(2).isNull() && d.value(3).isNull());
        QCOMPARE(d.value(4).toString(), "18:20");
        QCOMPARE(d.value(5).toString(), "LD");
        QVERIFY(d.next());
        QCOMPARE(d.value(0).toString(), "ÅR");
        QCOMPARE(d.value(1).toString(), "V75");
        QCOMPARE(d.value(2).toInt(), 4);
        QCOMPARE(d.value(3).toInt(), 5);
        QVERIFY(d.value(5).isNull());
        QVERIFY(!d.next());

        // Races, with the starter counts of the end of the run.
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl"), 5);
        QSqlQuery t = db().exec("SELECT startsatt, distans, division, banforh, v5, v75, v86, forstapris, starttid, antilopp "
                                "FROM tvl WHERE datum = '2025-06-07' AND bana = 'ÅR' ORDER BY lopp");
        const QStringList vantat{"A|M|S|L|0|1|0|200000|15:05|2", "V|L|B|T|0|2|0|150000|15:30|2", "A|K|T|L|0|3|0|300000|16:00|1"};
        for (const QString &rad : vantat) {
            QVERIFY(t.next());
            QStringList v;
            for (int i = 0; i < 10; ++i)
                v << t.value(i).toString();
            QCOMPARE(v.join('|'), rad);
        }
        QCOMPARE(varde("SELECT v5 FROM tvl WHERE datum = '2025-06-05' AND lopp = 2").toInt(), 2);

        // Prizes under the day's bet type: V75 is 1, V64 is 3.
        QCOMPARE(varde("SELECT pris1 FROM pris WHERE tvlid = ? AND typ = 1", {raceId("2025-06-07", "ÅR", 4)}).toInt(), 100000);
        QCOMPARE(varde("SELECT pris6 FROM pris WHERE tvlid = ? AND typ = 1", {raceId("2025-06-07", "ÅR", 6)}).toInt(), 6000);
        QVERIFY(varde("SELECT pris7 FROM pris WHERE tvlid = ? AND typ = 1", {raceId("2025-06-07", "ÅR", 6)}).isNull());
        QCOMPARE(antal("SELECT COUNT(*) FROM pris WHERE typ = 3"), 2);
        QCOMPARE(antal("SELECT COUNT(*) FROM pris"), 5);

        // Starts: decimals with a comma or a point land as numbers, text
        // columns keep their point, missing fields stay empty.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog"), 8);
        const int ornfjall = horseId("Örnfjäll");
        const int aslin = varde("SELECT id FROM tranare WHERE namn = 'Åsa Lindqvist'").toInt();
        QVERIFY(ornfjall > 0 && aslin > 0);
        QSqlQuery p = db().exec("SELECT kusk, pvalue, tid, plac, rank, atgkod, odds1, v1, v2, v10, v13, tranarnr, horseid "
                                "FROM prog WHERE tvlid = ? AND spar = 1",
                                {raceId("2025-06-07", "ÅR", 4)});
        QVERIFY(p.next());
        QCOMPARE(p.value(0).toInt(), 101);
        QCOMPARE(p.value(1).toDouble(), 12.5);
        // The first point of every start value is a comma, in text columns too;
        // a km time is then stored in its one form, without the comma.
        QCOMPARE(p.value(2).toString(), "153");
        QVERIFY(!tillaggstid(p.value(2).toString(), "0", "M").isEmpty());
        QVERIFY(p.value(3).isNull());
        QCOMPARE(p.value(4).toInt(), 3);
        QCOMPARE(p.value(5).toString(), "A,12");
        QCOMPARE(p.value(6).toInt(), 45);
        QCOMPARE(p.value(7).toInt(), 5);
        QCOMPARE(p.value(8).toInt(), -3);
        QCOMPARE(p.value(9).toInt(), 150000);
        QVERIFY(p.value(10).isNull());
        QCOMPARE(p.value(11).toInt(), aslin);
        QCOMPARE(p.value(12).toInt(), ornfjall);
        QCOMPARE(varde("SELECT pvalue FROM prog WHERE tvlid = ? AND spar = 2", {raceId("2025-06-07", "ÅR", 4)}).toDouble(), 3.25);

        // The full-length record reaches the last columns.
        QSqlQuery full = db().exec("SELECT stabilitet, stabb, pvalue2, bana, avdv75, uppehall, antstreck, v76, v99 "
                                   "FROM prog WHERE tvlid = ? AND spar = 3",
                                   {raceId("2025-06-07", "ÅR", 5)});
        QVERIFY(full.next());
        QCOMPARE(full.value(0).toDouble(), 0.85);
        QCOMPARE(full.value(1).toDouble(), 1.25);
        QCOMPARE(full.value(2).toDouble(), 2.5);
        QCOMPARE(full.value(3).toString(), "ÅR");
        QCOMPARE(full.value(4).toInt(), 1);
        QCOMPARE(full.value(5).toInt(), 21);
        QCOMPARE(full.value(6).toInt(), 1500);
        QCOMPARE(full.value(7).toInt(), 1500);
        QVERIFY(full.value(8).isNull());

        // Horses: the later day's H record wins; the program's own V75 record is not taken from the file.
        QCOMPARE(antal("SELECT COUNT(*) FROM horse"), 5);
        QSqlQuery h = db().exec("SELECT h.intakt, h.fodd, h.sex, h.hemmabana, s.namn, m.namn, t.namn, a.namn, h.v75segrar "
                                "FROM horse h JOIN hingst s ON s.id = h.hingstid JOIN hingst m ON m.id = h.morfarid "
                                "JOIN tranare t ON t.id = h.tranarid JOIN agare a ON a.id = h.agarid WHERE h.id = ?",
                                {ornfjall});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toInt(), 350000);
        QCOMPARE(h.value(1).toInt(), 2019);
        QCOMPARE(h.value(2).toString(), "H");
        QCOMPARE(h.value(3).toString(), "ÅR");
        QCOMPARE(h.value(4).toString(), "LOVE YOU");
        QCOMPARE(h.value(5).toString(), "JÄRVSÖFAKS");
        QCOMPARE(h.value(6).toString(), "Åsa Lindqvist");
        QCOMPARE(h.value(7).toString(), "Andersson Per HB, Åre");
        QVERIFY(h.value(8).isNull());
        QCOMPARE(varde("SELECT a.namn FROM horse h JOIN agare a ON a.id = h.agarid WHERE h.namn = ?", {"O'Neill Kronos"})
                     .toString(),
                 "Stall O'Hara AB");

        // Stallions: empty fields of an I record leave the columns as they are.
        QSqlQuery s = db().exec("SELECT starter, segrar, proc, mstarter, msegrar, mproc FROM hingst WHERE namn = 'LOVE YOU'");
        QVERIFY(s.next());
        QCOMPARE(QStringList({s.value(0).toString(), s.value(1).toString(), s.value(2).toString(), s.value(3).toString(),
                              s.value(4).toString(), s.value(5).toString()})
                     .join(','),
                 "520,82,16,900,120,13");
        QCOMPARE(varde("SELECT msegrar FROM hingst WHERE namn = 'VIKING KRONOS'").toInt(), 80);
        QVERIFY(varde("SELECT starter FROM hingst WHERE namn = 'READY CASH'").isNull());
        QCOMPARE(antal("SELECT COUNT(*) FROM hingst"), 5);

        // Trainers and owners; owners registered by an H record of this run are found by its A records.
        QCOMPARE(varde("SELECT CONCAT(segrar, ',', starter, ',', proc) FROM tranare WHERE namn = 'Åsa Lindqvist'").toString(),
                 "41,252,16");
        QCOMPARE(varde("SELECT CONCAT(segrar, ',', starter, ',', proc) FROM tranare WHERE namn = 'Björn Öhman'").toString(),
                 "12,100,12");
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM agare WHERE namn = 'Andersson Per HB, Åre'")
                     .toString(),
                 "30,5,17");
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM agare WHERE namn = 'Stall O''Hara AB'").toString(),
                 "10,2,20");
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM agare WHERE namn = 'Ägarlaget Åsa'").toString(),
                 "8,1,13");

        // Drivers: a second K record of a driver, new or known, updates the one row.
        QCOMPARE(antal("SELECT COUNT(*) FROM kusk"), 4);
        QCOMPARE(varde("SELECT CONCAT(namn, ',', segrar, ',', starter) FROM kusk WHERE nr = 102").toString(),
                 "Erik Adielsson-Ny,201,1001");
        QCOMPARE(varde("SELECT CONCAT(namn, ',', segrar, ',', starter, ',', proc) FROM kusk WHERE nr = 104").toString(),
                 "Nils Nyström,1,4,25");
        QCOMPARE(varde("SELECT namn FROM kusk WHERE nr = 103").toString(), "Åsa O'Connor");
        QCOMPARE(varde("SELECT kortnamn FROM kusk WHERE nr = 101").toString(), "Ö Källström");

        // Past races: found again by horse, date, track and race; the last
        // line of the V64 file is one.
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp"), 7);
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ?", {ornfjall}), 3);
        QCOMPARE(varde("SELECT CONCAT(odds, '|', tid, '|', placering) FROM lopp WHERE horseid = ? AND datum = '2025-05-20'",
                       {ornfjall})
                     .toString(),
                 "32|145|1");
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ? AND datum = '2025-05-12' AND lopp = 8",
                       {horseId("O'Neill Kronos")}),
                 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ? AND datum = '2025-04-11' AND lopp = 0",
                       {horseId("Ängsbo Tösen")}),
                 1);

        // Per-race sums: |v| and squares, earnings (v10) summed plainly in tvlkva.
        const int lopp4 = raceId("2025-06-07", "ÅR", 4);
        QCOMPARE(varde("SELECT CONCAT(s1, ',', s2, ',', s3, ',', s10) FROM tvlsum WHERE id = ?", {lopp4}).toString(),
                 "9,5,3,240000");
        QCOMPARE(varde("SELECT CONCAT(s1, ',', s2, ',', s3, ',', s10) FROM tvlkva WHERE id = ?", {lopp4}).toString(),
                 "41,13,5,240000");
        QCOMPARE(varde("SELECT CONCAT(s76, ',', s1) FROM tvlkva WHERE id = ?", {raceId("2025-06-07", "ÅR", 5)}).toString(),
                 "2250000,1");
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum"), 5);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlkva"), 5);
        // The data module's cached sums and race days hold them too.
        QVERIFY(m_dm->dsTvlKva->locate("id", {lopp4}));
        QCOMPARE(m_dm->dsTvlKva->fieldByName("s1").toInt(), 41);
        QCOMPARE(m_dm->dstvldag->recordCount(), 2);

        // Status texts: the race of a T line, and the start being read.
        QVERIFY(status.panel0.contains(" 2025-06-07 ÅR lopp 5"));
        QVERIFY(status.panel1.contains(" 2 O'Neill Kronos"));
        QVERIFY(status.panel0.contains(" Hämtar importfil " + DagAR));
    }

    // The week list's line names the day's track beside its code: the
    // import registers the name as the home-track walk registers a code (the
    // next id, distance 100, no counts), names a row that carries only its
    // code, and leaves a name the user gave, or a line that names no track.
    void weekListNameRegistersTheTrack_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("fore");
        QTest::addColumn<QString>("efter");
        QTest::newRow("a new database") << DagBO << QString() << "1|BO|Bollnäs|100|0|0|0";
        QTest::newRow("the walk's row of the code") << DagBO << "4|BO|BO|100|3|12|20" << "4|BO|Bollnäs|100|3|12|20";
        QTest::newRow("a name the user gave") << DagBO << "4|BO|Bollnäs travbana|90|3|12|20"
                                              << "4|BO|Bollnäs travbana|90|3|12|20";
        QTest::newRow("the name taken by another code") << DagBO << "4|B|Bollnäs|100|0|0|0" << "4|B|Bollnäs|100|0|0|0";
        QTest::newRow("a line naming no track") << QStringLiteral("2025-06-05 BO V64") << QString() << QString();
    }
    void weekListNameRegistersTheTrack()
    {
        QFETCH(QString, entry);
        QFETCH(QString, fore);
        QFETCH(QString, efter);
        db().exec("DELETE FROM ban");
        if (!fore.isEmpty()) {
            const QStringList f = fore.split(u'|');
            db().exec("INSERT INTO ban (id, bankod, bana, avstand, segrar, starter, proc) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {f.at(0).toInt(), f.at(1), f.at(2), f.at(3).toInt(), f.at(4).toInt(), f.at(5).toInt(), f.at(6).toInt()});
        }
        Recorder status;
        const RaceDayImportResult r = importera({entry}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QStringList rader;
        QSqlQuery q = db().exec("SELECT CONCAT_WS('|', id, bankod, bana, avstand, segrar, starter, proc) FROM ban ORDER BY id");
        while (q.next())
            rader << q.value(0).toString();
        QCOMPARE(rader.join(u'\n'), efter);
        // The name registered is the name the code is found by.
        QCOMPARE(m_dm->getbankod(efter.isEmpty() ? QStringLiteral("Bollnäs") : efter.section(u'|', 2, 2)), efter.section(u'|', 1, 1));
        db().exec("DELETE FROM ban");
    }

    void secondImportLeavesTheSameRows()
    {
        Recorder status;
        QCOMPARE(importera({DagBO, DagAR}, status).outcome, RaceDayImportResult::Klar);
        const QStringList forst = allaRader();
        QCOMPARE(importera({DagBO, DagAR}, status).outcome, RaceDayImportResult::Klar);
        const QStringList sedan = allaRader();
        QCOMPARE(sedan.size(), forst.size());
        for (int i = 0; i < forst.size(); ++i)
            QCOMPARE(sedan.at(i), forst.at(i));
        QVERIFY(status.errors.isEmpty());
    }

    // A generated season imported, part of it again with changed files, with a
    // refused row and a line that cannot be read: the tables and the messages
    // must be what they were before the import was made to write in bulk.
    void generatedSeasonEndState()
    {
        RaceDayFileGenerator::Size size;
        size.days = 5;
        size.horses = 40; // so that a horse runs more than once a day
        size.pastLines = 3;
        size.seed = 31;
        RaceDayFileGenerator::Season season = RaceDayFileGenerator::generate(size);
        QCOMPARE(season.files.size(), 5);
        QList<RaceDayFileGenerator::File> &f = season.files;
        // Day 3: a driver's row the table's own rule refuses (a value past
        // its column is the reader's to refuse, whole), and a letter in a
        // sire's figures.
        QString kuskrad;
        {
            QByteArray &b = f[2].bytes;
            const qsizetype k = b.indexOf("\r\nK");
            QVERIFY(k > 0);
            b.insert(b.indexOf(';', k) + 1, QByteArray("xxxx"));
            kuskrad = QString::fromLatin1(b.mid(k + 2, b.indexOf("\r\n", k + 2) - k - 2));
            const qsizetype i = b.indexOf("\r\nI");
            QVERIFY(i > 0);
            b.insert(i + 3, "x");
        }
        db().execDirect("CREATE TRIGGER kusk_xxxx BEFORE INSERT ON kusk FOR EACH ROW "
                        "IF NEW.namn LIKE 'xxxx%' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Namnet nekas'; END IF");
        db().execDirect("CREATE TRIGGER kusk_xxxx_andras BEFORE UPDATE ON kusk FOR EACH ROW "
                        "IF NEW.namn LIKE 'xxxx%' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Namnet nekas'; END IF");
        const auto utanTrigger = qScopeGuard([this] {
            db().execDirect("DROP TRIGGER IF EXISTS kusk_xxxx");
            db().execDirect("DROP TRIGGER IF EXISTS kusk_xxxx_andras");
        });
        for (const auto &fil : std::as_const(f))
            m_server->put(QStringLiteral("medlem/") + fil.name, fil.bytes);
        QStringList utfall;
        auto importeraOchNotera = [&](const QStringList &entries) {
            Recorder status;
            const RaceDayImportResult r = importera(entries, status);
            utfall << QStringLiteral("%1 %2 %3 [%4] [%5]")
                          .arg(int(r.outcome))
                          .arg(r.racedays)
                          .arg(r.lines)
                          .arg(r.message, status.errors.join(QStringLiteral(" | ")));
        };
        importeraOchNotera(season.entries().mid(0, 4));
        // Days 1 and 2 again: the first as it was, the second with other values
        // (the server keeps a file's size for a moment: the changed file is served once that has passed).
        QByteArray andra = f[1].bytes;
        andra.replace(";1", ";2");
        const QString namn2 = f[1].name;
        m_server->put(QStringLiteral("medlem/") + namn2, andra);
        QTest::qWait(2500);
        importeraOchNotera({f[0].entry, f[1].entry});
        importeraOchNotera({f[4].entry});

        const QString digest = tableDigest(db(), {"tvldag", "tvl", "pris", "prog", "horse", "hingst", "tranare", "agare",
                                                  "kusk", "lopp", "tvlsum", "tvlkva"});
        QCOMPARE(utfall.join(u'\n'),
                 QStringLiteral("0 4 5004 [2 rader kunde inte sparas:\n"
                                "250527vi.txt rad 7: Ix634;48;13;519;116;23; ('x634' är inget heltal)\n"
                                "250527vi.txt rad 1132: %1 (Namnet nekas)] []\n"
                                "0 2 2471 [] []\n"
                                "0 1 1079 [] []")
                     .arg(kuskrad.size() <= 60 ? kuskrad : kuskrad.left(60) + QStringLiteral("…")));
        // Taken from the import that wrote row by row, each write under its own savepoint
        // (km times in their stored form, without the comma).
        QCOMPARE(digest, QStringLiteral("tvldag 5 0fd63c6f91e5\n"
                                        "tvl 58 853d894303ab\n"
                                        "pris 58 dcd79f090c62\n"
                                        "prog 637 8dc46d06612e\n"
                                        "horse 40 5b69944675a5\n"
                                        "hingst 71 6da2ef4952f6\n"
                                        "tranare 40 17f3726cb340\n"
                                        "agare 40 273aa13ecdb8\n"
                                        "kusk 382 e31fc122798c\n"
                                        "lopp 736 998fcd2251f5\n"
                                        "tvlsum 58 2ec6c5d7d58c\n"
                                        "tvlkva 58 92e2d1f2b38d"));
    }

    // A day whose bulk writing the server refuses is undone and read again
    // row by row: the run goes on from the state before the day, not from
    // the names, ids and rows the undone attempt met. The first day adds every
    // horse, stallion, trainer, owner and driver; the days after meet them
    // again. The same files, a run for each day (each starting from what the
    // server holds), leave the same rows.
    void refusedDayUndoneLeavesTheRunAsBefore()
    {
        RaceDayFileGenerator::Season season = treDagarsSasong();
        {
            QByteArray &b = season.files[0].bytes;
            const qsizetype k = b.indexOf("\r\nK");
            QVERIFY(k > 0);
            b.insert(b.indexOf(';', k) + 1, QByteArray("xxxx"));
        }
        for (const auto &fil : std::as_const(season.files))
            m_server->put(QStringLiteral("medlem/") + fil.name, fil.bytes);
        db().execDirect("CREATE TRIGGER kusk_xxxx BEFORE INSERT ON kusk FOR EACH ROW "
                        "IF NEW.namn LIKE 'xxxx%' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Namnet nekas'; END IF");
        const auto utanTrigger = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS kusk_xxxx"); });
        const QStringList dagar = season.entries();

        QStringList fel;
        for (const QString &dag : dagar) {
            Recorder status;
            const RaceDayImportResult r = importera({dag}, status);
            QCOMPARE(r.outcome, RaceDayImportResult::Klar);
            fel << r.message;
        }
        const QString dagForDag = tabellsumma(db());
        QVERIFY(fel.first().contains(QStringLiteral("Namnet nekas")));

        init();
        for (const auto &fil : std::as_const(season.files))
            m_server->put(QStringLiteral("medlem/") + fil.name, fil.bytes);
        Recorder status;
        const RaceDayImportResult r = importera(dagar, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.racedays, 3);
        QCOMPARE(r.message, fel.join(QString()));
        QCOMPARE(tabellsumma(db()), dagForDag);
    }

    // A day of a generated season in which each horse starts about three
    // times: its row, and the rows of its sire, trainer and owner, are written
    // once, with the day's last values, however many of the day's records change them.
    void registerRowsWrittenOnceADay()
    {
        RaceDayFileGenerator::Size size;
        size.days = 1;
        size.horses = 40;
        size.pastLines = 2;
        size.seed = 77;
        const RaceDayFileGenerator::Season season = RaceDayFileGenerator::generate(size);
        m_server->put(QStringLiteral("medlem/") + season.files.first().name, season.files.first().bytes);
        db().execDirect("CREATE TABLE IF NOT EXISTS skrivlogg (tabell VARCHAR(10), id INT)");
        db().execDirect("DELETE FROM skrivlogg");
        for (const char *t : {"horse", "hingst", "tranare", "agare"})
            db().execDirect(QStringLiteral("CREATE TRIGGER skriv_%1 AFTER UPDATE ON %1 FOR EACH ROW INSERT INTO skrivlogg VALUES ('%1', NEW.id)")
                                .arg(QLatin1String(t)));
        auto bort = qScopeGuard([this] {
            for (const char *t : {"horse", "hingst", "tranare", "agare"})
                db().execDirect(QStringLiteral("DROP TRIGGER IF EXISTS skriv_%1").arg(QLatin1String(t)));
            db().execDirect("DROP TABLE IF EXISTS skrivlogg");
        });
        Recorder status;
        QCOMPARE(importera(season.entries(), status).outcome, RaceDayImportResult::Klar);
        QVERIFY(antal("SELECT COUNT(*) FROM prog") > 2 * 40);
        QVERIFY(antal("SELECT COUNT(*) FROM skrivlogg WHERE tabell = 'horse'") > 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM (SELECT tabell, id FROM skrivlogg GROUP BY tabell, id HAVING COUNT(*) > 1) x"), 0);
    }

    void shorterStartRecordKeepsWhatItDoesNotReach()
    {
        Recorder status;
        QCOMPARE(importera({DagAR}, status).outcome, RaceDayImportResult::Klar);
        // The start's record now ends after its time field, with an empty p-value.
        const QByteArray fil = andrad(testfil("250607aj.txt"),
                                      "PÖrnfjäll;1;101;12,5;15.3;1;;3;A.12;45;5;-3;2;0;1;7;12;0;0;150000;20000;300;",
                                      "PÖrnfjäll;1;101;;15.4;");
        m_server->put("medlem/250607aj.txt", fil);
        QCOMPARE(importera({DagAR}, status).outcome, RaceDayImportResult::Klar);
        QSqlQuery p = db().exec("SELECT pvalue, tid, rank, odds1, v1, v10 FROM prog WHERE tvlid = ? AND spar = 1",
                                {raceId("2025-06-07", "ÅR", 4)});
        QVERIFY(p.next());
        QVERIFY(p.value(0).isNull());
        QCOMPARE(p.value(1).toString(), "154");
        QCOMPARE(p.value(2).toInt(), 3);
        QCOMPARE(p.value(3).toInt(), 45);
        QCOMPARE(p.value(4).toInt(), 5);
        QCOMPARE(p.value(5).toInt(), 150000);
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("fil");     // what the server holds as the V75 file
        QTest::addColumn<QString>("losenord");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");    // "%h" stands for the web host; a last "*" for any rest
        QTest::addColumn<bool>("arKvar");        // whether the V75 day is imported
        const QByteArray v75 = testfil("250607aj.txt");
        QList<QByteArray> rader = v75.split('\n');
        const QByteArray halv = rader.mid(0, 20).join('\n') + '\n';
        const QByteArray okanda =
            andrad(v75, "\r\nT2025-06-07;ÅR;5;", "\r\nXokänd;rad;\r\nZ\r\n#kommentar;\r\n9;\r\nT2025-06-07;ÅR;5;");
        // A driver whose name is too long for its column and a start whose code
        // is: both rows are refused, the rest of the day is imported and the end says which.
        const QString langtNamn = QStringLiteral("Erik Adielsson-Ny med ett alldeles för långt namn som inte får plats");
        const QByteArray nekade = andrad(andrad(v75, "K102;Erik Adielsson-Ny;ATGEA;200;", "K102;" + langtNamn + ";ATGEA;200;"),
                                         "ATG2;18;", "ATG2ÄRFÖRLÅNG;18;");
        // Cut inside the last line; cut after a whole line; the count line wrong.
        const QByteArray iSistaRaden = v75.left(v75.size() - 12);
        const QByteArray tvaRaderKvar = rader.mid(0, 38).join('\n') + '\n';
        QByteArray negativ = v75, forStort = v75, noll = v75;
        negativ.replace(0, 2, "-40");
        forStort.replace(0, 2, "99999999999");
        noll.replace(0, 2, "0");
        // Race days and races that cannot be stored, whole.
        const QByteArray langBana = andrad(andrad(v75, "D2025-06-07;ÅR;", "D2025-06-07;ARJANG;"), "T2025-06-07;ÅR;", "T2025-06-07;ARJANG;");
        const QByteArray langTyp = andrad(v75, ";ÅR;V75;", ";ÅR;V75XL;");
        const QByteArray bokstavIDd = andrad(v75, "D2025-06-07;", "D2025-06-07;ÅR;V75;;x;");
        const QByteArray langDivision = andrad(v75, "T2025-06-07;ÅR;5;V;L;B;", "T2025-06-07;ÅR;5;V;L;BRONS;");
        const QByteArray bokstavILopp = andrad(v75, "T2025-06-07;ÅR;6;", "T2025-06-07;ÅR;6x;");

        // Each case serves its file under the name of the day it holds (init() serves the whole day again).
        QTest::newRow("truncated file") << DagAR << halv << Losenord << int(RaceDayImportResult::Stoppad)
                                        << "Tävlingsfilen 250607aj.txt är ofullständig: 20 av 40 rader" << false;
        QTest::newRow("cut inside the last line")
            << DagAR << iSistaRaden << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsfilen 250607aj.txt är ofullständig: sista raden saknar radslut" << false;
        QTest::newRow("two lines cut off") << DagAR << tvaRaderKvar << Losenord
                                           << int(RaceDayImportResult::Stoppad)
                                           << "Tävlingsfilen 250607aj.txt är ofullständig: 38 av 40 rader" << false;
        QTest::newRow("negative count") << DagAR << negativ << Losenord
                                        << int(RaceDayImportResult::Stoppad)
                                        << "Tävlingsfilen 250607aj.txt har ett ogiltigt radantal: -40" << false;
        QTest::newRow("count out of range") << DagAR << forStort << Losenord
                                            << int(RaceDayImportResult::Stoppad)
                                            << "Tävlingsfilen 250607aj.txt är ofullständig: 40 av 99999999999 rader" << false;
        QTest::newRow("count of zero") << DagAR << noll << Losenord << int(RaceDayImportResult::Stoppad)
                                       << "Tävlingsfilen 250607aj.txt har ett ogiltigt radantal: 0" << false;
        QTest::newRow("HTML page") << "2025-06-07 C6 Årjäng V75"
                                   << QByteArray("<!DOCTYPE html>\r\n<html><head><title>503 Service Unavailable</title></head>\r\n"
                                                 "<body><h1>Service Unavailable</h1></body></html>\r\n")
                                   << Losenord << int(RaceDayImportResult::FelIFil) << "Fel i laddningsfil" << false;
        QTest::newRow("maintenance text") << "2025-06-07 C7 Årjäng V75"
                                          << ansi("Underhåll\r\nDriftstörning: filerna uppdateras, försök igen senare.\r\n")
                                          << Losenord << int(RaceDayImportResult::FelIFil) << "Fel i laddningsfil" << false;
        QTest::newRow("races without their race day")
            << DagAR << dagfil({"T2025-06-07;ÅR;4;A;M;S;L;0;1;0;;200000;;15:05;", "PÖrnfjäll;1;101;"})
            << Losenord << int(RaceDayImportResult::FelIFil) << "Fel i laddningsfil" << false;
        QTest::newRow("over-long track in the D record")
            << "2025-06-07 ARJANG Årjäng V75" << langBana << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsdagen 2025-06-07 ARJANG Årjäng V75 kunde inte sparas: 250607arjang.txt rad 2: D2025-06-07;ARJANG;V75;;4;14:45;;;;;5;; (*"
            << false;
        QTest::newRow("over-long bet type in the D record")
            << DagAR << langTyp << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsdagen 2025-06-07 ÅR Årjäng V75 kunde inte sparas: 250607aj.txt rad 2: *" << false;
        QTest::newRow("letter in a daily-double leg")
            << DagAR << bokstavIDd << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsdagen 2025-06-07 ÅR Årjäng V75 kunde inte sparas: 250607aj.txt rad 2: *" << false;
        QTest::newRow("over-long division")
            << DagAR << langDivision << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsfilen 250607aj.txt rad 24: 'BRONS' ligger utanför vad kolumnen division rymmer (högst 1 tecken) "
               "(T2025-06-07;ÅR;5;V;L;BRONS;*"
            << false;
        QTest::newRow("letter in a race number")
            << DagAR << bokstavILopp << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsdagen 2025-06-07 ÅR Årjäng V75 kunde inte sparas: 250607aj.txt rad 35: T2025-06-07;ÅR;6x;*" << false;
        // The file is the race day its name was built from: the date and track of its race day and of each race.
        QTest::newRow("the day before's file") << "2025-06-08 ÅR Årjäng V75" << v75 << Losenord << int(RaceDayImportResult::Stoppad)
                                               << "Tävlingsfilen 250608aj.txt gäller inte 2025-06-08 ÅR: rad 2 gäller 2025-06-07 ÅR "
                                                  "(D2025-06-07;ÅR;V75;;4;14:45;;;;;5;;). Inget av den sparades."
                                               << false;
        QTest::newRow("another month's file") << "2025-05-07 ÅR Årjäng V75" << v75 << Losenord << int(RaceDayImportResult::Stoppad)
                                              << "Tävlingsfilen 250507aj.txt gäller inte 2025-05-07 ÅR: rad 2 gäller 2025-06-07 ÅR *"
                                              << false;
        QTest::newRow("another year's file") << "2024-06-07 ÅR Årjäng V75" << v75 << Losenord << int(RaceDayImportResult::Stoppad)
                                             << "Tävlingsfilen 240607aj.txt gäller inte 2024-06-07 ÅR: rad 2 gäller 2025-06-07 ÅR *"
                                             << false;
        QTest::newRow("another track's file") << "2025-06-07 BO Bollnäs V75" << v75 << Losenord << int(RaceDayImportResult::Stoppad)
                                              << "Tävlingsfilen 250607bo.txt gäller inte 2025-06-07 BO: rad 2 gäller 2025-06-07 ÅR *"
                                              << false;
        QTest::newRow("a race of another day") << DagAR << andrad(v75, "T2025-06-07;ÅR;5;", "T2025-06-08;ÅR;5;") << Losenord
                                               << int(RaceDayImportResult::Stoppad)
                                               << "Tävlingsfilen 250607aj.txt gäller inte 2025-06-07 ÅR: rad 24 gäller 2025-06-08 ÅR "
                                                  "(T2025-06-08;ÅR;5;V;L;B;T;0;2;0;;150000;;15:30;). Inget av den sparades."
                                               << false;
        QTest::newRow("a race at another track") << DagAR << andrad(v75, "T2025-06-07;ÅR;6;", "T2025-06-07;BO;6;") << Losenord
                                                 << int(RaceDayImportResult::Stoppad)
                                                 << "Tävlingsfilen 250607aj.txt gäller inte 2025-06-07 ÅR: rad 35 gäller 2025-06-07 BO *"
                                                 << false;
        // CR LF, LF and CR are each one line break, and the empty line
        // between two races is a line the count counts, whatever the breaks.
        const QByteArray lf = QByteArray(v75).replace("\r\n", "\n");
        QTest::newRow("LF line ends with an empty line") << DagAR << lf << Losenord << int(RaceDayImportResult::Klar) << ""
                                                         << true;
        QTest::newRow("CR line ends with an empty line") << DagAR << QByteArray(v75).replace("\r\n", "\r") << Losenord
                                                         << int(RaceDayImportResult::Klar) << "" << true;
        QTest::newRow("LF line ends, the last line cut off")
            << DagAR << lf.left(lf.lastIndexOf('\n', lf.size() - 2) + 1) << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsfilen 250607aj.txt är ofullständig: 39 av 40 rader" << false;
        // The track's code as the week list writes it, in any case.
        QTest::newRow("the track in lower case") << "2025-06-07 år Årjäng V75" << v75 << Losenord << int(RaceDayImportResult::Klar)
                                                 << "" << true;
        QTest::newRow("missing file") << "2025-06-07 B2 Årjäng V75" << QByteArray() << Losenord
                                      << int(RaceDayImportResult::Stoppad) << "Tävlingsfilen saknas på %h" << false;
        QTest::newRow("error page") << "2025-06-07 B3 Årjäng V75"
                                    << QByteArray("<html><head><title>401 Authorization Required</title></head></html>\n")
                                    << Losenord << int(RaceDayImportResult::Stoppad) << "Behörighet för rutinen saknas" << false;
        QTest::newRow("not-found page") << "2025-06-07 B4 Årjäng V75"
                                        << QByteArray("<html><body>The requested URL was not found on this server.</body></html>\n")
                                        << Losenord << int(RaceDayImportResult::Stoppad) << "Filen saknas på %h" << false;
        QTest::newRow("only the count line") << "2025-06-07 B5 Årjäng V75" << QByteArray("40\r\n  \r\n") << Losenord
                                             << int(RaceDayImportResult::FelIFil) << "Fel i laddningsfil" << false;
        // A line that is no record refuses the file: the host's error text after the last record too.
        QTest::newRow("unknown record letters") << DagAR << okanda << Losenord << int(RaceDayImportResult::Stoppad)
                                                << "Tävlingsfilen 250607aj.txt rad 24 är ingen post (Xokänd;rad;). Inget av den sparades."
                                                << false;
        QTest::newRow("an error line after the last record")
            << DagAR << v75 + "<br /><b>Warning</b>: mysql_connect(): Too many connections\r\n" << Losenord
            << int(RaceDayImportResult::Stoppad)
            << "Tävlingsfilen 250607aj.txt rad 41 är ingen post (<br /><b>Warning</b>: mysql_connect(): Too many connections). "
               "Inget av den sparades."
            << false;
        QTest::newRow("a fragment between records") << DagAR << andrad(v75, "\r\nE75000;", "\r\n;;;\r\nE75000;") << Losenord
                                                    << int(RaceDayImportResult::Stoppad)
                                                    << "Tävlingsfilen 250607aj.txt rad 25 är ingen post (;;;). Inget av den sparades."
                                                    << false;
        // A byte no race-day file holds refuses it before anything is written.
        QTest::newRow("NUL in a horse name") << DagAR << andrad(v75, "PÖrnfjäll Junior;", QStringLiteral("PÖrn") + QChar(0) + "fjäll Junior;")
                                             << Losenord << int(RaceDayImportResult::Stoppad)
                                             << "Tävlingsfilen 250607aj.txt kan inte läsas, rad 33: tecknet U+0000 hör inte hemma i en "
                                                "medlemsfil. Inget av den sparades."
                                             << false;
        QTest::newRow("an unused code of Windows-1252") << DagAR << andrad(v75, "Nils Nyström;ATGNN;1;", "Nils Nyström\u0081;ATGNN;1;")
                                                        << Losenord << int(RaceDayImportResult::Stoppad)
                                                        << "Tävlingsfilen 250607aj.txt kan inte läsas, rad 40: tecknet U+0081*" << false;
        QTest::newRow("UTF-8 with a Windows-1252 letter")
            << DagAR << utf8(v75).replace("Nyström;ATGNN;1;", "Nystr\xF6m;ATGNN;1;") << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsfilen 250607aj.txt kan inte läsas, rad 40: en byte som inte är UTF-8 i en fil skriven som UTF-8*" << false;
        // Each value within what its column holds: a number past its range or
        // a text past its length refuses the file whole, named by its line.
        QTest::newRow("a driver's wins past their column")
            << DagAR << andrad(v75, "ATGÖK;120;", "ATGÖK;2147483648;") << Losenord << int(RaceDayImportResult::Stoppad)
            << "Tävlingsfilen 250607aj.txt rad 3: '2147483648' ligger utanför vad kolumnen segrar rymmer (-2147483648–2147483647) "
               "(K101;*"
            << false;
        QTest::newRow("odds past their column") << DagAR << andrad(v75, "3;A.12;45;", "3;A.12;99999999999;") << Losenord
                                                << int(RaceDayImportResult::Stoppad)
                                                << "Tävlingsfilen 250607aj.txt rad 7: '99999999999' ligger utanför vad kolumnen odds1 rymmer *"
                                                << false;
        QTest::newRow("a race number past its column") << DagAR << andrad(v75, "T2025-06-07;ÅR;6;", "T2025-06-07;ÅR;40000;")
                                                       << Losenord << int(RaceDayImportResult::Stoppad)
                                                       << "Tävlingsfilen 250607aj.txt rad 35: '40000' ligger utanför vad kolumnen lopp rymmer *"
                                                       << false;
        QTest::newRow("texts past their columns") << DagAR << nekade << Losenord << int(RaceDayImportResult::Stoppad)
                                                  << "Tävlingsfilen 250607aj.txt rad 4: '" + langtNamn
                                                         + "' ligger utanför vad kolumnen namn rymmer (högst *"
                                                  << false;
        QTest::newRow("refused account") << DagAR << v75 << "fel" << int(RaceDayImportResult::Stoppad)
                                         << "Medlemskontot godtogs inte av %h. *" << false;
    }
    void badInput()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, fil);
        QFETCH(QString, losenord);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(bool, arKvar);

        // The V64 day is imported first, then the day under test.
        Recorder status;
        QCOMPARE(importera({DagBO}, status).outcome, RaceDayImportResult::Klar);
        const int boRader = dagensRader("2025-06-05");
        const QStringList fore = allaRader();
        if (!fil.isEmpty())
            m_server->put("medlem/" + raceDayFileName(entryDatum(entry), entryBana(entry)), fil);

        NullProgress lines;
        const RaceDayImportResult r = importera({entry}, status, lines, losenord);
        QCOMPARE(int(r.outcome), outcome);
        message.replace("%h", host());
        if (message.endsWith(u'*'))
            QVERIFY2(r.message.startsWith(message.chopped(1)), qPrintable(r.message));
        else
            QCOMPARE(r.message, message);
        QCOMPARE(dagensRader("2025-06-05"), boRader);
        if (!arKvar) {
            // Not a row of the day, nor any register row it would have made.
            QCOMPARE(dagensRader("2025-06-07"), 0);
            QCOMPARE(allaRader(), fore);
        } else {
            QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE datum = '2025-06-07'"), 3);
            QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum s JOIN tvl t ON t.id = s.id WHERE t.datum = '2025-06-07'"), 3);
        }
        if (QByteArray(QTest::currentDataTag()) == "missing file")
            QVERIFY(status.panel0.contains(" " + entry + "  saknas"));
    }

    // The daily double's race numbers are stored as a pair: a D record with
    // one of them stores neither, the first import as every later one, and a
    // stored pair is never emptied.
    void dailyDoubleRacesAsAPair_data()
    {
        QTest::addColumn<QStringList>("dlinjer"); // D records of successive files, each imported twice
        QTest::addColumn<QString>("dd");          // dd1|dd2 after each import
        QTest::newRow("both") << QStringList{"D2025-06-09;E1;V5;;3;18:00;;;;;5;;"} << "3|5";
        QTest::newRow("only leg 1") << QStringList{"D2025-06-09;E1;V5;;2;18:00;;;;;;;"} << "-|-";
        QTest::newRow("only leg 2") << QStringList{"D2025-06-09;E1;V5;;;18:00;;;;;4;;"} << "-|-";
        QTest::newRow("pair, then only leg 1")
            << QStringList{"D2025-06-09;E1;V5;;3;18:00;;;;;5;;", "D2025-06-09;E1;V5;;2;18:00;;;;;;;"} << "3|5";
        QTest::newRow("only leg 1, then the pair")
            << QStringList{"D2025-06-09;E1;V5;;2;18:00;;;;;;;", "D2025-06-09;E1;V5;;2;18:00;;;;;6;;"} << "2|6";
    }
    void dailyDoubleRacesAsAPair()
    {
        QFETCH(QStringList, dlinjer);
        QFETCH(QString, dd);
        for (int f = 0; f < dlinjer.size(); ++f) {
            m_server->put("medlem/250609e1.txt", dagfil({dlinjer.at(f), "T2025-06-09;E1;1;A;M;B;;1;0;0;;50000;;18:30;"}));
            for (int i = 1; i <= 2; ++i) {
                Recorder status;
                QCOMPARE(importera({"2025-06-09 E1 Test V5"}, status).outcome, RaceDayImportResult::Klar);
                const QVariant dd1 = varde("SELECT dd1 FROM tvldag WHERE bana = 'E1'");
                const QVariant dd2 = varde("SELECT dd2 FROM tvldag WHERE bana = 'E1'");
                const QString got = (dd1.isNull() ? QStringLiteral("-") : dd1.toString()) + u'|'
                    + (dd2.isNull() ? QStringLiteral("-") : dd2.toString());
                if (f == dlinjer.size() - 1)
                    QCOMPARE(got, dd);
            }
        }
        QCOMPARE(antal("SELECT COUNT(*) FROM tvldag WHERE bana = 'E1'"), 1);
    }

    // A horse line that fails (a letter in its earnings) must not leave the
    // horse's past races to be inserted again by the next import of the day.
    void pastRacesOnceAfterAFailingHorseLine()
    {
        m_server->put("medlem/250609e1.txt",
                      dagfil({"D2025-06-09;E1;V5;;;18:00;;;;;;;", "T2025-06-09;E1;1;A;M;B;;1;0;0;;50000;;18:30;",
                              "PFelhästen;1;101;",
                              "H34x000;;;;;;;;;;;2019;H;BO;;;;Love You;Järvsöfaks;Åsa Lindqvist;Stall Fel;;;",
                              "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;", "L2025-05-02;ÅR;7;2;M;20;3;15,1;120;103;2;",
                              "L2025-04-11;S;;5;L;;2;15,0;55;102;5;"}));
        for (int i = 1; i <= 3; ++i) {
            Recorder status;
            const RaceDayImportResult r = importera({"2025-06-09 E1 Test V5"}, status);
            QCOMPARE(r.outcome, RaceDayImportResult::Klar);
            QCOMPARE(r.ejSparade.size(), 1);
            QVERIFY2(r.ejSparade[0].startsWith("250609e1.txt rad 5: H34x000;"), qPrintable(r.ejSparade[0]));
            QVERIFY2(r.message.startsWith("1 rad kunde inte sparas:\n250609e1.txt rad 5: "), qPrintable(r.message));
            QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ?", {horseId("Felhästen")}), 3);
            QCOMPARE(antal("SELECT COUNT(*) FROM lopp"), 3);
            QCOMPARE(antal("SELECT COUNT(*) FROM prog"), 1);
        }
    }

    // A past race written differently by a later file is the same race: one row.
    void pastRaceFoundAgain_data()
    {
        QTest::addColumn<QString>("forst");
        QTest::addColumn<QString>("sedan");
        QTest::newRow("same line") << "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;" << "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;";
        QTest::newRow("date without leading zeros") << "L2025-05-02;BO;3;4;M;;1;14,5;30;101;4;"
                                                    << "L2025-5-2;BO;3;4;M;;1;14,5;30;101;4;";
        QTest::newRow("track in lower case") << "L2025-05-20;ÅR;3;4;M;;1;14,5;30;101;4;"
                                             << "L2025-05-20;år;3;4;M;;1;14,5;30;101;4;";
        QTest::newRow("race number with a zero") << "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;"
                                                 << "L2025-05-20;BO;03;4;M;;1;14,5;30;101;4;";
        // The later file names other races of the horse beside it, before and after it.
        QTest::newRow("an earlier race beside it") << "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;"
                                                   << "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;|L2025-04-01;BO;5;2;M;;2;15,0;40;101;2;";
        QTest::newRow("the earliest of the later file") << "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;"
                                                        << "L2025-06-01;BO;2;1;M;;4;15,2;80;101;1;|L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;";
        QTest::newRow("a race without a date") << "L;BO;3;4;M;;1;14,5;30;101;4;"
                                               << "L2025-05-20;BO;4;4;M;;1;14,5;30;101;4;|L;BO;3;4;M;;1;14,5;30;101;4;";
    }
    void pastRaceFoundAgain()
    {
        QFETCH(QString, forst);
        QFETCH(QString, sedan);
        // Each case has files of its own: the server would serve a rewritten file with its old size.
        static int fall = 0;
        ++fall;
        const QString a = QStringLiteral("G%1").arg(2 * fall), b = QStringLiteral("G%1").arg(2 * fall + 1);
        auto fil = [](const QString &bana, const QString &l) {
            QStringList rader{QStringLiteral("D2025-06-09;%1;V5;;;18:00;;;;;;;").arg(bana),
                              QStringLiteral("T2025-06-09;%1;1;A;M;B;;1;0;0;;50000;;18:30;").arg(bana), "PÅterkomsten;1;101;"};
            rader << l.split(u'|');
            return dagfil(rader);
        };
        const QString dagA = "2025-06-09 " + a + " Test V5", dagB = "2025-06-09 " + b + " Test V5";
        m_server->put("medlem/" + raceDayFileName("2025-06-09", a), fil(a, forst));
        m_server->put("medlem/" + raceDayFileName("2025-06-09", b), fil(b, sedan));
        Recorder status;
        QCOMPARE(importera({dagA, dagB}, status).outcome, RaceDayImportResult::Klar);
        // The race of the first file once, and each other race of the later one.
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp"), int(sedan.count(u'|')) + 1);
        QVERIFY(status.errors.isEmpty());
    }

    // A horse name as long as a member file delivers keeps its start, its
    // horse row and its past race; one longer than any column is told.
    void longHorseNames_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<bool>("sparad");
        QTest::newRow("30 characters") << QStringLiteral("Crazy Horse Of The Dark Forest") << true;
        QTest::newRow("50 characters") << QStringLiteral("Crazy Horse Of The Dark Forest And The Long Nights") << true;
        QTest::newRow("too long for any column")
            << QStringLiteral("Crazy Horse Of The Dark Forest And The Long Nights Of Winter") << false;
    }
    void longHorseNames()
    {
        QFETCH(QString, namn);
        QFETCH(bool, sparad);
        const QString entry = QStringLiteral("2025-06-09 E%1 Test V5").arg(namn.size());
        m_server->put("medlem/" + raceDayFileName(entryDatum(entry), entryBana(entry)),
                      dagfil({QStringLiteral("D2025-06-09;E%1;V5;;;18:00;;;;;;;").arg(namn.size()),
                              QStringLiteral("T2025-06-09;E%1;1;A;M;B;;1;0;0;;50000;;18:30;").arg(namn.size()),
                              "PKort;1;101;", "P" + namn + ";2;102;",
                              "H88000;;;;;;;;;;;2020;V;S;;;;Muscle Hill;Viking Kronos;Björn Öhman;Stall Lång;;;",
                              "L2025-05-12;S;8;6;M;;6;15,4;210;102;6;", "PSist;3;103;"}));
        Recorder status;
        const RaceDayImportResult r = importera({entry}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog"), sparad ? 3 : 2);
        if (sparad) {
            QCOMPARE(r.message, QString());
            const int id = horseId(namn);
            QVERIFY(id > 0);
            QCOMPARE(varde("SELECT namn FROM horse WHERE id = ?", {id}).toString(), namn);
            QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE horseid = ? AND spar = 2", {id}), 1);
            QCOMPARE(varde("SELECT intakt FROM horse WHERE id = ?", {id}).toInt(), 88000);
            QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ?", {id}), 1);
        } else {
            // The start, its horse line and its past race: each line is named.
            QCOMPARE(r.ejSparade.size(), 3);
            QVERIFY2(r.ejSparade[0].startsWith(raceDayFileName(entryDatum(entry), entryBana(entry)) + " rad 5: P" + namn.left(59)),
                     qPrintable(r.ejSparade[0]));
            QVERIFY2(r.ejSparade[1].contains(" rad 6: H88000;"), qPrintable(r.ejSparade[1]));
            QVERIFY2(r.ejSparade[2].contains(" rad 7: L2025-05-12;"), qPrintable(r.ejSparade[2]));
            QVERIFY2(r.message.startsWith("3 rader kunde inte sparas:\n"), qPrintable(r.message));
            QCOMPARE(antal("SELECT COUNT(*) FROM lopp"), 0);
        }
        // The starts after it are stored all the same.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE spar = 3"), 1);
    }

    // A start that cannot be stored still names its horse: the horse's own
    // lines after it are stored.
    void startWithoutPostOrRace_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("rader");
        QTest::addColumn<int>("pRad");
        const QStringList hast{"H340000;120000;17000;2;1;0;7;5;3;2;20;2019;H;ÅR;;;;Love You;Järvsöfaks;Åsa Lindqvist;Stall Ett;;;",
                               "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;", "L2025-05-02;ÅR;7;2;M;20;3;15,1;120;103;2;"};
        QTest::newRow("empty post") << "2025-06-09 E2 Test V5"
                                    << (QStringList{"D2025-06-09;E2;V5;;;18:00;;;;;;;", "T2025-06-09;E2;1;A;M;B;;1;0;0;;50000;;18:30;",
                                                    "PUtan Spår;;101;"}
                                        + hast)
                                    << 4;
        QTest::newRow("before any race") << "2025-06-09 E3 Test V5"
                                         << (QStringList{"D2025-06-09;E3;V5;;;18:00;;;;;;;", "PUtan Spår;1;101;"} + hast
                                             + QStringList{"T2025-06-09;E3;1;A;M;B;;1;0;0;;50000;;18:30;"})
                                         << 3;
    }
    void startWithoutPostOrRace()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, rader);
        QFETCH(int, pRad);
        m_server->put("medlem/" + raceDayFileName(entryDatum(entry), entryBana(entry)), dagfil(rader));
        Recorder status;
        const RaceDayImportResult r = importera({entry}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog"), 0);
        QCOMPARE(r.ejSparade.size(), 1);
        QVERIFY2(r.ejSparade[0].contains(QStringLiteral(" rad %1: PUtan Spår;").arg(pRad)), qPrintable(r.ejSparade[0]));
        const int id = horseId("Utan Spår");
        QVERIFY(id > 0);
        QCOMPARE(varde("SELECT intakt FROM horse WHERE id = ?", {id}).toInt(), 340000);
        QCOMPARE(varde("SELECT t.namn FROM horse h JOIN tranare t ON t.id = h.tranarid WHERE h.id = ?", {id}).toString(),
                 "Åsa Lindqvist");
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ?", {id}), 2);
    }

    // Member files are Windows-1252: the quote, the euro sign and a byte no
    // UTF-8 reader takes are stored as the maker wrote them, the day under its track.
    void windowsLettersStoredAsWritten()
    {
        const QByteArray fil =
            dagfil({"D2025-06-09;ÖS;V5;;;18:00;;;;;;;", "K301;Åke “Åkan” Svanstedt;ATGÿ;;;;;;;;Å Svanstedt;ÖS;",
                    "T2025-06-09;ÖS;1;A;M;B;;1;0;0;;50000;;18:30;", "PDon’t Stop Me Now;1;301;",
                    "H5000;;;;;;;;;;;2021;S;ÖS;;;;Ready Cash;Love You;Per “Pelle” Lind;Stall €uro Trav AB;;;",
                    "L2025-05-20;ÖS;3;4;M;;1;14,5;30;ATGÿ;4;", "PÖrnfjäll;2;301;"});
        QVERIFY(fil.contains('\x92') && fil.contains('\x80') && fil.contains('\xFF'));
        m_server->put("medlem/250609os.txt", fil);
        Recorder status;
        const RaceDayImportResult r = importera({"2025-06-09 ÖS Östersund V5"}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(varde("SELECT bana FROM tvldag").toString(), "ÖS");
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE bana = 'ÖS'"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog"), 2);
        QVERIFY(horseId("Don’t Stop Me Now") > 0);
        QVERIFY(horseId("Örnfjäll") > 0);
        QCOMPARE(varde("SELECT namn FROM agare").toString(), "Stall €uro Trav AB");
        QCOMPARE(varde("SELECT namn FROM tranare").toString(), "Per “Pelle” Lind");
        QCOMPARE(varde("SELECT CONCAT(namn, '|', atgkod, '|', kortnamn) FROM kusk WHERE nr = 301").toString(),
                 "Åke “Åkan” Svanstedt|ATGÿ|Å Svanstedt");
        QCOMPARE(varde("SELECT kusk FROM lopp").toString(), "ATGÿ");
    }

    // The race-day file saved again as UTF-8 (with or without its byte-order
    // mark) stores the same names as the file the host writes.
    void utf8FileStoredAsWritten_data()
    {
        QTest::addColumn<QByteArray>("fil");
        QTest::newRow("UTF-8") << utf8(testfil("250607aj.txt"));
        QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + utf8(testfil("250607aj.txt"));
        QTest::newRow("Windows-1252") << testfil("250607aj.txt");
    }
    void utf8FileStoredAsWritten()
    {
        QFETCH(QByteArray, fil);
        m_server->put("medlem/250607aj.txt", fil);
        Recorder status;
        const RaceDayImportResult r = importera({DagAR}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE datum = '2025-06-07' AND bana = 'ÅR'"), 3);
        QVERIFY(horseId("Örnfjäll") > 0);
        QVERIFY(horseId("Ängsbo Tösen") > 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM horse WHERE namn LIKE '%Ã%'"), 0);
        QCOMPARE(varde("SELECT namn FROM kusk WHERE nr = 101").toString(), "Örjan Källström");
        QCOMPARE(varde("SELECT namn FROM agare WHERE namn LIKE 'Ägar%'").toString(), "Ägarlaget Åsa");
    }

    // Names match without regard to case, but a letter that the Swedish
    // collation takes for another is another name.
    void namesMatchCaseAsideOnly_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("samma");
        QTest::newRow("ü is not y") << "Müller" << "Myller" << false;
        QTest::newRow("ø is not ö") << "Bjørn" << "Björn" << false;
        QTest::newRow("é is not e") << "Éclair" << "Eclair" << false;
        QTest::newRow("æ is not ä") << "Kærlighed" << "Kärlighed" << false;
        QTest::newRow("case aside") << "Örnfjäll" << "ÖRNFJÄLL" << true;
        QTest::newRow("case aside, accents") << "Éclair" << "éCLAIR" << true;
    }
    void namesMatchCaseAsideOnly()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, samma);
        using Lookup = QString (Tdm::*)(const QString &);
        for (const Lookup lookup : {Lookup(&Tdm::gethorseid), Lookup(&Tdm::gethingstid), Lookup(&Tdm::gettranarid),
                                    Lookup(&Tdm::getagarid)}) {
            const QString ida = ((*m_dm).*lookup)(a);
            const QString idb = ((*m_dm).*lookup)(b);
            QVERIFY(!ida.isEmpty() && !idb.isEmpty());
            QCOMPARE(ida == idb, samma);
            // Asked again, each name finds its own row.
            QCOMPARE(((*m_dm).*lookup)(a), ida);
            QCOMPARE(((*m_dm).*lookup)(b), idb);
        }
        QCOMPARE(antal("SELECT COUNT(*) FROM horse"), samma ? 1 : 2);
    }

    // The same within one race day's import, where the day's names are looked
    // up together: two names of the day are one register row only when they
    // differ in case alone, whether the first was registered before the day or
    // is added by it.
    void dayNamesMatchCaseAsideOnly_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("forut");
        QTest::addColumn<bool>("samma");
        const struct
        {
            const char *namn, *a, *b;
            bool samma;
        } par[] = {{"ü is not y", "Müller", "Myller", false},
                   {"ø is not ö", "Bjørn", "Björn", false},
                   {"case aside", "Örnfjäll", "ÖRNFJÄLL", true},
                   {"case aside, accents", "Éclair", "éCLAIR", true},
                   {"case aside, letters past Latin-1", "Šárka", "šÁRKA", true},
                   {"case aside, ÿ", "Ÿvonne", "ÿVONNE", true},
                   {"ß is not ss", "Straße", "STRASSE", false}};
        for (const auto &p : par)
            for (const bool forut : {false, true})
                QTest::addRow("%s, %s", p.namn, forut ? "registered before" : "new that day")
                    << QString::fromUtf8(p.a) << QString::fromUtf8(p.b) << forut << p.samma;
    }
    void dayNamesMatchCaseAsideOnly()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, forut);
        QFETCH(bool, samma);
        using Lookup = QString (Tdm::*)(const QString &);
        const Lookup lookups[] = {&Tdm::gethorseid, &Tdm::gethingstid, &Tdm::gettranarid, &Tdm::getagarid};
        // Rows of other names first, so that the ids of the day's names are not 1.
        for (const Lookup lookup : lookups)
            ((*m_dm).*lookup)(QStringLiteral("Annan"));
        if (forut)
            for (const Lookup lookup : lookups)
                ((*m_dm).*lookup)(a);
        auto h = [](const QString &n) {
            return QStringLiteral("H1000;;;;;;;;;;;2020;H;BO;;;;%1;%1;%1;%1;;;").arg(n);
        };
        m_server->put("medlem/250609e5.txt",
                      dagfil({"D2025-06-09;E5;V5;;;18:00;;;;;;;", "T2025-06-09;E5;1;A;M;B;;1;0;0;;50000;;18:30;",
                              QStringLiteral("P%1;1;101;").arg(a), h(a), QStringLiteral("P%1;2;102;").arg(b), h(b)}));
        Recorder status;
        const RaceDayImportResult r = importera({"2025-06-09 E5 Test V5"}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.message, QString());
        const int ida = varde("SELECT horseid FROM prog WHERE spar = 1").toInt();
        const int idb = varde("SELECT horseid FROM prog WHERE spar = 2").toInt();
        QVERIFY(ida > 1 && idb > 1);
        QCOMPARE(ida == idb, samma);
        QCOMPARE(antal("SELECT COUNT(*) FROM horse"), samma ? 2 : 3);
        // The registers of the horses' sires, dam sires, trainers and owners alike.
        for (const char *kolumn : {"hingstid", "morfarid", "tranarid", "agarid"}) {
            const QString sql = QStringLiteral("SELECT %1 FROM horse WHERE id = ?").arg(QLatin1String(kolumn));
            const int ra = varde(sql, {ida}).toInt(), rb = varde(sql, {idb}).toInt();
            QVERIFY2(ra > 1 && rb > 1, kolumn);
            QVERIFY2((ra == rb) == samma, kolumn);
        }
        for (const char *tabell : {"hingst", "tranare", "agare"})
            QCOMPARE(antal(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabell))), samma ? 2 : 3);
        // What the data module's own look-up gives each name afterwards is what the import gave.
        QCOMPARE(m_dm->gethorseid(a), QString::number(ida));
        QCOMPARE(m_dm->gethorseid(b), QString::number(idb));
    }

    // A driver new to the register whose record comes twice in one day: one
    // row, with what the later record says.
    void newDriverTwiceInADay()
    {
        m_server->put("medlem/250609e5.txt",
                      dagfil({"D2025-06-09;E5;V5;;;18:00;;;;;;;", "K501;Ny Kusk;ATGNK;10;", "T2025-06-09;E5;1;A;M;B;;1;0;0;;50000;;18:30;",
                              "PHästen;1;501;", "K501;Ny Kusk;;12;", "K502;Annan Kusk;ATGAK;3;"}));
        Recorder status;
        const RaceDayImportResult r = importera({"2025-06-09 E5 Test V5"}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(antal("SELECT COUNT(*) FROM kusk"), 2);
        QCOMPARE(varde("SELECT CONCAT(namn, '|', atgkod, '|', segrar) FROM kusk WHERE nr = 501").toString(), "Ny Kusk|ATGNK|12");
        QCOMPARE(varde("SELECT CONCAT(namn, '|', atgkod, '|', segrar) FROM kusk WHERE nr = 502").toString(), "Annan Kusk|ATGAK|3");
    }

    // Two horses whose names the Swedish collation takes for one, with sires
    // and owners that it takes for one too: each keeps its own rows and figures.
    void mullerAndMyllerAreTwoHorses()
    {
        m_server->put("medlem/250609e5.txt",
                      dagfil({"D2025-06-09;E5;V5;;;18:00;;;;;;;", "T2025-06-09;E5;1;A;M;B;;1;0;0;;50000;;18:30;",
                              "PMüller;1;101;", "H1000;;;;;;;;;;;2020;H;BO;;;;Müller Boy;Love You;Åsa Lindqvist;Stall Müller;;;",
                              "I100;10;10;;;;", "A11;1;9;", "L2025-05-20;BO;3;4;M;;1;14,5;30;101;4;",
                              "PMyller;2;102;", "H2000;;;;;;;;;;;2021;S;BO;;;;Myller Boy;Love You;Åsa Lindqvist;Stall Myller;;;",
                              "I200;20;10;;;;", "A22;2;9;", "L2025-05-20;BO;3;5;M;;2;14,6;40;102;5;"}));
        Recorder status;
        const RaceDayImportResult r = importera({"2025-06-09 E5 Test V5"}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.message, QString());
        const int muller = horseId("Müller"), myller = horseId("Myller");
        QCOMPARE(antal("SELECT COUNT(*) FROM horse"), 2);
        QVERIFY(muller > 0 && myller > 0 && muller != myller);
        QCOMPARE(varde("SELECT COUNT(*) FROM horse WHERE namn = 'Müller' AND BINARY namn = 'Müller'").toInt(), 1);
        QCOMPARE(varde("SELECT CONCAT(h.intakt, '|', s.namn, '|', s.starter, '|', a.namn, '|', a.starter) FROM horse h "
                       "JOIN hingst s ON s.id = h.hingstid JOIN agare a ON a.id = h.agarid WHERE h.id = ?",
                       {muller})
                     .toString(),
                 "1000|MÜLLER BOY|100|Stall Müller|11");
        QCOMPARE(varde("SELECT CONCAT(h.intakt, '|', s.namn, '|', s.starter, '|', a.namn, '|', a.starter) FROM horse h "
                       "JOIN hingst s ON s.id = h.hingstid JOIN agare a ON a.id = h.agarid WHERE h.id = ?",
                       {myller})
                     .toString(),
                 "2000|MYLLER BOY|200|Stall Myller|22");
        QCOMPARE(varde("SELECT CONCAT(horseid, '|', spar) FROM prog WHERE spar = 1").toString(), QStringLiteral("%1|1").arg(muller));
        QCOMPARE(varde("SELECT CONCAT(horseid, '|', spar) FROM prog WHERE spar = 2").toString(), QStringLiteral("%1|2").arg(myller));
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ?", {muller}), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ?", {myller}), 1);
    }

    void escapeUndoesTheDay()
    {
        Recorder status;
        StoppingProgress lines;
        lines.stopAt = 18 + 25; // all of the V64 file, then part of the V75 one
        const RaceDayImportResult r = importera({DagBO, DagAR}, status, lines);
        QCOMPARE(r.outcome, RaceDayImportResult::Avbruten);
        QCOMPARE(r.racedays, 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE datum = '2025-06-05'"), 2);
        QCOMPARE(dagensRader("2025-06-07"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM horse WHERE namn = 'Ängsbo Tösen'"), 0);
        // The end steps of a full run are not done.
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE antilopp > 0"), 0);
        QCOMPARE(m_dm->dstvlsum->recordCount(), 2);

        // The next run takes the ids up where the kept day left them.
        QCOMPARE(importera({DagAR}, status).outcome, RaceDayImportResult::Klar);
        QCOMPARE(antal("SELECT MAX(id) FROM tvl"), 5);
        QCOMPARE(antal("SELECT MAX(id) FROM tvldag"), 2);
    }

    // Another session holds the horses past the lock wait while the second
    // day is imported: the day is not stored with its horse lines passed over
    // as refused rows, but undone whole and named; the run stops there. Once
    // the lock is gone the same days leave what an undisturbed import leaves.
    void lockWaitUndoesTheDayWhole()
    {
        const QStringList dagar = treDagar();
        const QString summa = ostord(dagar);
        Recorder status;
        QCOMPARE(importera({dagar.at(0)}, status).outcome, RaceDayImportResult::Klar);
        m_dm->db().execDirect("SET SESSION innodb_lock_wait_timeout = 1");
        const auto aterstall = qScopeGuard([this] { m_dm->db().execDirect("SET SESSION innodb_lock_wait_timeout = DEFAULT"); });
        {
            LockHolder las(m_t->databaseName(), QStringLiteral("SELECT id FROM horse FOR UPDATE"));
            QVERIFY2(las.error().isEmpty(), qPrintable(las.error()));
            const RaceDayImportResult r = importera(dagar.mid(1), status);
            QCOMPARE(r.outcome, RaceDayImportResult::Stoppad);
            QCOMPARE(r.racedays, 0);
            QVERIFY2(r.message.startsWith(QStringLiteral("Tävlingsdagen %1 kunde inte sparas: Lock wait timeout").arg(dagar.at(1))),
                     qPrintable(r.message));
            QCOMPARE(dagensRader(entryDatum(dagar.at(1))), 0);
        }
        const RaceDayImportResult r = importera(dagar.mid(1), status);
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(tabellsumma(db()), summa);
    }

    // InnoDB takes the second day's transaction as the victim of a deadlock
    // with another client, and has rolled it back already: the day is read
    // again whole, and the run ends as an undisturbed import.
    void deadlockVictimIsReadAgainWhole()
    {
        const QStringList dagar = treDagar();
        int rader = 0;
        const QString summa = ostord(dagar, &rader);
        // Each race of a day goes in after the day's race-day row: its insert takes the two rows.
        ForcedDeadlock lasning(db(), m_t->databaseName(), QStringLiteral("BEFORE INSERT ON tvl"), QStringLiteral("TRUE"));
        bool startad = false;
        // The run advances before each day.
        FaultAt days(2, [&] { startad = lasning.start(); });
        Recorder status;
        NullProgress lines;
        MemberArea area(konto());
        const RaceDayImportResult r = RaceDayImport(*m_dm, area, status).run(dagar, days, lines);
        QVERIFY2(startad, qPrintable(lasning.error()));
        QVERIFY2(lasning.finish(), qPrintable(lasning.error()));
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(r.racedays, 3);
        QCOMPARE(r.lines, rader);
        QCOMPARE(tabellsumma(db()), summa);
    }

    // A server of its own restarted, or stopped, in the middle of the second
    // day: restarted, the day is undone and read again on a new connection and
    // the run ends as an undisturbed one; stopped, the run stops at the day,
    // naming the connection and no line, and the days are imported once the
    // server is back.
    void serverLostInTheMiddleOfADay_data()
    {
        QTest::addColumn<bool>("igen");
        QTest::newRow("omstartad") << true;
        QTest::newRow("stoppad") << false;
    }
    void serverLostInTheMiddleOfADay()
    {
        QFETCH(bool, igen);
        const QStringList dagar = treDagar();
        const QString summa = ostord(dagar);
        LocalDbServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QString fel;
        std::unique_ptr<TestDb> egen = testDbOn(server, QStringLiteral("racedayomstart%1").arg(int(igen)), fel);
        QVERIFY2(egen, qPrintable(fel));
        std::unique_ptr<Tdm> dm = egen->attachDataModule();
        QVERIFY(dm);
        const auto behall = qScopeGuard([&] {
            m_egnaDm.push_back(std::move(dm));
            m_egna.push_back(std::move(egen));
        });
        // At the 40th line of the second day's file.
        struct Avbrott : NullProgress
        {
            LocalDbServer &server;
            bool igen;
            int filer = 0, rader = 0;
            bool gjort = false;
            Avbrott(LocalDbServer &s, bool i) : server(s), igen(i) {}
            void start(const QString &, int) override { ++filer; }
            bool advance(int) override
            {
                if (filer == 2 && ++rader == 40 && !gjort) {
                    gjort = true;
                    if (igen ? !server.restart() : (server.stop(), false))
                        qFatal("%s", qPrintable(server.error()));
                }
                return true;
            }
        } rader(server, igen);
        try {
            Recorder status;
            const RaceDayImportResult r = importera(*dm, dagar, status, rader);
            QVERIFY(rader.gjort);
            if (igen) {
                QCOMPARE(r.outcome, RaceDayImportResult::Klar);
                QCOMPARE(r.message, QString());
            } else {
                QCOMPARE(r.outcome, RaceDayImportResult::Stoppad);
                QCOMPARE(r.racedays, 1);
                QVERIFY2(r.message.startsWith(QStringLiteral("Förbindelsen med databasen bröts; tävlingsdagen %1 sparades inte: ")
                                                  .arg(dagar.at(1))),
                         qPrintable(r.message));
                QVERIFY2(!r.message.contains(QStringLiteral(" rad ")), qPrintable(r.message));
                // Back again: the same days once more, the end steps of a whole run with them.
                QVERIFY2(server.restart(), qPrintable(server.error()));
                NullProgress lines;
                const RaceDayImportResult igenom = importera(*dm, dagar, status, lines);
                QCOMPARE(igenom.outcome, RaceDayImportResult::Klar);
                QCOMPARE(igenom.message, QString());
            }
            egen->db().reconnectIfLost();
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QCOMPARE(tabellsumma(egen->db()), summa);
    }

    // The server commits the second day, but the line is cut before its
    // answer reaches the import. Once the server answers again the import
    // asks it whether the day is there: it is, whole, so the day counts as
    // imported, the message says so, and the third day is read. The tables
    // end as after an undisturbed import (never a day's rows twice, never
    // "kunde inte sparas" for a day the server holds).
    void lostAnswerOfADaysCommitIsAskedFor()
    {
        const QStringList dagar = treDagar();
        const QString summa = ostord(dagar);
        LocalDbServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QString fel;
        std::unique_ptr<TestDb> egen = testDbOn(server, QStringLiteral("racedaysvar"), fel);
        QVERIFY2(egen, qPrintable(fel));
        CutCommitLine linje(server);
        QVERIFY2(linje.error().isEmpty(), qPrintable(linje.error()));
        // The data module's connection goes over the line.
        std::unique_ptr<Tdm> dm = linje.dataModule(QStringLiteral("racedaysvar_linje"), egen->databaseName());
        QVERIFY2(dm, qPrintable(linje.error()));
        // A data module closes the program's connection when it goes: it goes with the test program.
        const auto behall = qScopeGuard([&] {
            m_egnaDm.push_back(std::move(dm));
            m_egna.push_back(std::move(egen));
        });
        // The second commit from now on: that of the second day.
        QVERIFY(linje.arm(2));

        Recorder status;
        NullProgress lines;
        const RaceDayImportResult r = importera(*dm, dagar, status, lines);
        QVERIFY(linje.cut());
        QCOMPARE(r.outcome, RaceDayImportResult::Klar);
        QCOMPARE(r.racedays, 3);
        QCOMPARE(r.obesvarade, QStringList{dagar.at(1)});
        QVERIFY2(r.message.contains(dagar.at(1)) && r.message.contains(QStringLiteral("sparad hel")), qPrintable(r.message));
        QVERIFY2(!r.message.contains(QStringLiteral("kunde inte sparas")), qPrintable(r.message));
        QCOMPARE(tabellsumma(egen->db()), summa);
    }

    // The line breaks while the day's kept rows go to the server, each sent
    // while the next is built: at a write the server ran ("after") or never
    // got ("before"). The day's transaction goes with the session; the day is
    // read again whole on a new connection, or, with the server away, the run
    // stops at it with the text of a lost connection and nothing of it kept.
    void lineBreaksWhileTheDayIsWritten_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("away");
        QTest::newRow("starter, körda") << "after-write INTO prog (" << false;
        QTest::newRow("tidigare lopp, ej nådda") << "before-write INTO lopp (" << false;
        QTest::newRow("tidigare lopp, körda, servern borta") << "after-write INTO lopp (" << true;
        QTest::newRow("lopp, ej nådda, servern borta") << "before-write INTO tvl (" << true;
        QTest::newRow("registrens ändringar, körda") << "after-write ON DUPLICATE KEY UPDATE" << false;
    }
    void lineBreaksWhileTheDayIsWritten()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        const QStringList dagar = treDagar();
        const QString summa = ostord(dagar);
        const QString tom = tabellsumma(db());
        LostAnswerLine linje;
        QVERIFY2(linje.error.isEmpty(), qPrintable(linje.error));
        Tdm *dm = linje.dataModule(*m_t, QStringLiteral("racedaybrott"), m_egnaDm);
        QVERIFY(dm);
        QVERIFY(linje.arm(cut));
        if (away)
            QVERIFY(linje.arm(QStringLiteral("refuse")));

        Recorder status;
        NullProgress lines;
        const RaceDayImportResult r = importera(*dm, dagar, status, lines);
        QVERIFY(linje.waitFor(cut.startsWith(QLatin1String("after")) ? "cut after" : "cut before"));
        if (!away) {
            QCOMPARE(r.outcome, RaceDayImportResult::Klar);
            QCOMPARE(r.message, QString());
            QCOMPARE(r.racedays, 3);
            QCOMPARE(tabellsumma(db()), summa);
            return;
        }
        QCOMPARE(r.outcome, RaceDayImportResult::Stoppad);
        QCOMPARE(r.racedays, 0);
        QVERIFY2(r.message.startsWith(
                     QStringLiteral("Förbindelsen med databasen bröts; tävlingsdagen %1 sparades inte: ").arg(dagar.at(0))),
                 qPrintable(r.message));
        QCOMPARE(tabellsumma(db()), tom);
        // Back again: the days once more, as if nothing had happened.
        QVERIFY(linje.arm(QStringLiteral("accept")));
        const RaceDayImportResult igen = importera(*dm, dagar, status, lines);
        QCOMPARE(igen.outcome, RaceDayImportResult::Klar);
        QCOMPARE(igen.message, QString());
        QCOMPARE(tabellsumma(db()), summa);
    }

    void nothingChosen()
    {
        Recorder status;
        const RaceDayImportResult r = importera({}, status);
        QCOMPARE(r.outcome, RaceDayImportResult::IngetValt);
        QCOMPARE(r.message, "Ingen tävling har valts");
    }

    void weekList()
    {
        Recorder status;
        QCOMPARE(importera({DagBO}, status).outcome, RaceDayImportResult::Klar);
        MemberArea area(konto());
        WeekListResult w = loadWeekList(*m_dm, area, false);
        QCOMPARE(w.error, QString());
        QCOMPARE(w.entries.size(), 2);
        QCOMPARE(w.entries[0].text, DagAR);
        QVERIFY(w.entries[0].selected);

        w = loadWeekList(*m_dm, area, true);
        QCOMPARE(w.entries.size(), 3);
        QCOMPARE(w.entries[0].text, DagBO);
        QVERIFY(!w.entries[0].selected);
        QVERIFY(w.entries[1].selected && w.entries[2].selected);
    }

    void weekListErrors_data()
    {
        QTest::addColumn<QByteArray>("veckan");
        QTest::addColumn<QString>("losenord");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty answer") << QByteArray() << Losenord << "Ingen kontakt med %h över Internet";
        QTest::newRow("error page") << QByteArray("<title>Request Failed</title>\n") << Losenord
                                    << "Inget svar från efterfrågad Internetsida";
        QTest::newRow("refused account") << testfil("veckan.txt") << "fel"
                                         << "Medlemskontot godtogs inte av %h. Kontrollera användare och lösenord under "
                                            "Medlemskonto.\n\nHTTP/1.1 401 Unauthorized";
        QTest::newRow("odd lines") << QByteArray("\r\n2025-06-07 ÅR x\r\n") << Losenord << "";
        QTest::newRow("NUL in a line") << testfil("veckan.txt") + QByteArray("2025-06-09 S\0 Solvalla\r\n", 24) << Losenord
                                       << QStringLiteral("Veckolistan veckan.txt kan inte läsas, rad %1: tecknet U+0000 hör inte hemma i "
                                                         "en medlemsfil.")
                                              .arg(testfil("veckan.txt").count('\n') + 1);
    }
    void weekListErrors()
    {
        QFETCH(QByteArray, veckan);
        QFETCH(QString, losenord);
        QFETCH(QString, error);
        // A server of its own: the shared one would serve the rewritten list with its old size.
        LocalHttpServer server(Anvandare, Losenord);
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        server.put("medlem/veckan.txt", veckan);
        MemberArea area({QStringLiteral("http://127.0.0.1:%1").arg(server.port()), Anvandare, losenord});
        const WeekListResult w = loadWeekList(*m_dm, area, false);
        QCOMPARE(w.error, QString(error).replace("%h", QStringLiteral("127.0.0.1:%1").arg(server.port())));
        QVERIFY(w.entries.isEmpty());
    }

    void fileWithoutCountStillImports()
    {
        QByteArray fil = testfil("250605bo.txt");
        fil.replace(0, 2, "xx");
        m_server->put("medlem/250605bo.txt", fil);
        Recorder status;
        QCOMPARE(importera({DagBO}, status).outcome, RaceDayImportResult::Klar);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog"), 3);
    }
};

QTEST_GUILESS_MAIN(TestRaceDayImport)
#include "tst_racedayimport.moc"
