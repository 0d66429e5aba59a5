#include "Clock.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Tdm.h"
#include "TdlgDDSpel.h"
#include "TestDb.h"
#include "TfrmDD.h"
#include "TfrmGreen.h"
#include "Tfrmatginlamning.h"
#include "Tfrmddkuponger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}

template<class T>
QList<T *> fonster(const TfrmDD &w)
{
    QList<T *> ut;
    for (const QPointer<QWidget> &p : w.satelliter)
        if (auto *t = qobject_cast<T *>(p.data()))
            ut << t;
    return ut;
}
} // namespace

// "DagensDubbel" on a race day at Solvalla whose daily double is races 3
// (posts 1..3) and 4 (posts 1..4): choosing horses and single rows, their
// cost, coupons and the bet file.
class TestDdSpel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2019, 8, 11), QTime(9, 30, 0))};
    QPointer<TfrmDD> m_w;

    void exec(const QString &sql, const QVariantList &v = {}) const { m_t->db().exec(sql, v); }

    // A window set up on the day with its own odds computed.
    std::unique_ptr<TfrmDD> oppna()
    {
        auto w = std::make_unique<TfrmDD>(nullptr, *m_dm);
        w->datum = QStringLiteral("2019-08-11");
        w->bana = QStringLiteral("S");
        w->initfrmdd();
        w->Timer1Timer();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ErrorBox::setHandler(registreraFel);
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ddspel"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
            exec("INSERT INTO tvldag (id, datum, bana, typ, dd1, dd2) VALUES (1, '2019-08-11', 'S', 'V75', 3, 4)");
            exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (30, '2019-08-11', 'S', 3), (40, '2019-08-11', 'S', 4)");
            // v86 (win share, percent): leg 1 50, 30, 20; leg 2 40, 30, 20, 10.
            const int v86[2][4] = {{50, 30, 20, 0}, {40, 30, 20, 10}};
            int id = 0;
            for (int leg = 0; leg < 2; ++leg)
                for (int p = 1; p <= (leg == 0 ? 3 : 4); ++p) {
                    ++id;
                    exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {id, QStringLiteral("Häst %1-%2").arg(leg + 1).arg(p)});
                    exec("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, v86, v39) VALUES (?, ?, ?, ?, ?, ?, ?)",
                         {id, leg == 0 ? 30 : 40, id, p, 1.0 + p / 10.0, v86[leg][p - 1], p});
                }
            // The operator pays 10.0 for every combination.
            exec("INSERT INTO ddaishuv (tvldagid, typ, dd1ant, dd2ant, oms, tid) VALUES (1, 1, 3, 4, 100000, '09:30')");
            for (int r = 1; r <= 3; ++r)
                exec("INSERT INTO ddais (tvldagid, typ, rad, n1, n2, n3, n4) VALUES (1, 1, ?, 100, 100, 100, 100)", {r});
            Sokvagar s = Sokvagar::load(m_t->db());
            s.spel = m_dir.filePath(QStringLiteral("spel"));
            QVERIFY(QDir().mkpath(s.spel));
            Sokvagar::save(m_t->db(), s);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        Clock::setInstance(nullptr);
        m_dm.reset();
        m_t.reset();
    }
    void init() { g_fel.clear(); }

    // Own odds: round(10 / (b/100 x a/100)): 1-1 50, 1-2 67, 2-1 83, 1-3 100, 2-2 111, ...
    void setUpTheDay()
    {
        auto w = oppna();
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QCOMPARE(w->windowTitle(), QStringLiteral("DagensDubbel"));
        QCOMPARE(w->dd1ant, 3);
        QCOMPARE(w->dd2ant, 4);
        QCOMPARE(TfrmDD::cell(w->StringGrid1, 1, 1), QStringLiteral("50"));
        QCOMPARE(TfrmDD::cell(w->StringGrid1, 2, 1), QStringLiteral("67"));
        QCOMPARE(TfrmDD::cell(w->StringGrid3, 4, 3), QStringLiteral("100"));
    }

    // Horse mode: three horses in leg 1 and four in leg 2 at 20 kr.
    void horsesAndTheirCost()
    {
        auto w = oppna();
        w->ComboBox1->setCurrentText(QStringLiteral("20"));
        // a range adds every horse in it
        w->StringGrid3->setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 2), true);
        w->StringGrid3Click();
        QCOMPARE(w->Edit9->text(), QStringLiteral("6"));
        w->StringGrid3->clearSelection();
        w->StringGrid3->setRangeSelected(QTableWidgetSelectionRange(2, 3, 2, 4), true);
        w->StringGrid3Click(); // leg-2 horses 3 and 4
        QCOMPARE(w->val.dsFirst.size(), 7);
        QCOMPARE(w->Edit9->text(), QStringLiteral("12"));
        QCOMPARE(w->Edit10->text(), QStringLiteral("240"));
        // "Ta bort senast valda" takes the horse chosen last
        w->ToolBtntaborthastClick();
        QCOMPARE(w->Edit9->text(), QStringLiteral("9"));
        QCOMPARE(w->Edit10->text(), QStringLiteral("180"));
        // the play dialog shows the horses; posts typed into it are taken over
        w->visaSpeldialog = [](TdlgDDSpel *d) {
            if (d->kolumn(1).at(0) != QStringLiteral("1  Häst 1-1"))
                return false;
            d->StringGrid1->item(4, 1)->setText(QStringLiteral("4"));
            d->StringGrid1->item(2, 0)->setText(QString());
            d->StringGrid1->item(3, 0)->setText(QString());
            return true;
        };
        w->ToolBtnDDSpelClick();
        QCOMPARE(w->Edit9->text(), QStringLiteral("4"));
        QCOMPARE(w->val.dsFirst.last().horse, QStringLiteral("Häst 2-4"));
        // the bet file of the chosen horses: one coupon, also coupon 1 of the list
        w->ToolBtnatgClick();
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QCOMPARE(w->val.dsKup.size(), 1);
        QCOMPARE(w->val.dsKup.at(0).m, (QList<int>{1, 2, 3, 4}));
        QVERIFY(w->ToolBtnKup->isEnabled());
        const QList<Tfrmatginlamning *> filer = fonster<Tfrmatginlamning>(*w);
        QCOMPARE(filer.size(), 1);
        QCOMPARE(filer.at(0)->huvud.coupons.at(0).marks1, QStringLiteral("100000000000000"));
        QCOMPARE(filer.at(0)->huvud.coupons.at(0).marks2, QStringLiteral("111100000000000"));
        QCOMPARE(filer.at(0)->huvud.coupons.at(0).stake, 20);
    }

    void wrongRankInterval()
    {
        auto w = oppna();
        w->cboRank1->setCurrentIndex(4);
        w->cboRank2->setCurrentIndex(2);
        w->CheckBoxGreen->click();
        QCOMPARE(g_fel, QStringList{QStringLiteral("Felaktigt rankintervall")});
        QVERIFY(!w->CheckBoxGreen->isChecked());
        g_fel.clear();
        w->cboRank2->setCurrentIndex(0);
        w->CheckBoxenkel->click();
        QCOMPARE(g_fel, QStringList{QStringLiteral("Felaktigt rankintervall")});
        QVERIFY(!w->CheckBoxenkel->isChecked());
        // no interval: the candidates are built and the status bar says so
        g_fel.clear();
        w->cboRank1->setCurrentIndex(0);
        w->CheckBoxenkel->click();
        QVERIFY(g_fel.isEmpty());
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral("Inget rankintervall"));
        QCOMPARE(w->val.dsdd.size(), 12);
        QCOMPARE(w->val.dsdd.at(0).avd1, 1);
        QCOMPARE(w->val.dsdd.at(0).avd2, 1);
        QVERIFY(!w->ToolBtnDDSpel->isEnabled());
    }

    // Single rows: a range picked on the operator grid, the next candidate,
    // removing the latest, a click outside the candidates, coupons, bet file.
    void singleRowsToBetFile()
    {
        auto w = oppna();
        w->ComboBox1->setCurrentText(QStringLiteral("10"));
        w->cboRank1->setCurrentIndex(1); // rank sums 2 ..
        w->cboRank2->setCurrentIndex(4); // .. 5
        w->CheckBoxenkel->click();
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral("Rankinterval 2-5"));
        // candidates by own odds with rank sum 2..5: 1-1 1-2 2-1 1-3 2-2 3-1 1-4 2-3 3-2
        QCOMPARE(w->val.dsdd.size(), 9);
        w->ToolBtnEnkelraderClick();
        QCOMPARE(fonster<TfrmGreen>(*w).size(), 1);
        QCOMPARE(fonster<TfrmGreen>(*w).at(0)->windowTitle(), QStringLiteral("Enkelrader"));

        // a range of three new cells: all three are added
        w->StringGrid3->setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 1), true);
        w->StringGrid3Click();
        QCOMPARE(w->Edit9->text(), QStringLiteral("3"));
        QCOMPARE(w->Edit10->text(), QStringLiteral("30"));
        QCOMPARE(fonster<TfrmGreen>(*w).at(0)->dsrcgreen->rowCount(), 3);
        // "Ny häst till DD" takes the cheapest candidate not taken yet: 1-2
        w->ToolBtnNestaClick();
        QCOMPARE(w->Edit9->text(), QStringLiteral("4"));
        QCOMPARE(w->val.dsddgreen.last().avd1, 1);
        QCOMPARE(w->val.dsddgreen.last().avd2, 2);
        // "Ta bort senast valda" gives back the candidate before the first free one
        w->ToolBtntaborthastClick();
        QCOMPARE(w->Edit9->text(), QStringLiteral("3"));
        w->ToolBtnNestaClick();
        // a click outside the candidates (3-4: rank sum 7) gets the next free id
        w->StringGrid3->clearSelection();
        w->StringGrid3->setRangeSelected(QTableWidgetSelectionRange(3, 4, 3, 4), true);
        w->StringGrid3Click();
        QCOMPARE(w->val.dsddgreen.last().id, 10);
        QCOMPARE(w->Edit9->text(), QStringLiteral("5"));
        QCOMPARE(w->Edit10->text(), QStringLiteral("50"));

        // coupons: rows 1-1 2-1 3-1 1-2 3-4 -> leg-2 horse 1 with 1, 2, 3; then 1 with 2; then 3 with 4
        w->ToolBtnKupClick();
        QCOMPARE(w->val.dsKup.size(), 3);
        QCOMPARE(w->val.dsKup.at(0).m, QList<int>{1});
        QCOMPARE(w->val.dsKup.at(0).n, (QList<int>{1, 2, 3}));
        QCOMPARE(w->val.dsKup.at(0).a.at(2), QStringLiteral("Häst 1-3"));
        const QList<Tfrmddkuponger *> kup = fonster<Tfrmddkuponger>(*w);
        QCOMPARE(kup.size(), 1);
        QCOMPARE(kup.at(0)->windowTitle(), QStringLiteral("DD-Kuponger"));
        QCOMPARE(kup.at(0)->Label6->text(), QStringLiteral("av ( 3 )"));
        QCOMPARE(kup.at(0)->DBB[1]->text(), QStringLiteral("Häst 2-1"));

        // the bet file
        m_clock.set(QDateTime(QDate(2019, 8, 11), QTime(14, 5, 9)));
        w->ToolBtnatgClick();
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        Tfrmatginlamning *fil = fonster<Tfrmatginlamning>(*w).value(0);
        QVERIFY(fil);
        fil->ToolBtnsave->click();
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        const QString namn = QStringLiteral("DD - 2019.08.11 - Solvalla (0811-140509).xml");
        QVERIFY(QFile::exists(Sokvagar::withTrailingSeparator(m_dir.filePath(QStringLiteral("spel"))) + namn));
        QXmlStreamReader x(fil->Memo1->toPlainText());
        QStringList kuponger;
        while (x.readNextStartElement())
            if (x.name() == u"DDCoupon") {
                const auto a = x.attributes();
                kuponger << a.value(QStringLiteral("marks1")).toString() + QLatin1Char('/')
                                + a.value(QStringLiteral("marks2")).toString() + QLatin1Char('/')
                                + a.value(QStringLiteral("stake")).toString();
                x.skipCurrentElement();
            }
        QVERIFY(!x.hasError());
        QCOMPARE(kuponger, (QStringList{"111000000000000/100000000000000/10", "100000000000000/010000000000000/10",
                                        "001000000000000/000100000000000/10"}));
        // closing the daily-double window closes the windows it opened
        QPointer<Tfrmddkuponger> k = kup.at(0);
        w->close();
        w.release(); // closing frees it
        QTRY_VERIFY(k.isNull());
    }
};

QTEST_MAIN(TestDdSpel)
#include "tst_ddspel.moc"
