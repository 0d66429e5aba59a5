#include "Kommentarer.h"
#include "TDlgKommentar.h"
#include "TQRKommentarer.h"
#include "TestDb.h"
#include "TfrmKommAvd.h"
#include "TfrmVisaKomm.h"
#include "WindowTestFixture.h"
#include "report/ReportOutput.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

QStringList rader(const QTreeWidget *l)
{
    QStringList ut;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QStringList c;
        for (int k = 0; k < l->columnCount(); ++k)
            c << l->topLevelItem(i)->text(k);
        ut << c.join(QLatin1Char('|'));
    }
    return ut;
}
} // namespace

// The rule hits as sentences: the leg comments, the day's comments, the
// printed list and the race heading.
class TestKommentarfonster : public QObject, public WindowTestFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("kommfonster"), {.errorBox = recordError, .swedishLocale = true});
        // A V5 day at S: race 1 and 2 are legs 1 and 2, race 3 no leg.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75) VALUES (101, '2026-06-01', 'S', 1, 1, 0), "
                  "(102, '2026-06-01', 'S', 2, 2, 0), (103, '2026-06-01', 'S', 3, 0, 0)");
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'XENO'), (2, 'ÖRNA'), (3, 'TRE')");
        db().exec("INSERT INTO kusk (nr, namn) VALUES (7, 'ANNA BERG')");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac) VALUES (1, 101, 1, 4, 7, '1'), "
                  "(2, 101, 2, 6, 7, '3'), (3, 102, 3, 2, 7, NULL), (4, 103, 2, 1, 7, NULL)");
        // Örna has won once, then was third.
        db().exec("INSERT INTO lopp (id, horseid, datum, placering) VALUES (1, 2, '2026-05-20', '1'), "
                  "(2, 2, '2026-05-01', '3')");
        db().exec("DELETE FROM kommreg");
        db().exec("INSERT INTO kommreg (nr, kommentar, kommentar1, kommentar2) VALUES "
                  "(1, 'Pengar', '# @ vinner med @@ kr', '@ tvåa med @@ kr'), "
                  "(5, 'Raka', '@ har @@ raka segrar', '@ @@ raka'), (11, 'Kusk', 'kör bra', 'kör'), "
                  "(19, 'Tid', '@ @@ sek', '@ @@ s')");
        db().exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES "
                  "(1, 101, 4, 1, 1, 500), (2, 101, 6, 5, 2, 9), (3, 102, 2, 11, 1, 3), (4, 101, 6, 19, 0, 45), "
                  "(5, 103, 9, 1, 0, 100)");
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        closeFixture();
    }

    void mening_data()
    {
        QTest::addColumn<QString>("mall");
        QTest::addColumn<QString>("mening");
        QTest::newRow("all three markers") << "# @ vinner med @@ kr" << "4 Xeno vinner med 500 kr";
        QTest::newRow("no markers") << "vinner lätt" << "Xeno vinner lätt";
        QTest::newRow("second markers stay") << "# @ # @ @@ @@" << "4 Xeno # @ 500 @@";
        QTest::newRow("value before subject") << "@@ kr till @" << "500 kr till Xeno";
    }
    void mening()
    {
        QFETCH(QString, mall);
        QFETCH(QString, mening);
        QCOMPARE(Kommentarer::mening(mall, "4", "500", "Xeno"), mening);
    }

    void legComments()
    {
        auto *w = new TfrmKommAvd(m_mdi.get(), *m_dm);
        w->datum = "2026-06-01";
        w->bana = "S";
        w->typ = "V5";
        w->visa();
        // Race 101 has two hits of typ 1 or 2: the lower post only. Rule 11 names the
        // driver turned round; rule 5 with one straight win says so in its own words.
        QCOMPARE(rader(w->ListView1), (QStringList{"1|4 Xeno vinner med 500 kr|* 1 *", "2|Berg Anna kör bra|",
                                                    " |Övriga kommentarer|", "1|Örna 4,5 sek|3"}));
        QCOMPARE(w->first, 101);
        QCOMPARE(w->last, 102);
        w->close();
    }

    void dayComments()
    {
        auto *w = new TfrmVisaKomm(m_mdi.get(), *m_dm);
        w->initiera("2026-06-01", "S", "V5", 0, 0);
        w->visa();
        // Both hits of race 101; the hit of post 9, which has no start, drops out.
        QCOMPARE(rader(w->ListView1), (QStringList{"1|Xeno tvåa med 500 kr", "1|Örna kommer från vinst.",
                                                    "1|Örna 4,5 sek", "2|Berg Anna kör"}));
        w->close();
    }

    void printedList()
    {
        TQRKommentarer qr(*m_dm);
        qr.first = 101;
        qr.QRLabel2 = "2026-06-01";
        qr.QRLabel3 = "V5";
        qr.QRLabel4 = "Solvalla";
        qr.oppna(103);
        // The report keeps the stored value of rule 5 (9, not the one straight win),
        // and lists the hit without a start with an empty subject.
        QStringList texter;
        for (const Kommentarer::Rad &r : qr.dskomm())
            texter << r.avd + "|" + r.kommentar;
        QCOMPARE(texter, (QStringList{"1|4 Xeno vinner med 500 kr", "1|Örna 9 raka", "1|Örna 4,5 sek",
                                      "2|Berg Anna kör bra", "3|9  vinner med 100 kr"}));
        const QString pdf = QDir(m_dir.path()).filePath("kommentarer.pdf");
        ReportOutput::savePdf(qr.rapport(), pdf);
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains("Alla kommentarer"), qPrintable(text));
        QVERIFY(text.contains("Solvalla"));
        QVERIFY(text.contains("4 Xeno vinner med 500 kr"));
        QVERIFY(text.contains("Berg Anna kör bra"));
    }

    void heading()
    {
        db().exec("DELETE FROM kommentar");
        db().exec("INSERT INTO kommentar (id, tvlid, spar, anm) VALUES (5, 101, NULL, 'Gammal rubrik')");
        {
            TDlgKommentar d(*m_dm);
            d.initiera("2026-06-01", "S", "1", "V5", 101, 3);
            QCOMPARE(d.Edit1->text(), QStringLiteral("Gammal rubrik"));
            d.Edit1->setText("Ny rubrik");
            d.BitBtnOKClick();
            QVERIFY(!d.spara);
        }
        QSqlQuery q = db().exec("SELECT id, anm FROM kommentar WHERE tvlid = 101");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Ny rubrik"));
        QVERIFY(!q.next());

        // A race without a heading gets an empty one before the dialog shows;
        // the automatic-comments button says so to the opener.
        TDlgKommentar d(*m_dm);
        d.initiera("2026-06-01", "S", "2", "V5", 102, 3);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM kommentar WHERE tvlid = 102 AND anm = ''").toInt(), 1);
        d.show();
        QVERIFY(!d.spara);
        d.BitBtnAutoClick();
        QVERIFY(d.spara);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM kommentar WHERE tvlid = 102").toInt(), 1);
    }
};

QTEST_MAIN(TestKommentarfonster)
#include "tst_kommentarfonster.moc"
