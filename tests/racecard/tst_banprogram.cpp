/*
 * Runs the race program dialog against a seeded test database and checks the lines it hands to the
 * report as well as the text of the PDF made from them. The seeding happens once, in
 * initTestCase(), and the tests share those rows, so the expected counts and texts follow from
 * them. Most tests go through kor(), which sets up a dialog, lets the test change its choices,
 * presses OK and catches the report in a callback. allComments() does the same by hand for the
 * comment print. Error texts land in a list, where the tests can count them.
 */
#include "Banprogram.h"
#include "Clock.h"
#include "TDlgBanprogram.h"
#include "TQRBanProg.h"
#include "TQRKommentarer.h"
#include "TestDb.h"
#include "WindowTestFixture.h"
#include "report/ReportOutput.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

namespace {
QStringList g_errors;
// Stands in for the error box, so a failing dialog leaves its text here and does not stop the run
// waiting for a click.
void recordError(QWidget *, const QString &text) { g_errors << text; }

// Time stands still at noon on the seeded race day, which keeps whatever the program derives from
// the clock the same on each run.
class FastKlocka : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); }
};
} // namespace

// The printed race program: what the print tables hold and what the print shows.
class TestBanprogram : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FastKlocka m_klocka;

    // The dialog's run; returns the report's lines as the user gets them.
    QList<Banprogram::Rad> kor(const std::function<void(TDlgBanprogram &)> &stall, const QString &typ = "V4",
                               const QString &sparlista = QString(), int lopp = 0)
    {
        TDlgBanprogram d(*m_dm);
        d.sparlista = sparlista;
        d.initiera("2026-06-01", "S", typ, lopp);
        // The choices are made after initiera(), so they act on a dialog already filled for the
        // day, and before OK, which reads them.
        stall(d);
        QList<Banprogram::Rad> rader;
        // The callback must be in place before OK is pressed. It copies the lines out while the
        // report is still alive; if the dialog stops earlier it never runs, and the caller gets an
        // empty list.
        d.visaBanprogram = [&](TQRBanProg &qr, bool) {
            rader = qr.rader();
            m_pdf = pdfText(qr.rapport());
        };
        d.BitBtnOKClick();
        return rader;
    }
    // Saves the report as a real PDF and reads it back with the external pdftotext program, so the
    // checks see what is actually printed. The same file name is used for each call.
    QString pdfText(const BandedReport &r)
    {
        const QString pdf = QDir(m_dir.path()).filePath("banprogram.pdf");
        ReportOutput::savePdf(r, pdf);
        QProcess p;
        // With -layout the columns keep their places on the line, and the final "-" sends the text
        // to standard output.
        p.start("pdftotext", {"-layout", pdf, "-"});
        // A missing program, a timeout after 30 seconds and an error code all end here. The
        // returned message contains none of the expected texts, so the caller's check fails, and
        // those using QVERIFY2 show it.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return "pdftotext misslyckades";
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Reduces the print to its starts as race id/post, such as 1/3, in print order. Headings and
    // past races are skipped, so one comparison covers both selection and sorting.
    static QStringList starter(const QList<Banprogram::Rad> &rader)
    {
        QStringList ut;
        for (const Banprogram::Rad &r : rader)
            if (r.start)
                ut << QString::number(r.tvlid) + "/" + r.spar;
        return ut;
    }
    // Text of the latest printed program. It changes only when the callback in kor() runs, so a
    // run that is refused leaves the former text here.
    QString m_pdf;

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("banprogram"),
                                {.errorBox = recordError, .clock = &m_klocka, .swedishLocale = true});
        // A V4 day at S with four legs and a fifth race; race 2 has an odds snapshot.
        db().exec("DELETE FROM ban");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'SOLVALLA')");
        // Races 1 to 4 carry their leg number in v5, while race 5 has 0 there and must get no leg
        // mark.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, distans, startsatt, division) VALUES "
                  "(1, '2026-06-01', 'S', 1, 1, 0, 'M', 'A', '1'), (2, '2026-06-01', 'S', 2, 2, 0, 'M', 'A', 'Z'), "
                  "(3, '2026-06-01', 'S', 3, 3, 0, 'M', 'A', ''), (4, '2026-06-01', 'S', 4, 4, 0, 'M', 'A', ''), "
                  "(5, '2026-06-01', 'S', 5, 0, 0, 'L', 'V', '')");
        db().exec("INSERT INTO odds (id, tvlid, kr, tid) VALUES (1, 2, 5000, '13:10'), (2, 2, 12000, '13:45')");
        db().exec("INSERT INTO agare (id, namn) VALUES (1, 'Ägarbolaget med ett mycket långt namn')");
        db().exec("INSERT INTO hingst (id, namn) VALUES (1, 'VARENNE')");
        db().exec("INSERT INTO kusk (nr, namn, atgkod) VALUES (1, 'Örjan Kihlström', 'ORKI'), (2, 'Björn Goop', 'BJGO')");
        db().exec("INSERT INTO horse (id, namn, agarid, fodd, sex, hingstid) VALUES (1, 'Xeno', 1, 2020, 'v', 1), "
                  "(2, 'Ylva', 1, 2021, 's', 1), (3, 'Zorro', 1, 2019, 'h', 1)");
        // Xeno: two past races, one driven by a stored driver, one by a code only.
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, distans, placering, tid, odds, kusk) VALUES "
                  "(1, 1, '2026-05-20', 'J', 3, 4, 'M', '1', '145', '35', 'BJGO'), "
                  "(2, 1, '2026-05-01', 'Å', 0, 2, '2100', '3', '160', '120', 'XX')");
        QStringList prog;
        int id = 1;
        // Gives 15 starts: posts 3, 5 and 7 in each race, always Xeno, Ylva and Zorro with driver
        // 1. Post 3 gets rank 1 and pvalue 30 - 9 = 21, post 7 gets rank 3 and pvalue 9, so the
        // two columns sort in opposite directions.
        for (int t = 1; t <= 5; ++t)
            for (int s : {3, 5, 7})
                prog << QString("(%1, %2, %3, %4, 1, %5, %6, %6, %7)")
                            .arg(id++).arg(t).arg(s == 3 ? 1 : s == 5 ? 2 : 3).arg(s).arg((s - 1) / 2).arg(30 - s * 3).arg(s == 5 ? "20" : "NULL");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, rank, pvalue, tidsrank, v40) VALUES " + prog.join(","));
        db().exec("INSERT INTO kommentar (id, tvlid, anm) VALUES (1, 2, 'Öppet lopp'), (2, 2, 'Andra')");
    }
    // QtTest calls this before each test and each data row, so an error count concerns that run
    // alone.
    void init() { g_errors.clear(); }
    void cleanupTestCase()
    {
        m_mdi.reset();
        closeFixture();
    }

    // One table serves three functions. The second input is a distance for spardist, a leg number
    // for loppmarke and unused for forraAret, where 00 must wrap to 99 and 01 must keep its
    // leading zero.
    void pieces_data()
    {
        QTest::addColumn<QString>("funktion");
        QTest::addColumn<QString>("in1");
        QTest::addColumn<QString>("in2");
        QTest::addColumn<QString>("ut");
        QTest::newRow("M") << "spardist" << "4" << "M" << "4/2140";
        QTest::newRow("K") << "spardist" << "4" << "K" << "4/1640";
        QTest::newRow("text distance") << "spardist" << "4" << "2100" << "4/2";
        QTest::newRow("no distance") << "spardist" << "4" << "" << "4";
        QTest::newRow("2000") << "forraAret" << "00" << "" << "99";
        QTest::newRow("2001") << "forraAret" << "01" << "" << "00";
        QTest::newRow("2026") << "forraAret" << "26" << "" << "25";
        QTest::newRow("V4 leg") << "loppmarke" << "V4" << "3" << "V4-3";
        QTest::newRow("V75 leg") << "loppmarke" << "V75" << "0" << "";
        QTest::newRow("Trio") << "loppmarke" << "TRI" << "0" << "Trio";
    }
    void pieces()
    {
        QFETCH(QString, funktion);
        QFETCH(QString, in1);
        QFETCH(QString, in2);
        QFETCH(QString, ut);
        if (funktion == "spardist")
            QCOMPARE(Banprogram::spardist(in1, in2), ut);
        else if (funktion == "forraAret")
            QCOMPARE(Banprogram::forraAret(in1), ut);
        else
            QCOMPARE(Banprogram::loppmarke(in1, 0, in2.toInt()), ut);
    }

    void wholeDay()
    {
        const auto rader = kor([](TDlgBanprogram &d) { d.ComboAntal->setCurrentText("3"); });
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(starter(rader).size(), 15);
        QStringList rubriker;
        // A line that is neither a start nor a past race is taken as a race heading, which should
        // give one for each of the five races.
        for (const Banprogram::Rad &r : rader)
            if (!r.start && !r.tidigare)
                rubriker << r.rubrik;
        QCOMPARE(rubriker.size(), 5);
        // The legs of a V4 day, the race heading and the last odds snapshot.
        QVERIFY2(rubriker.at(0).contains("V4-1"), qPrintable(rubriker.at(0)));
        QVERIFY(rubriker.at(3).contains("V4-4"));
        QVERIFY(rubriker.at(1).contains("Odds 13:45 12000 Kr"));
        QVERIFY(!rubriker.at(0).contains("Odds"));
        QVERIFY(!rubriker.at(4).contains("V4-"));
        QSqlQuery q = db().exec("SELECT anm FROM tvlutskr WHERE id = 2");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Öppet lopp"));

        // Xeno's two past races: the driver and the owner, no age line.
        QStringList xeno;
        // Xeno starts in all five races, so the race id keeps just one copy of the past lines. The
        // stored code BJGO becomes a name, while XX has no driver row and stays as it is. The
        // owner's name is cut to 28 characters.
        for (const Banprogram::Rad &r : rader)
            if (r.tidigare && r.tvlid == 1)
                xeno << r.beskrivning + "|" + r.kusk + "|" + r.datum + "|" + r.spardist;
        QCOMPARE(xeno, (QStringList{"Örjan Kihlström|Björn Goop|20/5-3|4/2140", "Ägarbolaget med ett mycket l|XX|1/5-0|2/2"}));
        // Horses without past races print no lines under them.
        int tidigare = 0;
        for (const Banprogram::Rad &r : rader)
            tidigare += r.tidigare ? 1 : 0;
        // Only Xeno has past races here: two lines repeated in five races make ten.
        QCOMPARE(tidigare, 10);

        QVERIFY2(m_pdf.contains("Solvalla"), qPrintable(m_pdf));
        QVERIFY(m_pdf.contains("V4-2"));
        QVERIFY(m_pdf.contains("Odds 13:45 12000 Kr"));
        QVERIFY(m_pdf.contains("Björn Goop"));
        QVERIFY(m_pdf.contains("4/2140"));
        QVERIFY(m_pdf.contains("26:"));
        QVERIFY(m_pdf.contains("25:"));
    }

    void ageLine()
    {
        // Four past races: the third line is the age, sex and sire.
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, distans, placering) VALUES "
                  "(10, 3, '2026-05-01', 'S', 1, 1, 'M', '2'), (11, 3, '2026-04-01', 'S', 1, 1, 'M', '2'), "
                  "(12, 3, '2026-03-01', 'S', 1, 1, 'M', '2'), (13, 3, '2026-02-01', 'S', 1, 1, 'M', '2')");
        const auto rader = kor([](TDlgBanprogram &d) { d.ComboAntal->setCurrentText("3"); }, "V4", QString(), 1);
        QStringList zorro;
        // The rows added above have no driver, which separates Zorro's lines from Xeno's in the
        // same race. Four past races exist but the count is 3, and the age is 2026 - 2019 = 7.
        for (const Banprogram::Rad &r : rader)
            if (r.tidigare && r.beskrivningsrad > 0 && r.tvlid == 1 && r.kusk.isEmpty())
                zorro << r.beskrivning;
        QCOMPARE(zorro.size(), 3);
        QCOMPARE(zorro.at(2), QStringLiteral("7, h  e.Varenne"));
        // The database is shared, so the added races go away again; ids 1 and 2 belong to Xeno and
        // stay.
        db().exec("DELETE FROM lopp WHERE id >= 10");
    }

    void selections_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<bool>("avdelningar");
        QTest::addColumn<int>("lopp");
        QTest::addColumn<QString>("sparlista");
        QTest::addColumn<QStringList>("starter");
        QTest::newRow("legs of V4") << "V4" << true << 0 << "" << QStringList{"1/3", "1/5", "1/7", "2/3", "2/5", "2/7",
                                                                              "3/3", "3/5", "3/7", "4/3", "4/5", "4/7"};
        QTest::newRow("legs on a V86 day: none") << "V86" << true << 0 << "" << QStringList{};
        QTest::newRow("posts 3,7 of race 5") << "V4" << false << 5 << "3,7" << QStringList{"5/3", "5/7"};
    }
    void selections()
    {
        QFETCH(QString, typ);
        QFETCH(bool, avdelningar);
        QFETCH(int, lopp);
        QFETCH(QString, sparlista);
        QFETCH(QStringList, starter);
        const auto rader = kor([&](TDlgBanprogram &d) {
            if (avdelningar)
                d.RBAvdelningar->click();
            // Asks for post order; without this click the starts come by ranking value, as
            // rankingOrder() shows.
            d.RBNrOrdning->click();
        }, typ, sparlista, lopp);
        // The fetched variable hides the method of the same name, hence this->.
        QCOMPARE(this->starter(rader), starter);
    }

    void rankingOrder()
    {
        const auto rader = kor([](TDlgBanprogram &) {}, "V4", QString(), 1);
        // Race 1 by ranking value, lowest first: post 7 has the lowest.
        QCOMPARE(starter(rader), (QStringList{"1/7", "1/5", "1/3"}));
    }

    void badCountChangesNothing()
    {
        // Relies on rows left by the earlier tests, which QtTest runs in the order they are
        // declared. An empty table would make the comparison below prove nothing.
        const int fore = db().scalar("SELECT COUNT(*) FROM progutskr").toInt();
        QVERIFY(fore > 0);
        const auto rader = kor([](TDlgBanprogram &d) { d.ComboAntal->setCurrentText("tre"); });
        QVERIFY(rader.isEmpty());
        QCOMPARE(g_errors.size(), 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM progutskr").toInt(), fore);
    }

    void allComments()
    {
        db().exec("DELETE FROM kommreg");
        // In the expected text # has become the post, @ the horse's name and @@ the stored value:
        // post 3, Xeno and 500.
        db().exec("INSERT INTO kommreg (nr, kommentar1, kommentar2) VALUES (1, '# @ vinner med @@ kr', '@ tvåa')");
        db().exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES (1, 2, 3, 1, 1, 500)");
        TDlgBanprogram d(*m_dm);
        d.initiera("2026-06-01", "S", "V4", 0);
        d.RBKommentarer->click();
        QString text;
        d.visaKommentarer = [&](TQRKommentarer &qr) { text = pdfText(qr.rapport()); };
        d.BitBtnOKClick();
        QVERIFY2(text.contains("3 Xeno vinner med 500 kr"), qPrintable(text));
        QVERIFY(text.contains("SOLVALLA"));
    }
};

// The dialogs are widgets and need the full QApplication that this macro creates.
QTEST_MAIN(TestBanprogram)
#include "tst_banprogram.moc"
