/*
 * Drives the notes window, its reload dialog, the driver card and the ranking check through their
 * own widgets against a test database. The races, horses and the driver are inserted once before
 * the tests and shared by them, while the notes and starts are put in place by the tests that
 * depend on them. Error messages go to a recorder instead of a box, so a test can assert both what
 * was said and that nothing was. Results are checked twice over where it matters: in the grid the
 * user sees and in the table read back with SQL.
 */
#include "LostAnswerLine.h"
#include "TdlgNoteringBkup.h"
#include "Tdlgvisakusk.h"
#include "TestDb.h"
#include "TfrmNotering.h"
#include "Tfrmkoll.h"
#include "WindowTestFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// Shared by recordError and the tests: a plain function has no test object to write into, so the
// list lives at file scope. init() empties it, which lets a test compare its exact size.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// The notes window with its reload from a text file, the driver card and the
// ranking check.
class TestNoteringKoll : public QObject, public WindowTestFixture
{
    Q_OBJECT

    // Data modules on lines of their own, for as long as the program runs.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;

    // Writes the bytes as given, without text mode, so the CR LF pairs in the test data reach the
    // reader unchanged on every platform. The file is closed when f goes out of scope, before the
    // caller hands the path on. A second call with the same name replaces the file.
    QString skrivFil(const QString &namn, const QByteArray &innehall)
    {
        const QString p = QDir(m_dir.path()).filePath(namn);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(innehall);
        return p;
    }
    // Reads the whole table as "id|horseid|tvlid|anm", for example "4|1|12|Ny notering". A NULL
    // number reads as 0 and a NULL text as an empty string, so these cannot be told apart here.
    QStringList noteringar()
    {
        QStringList ut;
        // The order by id makes the list comparable with a fixed expectation; without it the
        // database may return the rows in another order.
        QSqlQuery q = db().exec("SELECT id, horseid, tvlid, anm FROM notering ORDER BY id");
        while (q.next())
            ut << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                      .arg(q.value(3).toString());
        return ut;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("noteringkoll"), {.errorBox = recordError, .swedishLocale = true});
        // Races 11, 12 and 13 are races 4, 5 and 6 at track S and have v5 set to 1, 2 and 3. Race
        // 14 at track J has 0 in both v5 and v75, which rankingCheck needs to see it left out.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75) VALUES (11, '2026-03-07', 'S', 4, 1, 0), "
                  "(12, '2026-03-07', 'S', 5, 2, 0), (13, '2026-03-07', 'S', 6, 3, 0), (14, '2026-03-07', 'J', 1, 0, 0)");
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Xeno'), (2, 'Ylva'), (3, 'Zorro')");
        db().exec("INSERT INTO kusk (nr, namn, atgkod) VALUES (7, 'Anna Berg', 'ANBE')");
    }
    // Qt Test calls this before each test function and each of its data rows, so an error left by
    // one row is not counted in the next.
    void init() { g_errors.clear(); }
    void cleanupTestCase()
    {
        // The order matters: the windows were built on the data modules, so their MDI parent goes
        // first, then the modules on lines of their own, and the fixture last.
        m_mdi.reset();
        m_lineDms.clear();
        closeFixture();
    }

    // Horse 1 has two of the three notes, one of them with tvlid 0. That one matches no race and
    // must still be listed, so the grid has 2 rows and not 1.
    void notesOfAHorse()
    {
        db().exec("DELETE FROM notering");
        db().exec("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (1, 1, 11, 'Galopp i starten'), "
                  "(2, 2, 11, 'Annan häst'), (3, 1, 0, 'Utan lopp')");
        auto *w = new TfrmNotering(m_mdi.get(), *m_dm);
        w->horseid = 1;
        // The race in hand: a note added with "Ny" gets this tvlid, here 12, which is race 5 at S.
        w->tvlid = 12;
        w->oppna();
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(w->DBGrid1->item(0, 0)->text(), QStringLiteral("2026-03-07"));
        QCOMPARE(w->DBGrid1->item(0, 1)->text(), QStringLiteral("S"));
        QCOMPARE(w->DBGrid1->item(0, 2)->text(), QStringLiteral("4"));
        QCOMPARE(w->DBGrid1->item(1, 3)->text(), QStringLiteral("Utan lopp"));
        // A new note carries the race in hand and is written at once, as is every change.
        w->ToolBtnNy->click();
        // The two old notes are rows 0 and 1, so the new one is row 2. Setting the cell's text
        // stands for the user's edit and is enough to store it.
        w->DBGrid1->item(2, 3)->setText("Ny notering");
        // The delete button works on the current row, so the selection is moved back from the new
        // note to row 0, which is note 1.
        w->DBGrid1->setCurrentCell(0, 3);
        w->ToolBtnTaBort->click();
        QCOMPARE(noteringar(), (QStringList{"2|2|11|Annan häst", "3|1|0|Utan lopp", "4|1|12|Ny notering"}));
        // With note 1 gone the new note has moved up to row 1. Its race column shows 5, the race
        // number of tvlid 12, and not the id itself.
        QCOMPARE(w->DBGrid1->item(1, 2)->text(), QStringLiteral("5"));
        w->close();

        // The horse card's notes are read-only.
        auto *l = new TfrmNotering(m_mdi.get(), *m_dm);
        l->horseid = 1;
        l->oppna();
        // Read-only is set after oppna() has filled the grid, so it has to reach cells that
        // already exist as well as the button.
        l->setLasbar(true);
        QVERIFY(!l->ToolBtnNy->isEnabled());
        QVERIFY(!(l->DBGrid1->item(0, 3)->flags() & Qt::ItemIsEditable));
        l->close();
    }

    // "Ny" loses its commit's answer, and the server may stay away a while.
    // Whether it committed or not, the next "Ny" once it is back leaves one
    // note, shown once in the window.
    void lostCommitAnswerAddsTheNoteOnce_data()
    {
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswerAddsTheNoteOnce()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        db().exec("DELETE FROM notering");
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        // The name holds the cut and the away flag, so each data row gets a module name of its
        // own. The module is kept in m_lineDms and therefore outlives this function, unlike the
        // line.
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("notering_line_%1_%2").arg(cut).arg(away), m_lineDms);
        auto *w = new TfrmNotering(m_mdi.get(), *dm);
        w->horseid = 1;
        w->tvlid = 12;
        w->oppna();
        QCOMPARE(w->DBGrid1->rowCount(), 0);

        // The cut has to be armed before the click, since the click itself sends the commit that
        // is to lose its answer.
        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        w->ToolBtnNy->click();
        // Waits until the line reports the cut, so that the table is not read before the commit
        // has met it.
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        // Only the cut "after" lets the commit through before the answer is lost. With the other
        // cuts the table must still be empty.
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(noteringar().size(), stored ? 1 : 0);
        if (!away && stored) {
            // Asked at once: the note is there and shown.
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
            QCOMPARE(w->DBGrid1->rowCount(), 1);
        } else {
            // Here the grid stays empty even when the row was stored: with "after" and the server
            // away, the table has 1 note, the window shows 0, and the user is told that the
            // outcome is unknown.
            QCOMPARE(g_errors.size(), 1);
            if (away)
                QVERIFY2(g_errors.first().contains(QStringLiteral("går inte att avgöra om de sparades")), qPrintable(g_errors.first()));
            QCOMPARE(w->DBGrid1->rowCount(), 0);
            if (away)
                QVERIFY(line.arm(QStringLiteral("accept")));
            g_errors.clear();
            // The second click must end with one note from either starting point: it adds the
            // missing one, or finds the one already stored instead of adding a second.
            w->ToolBtnNy->click();
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        }
        QCOMPARE(noteringar(), QStringList{QStringLiteral("1|1|12|")});
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        // An edit now has to land on that same record, which shows that the row in the window is
        // tied to note 1.
        w->DBGrid1->item(0, 3)->setText(QStringLiteral("Galopp"));
        QCOMPARE(noteringar(), QStringList{QStringLiteral("1|1|12|Galopp")});
        w->close();
    }

    void reload_data()
    {
        QTest::addColumn<QString>("fil");
        QTest::addColumn<QByteArray>("innehall");
        QTest::addColumn<QStringList>("noteringar");
        QTest::addColumn<QString>("fel");
        // The note that reload() inserts before each row. Its horse 9 occurs in none of the files,
        // so finding it afterwards means that the table was left alone.
        const QStringList fore{"1|9|11|Före"};
        QTest::newRow("header only changes nothing") << "bara.txt" << QByteArray("datum\tbana\tlopp\thorseid\tanm\r\n")
                                                      << fore << QStringLiteral("ingen rad i filen är en anteckning");
        // Race 5 at S gives tvlid 12 and race 1 at J gives 14. The middle line has a date without
        // races, and it leaves no gap in the ids: the notes become 1 and 2.
        QTest::newRow("quotes, TABs kept, unknown race passed over")
            << "noter.txt"
            << QByteArray("rubrik\r\n\"2026-03-07\"\t\"S\"\t5\t2\t\"Bra\tspurt\"\r\n2026-03-08\tS\t1\t3\tInget lopp\r\n"
                          "2026-03-07\tJ\t1\t3\tTredje\r\n")
            << QStringList{"1|2|12|Bra\tspurt", "2|3|14|Tredje"} << QString();
        QTest::newRow("capital extension refused") << "NOTER.TXT" << QByteArray("rubrik\r\n") << fore
                                                   << QStringLiteral("Ingen textfil är vald");
        QTest::newRow("bad line changes nothing") << "trasig.txt"
                                                  << QByteArray("rubrik\r\n2026-03-07\tS\t5\t2\tBra\r\n2026-03-07\tS\tx\t2\tFel\r\n")
                                                  << fore << QStringLiteral("rad 3");
    }
    void reload()
    {
        QFETCH(QString, fil);
        QFETCH(QByteArray, innehall);
        QFETCH(QStringList, noteringar);
        QFETCH(QString, fel);
        db().exec("DELETE FROM notering");
        db().exec("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (1, 9, 11, 'Före')");
        const QString p = skrivFil(fil, innehall);
        auto *w = new TfrmNotering(m_mdi.get(), *m_dm);
        w->horseid = 2;
        QStringList meddelanden;
        // Takes the place of showing the dialog: it collects the messages, fills in the path and
        // presses OK. It captures this call's locals by reference, so it may only run while this
        // function does.
        w->visaBackup = [&](TdlgNoteringBkup &d) {
            d.meddela = [&](const QString &t) { meddelanden << t; };
            d.Edit1->setText(p);
            // OK reports success exactly when the data row expects no error, which is what an
            // empty fel means.
            QCOMPARE(d.BitBtnOKClick(), fel.isEmpty());
        };
        w->ToolBtnBackupClick();
        // The fetched list noteringar hides the method of the same name, hence the explicit this.
        QCOMPARE(this->noteringar(), noteringar);
        if (fel.isEmpty()) {
            QVERIFY(g_errors.isEmpty());
        } else {
            QCOMPARE(g_errors.size(), 1);
            QVERIFY2(g_errors.first().contains(fel), qPrintable(g_errors.first()));
        }
        // A line passed over is told, by its number.
        if (QString::fromUtf8(innehall).contains(QStringLiteral("Inget lopp"))) {
            QCOMPARE(meddelanden.size(), 1);
            QVERIFY2(meddelanden.first().contains(QStringLiteral("loppet finns inte i databasen: rad 3")), qPrintable(meddelanden.first()));
        } else
            QVERIFY(meddelanden.isEmpty());
        // The window reads its horse's notes again.
        QCOMPARE(w->DBGrid1->rowCount(), int(this->noteringar().filter(QRegularExpression("^\\d+\\|2\\|")).size()));
        w->close();
    }

    // The dialog is used without the window. The second pass starts from the first pass's notes,
    // so equal lists, ids included, mean that the reload replaces the notes and does not add to
    // them.
    void reloadTwiceSame()
    {
        const QString p = skrivFil("tva.txt", "rubrik\r\n2026-03-07\tS\t4\t1\tEtt\r\n2026-03-07\tS\t5\t2\tTvå\r\n");
        QStringList forsta;
        for (int i = 0; i < 2; ++i) {
            TdlgNoteringBkup d(*m_dm);
            d.Edit1->setText(p);
            QVERIFY(d.BitBtnOKClick());
            if (i == 0)
                forsta = noteringar();
        }
        QCOMPARE(noteringar(), forsta);
        QCOMPARE(forsta, (QStringList{"1|1|11|Ett", "2|2|12|Två"}));
    }

    void driverCard_data()
    {
        QTest::addColumn<int>("nr");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("namn");
        QTest::newRow("known") << 7 << "ANBE" << "Anna Berg";
        // A driver number without a row in kusk must give empty labels and not stop the card; the
        // figures set by the caller are still shown.
        QTest::newRow("not in kusk") << 99 << "" << "";
    }
    void driverCard()
    {
        QFETCH(int, nr);
        QFETCH(QString, kod);
        QFETCH(QString, namn);
        Tdlgvisakusk d(*m_dm);
        // The fields are the card's input and must be set before initialize(). The code and the
        // name come from kusk by this number, while the wins, the track and its percentage are
        // shown as given.
        d.kusknr = nr;
        d.segrar = 12;
        d.proc = 18;
        d.bana = "Solvalla";
        d.banproc = 21;
        d.initialize();
        QCOMPARE(d.LabelAtgkod->text(), kod);
        QCOMPARE(d.LabelNamn->text(), namn);
        QCOMPARE(d.LabelSegrar->text(), QStringLiteral("12"));
        QCOMPARE(d.LabelBana->text(), QStringLiteral("Solvalla"));
        QCOMPARE(d.LabelBanProc->text(), QStringLiteral("21"));
    }

    void rankingCheck()
    {
        // Race 4: the rank-1 start is listed, the time-rank-1 start is not.
        // Race 5: no start meets either limit. Race 6: neither first is listed.
        // Track J's race is no bet leg.
        db().exec("DELETE FROM prog");
        // Start 1 is listed because its v25 of 49 is under 50, and start 2 just misses with
        // exactly 50. Start 4 has v25 120 but v40 60, over the other limit. Start 6 would meet
        // both limits, so its absence is due to its race alone.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, rank, ranktid, v39, v40, v25) VALUES "
                  "(1, 11, 1, 1, 1, 2, 100, 20, 49), (2, 11, 2, 2, 2, 1, 80, 10, 50), "
                  "(3, 12, 3, 3, 1, 1, 50, 10, 300), "
                  "(4, 13, 1, 4, 3, 3, 300, 60, 120), (5, 13, 2, 5, 1, 1, 10, 5, 200), "
                  "(6, 14, 3, 1, 2, 2, 300, 70, 10)");
        auto *w = new Tfrmkoll(m_mdi.get(), *m_dm);
        w->datum = "2026-03-07";
        QVERIFY(w->initiera());
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(w->DBGrid1->item(0, 2)->text(), QStringLiteral("Xeno"));
        QCOMPARE(w->DBGrid1->item(0, 8)->text(), QStringLiteral("49"));
        QCOMPARE(w->DBGrid1->item(1, 1)->text(), QStringLiteral("6"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Ranking kontroll Streck% > 50 / Odds < 50"));
        // In race 4 start 2 is first on ranktid and unlisted, which gives one line. In race 6
        // start 5 is first on both, which gives two. Race 5 has no listed start and gets no line,
        // though its start 3 is first on both.
        QCOMPARE(w->dlgvinnaresaknas->Memo1->toPlainText().split('\n'),
                 (QStringList{" 1:a rank i lopp nedan har odds >50 och streck% <50", " ", " Bana S Lopp 4 Ranktid.",
                              " Bana S Lopp 6 Rank.", " Bana S Lopp 6 Ranktid."}));
        QVERIFY(w->StatusBar1->currentMessage().contains("Antal: 2"));
        // A higher odds limit lists race 4's second start (odds 5.0) too.
        w->ComboOdds->setCurrentText("60");
        QCOMPARE(w->DBGrid1->rowCount(), 3);
        w->close();

        // Without odds the window says so and closes.
        db().exec("UPDATE prog SET v25 = NULL");
        auto *u = new Tfrmkoll(m_mdi.get(), *m_dm);
        // The window deletes itself after the failed start, so the test watches it through a
        // QPointer, which turns null at that moment, and does not use u again.
        QPointer<Tfrmkoll> koll(u);
        u->datum = "2026-03-07";
        QVERIFY(!u->initiera());
        QCOMPARE(g_errors, QStringList{"Odds måste finnas"});
        // The deletion may wait for the event loop, which QTRY_VERIFY keeps running until the
        // pointer is null or its time is up.
        QTRY_VERIFY(koll.isNull());
    }
};

// Builds a QApplication, which the widgets above need before they can be created.
QTEST_MAIN(TestNoteringKoll)
#include "tst_noteringkoll.moc"
