/*
 * Drives the daily double's windows against a test database with one small race day. The first
 * slot fills the tables, points the bet-file folder into a temporary directory and sets the colour
 * bands; the later tests build coupons or choices in memory, open a window on them and read its
 * widgets. Error messages are caught in g_fel, which is emptied before each test, and a fixed
 * clock makes file names and dates predictable.
 */
#include "Clock.h"
#include "DBNavigator.h"
#include "DailyDoubleChoices.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Tdm.h"
#include "TdlgDDSpel.h"
#include "TestDb.h"
#include "TfrmGreen.h"
#include "Tfrmatginlamning.h"
#include "Tfrmddkuponger.h"
#include "WindowOpeners.h"
#include "report/BandedReport.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {
// Texts passed to the error box land here through registreraFel, so a test can check both that a
// message came and that none did.
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}

// The base colour of a line edit's palette is the one painted behind its text, which is where the
// coupon window shows the band.
QColor bas(const QLineEdit *e)
{
    return e->palette().color(QPalette::Base);
}
} // namespace

// The coupon, single-row and bet-file windows and the play dialog of the
// daily double, on a race day of two legs: leg 1 race 3 (posts 1..4),
// leg 2 race 4 (posts 1..5) at Solvalla.
class TestDdCouponWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2019, 8, 11), QTime(14, 5, 9))};
    DailyDoubleStarters m_starters;

    void exec(const QString &sql, const QVariantList &v = {}) const { m_t->db().exec(sql, v); }

    // Asks the data module for the colour of a ranking value, so the expected colours follow the
    // limits and colours set in initTestCase and are not repeated in the tests.
    QColor band(double pv) const
    {
        quint8 r = 0, g = 0, b = 0;
        m_dm->getrgb(pv, r, g, b);
        return QColor(r, g, b);
    }
    static QColor vit()
    {
        quint8 r = 0, g = 0, b = 0;
        Tdm::getwhitecolor(r, g, b);
        return QColor(r, g, b);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ErrorBox::setHandler(registreraFel);
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ddcouponwindows"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
            exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (30, '2019-08-11', 'S', 3), (40, '2019-08-11', 'S', 4)");
            // Runs on through both prog loops, so leg 1 gets prog ids 1 to 4 and leg 2 gets 5 to
            // 9. Horse ids are 100 + post for leg 1 and 200 + post for leg 2, which keeps the legs
            // apart.
            int id = 0;
            for (int p = 1; p <= 4; ++p)
                exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {100 + p, QStringLiteral("Ett %1").arg(p)});
            for (int p = 1; p <= 5; ++p)
                exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {200 + p, QStringLiteral("Två %1").arg(p)});
            // The ranking value is half the post number, so posts 1 to 4 give 0.5, 1, 1.5 and 2,
            // one for each of the four bands.
            for (int p = 1; p <= 4; ++p)
                exec("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, v39) VALUES (?, 30, ?, ?, ?, ?)",
                     {++id, 100 + p, p, 0.5 * p, p});
            // Here v39 runs against the post number, 6 - p, so that post 5 has 1. A lookup that
            // mixed up v39 with the post, or leg 2 with leg 1, would give another number.
            for (int p = 1; p <= 5; ++p)
                exec("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, v39) VALUES (?, 40, ?, ?, ?, ?)",
                     {++id, 200 + p, p, 0.5 * p, 6 - p});
            // The folder for bet files is read back from the database when a window saves, so it
            // has to be stored there and has to exist before the saving test runs.
            Sokvagar s = Sokvagar::load(m_t->db());
            s.spel = m_dir.filePath(QStringLiteral("spel"));
            QVERIFY(QDir().mkpath(s.spel));
            Sokvagar::save(m_t->db(), s);
            m_starters = DailyDoubleStarters::load(*m_dm, 30, 40);
            // Bands: below 1 band 1, below 1.5 band 2, from 2 band 4, else band 3.
            m_dm->ub1 = 1;
            m_dm->ub2 = 1.5;
            m_dm->ub3 = 2;
            // Each band gets a colour of its own, so that a horse placed in the wrong band also
            // shows a wrong colour.
            m_dm->r1 = 10, m_dm->g1 = 20, m_dm->b1 = 30;
            m_dm->r2 = 40, m_dm->g2 = 50, m_dm->b2 = 60;
            m_dm->r3 = 70, m_dm->g3 = 80, m_dm->b3 = 90;
            m_dm->r4 = 100, m_dm->g4 = 110, m_dm->b4 = 120;
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    // The clock pointer is taken back before the fixture that owns m_clock is destroyed, and the
    // data module goes before the database it was attached to.
    void cleanupTestCase()
    {
        Clock::setInstance(nullptr);
        m_dm.reset();
        m_t.reset();
    }
    void init() { g_fel.clear(); }

    // Nine starts are the four of race 3 plus the five of race 4. Post 9 does not exist in leg 1,
    // and v39 answers 0 for it.
    void startersFromTheRaces()
    {
        QCOMPARE(m_starters.starts.size(), 9);
        QCOMPARE(m_starters.find(1, 3)->horse, QStringLiteral("Ett 3"));
        QCOMPARE(m_starters.find(2, 5)->pvalue, 2.5);
        QCOMPARE(m_starters.v39(2, 5), 1);
        QCOMPARE(m_starters.v39(1, 9), 0);
    }

    // Each horse on the band of its ranking value, empty positions white;
    // the lunch double's labels and caption.
    void couponColours()
    {
        auto w = std::make_unique<Tfrmddkuponger>(nullptr, *m_dm);
        QList<DdKupRow> kup;
        // The leg-2 names are left out on purpose: the window has to find them among the starters,
        // while the printout further down shows them empty as they stand in the list.
        kup.append({1, {3}, {QStringLiteral("Ett 3")}, {1, 2, 3, 4, 5}, {}});
        kup.append({2, {1, 2}, {QStringLiteral("Ett 1"), QStringLiteral("Ett 2")}, {2}, {QStringLiteral("Två 2")}});
        w->visa(kup, m_starters, true, QDate(2019, 8, 11), QStringLiteral("S"));
        QCOMPARE(w->windowTitle(), QStringLiteral("LD-Kuponger"));
        QCOMPARE(w->Label2->text(), QStringLiteral("LD-1"));
        QCOMPARE(w->Label3->text(), QStringLiteral("LD-2"));
        QCOMPARE(w->Label6->text(), QStringLiteral("av ( 2 )"));
        QCOMPARE(w->DBEditID->text(), QStringLiteral("1"));
        QCOMPARE(w->DBN[1]->text(), QStringLiteral("3"));
        QCOMPARE(w->DBA[1]->text(), QStringLiteral("Ett 3"));
        // Post 3 of leg 1 has ranking value 1.5, which is not below the second limit and not yet
        // 2, so it falls in band 3. Number and name field must share the colour.
        QCOMPARE(bas(w->DBN[1]), band(1.5));
        QCOMPARE(bas(w->DBA[1]), band(1.5));
        QCOMPARE(bas(w->DBN[2]), vit());
        QCOMPARE(w->DBB[5]->text(), QStringLiteral("Två 5")); // names are looked up again
        QCOMPARE(bas(w->DBM[1]), band(0.5));
        QCOMPARE(bas(w->DBB[5]), band(2.5));
        // to the coupon with one leg-2 horse: lines 2..5 of leg 2 turn white
        w->DBNavigator1->btnClick(DBNavigator::Next);
        QCOMPARE(w->DBEditID->text(), QStringLiteral("2"));
        QCOMPARE(w->DBA[2]->text(), QStringLiteral("Ett 2"));
        QCOMPARE(bas(w->DBN[2]), band(1.0));
        QCOMPARE(w->DBB[1]->text(), QStringLiteral("Två 2"));
        for (int k = 2; k <= 5; ++k) {
            QVERIFY(w->DBB[k]->text().isEmpty());
            QCOMPARE(bas(w->DBM[k]), vit());
            QCOMPARE(bas(w->DBB[k]), vit());
        }
        // the printout's rows carry every field of the coupon list
        const QList<QStringList> rader = w->utskriftsrader();
        QCOMPARE(rader.size(), 2);
        // 61 fields are the coupon number plus four for each of fifteen positions: leg-1 post and
        // name, then leg-2 post and name. The next check shows that order on coupon 2.
        QCOMPARE(rader.at(0).size(), 61);
        QCOMPARE(rader.at(1).mid(0, 5), (QStringList{"2", "1", "Ett 1", "2", "Två 2"}));
        QList<QStringList> utskrift;
        // Takes the finished report and keeps its lines, so the print button can be tested on the
        // text alone.
        w->visaRapport = [&](const BandedReport &r) { utskrift = r.lines(); };
        w->ToolBtnPrintClick();
        // heading, column heads, then per coupon its number and one line per position with a horse
        const QList<QStringList> vantad{{"LD", "2019-08-11", "Solvalla"}, {"Kupong", "LD-1", "LD-2"},
                                        {"1"}, {"3", "Ett 3", "1", ""}, {"", "", "2", ""}, {"", "", "3", ""},
                                        {"", "", "4", ""}, {"", "", "5", ""},
                                        {"2"}, {"1", "Ett 1", "2", "Två 2"}, {"2", "Ett 2", "", ""}};
        QCOMPARE(utskrift, vantad);
        QCOMPARE(w->dsKup->recNo(), 2); // after the last coupon
    }

    // The false argument gives the DD captions where couponColours got LD. An empty coupon list is
    // allowed: the count reads 0 and the fields stay white.
    void couponWindowOfTheDailyDouble()
    {
        auto w = std::make_unique<Tfrmddkuponger>(nullptr, *m_dm);
        w->visa({}, m_starters, false, QDate(2019, 8, 11), QStringLiteral("S"));
        QCOMPARE(w->windowTitle(), QStringLiteral("DD-Kuponger"));
        QCOMPARE(w->Label2->text(), QStringLiteral("DD-1"));
        QCOMPARE(w->Label6->text(), QStringLiteral("av ( 0 )"));
        QCOMPARE(bas(w->DBN[1]), vit());
    }

    // The two rows are checked in different columns, 2 and 0, and each shows the band of its own
    // row's ranking value. Of the columns checked, streck can be edited and the first cannot.
    void singleRowColours()
    {
        auto w = std::make_unique<TfrmGreen>(nullptr, *m_dm);
        DdSingleRow a;
        a.id = 1, a.avd1 = 1, a.avd2 = 1, a.pvalue = 0.5, a.streck = QStringLiteral("1,5");
        DdSingleRow b;
        b.id = 2, b.avd1 = 4, b.avd2 = 5, b.pvalue = 2.5;
        w->visa({a, b});
        QCOMPARE(w->dsrcgreen->rowCount(), 2);
        QCOMPARE(w->dsrcgreen->data(w->dsrcgreen->index(0, 2), Qt::BackgroundRole).value<QColor>(), band(0.5));
        QCOMPARE(w->dsrcgreen->data(w->dsrcgreen->index(1, 0), Qt::BackgroundRole).value<QColor>(), band(2.5));
        const int streck = w->dsrcgreen->columnOfField(QStringLiteral("streck"));
        QVERIFY(w->dsrcgreen->flags(w->dsrcgreen->index(0, streck)) & Qt::ItemIsEditable);
        QVERIFY(!(w->dsrcgreen->flags(w->dsrcgreen->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(w->dsrcgreen->headerData(w->dsrcgreen->columnOfField(QStringLiteral("pvalue")), Qt::Horizontal).toString(),
                 QStringLiteral("Ranktal"));
    }

    // The horses are picked as 3 and then 1 in leg 1, and the column must keep that order of
    // choice instead of sorting by post. Grid row 0 holds the heading, so the first horse is in
    // row 1.
    void playDialog()
    {
        DailyDoubleChoices ch;
        ch.starters = &m_starters;
        ch.valjHast(1, 3);
        ch.valjHast(2, 5);
        ch.valjHast(1, 1);
        TdlgDDSpel d(*m_dm);
        // The 1 names post 1 as the winner of leg 1. That horse sits in grid row 2 and gets the
        // winner colour in place of its band, while horse 3 above it keeps band 3.
        d.initspeldlg(ch, true, 1, 0);
        QCOMPARE(d.StringGrid1->item(0, 0)->text(), QStringLiteral("LD-1"));
        QCOMPARE(d.kolumn(1).mid(0, 3), (QStringList{"3  Ett 3", "1  Ett 1", ""}));
        QCOMPARE(d.kolumn(2).at(0), QStringLiteral("5  Två 5"));
        QCOMPARE(d.StringGrid1->item(1, 0)->background().color(), band(1.5));
        quint8 r = 0, g = 0, b = 0;
        m_dm->getWinnerColor(r, g, b);
        QCOMPARE(d.StringGrid1->item(2, 0)->background().color(), QColor(r, g, b)); // the winner of leg 1
        // The height grows by 25 for each row on top of 100: 8 rows give 100 + 200 = 300, 12 give
        // 400 and 15 give 475.
        QCOMPARE(TdlgDDSpel::getdlgheight(8), 300);
        QCOMPARE(TdlgDDSpel::getdlgheight(12), 400);
        QCOMPARE(TdlgDDSpel::getdlgheight(15), 475);
    }

    // With nothing in the coupon list no window comes back, exactly one message is given, and the
    // count of heads is the same before and after, so nothing was stored on the way.
    void noCouponsNoFile()
    {
        DailyDoubleChoices ch;
        const int fore = m_t->db().scalar("SELECT COUNT(*) FROM atghuv").toInt();
        QVERIFY(!Tfrmatginlamning::ToolBtnatgClick(nullptr, *m_dm, ch, true, false, QDate(2019, 8, 11),
                                                   QStringLiteral("S"), 10, nullptr));
        QCOMPARE(g_fel, QStringList{QStringLiteral("Inga kuponger har skapats")});
        QCOMPARE(m_t->db().scalar("SELECT COUNT(*) FROM atghuv").toInt(), fore);
    }

    void betFileWindowSaves()
    {
        DailyDoubleChoices ch;
        ch.dsKup = {{1, {3, 12}, {}, {1}, {}}, {2, {2}, {}, {4, 5}, {}}};
        // The second true makes it a lunch double, stored as type LD. The head and both coupons
        // are in the database as soon as the window is returned, before Save is clicked.
        QPointer<Tfrmatginlamning> w = Tfrmatginlamning::ToolBtnatgClick(nullptr, *m_dm, ch, true, true,
                                                                        QDate(2019, 8, 11), QStringLiteral("S"), 40, nullptr);
        QVERIFY(w);
        QVERIFY(g_fel.isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("XML fil till ATG"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("S"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("LD"));
        QCOMPARE(w->DBGridKup->rowCount(), 2);
        // Grid row 1 is coupon 2, and its column 3 holds the leg-2 marks: posts 4 and 5 give
        // 000110000000000.
        QCOMPARE(w->DBGridKup->item(1, 3)->text(), QStringLiteral("000110000000000"));
        const int huvid = w->huvud.id;
        QCOMPARE(m_t->db().scalar("SELECT typ FROM atghuv WHERE id = ?", {huvid}).toString(), QStringLiteral("LD"));
        QCOMPARE(m_t->db().scalar("SELECT COUNT(*) FROM atgkup WHERE huvid = ?", {huvid}).toInt(), 2);

        m_clock.set(QDateTime(QDate(2019, 8, 11), QTime(14, 5, 9)));
        w->ToolBtnsave->click();
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        // The name is built from type, race date and track name, then month and day and the
        // clock's time in brackets: 14:05:09 becomes 140509. The track code S has been turned into
        // Solvalla.
        const QString namn = QStringLiteral("LD - 2019.08.11 - Solvalla (0811-140509).xml");
        const QString mapp = Sokvagar::withTrailingSeparator(m_dir.filePath(QStringLiteral("spel")));
        QCOMPARE(w->filename, namn);
        // The folder must hold this file and no other, so tests that run earlier must not save
        // into it.
        QCOMPARE(QDir(mapp).entryList(QDir::Files), QStringList{namn});
        QCOMPARE(w->StatusBar1->text(0), mapp + namn + QStringLiteral(" sparad"));
        QVERIFY(!w->ToolBtnsave->isEnabled());
        QXmlStreamReader x(w->Memo1->toPlainText());
        QStringList kuponger;
        while (x.readNextStartElement()) {
            if (x.name() == u"LDCoupon") {
                kuponger << x.attributes().value(QStringLiteral("stake")).toString();
                // Skips to the coupon's end so that the loop goes on to the next one; without this
                // only the first stake would be collected.
                x.skipCurrentElement();
            }
        }
        QVERIFY(!x.hasError());
        QCOMPARE(kuponger, (QStringList{"40", "40"}));
        delete w;
    }

    // Shown, the window holds the file as it will be written before anything
    // is saved, and its "Starttid" opens the start-time window.
    void betFileWindowShowsTheFileFirst()
    {
        DailyDoubleChoices ch;
        ch.dsKup = {{1, {3, 12}, {}, {1}, {}}};
        int starttid = 0;
        // The lambda refers to the local counter, so it must not be called once this test has
        // returned.
        WindowOpeners::setStarttid([&starttid] { ++starttid; });
        QPointer<Tfrmatginlamning> w = Tfrmatginlamning::ToolBtnatgClick(nullptr, *m_dm, ch, true, false,
                                                                        QDate(2019, 8, 11), QStringLiteral("S"), 20, nullptr);
        QVERIFY(w);
        // Waits until the window is really on screen, because the preview is expected once it is
        // shown and the button's isVisible further down is false in a hidden window.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->ToolBtnsave->isEnabled());
        QXmlStreamReader x(w->Memo1->toPlainText());
        QStringList kuponger;
        QString skapad;
        while (x.readNextStartElement()) {
            if (x.name() == u"issuer")
                skapad = x.attributes().value(QStringLiteral("createddate")).toString();
            if (x.name() == u"DDCoupon") {
                const QXmlStreamAttributes a = x.attributes();
                kuponger << QStringList{a.value(QStringLiteral("couponid")).toString(), a.value(QStringLiteral("date")).toString(),
                                        a.value(QStringLiteral("marks1")).toString(), a.value(QStringLiteral("marks2")).toString(),
                                        a.value(QStringLiteral("stake")).toString()}
                                .join(' ');
                x.skipCurrentElement();
            }
        }
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QCOMPARE(skapad, QStringLiteral("2019-08-11"));
        QCOMPARE(kuponger, QStringList{QStringLiteral("1 2019-08-11 001000000001000 100000000000000 20")});

        // The button is found by its object name, so renaming it breaks this test; findChild gives
        // null when there is no match, hence the check before it is used.
        auto *b = w->findChild<QToolButton *>(QStringLiteral("ToolBtnStarttid"));
        QVERIFY(b);
        QVERIFY(b->isVisible() && b->isEnabled());
        QCOMPARE(b->toolTip(), QStringLiteral("Starttid"));
        b->click();
        QCOMPARE(starttid, 1);
        WindowOpeners::rensa();
        delete w;
    }

    // A folder that cannot be made is said in the error box, and Save stays.
    void unwritableFolder()
    {
        Sokvagar s = Sokvagar::load(m_t->db());
        const QString spel = s.spel;
        // A plain file named fil stands where a folder would be needed, so the path fil/spel can
        // be neither created nor opened.
        QFile hinder(m_dir.filePath(QStringLiteral("fil")));
        QVERIFY(hinder.open(QIODevice::WriteOnly));
        hinder.close();
        s.spel = m_dir.filePath(QStringLiteral("fil/spel"));
        Sokvagar::save(m_t->db(), s);
        DailyDoubleChoices ch;
        ch.dsKup = {{1, {1}, {}, {1}, {}}};
        QPointer<Tfrmatginlamning> w = Tfrmatginlamning::ToolBtnatgClick(nullptr, *m_dm, ch, true, false,
                                                                        QDate(2019, 8, 11), QStringLiteral("S"), 10, nullptr);
        QVERIFY(w);
        w->ToolBtnsave->click();
        QCOMPARE(g_fel.size(), 1);
        QVERIFY2(g_fel.at(0).startsWith(QStringLiteral("Filen till ATG kunde inte sparas: ")), qPrintable(g_fel.at(0)));
        // Save must still be enabled after the failure so that the user can try again, unlike
        // after a successful save, which disables it.
        QVERIFY(w->ToolBtnsave->isEnabled());
        delete w;
        // The folder setting lives in the shared database, so the earlier value is put back for
        // whatever runs after this test.
        s.spel = spel;
        Sokvagar::save(m_t->db(), s);
    }
};

// These tests create real widgets, so they need the main function that sets up a GUI application,
// not the guiless one.
QTEST_MAIN(TestDdCouponWindows)
#include "tst_ddcouponwindows.moc"
