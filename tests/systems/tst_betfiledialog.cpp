/*
 * Drives the bet-file dialog and the commands around it against a test database, then reads back
 * what lands on disk. Callbacks take the place of the user: a dialog runner clicks the buttons, a
 * file chooser returns a path, an opener collects URLs and an error handler collects messages in
 * g_fel. init() empties these lists and the spel folder and drops the runner and chooser, so a
 * test installs its own afterwards. Tests that write a file first store frame 5 through
 * lagratSystem() and then call skapaXmlFil. The fixed clock makes the time in the file names
 * predictable.
 */
#include "BetFileCommands.h"
#include "BetFileSamples.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "SystemFixture.h"
#include "TDlgXML.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmsystem2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace BetFileSamples;

namespace {
// Messages in the order they were raised. It sits outside the class because registreraFel is a
// free function without access to the fixture; init() clears it, so a test sees only its own
// messages.
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    // Recording the text instead of showing a box lets a refused input run through without anyone
    // to close a window.
    g_fel << text;
}
} // namespace

// The bet-file dialog and the played-systems window's commands around it,
// ending with the bet file on disk.
class TestBetFileDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Works on the connection that m_t owns, so it must be released before m_t. The declaration
    // order gives that on destruction too, since members go in reverse.
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SystemFixture> m_f;
    // Temporary configuration folder for the run, put in place through XDG_CONFIG_HOME.
    QTemporaryDir m_config;
    // Handed to Tdm as the program folder. The default bet-file folder is created below it and
    // disappears with it.
    QTemporaryDir m_program;
    // Clock holds a pointer to this member, so it must be unset before the object dies. The time
    // 14:05:09 on 13 December appears in file names as 1213-140509.
    FixedClock m_klocka{QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9))};
    // URLs handed to the opener; nothing is launched.
    QList<QUrl> m_oppnade;

    const Db &db() const { return m_t->db(); }
    QString spelmapp() const { return m_program.path() + QStringLiteral("/spel/"); }
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would also
    // fail the comparisons. A folder that doesn't exist gives an empty list, which is what the
    // tests without a file expect.
    QStringList spelfiler() const
    {
        return QDir(spelmapp()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The V75 frame of the coupon tests, expanded and stored as frame 5's played system.
    int lagratSystem()
    {
        // The ids tie the three parts together: frame 5 belongs to race day 10 and uses template
        // 7. The track code S becomes Solvalla in the file name through the ban row that init()
        // inserts.
        m_f->dag(10, "V75", 201, 15, "2026-12-12", "S");
        // Several legs list their horses out of number order, such as 7, 3, 1, 2, so the ascending
        // order expected in the file is really put to the test.
        m_f->ram(5, 10, 7, {{3}, {1}, {2, 5}, {4, 1, 6}, {1, 2, 3}, {7, 3, 1, 2}, {5, 4, 3, 2, 1}});
        m_f->mall(7, 4, 1, {1, 2}, {{"A", "A", "A", "A"}, {"AB", "B", "A", "B"}, {"B", "AB", "AB", "AB"}, {"", "A", "A", "A"}});
        Tfrmsystem2 s(*m_dm);
        Systemsummor sum;
        // A null result is reported as 0 coupons. QVERIFY can't be used here, because it leaves
        // with a plain return and this function has a value to return; the callers check for more
        // than 0 instead.
        auto bongs = s.skapasystem(5, false, sum);
        if (!bongs)
            return 0;
        s.storePlayedSystem(5, *bongs, sum, 0);
        return bongs->Count();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the data module and the dialogs are created, so that settings looked up
        // through this variable land in the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ErrorBox::setHandler(registreraFel);
        Clock::setInstance(&m_klocka);
        // Answers true, as if the file had been opened. The lambda captures this, so
        // cleanupTestCase() must remove it before the object goes away.
        BetFileCommands::setOpener([this](const QUrl &u) {
            m_oppnade << u;
            return true;
        });
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("betfiledialog"));
            // Built by hand rather than with attachDataModule(), so that it gets the temporary
            // program folder from which the default spel folder follows.
            m_dm = std::make_unique<Tdm>(nullptr, m_program.path());
            m_dm->useConnection(m_t->connectionName());
            m_dm->installningglobala();
            // Ends up as the issuer's version attribute, which writesTheFile() compares.
            m_dm->version = QStringLiteral("1.57");
            m_f = std::make_unique<SystemFixture>(db());
        } catch (const DbError &e) {
            // A failure here makes Qt Test skip the test functions but still run
            // cleanupTestCase(), where resetting an empty pointer does no harm.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The hooks go first, since they point into this object; then the users of the connection,
        // and last m_t, which owns it.
        ErrorBox::setHandler(nullptr);
        Clock::setInstance(nullptr);
        BetFileCommands::setOpener({});
        BetFileCommands::setDialogRunner({});
        BetFileCommands::setFileChooser({});
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    // Runs before each row of a data-driven test as well, so rows can't see each other's files,
    // messages or settings of the clock.
    void init()
    {
        QVERIFY(m_t);
        g_fel.clear();
        m_oppnade.clear();
        // writesTheFile() moves the clock forward, so it's put back here.
        m_klocka.set(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)));
        m_f->tom();
        // With no path row the command falls back to the default folder; ownFolder() inserts one
        // to get the other case.
        db().execDirect("DELETE FROM path");
        db().execDirect("DELETE FROM ban");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        BetFileCommands::setDialogRunner({});
        BetFileCommands::setFileChooser({});
        QDir(spelmapp()).removeRecursively();
    }

    void defaults()
    {
        TDlgXML d(*m_dm);
        d.filename = QStringLiteral("V75 - 2026.12.12 - Solvalla (1213-140509).xml");
        QCOMPARE(d.windowTitle(), QStringLiteral("Skapa XML-fil till ATG"));
        QStringList items;
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            items << d.ComboBox1->itemText(i);
        QCOMPARE(items, QStringList({"1", "2", "3", "4", "5", "10", "50", "100"}));
        QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("1"));
        // The list has gaps, 5 is followed by 10, so other values such as 7 have to be typed.
        QVERIFY(d.ComboBox1->isEditable());
        QVERIFY(d.CheckBox1->isChecked());
        QCOMPARE(d.CheckBox1->text(), QStringLiteral("Med Reserver"));
        QVERIFY(d.Edit1->text().isEmpty());
        // The file name is assigned after construction, so the status bar is read only once the
        // dialog has been shown. Its text begins with a blank.
        d.show();
        QCOMPARE(d.StatusBar1->text(0), QStringLiteral(" V75 - 2026.12.12 - Solvalla (1213-140509).xml"));
        QCOMPARE(d.betmultiplier(), 1);
        QVERIFY(d.vald.isEmpty());
    }

    // Only a whole number of the dialog's range passes OK; anything else is
    // refused in the error box and the dialog stays open on the field.
    void multiplier_data()
    {
        QTest::addColumn<QString>("text");
        // Doubles as the expected multiplier, which works because 0 is itself outside the range 1
        // to 100.
        QTest::addColumn<int>("vantat"); // 0: refused
        QTest::newRow("from the list") << "50" << 50;
        QTest::newRow("typed") << "7" << 7;
        // Blanks around the number are ignored, not refused.
        QTest::newRow("blanks around") << " 3 " << 3;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("above 100") << "250" << 0;
        QTest::newRow("decimal") << "1,5" << 0;
        QTest::newRow("letters") << "tio" << 0;
        // Put unparsed into betmultiplier="...", this text would end the attribute and begin a
        // second one. It has to fail as a number.
        QTest::newRow("markup") << "1\" v7=\"1" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void multiplier()
    {
        QFETCH(QString, text);
        QFETCH(int, vantat);
        TDlgXML d(*m_dm);
        d.show();
        // The box is editable, so this also enters text that isn't in the list, just as typing
        // would.
        d.ComboBox1->setCurrentText(text);
        d.OKBtn->click();
        if (vantat) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.betmultiplier(), vantat);
            QVERIFY(g_fel.isEmpty());
        } else {
            QVERIFY(d.isVisible());
            // Rejected is 0, which is also the result of a dialog that hasn't been closed. The
            // visibility check above is what proves that it stayed open.
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(g_fel, QStringList{"Kuponger X måste vara ett heltal från 1 till 100"});
            // A refused text leaves the multiplier at its starting value of 1.
            QCOMPARE(d.betmultiplier(), 1);
        }
    }

    // OK stores a changed folder as typed, quotes and all; an unchanged one is not written.
    void okStoresTheFolder()
    {
        // The row and the module's copy start out equal, so the text typed below counts as a
        // change.
        db().exec("UPDATE installning SET atgpath = '/tidigare/' WHERE id = 1");
        m_dm->atgpath = QStringLiteral("/tidigare/");
        {
            TDlgXML d(*m_dm);
            d.EditAtgpath->setText(QStringLiteral("/home/o'brien/spel\\x/"));
            d.OKBtn->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(m_dm->atgpath, QStringLiteral("/home/o'brien/spel\\x/"));
        QCOMPARE(db().scalar("SELECT atgpath FROM installning WHERE id = 1").toString(),
                 QStringLiteral("/home/o'brien/spel\\x/"));
        // The row is changed behind the module's back while m_dm->atgpath keeps the typed folder.
        // If the second OK wrote anything, "annan" would be overwritten.
        db().exec("UPDATE installning SET atgpath = 'annan' WHERE id = 1");
        TDlgXML d(*m_dm);
        d.EditAtgpath->setText(m_dm->atgpath);
        d.OKBtn->click();
        QCOMPARE(db().scalar("SELECT atgpath FROM installning WHERE id = 1").toString(), QStringLiteral("annan"));
    }

    // "Visa XML" takes only an existing file whose name ends with ".xml".
    void visaXml_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<bool>("tas");
        QTest::newRow("bet file") << "V75 - 2026.12.12 - Solvalla (1213-140509).xml" << true;
        QTest::newRow(".xml inside the name") << "spel.xml.desktop" << false;
        QTest::newRow("missing") << "saknas.xml" << false;
    }
    void visaXml()
    {
        QFETCH(QString, namn);
        QFETCH(bool, tas);
        QTemporaryDir dir;
        // Only these two files are created. "spel.xml.desktop" therefore exists and fails on its
        // ending alone, while "saknas.xml" has the right ending and fails because it isn't there.
        for (const char *f : {"V75 - 2026.12.12 - Solvalla (1213-140509).xml", "spel.xml.desktop"}) {
            QFile x(dir.filePath(QString::fromUtf8(f)));
            QVERIFY(x.open(QIODevice::WriteOnly));
        }
        m_dm->atgpath = dir.path() + QLatin1Char('/');
        TDlgXML d(*m_dm);
        d.EditAtgpath->setText(m_dm->atgpath);
        QString fragadMapp;
        // Replaces the file dialog and notes which folder it was asked to start in; that must be
        // the one in the dialog's field.
        d.valjFil = [&](QWidget *, const QString &mapp) {
            fragadMapp = mapp;
            return dir.filePath(namn);
        };
        d.show();
        d.BtnVisaXml->click();
        QCOMPARE(fragadMapp, m_dm->atgpath);
        if (tas) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.vald, dir.filePath(namn));
            QVERIFY(g_fel.isEmpty());
        } else {
            QVERIFY(d.isVisible());
            QVERIFY(d.vald.isEmpty());
            QCOMPARE(g_fel, QStringList{"Ingen Xml-fil vald"});
        }
        // Cancelling the choice does nothing.
        g_fel.clear();
        // A new dialog is needed because the first may already be closed. Unlike a wrong file, a
        // cancelled choice, returned as an empty string, gives no message.
        TDlgXML e(*m_dm);
        e.valjFil = [](QWidget *, const QString &) { return QString(); };
        e.show();
        e.BtnVisaXml->click();
        QVERIFY(e.isVisible());
        QVERIFY(g_fel.isEmpty());
    }

    // The played system on disk: the dialog shows the name of the moment it
    // opened; the file is named by the moment of writing, in the spel folder
    // below the program folder, and reads back as the stored coupons.
    void writesTheFile()
    {
        const int kuponger = lagratSystem();
        QVERIFY(kuponger > 0);
        QString visatNamn, visadMapp;
        // Starts as true so that the check below fails if the runner is never called.
        bool franVisad = true;
        BetFileCommands::setDialogRunner([&](TDlgXML &d) {
            d.show();
            visatNamn = d.StatusBar1->text(0);
            visadMapp = d.EditAtgpath->text();
            // A played system is sent whole: the dialog does not ask from which coupon.
            franVisad = d.Edit1->isVisible();
            d.ComboBox1->setCurrentText(QStringLiteral("2"));
            d.CheckBox1->setChecked(false);
            // Moves the time on by 51 seconds between opening and OK. The shown name keeps 140509
            // while the written file must get 140600, so the two moments can't be confused.
            m_klocka.set(QDateTime(QDate(2026, 12, 13), QTime(14, 6, 0)));
            d.OKBtn->click();
            return d.result();
        });
        QString fil;
        const QString status = BetFileCommands::skapaXmlFil(nullptr, *m_dm, 5, &fil);
        // Checked first, so that a failing command prints its own message instead of just an
        // unexpected status.
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QVERIFY(!franVisad);
        QCOMPARE(status, QStringLiteral(" XML-fil till ATG skapad. %1 kuponger.").arg(kuponger));
        QCOMPARE(visatNamn, QStringLiteral(" V75 - 2026.12.12 - Solvalla (1213-140509).xml"));
        QCOMPARE(visadMapp, spelmapp());
        QCOMPARE(fil, spelmapp() + QStringLiteral("V75 - 2026.12.12 - Solvalla (1213-140600).xml"));
        // The comparison covers the whole folder: one file under its final name and nothing left
        // from the writing.
        QCOMPARE(spelfiler(), QStringList{"V75 - 2026.12.12 - Solvalla (1213-140600).xml"});

        const ReadFile r = readBack(fil);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        // The time inside the file is the moment of writing too, in step with its name.
        QCOMPARE(attribute(r.issuer, "createdtime"), QStringLiteral("14:06:00"));
        QCOMPARE(attribute(r.issuer, "version"), QStringLiteral("1.57"));
        QCOMPARE(attribute(r.issuer, "xsi:noNamespaceSchemaLocation"),
                 QStringLiteral("http://www.atg.se/schemas/atg_filebetting.xsd"));
        QCOMPARE(int(r.coupons.size()), kuponger);
        const PlayedSystem p = PlayedSystemBetFile::read(*m_dm, 5);
        for (size_t i = 0; i < r.coupons.size(); ++i) {
            QCOMPARE(r.coupons[i].element, QStringLiteral("v75Coupon"));
            QCOMPARE(attribute(r.coupons[i].attributes, "betmultiplier"), QStringLiteral("2"));
            // Must hold before the inner loop, which uses the same index for the legs of both
            // sides.
            QCOMPARE(r.coupons[i].legs.size(), p.coupons[i].legs.size());
            for (size_t j = 0; j < r.coupons[i].legs.size(); ++j) {
                QVERIFY(!r.coupons[i].legs[j].hasReserves);
                // The stored posts keep their own order while the file has them ascending: a leg
                // stored as 7, 3, 1, 2 is expected as 1, 2, 3, 7.
                std::vector<int> posts = p.coupons[i].legs[j].posts;
                std::sort(posts.begin(), posts.end());
                QCOMPARE(r.coupons[i].legs[j].posts, posts);
            }
        }
    }

    // The path row's own folder wins over the default one.
    void ownFolder()
    {
        QVERIFY(lagratSystem() > 0);
        QTemporaryDir egen;
        db().exec("INSERT INTO path (id, spel) VALUES (1, ?)", {egen.path()});
        BetFileCommands::setDialogRunner([](TDlgXML &d) {
            d.OKBtn->click();
            return d.result();
        });
        QString fil;
        QVERIFY(!BetFileCommands::skapaXmlFil(nullptr, *m_dm, 5, &fil).isEmpty());
        // Both sides pass through QFileInfo, so a difference in separators alone doesn't fail the
        // test.
        QCOMPARE(QFileInfo(fil).absolutePath(), QFileInfo(egen.path()).absoluteFilePath());
        QVERIFY(QFile::exists(fil));
        // init() removed the default folder, so its absence shows that the command didn't create
        // it when another one was set.
        QVERIFY(!QDir(spelmapp()).exists());
    }

    // A file picked with "Visa XML" closes the dialog as OK does; the played
    // system's command writes its own file all the same.
    void visaXmlWritesAsOk()
    {
        QVERIFY(lagratSystem() > 0);
        QTemporaryDir dir;
        const QString valdFil = dir.filePath("tidigare.xml");
        {
            // The inner block closes the file, leaving it empty on disk. Its size of 0 is checked
            // at the end to show that the command didn't write to the picked file.
            QFile x(valdFil);
            QVERIFY(x.open(QIODevice::WriteOnly));
        }
        BetFileCommands::setDialogRunner([&](TDlgXML &d) {
            d.valjFil = [&](QWidget *, const QString &) { return valdFil; };
            d.BtnVisaXml->click();
            return d.result();
        });
        QString fil;
        QVERIFY(!BetFileCommands::skapaXmlFil(nullptr, *m_dm, 5, &fil).isEmpty());
        // One file in the folder, and it's the one whose path the command returned.
        QCOMPARE(spelfiler(), QStringList{QFileInfo(fil).fileName()});
        QVERIFY(readBack(fil).coupons.size() > 0);
        QCOMPARE(QFileInfo(valdFil).size(), 0);
    }

    // Frame 0 and the unstored frame 99 end the same way: a message, an empty status, and no
    // dialog.
    void noSystem()
    {
        bool visad = false;
        BetFileCommands::setDialogRunner([&](TDlgXML &) {
            visad = true;
            return int(QDialog::Accepted);
        });
        QVERIFY(BetFileCommands::skapaXmlFil(nullptr, *m_dm, 0).isEmpty());
        QVERIFY(BetFileCommands::skapaXmlFil(nullptr, *m_dm, 99).isEmpty());
        QCOMPARE(g_fel, QStringList({"Inget system har valts", "Inget system har valts"}));
        QVERIFY(!visad);
    }

    // Cancelling returns an empty status just as an error does; the empty g_fel is what tells them
    // apart.
    void cancelWritesNothing()
    {
        QVERIFY(lagratSystem() > 0);
        BetFileCommands::setDialogRunner([](TDlgXML &d) {
            d.CancelBtn->click();
            return d.result();
        });
        QVERIFY(BetFileCommands::skapaXmlFil(nullptr, *m_dm, 5).isEmpty());
        QVERIFY(g_fel.isEmpty());
        QCOMPARE(spelfiler(), QStringList());
    }

    // A refused multiplier keeps the dialog open; the corrected one is written.
    void refusedMultiplierThenCorrected()
    {
        QVERIFY(lagratSystem() > 0);
        BetFileCommands::setDialogRunner([](TDlgXML &d) {
            d.show();
            d.ComboBox1->setCurrentText(QStringLiteral("1000"));
            d.OKBtn->click();
            // Had 1000 been accepted, the dialog would be closed by now. Returning at once leaves
            // it to the message check below to fail.
            if (!d.isVisible())
                return d.result();
            // The upper limit itself is still allowed.
            d.ComboBox1->setCurrentText(QStringLiteral("100"));
            d.OKBtn->click();
            return d.result();
        });
        QString fil;
        QVERIFY(!BetFileCommands::skapaXmlFil(nullptr, *m_dm, 5, &fil).isEmpty());
        QCOMPARE(g_fel, QStringList{"Kuponger X måste vara ett heltal från 1 till 100"});
        QCOMPARE(attribute(readBack(fil).coupons.at(0).attributes, "betmultiplier"), QStringLiteral("100"));
    }

    // A coupon the file cannot carry stops the command with its message and
    // leaves no file, not even a temporary one.
    void errorLeavesNoFile()
    {
        QVERIFY(lagratSystem() > 0);
        // One slot of one leg gets post 16, which a V75 coupon can't carry; the other legs stay
        // writable. The message has to name that number.
        db().exec("UPDATE bonglopp SET n15 = 16 WHERE id = (SELECT MAX(id) FROM bonglopp)");
        BetFileCommands::setDialogRunner([](TDlgXML &d) {
            d.OKBtn->click();
            return d.result();
        });
        QVERIFY(BetFileCommands::skapaXmlFil(nullptr, *m_dm, 5).isEmpty());
        QCOMPARE(g_fel.size(), 1);
        QVERIFY2(g_fel.at(0).contains(QStringLiteral("startnummer 16")), qPrintable(g_fel.at(0)));
        QCOMPARE(spelfiler(), QStringList());
    }

    // "Öppna XML-fil" hands over only a name that ends with ".xml".
    void oppnaXmlFil_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<bool>("oppnas");
        QTest::newRow("bet file") << "spel.xml" << true;
        QTest::newRow(".xml inside the name") << "spel.xml.sh" << false;
        QTest::newRow("other file") << "spel.txt" << false;
        QTest::newRow("cancelled") << "" << false;
    }
    void oppnaXmlFil()
    {
        QFETCH(QString, namn);
        QFETCH(bool, oppnas);
        QTemporaryDir dir;
        // All three files exist, so a refusal can only come from the name.
        for (const char *f : {"spel.xml", "spel.xml.sh", "spel.txt"}) {
            QFile x(dir.filePath(QString::fromUtf8(f)));
            QVERIFY(x.open(QIODevice::WriteOnly));
        }
        QString fragadMapp;
        BetFileCommands::setFileChooser([&](QWidget *, const QString &mapp) {
            fragadMapp = mapp;
            // An empty name in the test data means that the user cancelled, so the chooser returns
            // an empty string instead of the folder's path.
            return namn.isEmpty() ? QString() : dir.filePath(namn);
        });
        QCOMPARE(BetFileCommands::oppnaXmlFil(nullptr, m_program.path()), oppnas);
        QCOMPARE(fragadMapp, m_program.path());
        if (oppnas)
            QCOMPARE(m_oppnade, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(namn))});
        else
            QVERIFY(m_oppnade.isEmpty());
        // A message is expected only when a file was picked and refused. Both a cancelled choice
        // and an opened file leave the list empty.
        QCOMPARE(g_fel, namn.isEmpty() || oppnas ? QStringList() : QStringList{"Ingen Xml-fil vald"});
    }
};

// The dialogs are widgets and need the QApplication that this macro creates.
QTEST_MAIN(TestBetFileDialog)
#include "tst_betfiledialog.moc"
