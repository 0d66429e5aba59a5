#include "DbError.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmsystem2.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

// The semicolon list of a data system's coupon legs.
class TestSparatxt : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Tdm> m_dm;
    const Db &db() const { return m_t->db(); }

    QString html() const { return m_dir->filePath("html"); }
    static QByteArray las(const QString &fil)
    {
        QFile f(fil);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    static const QString systradSql;

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("sparatxt"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        QVERIFY(m_t);
        m_dir = std::make_unique<QTemporaryDir>();
        m_dm = std::make_unique<Tdm>(nullptr, m_dir->path());
        m_dm->useConnection(m_t->connectionName());
        for (const char *t : {"systrad", "tvldag"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    void barahuvud();
    void filnamnMedBlanksteg_data();
    void filnamnMedBlanksteg();
    void datumform();
    void vardenBehallerSinCell();
    void guldfilOchTillbakalasning();
    void ersatterUtanKvarlamnadTemporarfil();
    void mappKanInteSkapas();
    void filKanInteSkapas();
};

const QString TestSparatxt::systradSql =
    QStringLiteral("SELECT huvid, kup, avd, N1, N2, N3, R1 FROM systrad WHERE huvid = ? ORDER BY kup, avd");

// A query without rows gives the header line alone, without a line end.
void TestSparatxt::barahuvud()
{
    Tfrmsystem2 s(*m_dm);
    const QString fil = html() + "/tom_kup.skv";
    s.sparatxt(systradSql, fil, {5});
    QVERIFY(QDir(html()).exists());
    QCOMPARE(las(fil), QByteArray("Huvid;Kup;Avd;N1;N2;N3;R1"));
}

// Blanks of the file's own name become "_"; a folder keeps its name.
void TestSparatxt::filnamnMedBlanksteg_data()
{
    QTest::addColumn<QString>("namn");
    QTest::addColumn<QString>("blir");
    QTest::newRow("name") << "html/V75 system_kup.skv" << "html/V75_system_kup.skv";
    QTest::newRow("folder with a blank") << "mina system/V75 system_kup.skv" << "mina system/V75_system_kup.skv";
}

void TestSparatxt::filnamnMedBlanksteg()
{
    QFETCH(QString, namn);
    QFETCH(QString, blir);
    QDir(m_dir->path()).mkpath("mina system");
    Tfrmsystem2 s(*m_dm);
    s.sparatxt(systradSql, m_dir->filePath(namn), {5});
    QVERIFY(QFile::exists(m_dir->filePath(blir)));
    QVERIFY(!QFile::exists(m_dir->filePath(namn)));
}

// A column named datum is written yyyymmdd, whatever case its name has; other
// columns as they are, a null as nothing.
void TestSparatxt::datumform()
{
    db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2019-08-10', 'Å', NULL)");
    Tfrmsystem2 s(*m_dm);
    const QString fil = html() + "/d.skv";
    s.sparatxt("SELECT id, datum, bana, typ, datum AS DATUM2, CAST('1999-01-02 10:11:12' AS DATETIME) AS Datum FROM tvldag", fil);
    QCOMPARE(las(fil), QByteArray("Id;Datum;Bana;Typ;Datum2;Datum\r\n1;20190810;\xC5;;2019-08-10;19990102"));
}

// The list opens in a spreadsheet: a value holding ";", a quote or a line
// break keeps its cell, and a text that reads as a formula gets an apostrophe;
// numbers stay numbers.
void TestSparatxt::vardenBehallerSinCell()
{
    Tfrmsystem2 s(*m_dm);
    const QString fil = html() + "/c.skv";
    s.sparatxt("SELECT 'Bra;=1+1' AS a, '=1+1' AS b, CONCAT('x', CHAR(13 USING utf8mb4), '@SUM(1)') AS c, "
               "'5\" kort' AS d, -3 AS e, '-x' AS f",
               fil);
    QCOMPARE(las(fil), QByteArray("A;B;C;D;E;F\r\n\"Bra;=1+1\";'=1+1;\"x\r@SUM(1)\";\"5\"\" kort\";-3;'-x"));
}

// The list of a data system against its golden file, and read back field by field.
void TestSparatxt::guldfilOchTillbakalasning()
{
    const QString ins = QStringLiteral("INSERT INTO systrad (huvid, kup, avd, N1, N2, N3, R1) VALUES (?, ?, ?, ?, ?, ?, ?)");
    db().exec(ins, {5, 1, 1, 3, QVariant(), QVariant(), 7});
    db().exec(ins, {5, 1, 2, 1, 4, 12, QVariant()});
    db().exec(ins, {5, 2, 1, 3, 9, QVariant(), 7});
    db().exec(ins, {6, 1, 1, 1, 1, 1, 1});
    Tfrmsystem2 s(*m_dm);
    const QString fil = html() + "/V75 2026-12-12_kup.skv";
    s.sparatxt(systradSql, fil, {5});
    const QByteArray text = las(html() + "/V75_2026-12-12_kup.skv");
    QCOMPARE(text, las(QFINDTESTDATA("data/system_kup.skv")));

    const QList<QByteArray> rader = text.split('\n');
    QCOMPARE(rader.size(), 4);
    QList<QStringList> falt;
    for (int i = 0; i < rader.size(); ++i) {
        QByteArray r = rader[i];
        if (i + 1 < rader.size()) {
            QVERIFY(r.endsWith('\r'));
            r.chop(1);
        }
        falt << QString::fromLatin1(r).split(';');
    }
    QCOMPARE(falt[0], (QStringList{"Huvid", "Kup", "Avd", "N1", "N2", "N3", "R1"}));
    QCOMPARE(falt[2], (QStringList{"5", "1", "2", "1", "4", "12", ""}));
    QCOMPARE(falt[3], (QStringList{"5", "2", "1", "3", "9", "", "7"}));
}

// An existing list is replaced whole, and nothing but the list is left in the folder.
void TestSparatxt::ersatterUtanKvarlamnadTemporarfil()
{
    QDir(m_dir->path()).mkpath("html");
    const QString fil = html() + "/x_kup.skv";
    {
        QFile f(fil);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'z'));
    }
    Tfrmsystem2 s(*m_dm);
    s.sparatxt(systradSql, fil, {5});
    QCOMPARE(las(fil), QByteArray("Huvid;Kup;Avd;N1;N2;N3;R1"));
    QCOMPARE(QDir(html()).entryList(QDir::Files | QDir::Hidden), QStringList{"x_kup.skv"});
}

// The html folder cannot be made (a file stands in its way): the program's message.
void TestSparatxt::mappKanInteSkapas()
{
    {
        QFile f(html());
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    Tfrmsystem2 s(*m_dm);
    try {
        s.sparatxt(systradSql, html() + "/a.skv", {5});
        QFAIL("no error");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromStdString(e.what()), "Kan inte skapa katalog" + html());
    }
}

// A file in a folder that does not exist is an error, and nothing is written.
void TestSparatxt::filKanInteSkapas()
{
    Tfrmsystem2 s(*m_dm);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, s.sparatxt(systradSql, m_dir->filePath("saknas/a.skv"), {5}));
    QVERIFY(!QDir(m_dir->filePath("saknas")).exists());
    QVERIFY_THROWS_EXCEPTION(DbError, s.sparatxt("SELECT nothing FROM systrad", html() + "/b.skv"));
    QVERIFY(!QFile::exists(html() + "/b.skv"));
}

QTEST_GUILESS_MAIN(TestSparatxt)
#include "tst_sparatxt.moc"
