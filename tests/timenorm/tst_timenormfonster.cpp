#include "Clock.h"
#include "CredentialStore.h"
#include "ErrorBox.h"
#include "Omrtal.h"
#include "TFrmOmr.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// The windows of the time-conversion tables, each driven through its main action.
class TestTimenormFonster : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    QTemporaryDir m_dir;
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    double omr(const char *typ, const char *dist)
    {
        return m_t->db().scalar("SELECT varde FROM omr WHERE typ = ? AND dist = ?", {typ, dist}).toDouble();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        Clock::setInstance(&m_clock);
        CredentialStore::setInstance(&m_store);
        ErrorBox::setHandler(recordBox);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("timenormfonster"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("Databasservern svarar inte: ") + e.text()));
        }
        m_dm = m_t->connectDataModule(m_dir.path());
        QVERIFY(m_dm);
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        ErrorBox::setHandler(nullptr);
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }
    void init() { g_boxes.clear(); }

    void factorWindowSavesAndComputes()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM omr");
        for (int i = 0; i < 32; ++i)
            db.exec("INSERT INTO omr (id, typ, dist, varde) VALUES (?, ?, ?, 0.5)", {i + 1, omrfaltTyp(i), omrfaltDist(i)});

        QMdiArea mdi;
        mdi.show();
        QPointer<TFrmOmr> w = new TFrmOmr(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QStringList meddelat;
        w->meddela = [&](const QString &t) { meddelat << t; };
        QCOMPARE(w->windowTitle(), QStringLiteral("Omräkningstal tider"));
        auto *edit2 = w->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        QVERIFY(edit2);
        QCOMPARE(edit2->text(), QStringLiteral("0,5"));

        edit2->setText(QStringLiteral("1,05"));
        w->findChild<QLineEdit *>(QStringLiteral("Edit6"))->setText(QStringLiteral("1.1"));
        w->findChild<QLineEdit *>(QStringLiteral("Edit26"))->setText(QStringLiteral("x"));
        QTest::mouseClick(w->ToolBtnstaplar, Qt::LeftButton);
        QCOMPARE(omr("V", "2"), 1.05);
        QCOMPARE(omr("A", "2"), 1.1);
        QCOMPARE(omr("2", "2"), 0.5);
        QCOMPARE(meddelat.size(), 1);
        QVERIFY2(meddelat[0].contains(QStringLiteral("40 m 2140")), qPrintable(meddelat[0]));

        // No horses: volt and auto come out as 1, the rest as they were.
        w->findChild<QLineEdit *>(QStringLiteral("Edit26"))->setText(QStringLiteral("0,75"));
        QTest::mouseClick(w->ToolBtnSearch, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i))->text(), QStringLiteral("1,000"));
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Edit9"))->text(), QStringLiteral("0,5"));
        QCOMPARE(omr("V", "2"), 1.0);
        QCOMPARE(omr("A", "4"), 1.0);
        QCOMPARE(omr("2", "2"), 0.75);
        QCOMPARE(omr("N", "1"), 0.5);
        QVERIFY(w->ProgressBar1->isHidden());
        w->close();
        QTRY_VERIFY(w.isNull());
    }
};

QTEST_MAIN(TestTimenormFonster)
#include "tst_timenormfonster.moc"
