/*
 * Checks the equation picker and the backup window against a test database holding six known
 * equations. init() puts the settings and the mlr table back before each case, so no case builds
 * on another. Error boxes are diverted into g_fel, which a case compares with the expected text or
 * requires to be empty. The backup window asks and informs through callbacks set by the case, so
 * nothing waits for a user. The backup case is one chain of save, load, load with an id clash and
 * load from a broken file, each step starting from the rows the step before left.
 */
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Tdlgekvationer.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmMlrKopia.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Filled by registreraFel in place of a shown box. init() empties it, so what a case finds here
// was raised during that case.
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}
} // namespace

// The equation picker and the equation backup window, driven offscreen.
class TestRankingWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Works on the connection m_t opened, which is why cleanupTestCase() resets it before m_t.
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_program;
    QTemporaryDir m_config;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    static int vald(const Tdlgekvationer &d)
    {
        // A selected row gives one item per cell, so the row of the first item is enough. The -1
        // for no selection is what preselection_data() uses in its rad column.
        const QList<QTableWidgetItem *> s = d.lwShow->selectedItems();
        return s.isEmpty() ? -1 : s.first()->row();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the data module exists, so that a configuration path built from this variable
        // leads to the temporary folder and not to the user's own.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ErrorBox::setHandler(registreraFel);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekvfonster"));
            m_dm = std::make_unique<Tdm>(nullptr, m_program.path());
            m_dm->useConnection(m_t->connectionName());
            m_dm->installningglobala();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        ErrorBox::setHandler(nullptr);
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        g_fel.clear();
        // The cases share one data module and timeModelAndEmptyList() changes both values, so they
        // are set again each time.
        m_dm->ekvgrp = 1;
        m_dm->beroende = 1;
        exec("DELETE FROM mlr");
        // Listed by keys: A K 1 S, A K 1 SO (twice, other excluded classes), V M Z Z;
        // a time equation and another group's equation are not listed.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(1, 1, 1, 'V', 'M', 'Z', 'Z', '_'), (2, 1, 1, 'A', 'K', '1', 'SO', 'U'), (3, 1, 1, 'A', 'K', '1', 'S', '_'), "
             "(4, 1, 1, 'A', 'K', '1', 'SO', '_'), (5, 1, 2, 'A', 'K', '1', 'S', '_'), (6, 2, 1, 'A', 'A', 'A', 'A', '_')");
    }

    void preselection_data()
    {
        QTest::addColumn<QString>("starturval");
        QTest::addColumn<int>("rad");
        // The row numbers follow the sorted list, not the ids: row 0 is id 3, rows 1 and 2 are ids
        // 4 and 2, row 3 is id 1.
        QTest::newRow("A K 1 S") << "A K 1 S" << 0;
        QTest::newRow("tom: inget valt") << "" << -1;
        QTest::newRow("ingen träff: första raden") << "V K 1 S" << 0;
        // Two heads of the same keys: the last in the list stays selected.
        QTest::newRow("tvåbokstavsbana") << "A K 1 SO" << 2;
        QTest::newRow("fyra nycklar") << "V M Z Z" << 3;
    }
    void preselection()
    {
        QFETCH(QString, starturval);
        QFETCH(int, rad);
        Tdlgekvationer d(*m_dm);
        d.starturval = starturval;
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Val av ekvation"));
        QCOMPARE(d.lwShow->rowCount(), 4);
        QCOMPARE(vald(d), rad);
        QCOMPARE(d.StatusBar1->text(0), QStringLiteral("  Antal ekvationer 4"));
        // The listed key shows one letter of a longer track code.
        QCOMPARE(d.lwShow->item(2, 1)->text(), QStringLiteral("A K 1 S"));
        QCOMPARE(d.lwShow->item(2, 0)->text(), QStringLiteral("2"));
        QCOMPARE(d.lwShow->item(2, 2)->text(), QStringLiteral("U"));
        QVERIFY(g_fel.isEmpty());
    }

    void choosing()
    {
        Tdlgekvationer d(*m_dm);
        // open() returns at once, where exec() would hold the case here until the dialog was
        // closed.
        d.open();
        QCOMPARE(vald(d), -1);
        d.OKBtn->click();
        QCOMPARE(g_fel, QStringList{"Inget är valt."});
        QVERIFY(d.isVisible());

        // Row 3 is V M Z Z with id 1. Enter sent straight to the list has to accept the dialog as
        // the OK button would.
        d.lwShow->selectRow(3);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d.lwShow, &enter);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.ekvation, 1);
        QCOMPARE(d.urval, QStringLiteral("V M Z Z"));
    }

    void timeModelAndEmptyList()
    {
        m_dm->beroende = 2;
        Tdlgekvationer d(*m_dm);
        d.show();
        QCOMPARE(d.lwShow->rowCount(), 1);
        QCOMPARE(d.lwShow->item(0, 0)->text(), QStringLiteral("5"));
        d.hide();
        m_dm->ekvgrp = 9;
        d.show(); // the list is filled at every activation
        QCOMPARE(d.lwShow->rowCount(), 0);
        QCOMPARE(g_fel, QStringList{"Finns inga ekvationer"});
    }

    void backupWindow()
    {
        QMdiArea mdi;
        auto *w = new TfrmMlrKopia(&mdi, *m_dm);
        QCOMPARE(w->windowTitle(), QStringLiteral("Säkerhetskopiering av ekvationer"));
        QCOMPARE(w->filepath(), QDir(m_program.path()).filePath("xml") + '/');
        QVERIFY(QDir(w->filepath()).exists());
        QStringList fragor;
        bool svar = false;
        // svar is captured by reference, so one callback answers no to the first save and yes from
        // then on.
        w->bekrafta = [&](const QString &f) {
            fragor << f;
            return svar;
        };

        w->findChild<QToolButton *>("ToolBtnsave")->click();
        QVERIFY(!QFile::exists(w->filepath() + "mlr.xml"));
        svar = true;
        w->findChild<QToolButton *>("ToolBtnsave")->click();
        QCOMPARE(fragor.value(0), QStringLiteral("Ok att spara ekvationer till xmlfiler"));
        for (const char *f : {"mlr.xml", "mlrrad.xml", "ekvgrp.xml"})
            QVERIFY(QFile::exists(w->filepath() + QLatin1String(f)));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" xml-filer skapade i ") + w->filepath());

        exec("DELETE FROM mlr");
        w->findChild<QToolButton *>("ToolBtnblixt")->click();
        QCOMPARE(fragor.last(), QStringLiteral("Ok att ladda ekvationer från xmlfiler"));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Filer laddade från xml filer"));
        // All six return, including the time equation and the one of group 2: the backup is not
        // limited to what the picker lists.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mlr").toInt(), 6);
        QVERIFY(g_fel.isEmpty());

        // An equation made after the backup under a deleted one's id stays; the user is told.
        QStringList meddelat;
        w->meddela = [&](const QString &t) { meddelat << t; };
        exec("DELETE FROM mlr WHERE id = 6");
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) "
             "VALUES (6, 1, 1, 'V', 'K', '2', 'B', '_')");
        w->findChild<QToolButton *>("ToolBtnblixt")->click();
        QVERIFY(g_fel.isEmpty());
        QCOMPARE(meddelat, QStringList{"1 ekvation(er) lästes tillbaka under nytt id, eftersom ekvationer gjorda efter "
                                       "säkerhetskopian har deras gamla id."});
        // The new equation keeps id 6 and the saved one moves to id 7, which makes the six rows of
        // the file plus the new one seven.
        QCOMPARE(db().scalar("SELECT CONCAT(startsatt, distans, division, bana) FROM mlr WHERE id = 6").toString(),
                 QStringLiteral("VK2B"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mlr").toInt(), 7);
        // Brings the table back to six rows with the saved keys, so the next step can count from a
        // known state.
        exec("DELETE FROM mlr WHERE id = 7");
        exec("DELETE FROM mlrrad WHERE mlrid = 7");
        exec("UPDATE mlr SET startsatt = 'A', distans = 'A', division = 'A', bana = 'A', ekvgrp = 2 WHERE id = 6");

        // A damaged file is reported and reads nothing.
        QFile f(w->filepath() + "mlr.xml");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>");
        f.close();
        exec("DELETE FROM mlr WHERE id = 1");
        // The text of the last successful load is still shown; blanked, it reveals whether the
        // failing load writes one. Five rows are left after the delete above, so a load that put
        // equation 1 back would give six.
        w->StatusBar1->setText(0, QString());
        w->findChild<QToolButton *>("ToolBtnblixt")->click();
        QCOMPARE(g_fel.size(), 1);
        QCOMPARE(w->StatusBar1->text(0), QString());
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mlr").toInt(), 5);
    }
};

QTEST_MAIN(TestRankingWindows)
#include "tst_rankingwindows.moc"
