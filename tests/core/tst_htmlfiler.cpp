/*
 * Checks how a page's date is read from its file name and how a folder is cleared of pages older
 * than a given day. The two belong together: a name whose date part is not in its place gives an
 * empty string from datum(), and a file named that way stays after gallra(), as
 * odds_S_190801_5.html does.
 */
#include "Htmlfiler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The dated pages of the html folder and their pruning.
class TestHtmlfiler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void datum_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("datum");
        QTest::newRow("yymmdd") << "odds_190811_S_5.html" << "2019-08-11";
        // The year 85 lands in 1985 while 80 still lands in 2080, so this row and the next hold
        // the century switch from both sides.
        QTest::newRow("yy above 80") << "streck_850101_J_1.html" << "1985-01-01";
        QTest::newRow("yy 80") << "odds_800101_J_1.html" << "2080-01-01";
        QTest::newRow("yyyymmdd") << "odds_20261212_S_5.html" << "2026-12-12";
        QTest::newRow("no _") << "oddstemp.html" << "";
        QTest::newRow("one _") << "odds_190811.html" << "";
        QTest::newRow("no date") << "odds_S_190811_5.html" << "";
        QTest::newRow("seven digits") << "odds_1908111_S_5.html" << "";
    }
    void datum()
    {
        QFETCH(QString, namn);
        QFETCH(QString, datum);
        QCOMPARE(Htmlfiler::datum(namn), datum);
    }

    void gallra()
    {
        QTemporaryDir d;
        for (const char *n : {"odds_190810_S_5.html", "odds_190811_S_5.html", "oddstemp.html", "plvsqlspel.html",
                              "streck_20190801_J_2.html", "odds_S_190801_5.html", "odds_190801_S_5.txt"}) {
            QFile f(QDir(d.path()).filePath(QString::fromLatin1(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The two removed are odds_190810_S_5.html, one day before the limit, and
        // streck_20190801_J_2.html, whose date has eight digits.
        QCOMPARE(Htmlfiler::gallra(d.path(), "2019-08-11"), 2);
        // The day's own pages and undated ones stay; only .html files are looked at.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"odds_190801_S_5.txt", "odds_190811_S_5.html", "odds_S_190801_5.html", "oddstemp.html",
                              "plvsqlspel.html"}));
    }
};

QTEST_APPLESS_MAIN(TestHtmlfiler)
#include "tst_htmlfiler.moc"
