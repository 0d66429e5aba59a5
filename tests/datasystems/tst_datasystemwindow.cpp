#include "../suggestions/SuggestionFixture.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TfrmSpelObj.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// A frame handed from "Spelförslag" to "DataSystem" on a test database, the
// group grid it becomes, and "Reducera" with group limits, offscreen in an
// MDI frame as the program shows them.
class TestDataSystemWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    MemoryCredentialStore m_store;
    std::unique_ptr<QMdiArea> m_mdi;
    QStringList m_fragor;
    bool m_svar = true;
    QStringList m_meddelanden;

    const Db &db() const { return m_t->db(); }

    TfrmSpelObj *spelforslag(int dag)
    {
        auto *w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        w->fraga = [this](const QString &text) {
            m_fragor << text;
            return m_svar;
        };
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        w->valjDag(dag);
        QCoreApplication::processEvents();
        return w;
    }
    // Every leg of the frame gets the same start numbers.
    static void ram(TfrmSpelObj *w, const std::vector<int> &spar)
    {
        for (int leg = 1; leg <= w->view().antlopp(); ++leg)
            w->view().ram().satt(leg, spar);
    }
    int datasystem() const
    {
        int n = 0;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (qobject_cast<TfrmDataSystem *>(s->widget()))
                ++n;
        return n;
    }
    TfrmDataSystem *overlamna(TfrmSpelObj *w)
    {
        TfrmDataSystem *d = w->ToolBtndatasystemClick();
        if (d)
            d->meddela = [this](const QString &t) { m_meddelanden << t; };
        QCoreApplication::processEvents();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        ErrorBox::setHandler(recordError);
        CredentialStore::setInstance(&m_store);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("datasystemwindow"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("Databasservern svarar inte: ") + e.text()));
        }
        m_dm = m_t->connectDataModule(m_dir.path());
        QVERIFY(m_dm);
        m_f = std::make_unique<SuggestionFixture>(db());
        m_mdi = std::make_unique<QMdiArea>();
        m_mdi->resize(1300, 800);
        m_mdi->show();
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        m_f.reset();
        m_dm.reset();
        m_t.reset();
        CredentialStore::setInstance(nullptr);
        ErrorBox::setHandler(nullptr);
    }
    void init()
    {
        g_errors.clear();
        m_fragor.clear();
        m_meddelanden.clear();
        m_svar = true;
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->progrank = 0;
        // Colour bands: start numbers 1-2 rank in A, 3-4 in B, 5-6 in C, the rest in D
        // (the fixture's ranking value of start s is s plus a hundredth per leg).
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // A V4 frame of start numbers 1 and 3 in every leg: rows A1 and B1.
    // At most one leg from group A keeps 1 + 4 of the 16 rows.
    void handOverAndReduceWithAGroupLimit()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmSpelObj *s = spelforslag(1);
        QVERIFY(s->ToolBtndatasystem->isEnabled());
        ram(s, {1, 3});
        TfrmDataSystem *d = overlamna(s);
        QVERIFY(d);
        QVERIFY(m_fragor.isEmpty());
        QCOMPARE(d->windowTitle(), QStringLiteral("DataSystem"));
        QCOMPARE(d->Edittyp->text(), QStringLiteral("V4"));
        QCOMPARE(d->Editdatum->text(), QStringLiteral("2026-12-12"));
        QCOMPARE(d->loppant, 4);
        QCOMPARE(qulonglong(d->startvalue), 256ULL);
        QCOMPARE(d->radpris, 2.0);
        QCOMPARE(d->tvldagid, 1);
        QCOMPARE(qulonglong(d->maxrader), 16ULL);
        QCOMPARE(d->gard[0], 2);
        QCOMPARE(d->arra[3], 1);
        QCOMPARE(d->arrb[3], 1);
        QCOMPARE(d->DBGrid1->rowCount(), 2);
        QCOMPARE(d->DBGrid1->item(0, 0)->text(), QStringLiteral("A1"));
        QCOMPARE(d->DBGrid1->item(1, 0)->text(), QStringLiteral("B1"));
        for (int leg = 1; leg <= 4; ++leg) {
            QCOMPARE(d->DBGrid1->item(0, leg)->text(), QStringLiteral("1"));
            QCOMPARE(d->DBGrid1->item(1, leg)->text(), QStringLiteral("3"));
        }
        QVERIFY(d->DBGrid1->isColumnHidden(5));
        QVERIFY(!d->DBGrid1->isColumnHidden(4));
        QVERIFY(d->ToolBtnBlixt->isEnabled());

        // Without limits nothing is taken away. A V4 compresses in at most
        // three passes, so the 2^4 rows end as two coupons of eight.
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("16"));
        QCOMPARE(d->EditRed->text(), QStringLiteral("0.00"));
        QCOMPARE(d->Editkup->text(), QStringLiteral("2"));
        QCOMPARE(d->DBGrid2->item(0, 1)->text(), QStringLiteral("8"));
        QCOMPARE(d->Editkr->text(), QStringLiteral("32.00"));

        d->ComboBox[2]->setCurrentIndex(1); // group A in at most one leg
        QCOMPARE(d->Editgrupp->text(), QStringLiteral("1"));
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("5"));
        QCOMPARE(d->Editkr->text(), QStringLiteral("10.00"));
        QCOMPARE(d->EditRed->text(), QStringLiteral("68.75"));
        // Kept in enumeration order ABBB, BABB, BBAB, BBBA, BBBB: the first
        // takes in the last; the three others stand alone.
        QCOMPARE(d->Editkup->text(), QStringLiteral("4"));
        QCOMPARE(d->DBGrid2->rowCount(), 4);
        // Each leg: the coupon's horses in joining order, then the two best
        // starters of the leg not on the coupon as reserves.
        QCOMPARE(d->DBGrid2->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(d->DBGrid2->item(0, 3)->text(), QStringLiteral("1 3 (2 4)"));
        QCOMPARE(d->DBGrid2->item(0, 4)->text(), QStringLiteral("3 (1 2)"));
        QCOMPARE(d->DBGrid2->item(1, 1)->text(), QStringLiteral("1"));
        QCOMPARE(d->DBGrid2->item(1, 3)->text(), QStringLiteral("3 (1 2)"));
        QCOMPARE(d->DBGrid2->item(1, 4)->text(), QStringLiteral("1 (2 3)"));
        QVERIFY(m_meddelanden.isEmpty());
        QVERIFY(g_errors.isEmpty());

        // A system that keeps no row says so.
        d->ComboBox[1]->setCurrentIndex(2); // and at least two legs of A
        d->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Reduceringen tar bort alla rader. Sänk kraven.")});
        QCOMPARE(d->DBGrid2->rowCount(), 0);
        QCOMPARE(d->Editkup->text(), QString());
        QCOMPARE(d->StatusBar1->text(0), QStringLiteral("0 rader kvar av 16"));

        // Escape during "Reducera" stops the run and keeps no coupon.
        d->ComboBox[1]->setCurrentIndex(0);
        m_meddelanden.clear();
        QCoreApplication::postEvent(d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        d->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Reduceringen avbröts.")});
        QCOMPARE(d->DBGrid2->rowCount(), 0);

        // "Töm" leaves the window as it was created.
        d->ToolBtnEmptyClick();
        QCOMPARE(d->DBGrid1->rowCount(), 0);
        QCOMPARE(qulonglong(d->maxrader), 0ULL);
        QCOMPARE(d->Edittyp->text(), QString());
        QVERIFY(!d->ToolBtnBlixt->isEnabled());
    }

    // Exactly 1 000 000 rows go over unasked; above that the user is asked,
    // and a Cancel creates nothing.
    void theQuestionAboveAMillionRows_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("hastar");
        QTest::addColumn<bool>("svar");
        QTest::addColumn<bool>("fragas");
        QTest::addColumn<qulonglong>("maxrader");
        QTest::newRow("V64 10^6: no question") << "V64" << 10 << false << false << 1000000ULL;
        QTest::newRow("V86 6^8, OK") << "V86" << 6 << true << true << 1679616ULL;
        QTest::newRow("V86 6^8, Cancel") << "V86" << 6 << false << true << 0ULL;
    }
    void theQuestionAboveAMillionRows()
    {
        QFETCH(QString, typ);
        QFETCH(int, hastar);
        QFETCH(bool, svar);
        QFETCH(bool, fragas);
        QFETCH(qulonglong, maxrader);
        m_f->dag(2, typ, 200);
        TfrmSpelObj *s = spelforslag(2);
        std::vector<int> spar;
        for (int i = 1; i <= hastar; ++i)
            spar.push_back(i);
        ram(s, spar);
        m_svar = svar;
        TfrmDataSystem *d = overlamna(s);
        QCOMPARE(m_fragor.size(), fragas ? 1 : 0);
        if (fragas)
            QCOMPARE(m_fragor.first(), QStringLiteral("Denna ram ger över 1 miljon rader! Vill du ändå fortsätta?"));
        QCOMPARE(d != nullptr, maxrader > 0);
        QCOMPARE(datasystem(), maxrader > 0 ? 1 : 0);
        if (d) {
            QCOMPARE(qulonglong(d->maxrader), maxrader);
            // Start numbers 1-2 A, 3-4 B, 5-6 C, the rest D: in every leg.
            QCOMPARE(d->arra[0], 2);
            QCOMPARE(d->arrd[0], hastar - 6);
            QCOMPARE(qulonglong(d->startvalue), typ == u"V86" ? 65536ULL : 4096ULL);
        }
    }

    // The commands of later windows are off and say why.
    void laterCommandsSayWhy()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        QVERIFY(!d->ejIVersion.isEmpty());
        for (QToolButton *b : std::as_const(d->ejIVersion)) {
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->statusTip(), QStringLiteral("Finns inte i den här versionen av programmet."));
        }
        // A new window holds no system: nothing to reduce.
        QVERIFY(!d->ToolBtnBlixt->isEnabled());
        QCOMPARE(d->DBGrid1->rowCount(), 0);
        QCOMPARE(d->DBGrid2->rowCount(), 0);
        QVERIFY(d->ToolBtnEmpty->isEnabled());
    }
};

QTEST_MAIN(TestDataSystemWindow)
#include "tst_datasystemwindow.moc"
