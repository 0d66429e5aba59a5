/*
 * Checks how saved pages are dated by their file names and deleted when older than a chosen day,
 * first through the HtmlFiler functions and then through the window that asks before deleting.
 * Each test that needs files creates them in its own temporary directory, which is removed when
 * the test ends.
 */
#include "HtmlFiler.h"
#include "Tfrmhtmlfiler.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

// The saved odds pages and their pruning by the date in their names.
class TestHtmlFiler : public QObject
{
    Q_OBJECT

    static void skapa(const QString &mapp, const QStringList &namn)
    {
        for (const QString &n : namn) {
            QFile f(QDir(mapp).filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html></html>");
        }
    }

private Q_SLOTS:
    void dateInTheName_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QDate>("datum");
        QTest::newRow("six digits") << "odds_190810_S_5.html" << QDate(2019, 8, 10);
        QTest::newRow("eight digits") << "streck_20261216_S_5.html" << QDate(2026, 12, 16);
        // Two-digit years span two centuries: 19 is read as 2019 but 85 as 1985, not 2085.
        QTest::newRow("last century") << "odds_850101_S_1.html" << QDate(1985, 1, 1);
        // An invalid QDate stands for a name without a readable date.
        QTest::newRow("no underscore") << "oddstemp.html" << QDate();
        QTest::newRow("no date") << "Res_S_x.html" << QDate();
        QTest::newRow("letters") << "odds_19o810_S_5.html" << QDate();
    }
    void dateInTheName()
    {
        QFETCH(QString, namn);
        QTEST(HtmlFiler::datumIFilnamn(namn), "datum");
    }

    void pruningKeepsTheDayAndUndatedPages()
    {
        QTemporaryDir dir;
        skapa(dir.path(), {"odds_190810_S_5.html", "odds_190811_S_5.html", "oddstemp.html", "RES_S.html", "streck_190809_J_2.html"});
        // The limit itself is kept: the pages of 9 and 10 August go, that of 11 August stays.
        QCOMPARE(HtmlFiler::gallra(dir.path(), QDate(2019, 8, 11)), 2);
        // The order matters too: capitals sort before small letters, and the underscore before
        // "t".
        QCOMPARE(HtmlFiler::filer(dir.path()), (QStringList{"RES_S.html", "odds_190811_S_5.html", "oddstemp.html"}));
    }

    void windowAsksFirst()
    {
        QTemporaryDir dir;
        skapa(dir.path(), {"odds_190810_S_5.html", "odds_190811_S_5.html"});
        // The list is filled on construction, so the pages must exist by now.
        Tfrmhtmlfiler w(nullptr, dir.path());
        QCOMPARE(w.FileListBox1->count(), 2);
        w.DateTimePicker1->setDate(QDate(2019, 8, 11));
        QString fraga;
        w.fraga = [&fraga](const QString &t) {
            fraga = t;
            return false;
        };
        // A refusal returns -1, which cannot be mistaken for a number of deleted pages.
        QCOMPARE(w.ToolBtnBlixtClick(), -1);
        QVERIFY2(fraga.startsWith(QStringLiteral("1 sparade odds- och strecksidor från före 2019-08-11")), qPrintable(fraga));
        QCOMPARE(w.FileListBox1->count(), 2);
        // The date set earlier still applies, so the same single page is now deleted and the list
        // refreshed.
        w.fraga = [](const QString &) { return true; };
        QCOMPARE(w.ToolBtnBlixtClick(), 1);
        QCOMPARE(w.FileListBox1->count(), 1);
    }
};

QTEST_MAIN(TestHtmlFiler)
#include "tst_htmlfiler.moc"
