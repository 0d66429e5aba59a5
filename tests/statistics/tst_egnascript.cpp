#include "ClientDataSet.h"
#include "DbError.h"
#include "EgnaScript.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The user's own scripts: their command word, their own connection, the
// exports of a result and the backup.
class TestEgnaScript : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;

    const Db &db() const { return m_t->db(); }
    QByteArray las(const QString &fil) const
    {
        QFile f(fil);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_t = std::make_unique<TestDb>(QStringLiteral("egnascript"));
        m_dm = m_t->attachDataModule();
        QVERIFY(m_dm);
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void commandWord_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("ord");
        QTest::addColumn<int>("slag");
        QTest::newRow("select") << "select * from tvl" << "SELECT" << int(ScriptSlag::Fraga);
        QTest::newRow("tab, no space") << "select\t*\nfrom\ttvl" << "" << int(ScriptSlag::Otillaten);
        QTest::newRow("leading blank") << " select * from tvl" << "" << int(ScriptSlag::Otillaten);
        QTest::newRow("call in any case") << "cAlL minproc()" << "CALL" << int(ScriptSlag::Andring);
        QTest::newRow("update") << "UPDATE tvl SET bana = 'S'" << "UPDATE" << int(ScriptSlag::Andring);
        QTest::newRow("grant") << "GRANT ALL ON *.* TO x" << "GRANT" << int(ScriptSlag::Otillaten);
        QTest::newRow("swedish letters") << "välj något" << "VÄLJ" << int(ScriptSlag::Otillaten);
    }
    void commandWord()
    {
        QFETCH(QString, script);
        QFETCH(QString, ord);
        QFETCH(int, slag);
        QCOMPARE(kommandoord(script), ord);
        QCOMPARE(int(scriptslag(kommandoord(script))), slag);
    }

    void ownConnection()
    {
        {
            const ScriptKonnection k(db());
            // The script's session is its own: its variables, its database.
            ClientDataSet ds(db());
            oppnascript(k, ds, "SELECT @egen := 5 AS x");
            QCOMPARE(ds.recordCount(), 1);
            korscript(k, "CREATE TABLE egen_tabell (a INT)");
            korscript(k, "USE mysql");
            QVERIFY_THROWS_EXCEPTION(DbError, korscript(k, "UPDATE finns_inte SET a = 1"));
        }
        QVERIFY(db().scalar("SELECT @egen").isNull());
        QCOMPARE(db().scalar("SELECT DATABASE()").toString(), m_t->databaseName());
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM egen_tabell").toInt(), 0);
        QVERIFY(!QSqlDatabase::connectionNames().join(',').contains("pel_script"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("fil");
        QTest::newRow("spaces") << "Mina hästar 2019" << "/m/Mina_hästar_2019.skv";
        QTest::newRow("separators") << "../a/b\\c:d*e" << "/m/.._a_b_c_d_e.skv";
        QTest::newRow("dots only") << ".." << "/m/script.skv";
    }
    void fileNames()
    {
        QFETCH(QString, namn);
        QFETCH(QString, fil);
        QCOMPARE(exportfilnamn("/m/", namn, ".skv"), fil);
    }

    void exports()
    {
        const ScriptKonnection k(db());
        ClientDataSet ds(db());
        oppnascript(k, ds,
                    "SELECT NULL AS forsta, DATE('2019-08-11') AS datum, 12.5e0 AS tal, 'Åby' AS `bana namn`, 7 AS nr "
                    "UNION ALL SELECT NULL, NULL, NULL, NULL, NULL");
        const QString mapp = m_dir.path() + QLatin1Char('/');
        const QString skv = exportfilnamn(mapp, "Mina hästar 2019", ".skv");
        sparaskv(ds, skv);
        QCOMPARE(QFileInfo(skv).fileName(), QStringLiteral("Mina_hästar_2019.skv"));
        QCOMPARE(las(skv), QByteArray("Forsta;Datum;Tal;Bana Namn;Nr\r\n;20190811;12,5;\xC5""by;7\r\n;;;;\r\n"));
        const QString txt = exportfilnamn(mapp, "Mina hästar 2019", ".txt");
        sparatab(ds, txt);
        const QByteArray t = las(txt);
        QVERIFY2(t.startsWith("\"forsta\"\t\"datum\"\t\"tal\"\t\"bana namn\"\t\"nr\"\r\n"), t.constData());
        QVERIFY2(t.contains("\t\"2019-08-11\"\t12.5\t\"\xC5""by\"\t7\r\n"), t.constData());
        const QString xml = exportfilnamn(mapp, "Mina hästar 2019", ".xml");
        sparaxml(ds, xml);
        QVERIFY(las(xml).contains("DATAPACKET"));
        QVERIFY(!QFile::exists(xml + ".tmp"));
        // An empty result: the header only.
        ClientDataSet tom(db());
        oppnascript(k, tom, "SELECT id, namn FROM script WHERE id < 0");
        sparaskv(tom, skv);
        QCOMPARE(las(skv), QByteArray("Id;Namn\r\n"));
    }

    // Numbers as a spreadsheet reads them back, letters in the Windows code page.
    void numbersAndLettersOfExports()
    {
        const ScriptKonnection k(db());
        ClientDataSet ds(db());
        oppnascript(k, ds, "SELECT -12.5e0 AS tal, 1e20 AS stor, 1e-5 AS liten, -1234567.5e0 AS grupp, '€ – “x”' AS t");
        const QString mapp = m_dir.path() + QLatin1Char('/');
        const QString skv = exportfilnamn(mapp, "Tal", ".skv");
        sparaskv(ds, skv);
        QCOMPARE(las(skv), QByteArray("Tal;Stor;Liten;Grupp;T\r\n-12,5;100000000000000000000;0,00001;-1234567,5;\x80 \x96 \x93x\x94\r\n"));
        const QString txt = exportfilnamn(mapp, "Tal", ".txt");
        sparatab(ds, txt);
        QCOMPARE(las(txt), QByteArray("\"tal\"\t\"stor\"\t\"liten\"\t\"grupp\"\t\"t\"\r\n"
                                      "-12.5\t100000000000000000000\t0.00001\t-1234567.5\t\"\x80 \x96 \x93x\x94\"\r\n"));
    }

    // A letter the code page cannot hold refuses the export, naming where; the old file stays.
    void lettersOutsideTheCodePageRefuse()
    {
        const ScriptKonnection k(db());
        ClientDataSet ds(db());
        oppnascript(k, ds, "SELECT 1 AS nr, 'Åby' AS plats UNION ALL SELECT 2, 'C:/Łódź→x'");
        const QString mapp = m_dir.path() + QLatin1Char('/');
        for (const char *ext : {".skv", ".txt"}) {
            const QString fil = exportfilnamn(mapp, "Polen", QString::fromLatin1(ext));
            {
                QFile f(fil);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("gammal\r\n");
            }
            try {
                if (qstrcmp(ext, ".skv") == 0)
                    sparaskv(ds, fil);
                else
                    sparatab(ds, fil);
                QFAIL("filen skrevs");
            } catch (const std::runtime_error &e) {
                const QString fel = QString::fromUtf8(e.what());
                QVERIFY2(fel.contains(QStringLiteral("rad 2, kolumnen plats: \"Łź→\"")), qPrintable(fel));
            }
            QCOMPARE(las(fil), QByteArray("gammal\r\n"));
        }
    }

    void backupRestoresAllOrNone()
    {
        db().exec("DELETE FROM script");
        const int a = nyttscript(db());
        sparascript(db(), {a, "Vinnare", "select * from prog where plac = '1'"});
        const int b = nyttscript(db());
        sparascript(db(), {b, "Banor", "select bana, count(*) from tvl group by bana"});
        const QString fil = m_dir.filePath("script.xml");
        sparabackup(db(), fil);
        sparascript(db(), {a, "Ändrad", "select 1"});
        taBortScript(db(), b);
        QList<Script> kopia = lasbackup(fil);
        QCOMPARE(kopia.size(), 2);
        QCOMPARE(kopia.at(1).vy, QStringLiteral("select bana, count(*) from tvl group by bana"));

        // A script too long for its column: nothing of the backup is stored.
        QList<Script> trasig = kopia;
        trasig.append({999, "För lång", QString(70000, QLatin1Char('x'))});
        QVERIFY_THROWS_EXCEPTION(DbError, aterstallbackup(db(), trasig));
        QCOMPARE(db().scalar("SELECT namn FROM script WHERE id = ?", {a}).toString(), QStringLiteral("Ändrad"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM script").toInt(), 1);

        aterstallbackup(db(), kopia);
        QCOMPARE(db().scalar("SELECT namn FROM script WHERE id = ?", {a}).toString(), QStringLiteral("Vinnare"));
        // The number that no longer exists comes back under a new one.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM script WHERE namn = 'Banor' AND id <> ?", {b}).toInt(), 1);

        QFile skrap(m_dir.filePath("skrap.xml"));
        QVERIFY(skrap.open(QIODevice::WriteOnly));
        skrap.write("<DATAPACKET><METADATA>");
        skrap.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, lasbackup(skrap.fileName()));
    }
};

QTEST_GUILESS_MAIN(TestEgnaScript)
#include "tst_egnascript.moc"
