#include "CredentialStore.h"
#include "DbError.h"
#include "Dialoger.h"
#include "ErrorBox.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmSpelObj.h"
#include "WindowTestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Hästar per kusk" on a test database: the drivers of a day's legs, their
// starts with marks kept while the dialog lives, and the frame it adds to.
class TestHastarPerKusk : public QObject, public WindowTestFixture
{
    Q_OBJECT
    std::unique_ptr<SuggestionFixture> m_f;


    // A V75 day of races 101..107, six starts each. Driver 1 "Anna" drives
    // post 1 of every leg, driver 2 "Bo" post 2, driver 3 "Cia" post 3 of
    // legs 1..3 only. The driver figures put Bo first by v20, Cia first by v18.
    void dag(const QString &typ = QStringLiteral("V75"))
    {
        m_f->tom();
        db().execDirect("DELETE FROM kusk");
        m_f->dag(1, typ, 101, 6);
        db().exec("INSERT INTO kusk (nr, namn) VALUES (1, 'Anna'), (2, 'Bo'), (3, 'Cia')");
        db().exec("UPDATE prog SET kusk = spar, v20 = CASE spar WHEN 1 THEN 5 WHEN 2 THEN 9 ELSE 1 END, "
                  "v18 = CASE spar WHEN 1 THEN 20 WHEN 2 THEN 10 ELSE 30 END, v25 = 10 * spar + tvlid % 100, "
                  "v40 = spar, v68 = spar, v21 = 1400 + spar WHERE spar <= 3");
        db().exec("UPDATE prog SET kusk = NULL WHERE spar = 3 AND tvlid > 103");
    }
    static QStringList kolumn(const TdlgHastperKusk &d, int c)
    {
        QStringList t;
        for (int r = 0; r < d.DBGrid1->rowCount(); ++r)
            t << d.DBGrid1->item(r, c)->text();
        return t;
    }
    std::unique_ptr<TdlgHastperKusk> dialog(const QString &typ, std::function<bool(int, int)> finns = {})
    {
        auto d = std::make_unique<TdlgHastperKusk>(*m_dm, std::move(finns));
        d->datum = QStringLiteral("2026-12-12");
        d->bana = QStringLiteral("S");
        d->typ = typ;
        d->initform();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("hastarperkusk"),
                                {.errorBox = recordError, .swedishLocale = true, .mdiSize = {}});
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        m_f.reset();
        closeFixture();
    }
    void init() { g_errors.clear(); }

    void driversByTheBetTypesFigure_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QStringList>("kuskar");
        QTest::addColumn<QList<int>>("nr");
        const QStringList v20{"Bo   Rank 1   Segrar 9", "Anna   Rank 2   Segrar 5", "Cia   Rank 3   Segrar 1"};
        const QStringList v18{"Cia   Rank 1   Segrar 30", "Anna   Rank 2   Segrar 20", "Bo   Rank 3   Segrar 10"};
        QTest::newRow("V75 by v20") << "V75" << v20 << QList<int>{2, 1, 3};
        QTest::newRow("GS75 by v20") << "GS75" << v20 << QList<int>{2, 1, 3};
        QTest::newRow("V86 by v18") << "V86" << v18 << QList<int>{3, 1, 2};
        QTest::newRow("V64 by v18") << "V64" << v18 << QList<int>{3, 1, 2};
    }
    void driversByTheBetTypesFigure()
    {
        QFETCH(QString, typ);
        QFETCH(QStringList, kuskar);
        QFETCH(QList<int>, nr);
        dag(typ);
        auto d = dialog(typ);
        QCOMPARE(d->first, 101);
        QStringList namn;
        for (int i = 0; i < d->ComboBox1->count(); ++i)
            namn << d->ComboBox1->itemText(i);
        QCOMPARE(namn, kuskar);
        QCOMPARE(QList<int>(d->kusknr.begin(), d->kusknr.end()), nr);
        // The first driver is shown at once: one start per leg he drives.
        QCOMPARE(d->ComboBox1->currentIndex(), 0);
        QCOMPARE(kolumn(*d, 1).count(QString::number(nr.first())), kolumn(*d, 1).size());
        QCOMPARE(kolumn(*d, 1).first(), QString::number(nr.first()));
    }

    // A V4 day whose legs are races 101, 102, 104 and 105: race 103 between
    // them is no leg. Its driver Dan is not listed, and Anna's start there is
    // neither shown nor counted; her starts carry the leg numbers 1..4.
    void onlyTheBetTypesLegsCount()
    {
        dag(QStringLiteral("V4"));
        db().exec("UPDATE tvl SET v5 = 0 WHERE id = 103");
        db().exec("UPDATE tvl SET v5 = 3 WHERE id = 104");
        m_f->lopp(1, 105, 4, QStringLiteral("V4"), 6, QStringLiteral("2026-12-12"), QStringLiteral("S"), 5);
        db().exec("INSERT INTO kusk (nr, namn) VALUES (4, 'Dan')");
        db().exec("UPDATE prog SET kusk = 1, v18 = 20 WHERE tvlid = 105 AND spar = 1");
        db().exec("UPDATE prog SET kusk = 4, v18 = 99 WHERE tvlid = 103 AND spar = 4");
        // Leg 3 (race 104) holds post 1 in the frame.
        auto d = dialog("V4", [](int post, int leg) { return leg == 3 && post == 1; });
        QCOMPARE(d->first, 101);
        QCOMPARE(d->last, 105);
        QCOMPARE(QList<int>(d->kusknr.begin(), d->kusknr.end()), (QList<int>{3, 1, 2}));
        d->ComboBox1->setCurrentIndex(1); // Anna
        QCOMPARE(kolumn(*d, 0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(kolumn(*d, 2), (QStringList{"Häst 1-1", "Häst 2-1", "Häst 4-1", "Häst 5-1"}));
        QCOMPARE(kolumn(*d, 9), (QStringList{"", "", "X", ""}));
        d->ComboBox1->setCurrentIndex(0); // Cia: races 101..103, so legs 1 and 2 only
        QCOMPARE(kolumn(*d, 0), (QStringList{"1", "2"}));
    }

    // A winner's row in the winner colour, every other row in the band of
    // its ranking value: pvalue under the placing model, the time rank under
    // the time model. Bands: below 1.5, below 2.5, below 3.5, the rest.
    void rowColoursByWinnerAndBand_data()
    {
        QTest::addColumn<int>("kusk"); // list position
        QTest::addColumn<int>("beroende");
        QTest::addColumn<QList<int>>("band"); // per row, 5 = the winner colour
        // Anna (post 1, pvalue 1.0x), Bo (post 2, 2.0x), Cia (post 3, 3.0x); tidsrank 100 - post.
        // Post 2 of leg 4 and post 3 of leg 2 won.
        QTest::newRow("Anna by pvalue") << 1 << 1 << QList<int>{1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("Bo by pvalue, won leg 4") << 0 << 1 << QList<int>{2, 2, 2, 5, 2, 2, 2};
        QTest::newRow("Cia by pvalue, won leg 2") << 2 << 1 << QList<int>{3, 5, 3};
        QTest::newRow("Bo by time") << 0 << 2 << QList<int>{4, 4, 4, 5, 4, 4, 4};
    }
    void rowColoursByWinnerAndBand()
    {
        QFETCH(int, kusk);
        QFETCH(int, beroende);
        QFETCH(QList<int>, band);
        dag();
        db().exec("UPDATE prog SET plac = '1' WHERE (tvlid = 104 AND spar = 2) OR (tvlid = 102 AND spar = 3)");
        db().exec("UPDATE prog SET plac = '2' WHERE tvlid = 105 AND spar = 1");
        const int gammalt = m_dm->beroende;
        m_dm->beroende = beroende;
        m_dm->ub1 = 1.5;
        m_dm->ub2 = 2.5;
        m_dm->ub3 = 3.5;
        m_dm->ub4 = 20;
        const QList<QColor> farg{QColor(), QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90),
                                 QColor(100, 110, 120), QColor(200, 210, 220)};
        m_dm->r1 = 10, m_dm->g1 = 20, m_dm->b1 = 30;
        m_dm->r2 = 40, m_dm->g2 = 50, m_dm->b2 = 60;
        m_dm->r3 = 70, m_dm->g3 = 80, m_dm->b3 = 90;
        m_dm->r4 = 100, m_dm->g4 = 110, m_dm->b4 = 120;
        m_dm->r5 = 200, m_dm->g5 = 210, m_dm->b5 = 220;
        auto d = dialog("V75");
        d->ComboBox1->setCurrentIndex(kusk);
        QCOMPARE(d->DBGrid1->rowCount(), band.size());
        for (int r = 0; r < band.size(); ++r)
            for (int c : {0, 2, 9}) // every cell of the row, the mark's too
                QCOMPARE(d->DBGrid1->item(r, c)->background().color(), farg[band[r]]);
        // A mark set afterwards keeps the row's colour.
        d->DBGrid1->cellDoubleClicked(0, 0);
        QCOMPARE(d->DBGrid1->item(0, 9)->background().color(), farg[band[0]]);
        m_dm->beroende = gammalt;
    }

    void startsOfADriverWithTheirFigures()
    {
        dag();
        auto d = dialog("V75", [](int post, int leg) { return leg == 2 && post == 1; });
        d->ComboBox1->setCurrentIndex(1); // Anna
        QCOMPARE(kolumn(*d, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        QCOMPARE(kolumn(*d, 2).at(3), QString("Häst 4-1"));
        QCOMPARE(kolumn(*d, 3).at(3), QString("14")); // v25
        QCOMPARE(kolumn(*d, 5).at(3), QString("1,04")); // pvalue
        QCOMPARE(kolumn(*d, 8).at(3), QString("1401")); // v21
        // A post already in the frame comes marked.
        QCOMPARE(kolumn(*d, 9), (QStringList{"", "X", "", "", "", "", ""}));
    }

    void aMarkStaysWhenSwitchingDriversAndBack()
    {
        dag();
        auto d = dialog("V75");
        d->ComboBox1->setCurrentIndex(2); // Cia: legs 1..3
        QCOMPARE(d->DBGrid1->rowCount(), 3);
        d->DBGrid1->cellDoubleClicked(1, 0);
        QCOMPARE(kolumn(*d, 9), (QStringList{"", "X", ""}));
        d->ComboBox1->setCurrentIndex(0);
        QCOMPARE(kolumn(*d, 9), QStringList(7, QString()));
        d->ComboBox1->setCurrentIndex(2);
        QCOMPARE(kolumn(*d, 9), (QStringList{"", "X", ""}));
        // A second double click takes the mark away.
        d->DBGrid1->cellDoubleClicked(1, 0);
        QCOMPARE(kolumn(*d, 9), QStringList(3, QString()));
        QCOMPARE(d->visade().size(), size_t(3));
    }

    // The rows of a driver are read once: odds changed later are not shown.
    void aDriverIsReadOnce()
    {
        dag();
        auto d = dialog("V75");
        const QStringList odds = kolumn(*d, 3);
        db().exec("UPDATE prog SET v25 = 999");
        d->ComboBox1->setCurrentIndex(1);
        d->ComboBox1->setCurrentIndex(0);
        QCOMPARE(kolumn(*d, 3), odds);
    }

    void aDatabaseErrorKeepsWhatTheListHad()
    {
        dag();
        auto d = dialog("V75");
        d->DBGrid1->cellDoubleClicked(0, 0);
        const QStringList bo = kolumn(*d, 2);
        QCOMPARE(bo.size(), 7);
        db().execDirect("RENAME TABLE prog TO prog_borta");
        d->ComboBox1->setCurrentIndex(1);
        db().execDirect("RENAME TABLE prog_borta TO prog");
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.first().contains("prog"), qPrintable(g_errors.first()));
        QCOMPARE(d->DBGrid1->rowCount(), 0);
        d->ComboBox1->setCurrentIndex(0);
        QCOMPARE(kolumn(*d, 2), bo);
        QCOMPARE(kolumn(*d, 9).first(), QString("X"));
        // The driver that failed is read when chosen again.
        d->ComboBox1->setCurrentIndex(1);
        QCOMPARE(d->DBGrid1->rowCount(), 7);
    }

    // A database error while the dialog reads the day's legs is told in a box
    // of its own; the dialog opens without drivers and Escape closes it.
    void aDatabaseErrorAtOpeningIsTold()
    {
        dag();
        QMdiArea mdi;
        m_dm->curdagid = 1;
        auto *w = new TfrmSpelObj(&mdi, *m_dm);
        w->show();
        QCoreApplication::processEvents();
        w->valjDag(1);
        QVERIFY(w->view().dagLaddad());
        db().execDirect("RENAME TABLE tvl TO tvl_borta");
        auto tillbaka = qScopeGuard([this] { db().execDirect("RENAME TABLE tvl_borta TO tvl"); });
        int kuskar = -1;
        QTimer::singleShot(0, this, [&kuskar] {
            auto *d = qobject_cast<TdlgHastperKusk *>(QApplication::activeModalWidget());
            if (!d)
                return;
            kuskar = d->ComboBox1->count();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->ToolBtnKusk->click();
        tillbaka.dismiss();
        db().execDirect("RENAME TABLE tvl_borta TO tvl");
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(kuskar, 0);
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.first().startsWith("Dagens kuskar kunde inte läsas: ") && g_errors.first().contains("tvl"),
                 qPrintable(g_errors.first()));
        w->parentWidget()->close();
    }

    // The bet-suggestion window adds the marked starts not yet in its frame at
    // the first free row of their leg.
    void theFrameGetsTheMarkedStarts()
    {
        dag();
        QMdiArea mdi;
        m_dm->curdagid = 1;
        auto *w = new TfrmSpelObj(&mdi, *m_dm);
        w->show();
        QCoreApplication::processEvents();
        w->valjDag(1);
        QVERIFY(w->view().dagLaddad());
        QVERIFY(w->ToolBtnKusk->isEnabled());
        for (int leg = 1; leg <= 8; ++leg)
            for (int r = 1; r <= 15; ++r)
                w->setCell(leg, r, QString());
        w->setCell(1, 1, "4");
        w->setCell(2, 1, "2");
        w->ToolBtnHemtaClick();
        int visningar = 0;
        QStringList markerade;
        w->visaKuskdialog = [&](TdlgHastperKusk &d) {
            ++visningar;
            d.initform(); // Bo
            markerade = kolumn(d, 9);
            d.DBGrid1->cellDoubleClicked(0, 0); // leg 1
            d.DBGrid1->cellDoubleClicked(4, 0); // leg 5
            return int(QDialog::Accepted);
        };
        w->ToolBtnKusk->click();
        QCOMPARE(visningar, 1);
        QCOMPARE(markerade, (QStringList{"", "X", "", "", "", "", ""}));
        QVERIFY(w->cell(1, 1).startsWith(" 4  "));
        QCOMPARE(w->cell(1, 2), QString(" 2  Häst 1-2"));
        QCOMPARE(w->cell(2, 1), QString(" 2  Häst 2-2"));
        QVERIFY(w->cell(2, 2).isEmpty());
        QCOMPARE(w->cell(5, 1), QString(" 2  Häst 5-2"));
        QVERIFY(w->cell(3, 1).isEmpty());
        // Cancelled, nothing changes.
        w->visaKuskdialog = [&](TdlgHastperKusk &d) {
            d.initform();
            d.DBGrid1->cellDoubleClicked(2, 0);
            return int(QDialog::Rejected);
        };
        w->ToolBtnKusk->click();
        QVERIFY(w->cell(3, 1).isEmpty());
        QVERIFY(g_errors.isEmpty());
        w->parentWidget()->close();
    }
};

QTEST_MAIN(TestHastarPerKusk)
#include "tst_hastarperkusk.moc"
