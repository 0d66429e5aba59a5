#include "DbError.h"
#include "ErrorBox.h"
#include "Ramlager.h"
#include "SkrivSystem.h"
#include "SkrivSystemDialoger.h"
#include "Spelram.h"
#include "SuggestionFixture.h"
#include "TdlgSystemval.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmBong.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}
} // namespace

// "Skriv system" of the bet suggestion: the frame written, the question when
// it has a template, the choice among the templates for its guarded legs,
// the choice stored and the played system written in a new window.
class TestSkrivSystem : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;
    std::unique_ptr<QWidget> m_fonster;
    QTemporaryDir m_dir;
    QStringList m_fragor;
    int m_dialoger = 0;
    QList<int> m_listade;
    QString m_garderade;
    QList<QPointer<TfrmBong>> m_bongar;

    const Db &db() const { return m_t->db(); }
    int tal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    void mall(int nr, int garderade, const QList<QStringList> &kup)
    {
        db().exec("INSERT INTO redu (nr, typ, garderade, osym, antkup, anta, antb, pris, vinst) "
                  "VALUES (?, 'AB', ?, 0, ?, 1, 1, 99, 99)",
                  {nr, garderade, int(kup.size())});
        int kupnr = 0;
        for (const QStringList &k : kup) {
            ++kupnr;
            db().exec("INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3) VALUES (?, ?, ?, ?, ?, ?)",
                      {nr * 10 + kupnr, nr, kupnr, k.value(0), k.value(1), k.value(2)});
        }
    }
    // The dialog as a user answers it: `svar` < 0 prices and cancels, 0 cancels, else chooses that number.
    void svaraMed(int svar)
    {
        SkrivSystemDialoger::setSystemval([this, svar](TdlgSystemval &d) {
            ++m_dialoger;
            m_garderade = d.ComboBox1->currentText();
            m_listade.clear();
            for (const auto &r : d.rader())
                m_listade << r.nr;
            // The prices of a frame priced before are gone when the dialog opens.
            if (tal("SELECT COUNT(*) FROM redu WHERE pris <> 0 OR vinst <> 0"))
                m_listade << -1;
            if (svar < 0) {
                d.ToolBtnBerakna->click();
                return int(QDialog::Rejected);
            }
            if (svar == 0)
                return int(QDialog::Rejected);
            d.EditSystemnr->setText(QString::number(svar));
            d.OKBtn->click();
            return d.result();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        ErrorBox::setHandler(registreraFel);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("skrivsystem"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_f = std::make_unique<SuggestionFixture>(db());
            m_fonster = std::make_unique<QWidget>();
            SkrivSystemDialoger::setNyttFonster([this](TfrmBong &w) { m_bongar << QPointer<TfrmBong>(&w); });
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        SkrivSystemDialoger::setFraga({});
        SkrivSystemDialoger::setSystemval({});
        SkrivSystemDialoger::setNyttFonster({});
        ErrorBox::setHandler(nullptr);
        m_fonster.reset();
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        g_fel.clear();
        m_fragor.clear();
        m_dialoger = 0;
        m_listade.clear();
        for (const auto &w : std::as_const(m_bongar))
            delete w.data();
        m_bongar.clear();
        m_f->tom();
        for (const char *t : {"redu", "kup", "garanti", "bonghuv", "bong", "bonglopp"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db().execDirect("DROP TRIGGER IF EXISTS stoppredu");
        m_dm->beroende = 1;
        m_f->dag(1, "V75", 101, 10);
        mall(1, 2, {{"A", "A"}, {"A", "B"}, {"B", "A"}, {"B", "B"}});
        mall(2, 2, {{"A", "A"}, {"B", "B"}});
        mall(3, 3, {{"A", "A", "A"}});
        // A template with no guarded leg: one coupon of the frame as it stands.
        mall(10, 0, {{}});
        SkrivSystemDialoger::setFraga([this](const QString &t) {
            m_fragor << t;
            return false;
        });
    }

    // Which templates the dialog offers: those stored with the frame's number
    // of guarded legs, "Garderade" showing it.
    void offeredTemplates_data()
    {
        QTest::addColumn<QList<int>>("tvahastar"); // legs with two horses
        QTest::addColumn<QString>("garderade");
        QTest::addColumn<QList<int>>("listade");
        QTest::newRow("one horse a leg") << QList<int>{} << "0" << QList<int>{10};
        QTest::newRow("two guarded legs") << QList<int>{2, 6} << "2" << QList<int>{1, 2};
        QTest::newRow("three guarded legs") << QList<int>{1, 2, 3} << "3" << QList<int>{3};
    }
    void offeredTemplates()
    {
        QFETCH(QList<int>, tvahastar);
        QFETCH(QString, garderade);
        QFETCH(QList<int>, listade);
        Spelram ram("V75", 1);
        for (int leg = 1; leg <= 7; ++leg) {
            ram.lagg(leg, 1);
            if (tvahastar.contains(leg))
                ram.lagg(leg, 2);
        }
        svaraMed(listade.first());
        skrivSystem(m_fonster.get(), *m_dm, ram);
        QCOMPARE(m_dialoger, 1);
        QCOMPARE(m_fragor, QStringList());
        QCOMPARE(m_garderade, garderade);
        QCOMPARE(m_listade, listade);
        // The frame written as the day's first, the choice stored on it and played.
        QCOMPARE(ram.nr, 1);
        QCOMPARE(ram.systemnr, listade.first());
        QCOMPARE(tal("SELECT systemnr FROM ramh WHERE id = ?", {ram.id}), listade.first());
        QCOMPARE(tal("SELECT COUNT(*) FROM bonghuv WHERE ramid = ?", {ram.id}), 1);
        QCOMPARE(m_bongar.size(), 1);
        QVERIFY(m_bongar[0]);
        QCOMPARE(m_bongar[0]->EditNr->text(), QString::number(listade.first()));
        QCOMPARE(g_fel, QStringList());
    }

    // A frame with a template: Yes plays it again without the dialog; No
    // resets every price and opens the dialog as for a frame without one.
    void frameWithATemplate_data()
    {
        QTest::addColumn<bool>("ja");
        QTest::addColumn<int>("dialoger");
        QTest::addColumn<int>("systemnr");
        QTest::newRow("Yes") << true << 0 << 1;
        QTest::newRow("No") << false << 1 << 2;
    }
    void frameWithATemplate()
    {
        QFETCH(bool, ja);
        QFETCH(int, dialoger);
        QFETCH(int, systemnr);
        Spelram ram("V75", 1);
        for (int leg = 1; leg <= 7; ++leg)
            ram.lagg(leg, 1);
        ram.lagg(2, 2);
        ram.lagg(6, 2);
        svaraMed(1);
        skrivSystem(m_fonster.get(), *m_dm, ram);
        QCOMPARE(ram.systemnr, 1);
        const int id = ram.id;
        m_dialoger = 0;
        SkrivSystemDialoger::setFraga([this, ja](const QString &t) {
            m_fragor << t;
            return ja;
        });
        db().exec("UPDATE redu SET pris = 5, vinst = -5");
        svaraMed(2);
        skrivSystem(m_fonster.get(), *m_dm, ram);
        QCOMPARE(m_fragor, QStringList{"System 1 är valt. Vill du använda samma system för utskrift?"});
        QCOMPARE(m_dialoger, dialoger);
        if (!ja)
            QCOMPARE(m_listade, (QList<int>{1, 2}));
        QCOMPARE(ram.id, id);
        QCOMPARE(tal("SELECT COUNT(*) FROM ramh"), 1);
        QCOMPARE(tal("SELECT systemnr FROM ramh WHERE id = ?", {id}), systemnr);
        QCOMPARE(tal("SELECT COUNT(*) FROM bong WHERE bonghuvid = ?", {id}), systemnr == 1 ? 4 : 2);
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE pris = 5"), ja ? 4 : 0);
    }

    // No template for the frame's guarded legs: the dialog says so and where
    // templates are made; OK and Enter hand nothing over, Escape leaves.
    void noTemplateIsSaidAndNoOk()
    {
        Spelram ram("V75", 1);
        for (int leg = 1; leg <= 7; ++leg) {
            ram.lagg(leg, 1);
            if (leg <= 4)
                ram.lagg(leg, 2);
        }
        QString text;
        bool okAktiv = true;
        bool oppenEfterOk = false;
        SkrivSystemDialoger::setSystemval([&](TdlgSystemval &d) -> int {
            ++m_dialoger;
            d.show();
            (void)QTest::qWaitForWindowExposed(&d);
            text = d.LabelTom->isVisible() ? d.LabelTom->text() : QString();
            okAktiv = d.OKBtn->isEnabled();
            d.OKBtn->click();
            d.ToolBtnBerakna->click();
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
            oppenEfterOk = d.isVisible();
            QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
            return d.result();
        });
        skrivSystem(m_fonster.get(), *m_dm, ram);
        QCOMPARE(m_dialoger, 1);
        QCOMPARE(text, QStringLiteral("Det finns inga reducerade system med 4 garderade avdelningar. "
                                      "Reducerade system skapas under System → Reducerade system."));
        QVERIFY(!okAktiv);
        QVERIFY(oppenEfterOk);
        QCOMPARE(ram.systemnr, 0);
        QCOMPARE(tal("SELECT COUNT(*) FROM bonghuv"), 0);
        QCOMPARE(m_bongar.size(), 0);
        QCOMPARE(g_fel, QStringList());
    }

    // Cancelled after pricing: the frame keeps the template it had (none),
    // nothing is played.
    void cancelAfterPricing()
    {
        Spelram ram("V75", 1);
        for (int leg = 1; leg <= 7; ++leg)
            ram.lagg(leg, 1);
        ram.lagg(2, 2);
        ram.lagg(6, 2);
        svaraMed(-1);
        skrivSystem(m_fonster.get(), *m_dm, ram);
        QCOMPARE(m_dialoger, 1);
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE pris > 0"), 2);
        QCOMPARE(tal("SELECT COALESCE(systemnr, 0) FROM ramh WHERE id = ?", {ram.id}), 0);
        QCOMPARE(ram.systemnr, 0);
        QCOMPARE(tal("SELECT COUNT(*) FROM bonghuv"), 0);
        QCOMPARE(m_bongar.size(), 0);
    }

    // The price reset failing stops the hand-over with the database's error
    // (the window shows it); no dialog, no choice.
    void failedResetIsReported()
    {
        db().execDirect("CREATE TRIGGER stoppredu BEFORE UPDATE ON redu FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'");
        Spelram ram("V75", 1);
        for (int leg = 1; leg <= 7; ++leg)
            ram.lagg(leg, 1);
        svaraMed(10);
        QVERIFY_THROWS_EXCEPTION(DbError, skrivSystem(m_fonster.get(), *m_dm, ram));
        QCOMPARE(m_dialoger, 0);
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE pris = 99"), 4);
        QCOMPARE(tal("SELECT COUNT(*) FROM bonghuv"), 0);
        db().execDirect("DROP TRIGGER stoppredu");
    }
};

QTEST_MAIN(TestSkrivSystem)
#include "tst_skrivsystem.moc"
