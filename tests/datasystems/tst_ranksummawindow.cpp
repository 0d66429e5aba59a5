#include "../suggestions/SuggestionFixture.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "Tdlgutdelningranking.h"
#include "DBNavigator.h"
#include "TdlgRankSUmmaRedu.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TfrmRanksumma.h"
#include "TfrmRanksummaGrafik.h"
#include "TfrmSpelObj.h"
#include "WindowTestFixture.h"

#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QBarCategoryAxis>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Ranksumma" fitting the payouts of a test database offscreen in an MDI
// frame, and "DataSystem" reduced by rank-sum bounds chosen in "Reducering
// med RankSumma".
class TestRanksummaWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 15), QTime(12, 0))};
    QStringList m_meddelanden;

    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v); }

    // V75 day `id` with the leg winners' bet-share ranks summing to rs and an
    // all-correct payout of 1000 * 1.3^rs.
    void v75dag(int id, const QString &datum, int rs)
    {
        const QString bana = QStringLiteral("R%1").arg(id);
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, 'V75')", {id, datum, bana});
        for (int leg = 1; leg <= 7; ++leg) {
            const int tvlid = 5000 + id * 10 + leg;
            exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86) VALUES (?, ?, ?, ?, 0, ?, 0)",
                 {tvlid, datum, bana, leg, leg});
            exec("INSERT INTO prog (id, tvlid, spar, plac, v39, v40) VALUES (?, ?, 1, '1', ?, 25)",
                 {tvlid * 100 + 1, tvlid, leg == 1 ? rs - 6 : 1});
        }
        exec("INSERT INTO utd (id, datum, bana, typ, ratt7) VALUES (?, ?, ?, 'V75', ?)",
             {id, datum, bana, qlonglong(std::llround(1000 * std::pow(1.3, rs)))});
    }
    void sasong(int n)
    {
        for (int i = 0; i < n; ++i)
            v75dag(100 + i, QDate(2024, 3, 2).addDays(7 * i).toString(Qt::ISODate), 8 + 2 * i);
    }

    // The message of a period with fewer days than a fit needs, to 2026-12-15.
    static QString tomPeriod(const QString &fran, int n, const char *dagar)
    {
        return QStringLiteral("Fvärde = 0: perioden %1 – 2026-12-15 har %2 %3 med utdelning och streck för alla "
                              "avdelningsvinnare; skattningen behöver minst tre.")
            .arg(fran)
            .arg(n)
            .arg(QLatin1String(dagar));
    }
    TfrmRanksumma *ranksumma()
    {
        auto *w = new TfrmRanksumma(m_mdi.get(), *m_dm);
        w->meddela = [this](const QString &t) { m_meddelanden << t; };
        return w;
    }
    static void visa(QWidget *w)
    {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->show();
        w->show();
        QCoreApplication::processEvents();
    }

    TfrmDataSystem *datasystem(const std::vector<int> &spar)
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        auto *s = new TfrmSpelObj(m_mdi.get(), *m_dm);
        visa(s);
        s->valjDag(1);
        QCoreApplication::processEvents();
        for (int leg = 1; leg <= s->view().antlopp(); ++leg)
            s->view().ram().satt(leg, spar);
        TfrmDataSystem *d = s->ToolBtndatasystemClick();
        if (d)
            d->meddela = [this](const QString &t) { m_meddelanden << t; };
        QCoreApplication::processEvents();
        return d;
    }
    // Rank-sum rows of V4 (head 5): every rank sum from 4 to 20, estimate 1000 * rank sum.
    void v4Skattningar()
    {
        exec("INSERT INTO rshuv (id, datum1, datum2) VALUES (5, '2024-01-01', '2026-12-01')");
        for (int v = 4; v <= 20; ++v)
            exec("INSERT INTO rssum (id, nr, variabel, skattning, utdelning) VALUES (5, ?, ?, ?, ?)",
                 {v - 3, v, 1000.0 * v, 900.0 * v});
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("ranksummawindow"),
                                {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }
    void init()
    {
        QVERIFY(m_t);
        g_errors.clear();
        m_meddelanden.clear();
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        for (const char *t : {"rshuv", "rsreg", "rssum"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_dm->valdrs.clear();
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->progrank = 1; // rank sums by rank: start s has rank s
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // Opened with no head chosen and no stored V75 row: V75 from 2000-01-01 to
    // today, fitted by the timer; the fit is shown, charted and stored.
    void firstOpeningFitsV75()
    {
        sasong(10);
        TfrmRanksumma *w = ranksumma();
        w->initieraranksumma();
        visa(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Ranksumma"));
        QCOMPARE(w->huvud(), 1);
        QCOMPARE(w->DateTimePicker1->date(), QDate(2000, 1, 1));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2026, 12, 15));
        QVERIFY(w->Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!w->Editfvarde->text().isEmpty(), 5000);
        QVERIFY(m_meddelanden.isEmpty());
        QCOMPARE(w->ant, 10);
        QVERIFY(std::fabs(w->r / 1.3 - 1) < 1e-4);
        QVERIFY(std::fabs(w->a / 1000 - 1) < 1e-3);
        QCOMPARE(w->DBGrid1->item(0, 0)->text(), QStringLiteral("Utdelning"));
        QCOMPARE(w->DBGrid1->item(1, 0)->text(), QStringLiteral("Ranksumma"));
        QCOMPARE(w->DBGrid1->item(1, 1)->text(), QStringLiteral("17,0000"));
        QCOMPARE(w->DBGrid1->item(1, 2)->text(), QString::number(std::log10(1.3), 'f', 4).replace(u'.', u','));
        QCOMPARE(w->DBGrid1->item(1, 4)->text(), QStringLiteral("***"));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal: 10"));
        QCOMPARE(w->Series1->count(), 10);
        QCOMPARE(w->Series2->count(), 10);
        // One category, and so one bar drawn, per day: the first with an empty label.
        auto *xa = qobject_cast<QBarCategoryAxis *>(w->Chart1->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(xa);
        QCOMPARE(xa->count(), 10);
        QCOMPARE(xa->at(0), QString());
        QCOMPARE(w->Series1->at(0), std::llround(1000 * std::pow(1.3, 8)) / 1000.0);
        QVERIFY(w->ToolBtnSumma->isEnabled());
        QCOMPARE(m_dm->valdrs, QStringLiteral("1"));
        QCOMPARE(scalar("SELECT CONCAT(datum1, ' ', datum2) FROM rshuv WHERE id = 1").toString(),
                 QStringLiteral("2000-01-01 2026-12-15"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum WHERE id = 1").toInt(), 10);

        // The stored days in a list, and how often each rank sum came.
        Tdlgutdelningranking *lista = nullptr;
        int rader = 0;
        QString titel;
        w->visaLista = [&](Tdlgutdelningranking &d) {
            lista = &d;
            rader = d.DBGrid1->rowCount();
            titel = d.windowTitle();
        };
        w->ToolBtnSummaClick();
        QVERIFY(lista);
        QCOMPARE(titel, QStringLiteral("Ranksumma - Utdelning  V75"));
        QCOMPARE(rader, 10);
        w->ToolBtnGrafClick();
        QVERIFY(w->grafik);
        QCOMPARE(w->grafik->windowTitle(), QStringLiteral("Grafik"));
        QCOMPARE(w->grafik->Chart1->chart()->title(), QStringLiteral(" Fördelning Ranksumma V75 2000-01-01 - 2026-12-15"));
        QCOMPARE(w->grafik->Series1->count(), 10);
        QChartView *utskrift = nullptr;
        w->skrivUt = [&](QChartView *v) { utskrift = v; };
        w->ToolBtnPrintClick();
        QCOMPARE(utskrift, w->Chart1);
        QCOMPARE(w->Chart1->chart()->title(), QStringLiteral("Fördelning av Ranksummor V75"));
    }

    // A chosen head without a stored row fits from its default start; V86
    // has no days here, so the fit says "Fvärde = 0" and stores nothing.
    void chosenV86WithoutRowSaysFValueZero()
    {
        sasong(5);
        m_dm->valdrs = QStringLiteral("6");
        TfrmRanksumma *w = ranksumma();
        w->initieraranksumma();
        visa(w);
        QCOMPARE(w->huvud(), 6);
        QCOMPARE(w->DateTimePicker1->date(), QDate(2011, 11, 30));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2026, 12, 15));
        QTRY_COMPARE_WITH_TIMEOUT(m_meddelanden, QStringList{tomPeriod("2011-11-30", 0, "V86-dagar")}, 5000);
        QCOMPARE(w->Editfvarde->text(), QString());
        QCOMPARE(scalar("SELECT COUNT(*) FROM rshuv").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum").toInt(), 0);
        QCOMPARE(m_dm->valdrs, QStringLiteral("6"));
    }

    // Too few days for a fit are counted in the message, so that a new
    // database's "Fvärde = 0" says why; nothing is stored.
    void tooFewDaysAreCounted_data()
    {
        QTest::addColumn<int>("dagar");
        QTest::addColumn<QString>("text");
        QTest::newRow("inga") << 0 << tomPeriod("2024-01-01", 0, "V75-dagar");
        QTest::newRow("en") << 1 << tomPeriod("2024-01-01", 1, "V75-dag");
        QTest::newRow("två") << 2 << tomPeriod("2024-01-01", 2, "V75-dagar");
    }
    void tooFewDaysAreCounted()
    {
        QFETCH(int, dagar);
        QFETCH(QString, text);
        sasong(dagar);
        exec("INSERT INTO rshuv (id, datum1, datum2) VALUES (1, '2024-01-01', '2024-06-01')");
        TfrmRanksumma *w = ranksumma();
        w->typint = 1;
        w->initieraranksumma();
        visa(w);
        QCOMPARE(m_meddelanden, QStringList{text});
        QCOMPARE(scalar("SELECT datum2 FROM rshuv WHERE id = 1").toString(), QStringLiteral("2024-06-01"));
        w->close();
    }

    // A stored period of the opener's head is fitted at once to today; a click on
    // another bet type fits that one from its own default start.
    void storedHeadOfTheOpenerAndAnotherType()
    {
        sasong(6);
        exec("INSERT INTO rshuv (id, datum1, datum2) VALUES (1, '2024-01-01', '2024-06-01')");
        TfrmRanksumma *w = ranksumma();
        w->typint = 1;
        w->initieraranksumma();
        visa(w);
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->DateTimePicker1->date(), QDate(2024, 1, 1));
        QCOMPARE(w->ant, 6);
        QCOMPARE(scalar("SELECT datum2 FROM rshuv WHERE id = 1").toString(), QStringLiteral("2026-12-15"));

        w->Tavlingsform->button(2)->click(); // V65
        QCOMPARE(w->huvud(), 2);
        QCOMPARE(w->DateTimePicker1->date(), QDate(2026, 12, 15).addDays(-1500));
        QCOMPARE(m_meddelanden, QStringList{tomPeriod(QDate(2026, 12, 15).addDays(-1500).toString(Qt::ISODate), 0, "V65-dagar")});
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum WHERE id = 1").toInt(), 6);
    }

    // "Beräkning Ranksumma" opens the estimate window with the system's bet type.
    void dataSystemOpensTheEstimate()
    {
        TfrmDataSystem *d = datasystem({1, 3, 5});
        QVERIFY(d);
        QToolButton *b = d->findChild<QToolButton *>(QStringLiteral("ToolBtnrsberak"));
        QVERIFY(b && b->isEnabled());
        b->click();
        QVERIFY(d->ranksummafonster);
        QCOMPARE(d->ranksummafonster->typint, 5);
        QCOMPARE(d->ranksummafonster->typ, QStringLiteral("V4"));
        QVERIFY(d->ranksummafonster->isVisible());
    }

    // Without stored rank sums of the bet type the choice says so, names the
    // type's head for the estimate window and opens it; the bounds stay.
    void choiceWithoutStoredRankSumsOpensTheEstimate()
    {
        TfrmDataSystem *d = datasystem({1, 3, 5});
        QVERIFY(d);
        QStringList info;
        d->informera = [&](const QString &t) { info << t; };
        bool dialog = false;
        d->visaRanksummaVal = [&](TdlgRankSUmmaRedu &) { return dialog = true; };
        d->ranksummin = 6;
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnValRanksumma"))->click();
        QCOMPARE(info, QStringList{QStringLiteral("Ranksummor saknas för V4. Dessa kommer att skapas")});
        QVERIFY(!dialog);
        QCOMPARE(m_dm->valdrs, QStringLiteral("5"));
        QVERIFY(d->ranksummafonster);
        QCOMPARE(d->ranksummafonster->huvud(), 5);
        QCOMPARE(d->ranksummin, 6);
    }

    // The bounds chosen in the dialog reduce the system: of the 81 rows of
    // posts 1, 3, 5 (ranks 1, 3, 5) in four legs, those with a rank sum from 8
    // to 12 stay, and each coupon shows rank sums inside the bounds.
    // The dialog's grid has its record navigator: first, prior, next, last.
    void rankSumDialogHasANavigator()
    {
        v4Skattningar();
        TfrmDataSystem *d = datasystem({1, 3, 5});
        QVERIFY(d);
        QStringList steg;
        d->visaRanksummaVal = [&](TdlgRankSUmmaRedu &dlg) {
            dlg.show();
            if (!QTest::qWaitForWindowExposed(&dlg))
                return false;
            auto *nav = dlg.findChild<DBNavigator *>(QStringLiteral("DBNavigator1"));
            if (!nav || !nav->isVisible())
                return false;
            QStringList tips;
            for (QToolButton *b : nav->findChildren<QToolButton *>())
                if (b->isVisible())
                    tips << b->toolTip();
            steg << tips.join(QLatin1Char(','));
            const auto rad = [&dlg] { return QString::number(dlg.DBGrid1->currentRow()); };
            steg << rad();
            steg << QString::number(nav->button(DBNavigator::Prior)->isEnabled());
            nav->button(DBNavigator::Next)->click();
            steg << rad();
            nav->button(DBNavigator::Last)->click();
            steg << rad() << QString::number(nav->button(DBNavigator::Next)->isEnabled());
            nav->button(DBNavigator::Prior)->click();
            steg << rad();
            nav->button(DBNavigator::First)->click();
            steg << rad();
            return false;
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnValRanksumma"))->click();
        QCOMPARE(steg, (QStringList{"Första posten,Föregående post,Nästa post,Sista posten", "0", "0", "1", "16", "0",
                                    "15", "0"}));
    }

    void dataSystemReducedByChosenBounds()
    {
        v4Skattningar();
        TfrmDataSystem *d = datasystem({1, 3, 5});
        QVERIFY(d);
        QCOMPARE(qulonglong(d->maxrader), 81ULL);
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("81"));

        QStringList visat;
        d->visaRanksummaVal = [&](TdlgRankSUmmaRedu &dlg) {
            visat << dlg.windowTitle();
            visat << QString::number(dlg.ComboBox1->count()) << dlg.ComboBox1->itemText(1) << dlg.ComboBox1->itemText(17);
            dlg.ComboBox1->setCurrentIndex(dlg.val().postFor(8));
            visat << QString::number(dlg.DBGrid1->rowCount()) << dlg.Editfrom->text();
            dlg.ComboBox2->setCurrentIndex(dlg.val().postFor(12));
            visat << QString::number(dlg.DBGrid1->rowCount()) << dlg.Edittom->text()
                  << dlg.DBGrid1->item(dlg.DBGrid1->currentRow(), 0)->text();
            return true;
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnValRanksumma"))->click();
        QCOMPARE(visat, (QStringList{"Reducering med RankSumma", "18", "4", "20", "13", "8000", "5", "12000", "12"}));
        QCOMPARE(d->ranksummin, 8);
        QCOMPARE(d->ranksummax, 12);
        QCOMPARE(d->Editranksumma->text(), QStringLiteral("2"));

        int inom = 0;
        for (int a : {1, 3, 5})
            for (int b : {1, 3, 5})
                for (int c : {1, 3, 5})
                    for (int e : {1, 3, 5})
                        inom += a + b + c + e >= 8 && a + b + c + e <= 12;
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QString::number(inom));
        QVERIFY(d->DBGrid2->rowCount() > 0);
        for (int k = 0; k < d->DBGrid2->rowCount(); ++k) {
            d->DBGrid2->setCurrentCell(k, 0);
            const QString t = d->StatusBar2->text(0);
            QVERIFY2(t.startsWith(QStringLiteral(" Ranksumma ")), qPrintable(t));
            const QStringList tal = t.mid(11).split(QStringLiteral(" - "));
            QVERIFY2(tal.first().toInt() >= 8 && tal.last().toInt() <= 12, qPrintable(t));
        }

        // The dialog opens on the bounds the system has; emptying both and
        // leaving with "Avsluta" switches them off.
        QStringList forval;
        d->visaRanksummaVal = [&](TdlgRankSUmmaRedu &dlg) {
            forval << dlg.ComboBox1->currentText() << dlg.Editfrom->text() << dlg.ComboBox2->currentText()
                   << dlg.Edittom->text();
            dlg.ComboBox1->setCurrentIndex(0);
            dlg.ComboBox2->setCurrentIndex(0);
            return false;
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnValRanksumma"))->click();
        QCOMPARE(forval, (QStringList{"8", "8 000", "12", "12 000"}));
        QCOMPARE(d->ranksummin, 0);
        QCOMPARE(d->ranksummax, 0);
        QCOMPARE(d->Editranksumma->text(), QStringLiteral("0"));
        QVERIFY(g_errors.isEmpty());
    }

    // Only a lower bound: after OK the upper is the largest rank sum of the
    // table; a right-button pick of a row sets the upper list to its rank sum.
    void lowerBoundOnlyAndRightButtonPick()
    {
        v4Skattningar();
        TfrmDataSystem *d = datasystem({1, 3, 5});
        QVERIFY(d);
        QString hoger;
        d->visaRanksummaVal = [&](TdlgRankSUmmaRedu &dlg) {
            dlg.DBGrid1HogerKlick(8); // the row of rank sum 12
            hoger = dlg.ComboBox2->currentText() + u' ' + dlg.Edittom->text();
            dlg.ComboBox2->setCurrentIndex(0);
            dlg.ComboBox1->setCurrentIndex(dlg.val().postFor(10));
            return true;
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnValRanksumma"))->click();
        QCOMPARE(hoger, QStringLiteral("12 12000"));
        QCOMPARE(d->ranksummin, 10);
        QCOMPARE(d->ranksummax, 20);
    }

    // The coupon's rank sums in the lower status bar, and the deletion of a coupon.
    void couponRankSumsAndDeletion()
    {
        TfrmDataSystem *d = datasystem({1, 3});
        QVERIFY(d);
        d->ComboBox[2]->setCurrentIndex(1); // group A in at most one leg: four coupons
        d->ToolBtnBlixtClick();
        QCOMPARE(d->DBGrid2->rowCount(), 4);
        d->DBGrid2->setCurrentCell(0, 0);
        // The first coupon: leg 1 posts 1 and 3, legs 2-4 post 3 (ranks as posts).
        QCOMPARE(d->StatusBar2->text(0), QStringLiteral(" Ranksumma 10 - 12"));
        QCOMPARE(d->StatusBar2->text(1), QStringLiteral(" 1x3-3-3-3"));
        d->findChild<QToolButton *>(QStringLiteral("KupongNasta"))->click();
        QCOMPARE(d->DBGrid2->currentRow(), 1);
        QCOMPARE(d->StatusBar2->text(0), QStringLiteral(" Ranksumma 10"));
        QCOMPARE(d->StatusBar2->text(1), QStringLiteral(" 3-1-3-3"));

        QStringList fragor;
        bool svar = false;
        d->fragaTaBort = [&](const QString &t) {
            fragor << t;
            return svar;
        };
        d->findChild<QToolButton *>(QStringLiteral("KupongTaBort"))->click();
        QCOMPARE(d->DBGrid2->rowCount(), 4);
        svar = true;
        d->findChild<QToolButton *>(QStringLiteral("KupongTaBort"))->click();
        QCOMPARE(fragor, (QStringList{"Ta bort post?", "Ta bort post?"}));
        QCOMPARE(int(d->kuponger.size()), 3);
        QCOMPARE(d->DBGrid2->rowCount(), 3);
        QCOMPARE(d->Editkup->text(), QStringLiteral("3"));
        QCOMPARE(d->Editrad->text(), QStringLiteral("4"));
        QCOMPARE(d->kuponger[1].kup, 3);
        QCOMPARE(d->DBGrid2->currentRow(), 1);
        QCOMPARE(d->StatusBar2->text(1), QStringLiteral(" 3-3-1-3"));
    }
};

QTEST_MAIN(TestRanksummaWindow)
#include "tst_ranksummawindow.moc"
