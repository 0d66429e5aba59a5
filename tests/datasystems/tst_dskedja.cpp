/*
 * Drives whole chains through the data system windows with a real database and no visible dialogs.
 * overlamnad builds a frame and hands it over, the window reduces and saves it, and nytt with
 * sokForsta loads it into a second window, which then grades it or writes a bet file. Dialogs and
 * messages are replaced by callbacks set on the windows, and what they say collects in g_errors
 * and m_meddelanden, which the tests expect to stay empty. The expected rows come from allaRader,
 * which tries every combination, and are compared with the coupons expanded by enkelrader.
 */
#include "../suggestions/SuggestionFixture.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "TDlgXML.h"
#include "Tdlgsokdatasystem.h"
#include "TdlgRankSUmmaRedu.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TfrmSpelObj.h"
#include "Tfrmpengar.h"
#include "VillkorDialoger.h"
#include "WindowTestFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace {
// Filled by recordError, which the fixture installs in place of the error box. It is a plain
// function without access to the test object, hence the global; init() empties it before each
// test.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

using Rad = std::vector<int>; // one single row: the post of each leg

// Every single row a coupon stands for, in no particular order.
std::vector<Rad> enkelrader(const std::vector<ds::Coupon> &kuponger, int legs)
{
    // Expands each coupon leg by leg: posts {1, 2} in the first leg and {3} in the second give the
    // rows 1-3 and 2-3. A row covered by two coupons appears twice, so an equal comparison with
    // the expected rows also proves that none is covered double.
    std::vector<Rad> ut;
    for (const ds::Coupon &c : kuponger) {
        // Starts from one empty row; with none at all there would be nothing to extend and the
        // result would stay empty.
        std::vector<Rad> delar{Rad{}};
        for (int l = 0; l < legs; ++l) {
            std::vector<Rad> nya;
            for (const Rad &d : delar)
                for (int i = 0; i < c.count[std::size_t(l)]; ++i) {
                    Rad r = d;
                    r.push_back(c.post[std::size_t(l)][std::size_t(i)]);
                    nya.push_back(r);
                }
            // A leg without posts leaves no partial rows, so such a coupon contributes nothing.
            delar = std::move(nya);
        }
        ut.insert(ut.end(), delar.begin(), delar.end());
    }
    std::sort(ut.begin(), ut.end());
    return ut;
}

// What a stored coupon keeps: its number, horses, reserves, rows and price.
// Where the reduction's walk found its first row is not stored, so a loaded
// coupon is compared without it. Empty when equal, else the first difference.
QString skillnad(const std::vector<ds::Coupon> &a, const std::vector<ds::Coupon> &b, int legs)
{
    // Must come first, since the loop below indexes both lists by the length of the first.
    if (a.size() != b.size())
        return QStringLiteral("%1 kuponger mot %2").arg(a.size()).arg(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const ds::Coupon &x = a[i], &y = b[i];
        bool lika = x.kup == y.kup && x.rows == y.rows && x.kr == y.kr && x.modell == y.modell;
        // Stops at the first leg that differs. The counts are compared before the posts, so
        // std::equal reads only places that are in use in both coupons. The order of the posts
        // matters here.
        for (std::size_t l = 0; lika && l < std::size_t(legs); ++l)
            lika = x.count[l] == y.count[l] && x.r1[l] == y.r1[l] && x.r2[l] == y.r2[l]
                && std::equal(x.post[l].begin(), x.post[l].begin() + x.count[l], y.post[l].begin());
        // The number is the place in the list from 1, not the coupon's own number, which may be
        // the very thing that differs.
        if (!lika)
            return QStringLiteral("kupong %1 skiljer").arg(i + 1);
    }
    return {};
}

// Every row of `posts` in each of `legs` legs that `behall` keeps, sorted.
template<class F>
std::vector<Rad> allaRader(const std::vector<int> &posts, int legs, F behall)
{
    // Builds all combinations and filters only at the end, independently of the reduction it is
    // used to check. The work grows as posts to the power of legs: 3^6 = 729 and 3^4 = 81 rows in
    // these tests.
    std::vector<Rad> ut;
    std::vector<Rad> delar{Rad{}};
    for (int l = 0; l < legs; ++l) {
        std::vector<Rad> nya;
        for (const Rad &d : delar)
            for (int p : posts) {
                Rad r = d;
                r.push_back(p);
                nya.push_back(r);
            }
        delar = std::move(nya);
    }
    for (const Rad &r : delar)
        if (behall(r))
            ut.push_back(r);
    std::sort(ut.begin(), ut.end());
    return ut;
}

// A coupon as a bet file holds it: its legs in order, each with its posts.
struct FilKupong
{
    // legno, posts, r1 and r2 run in parallel, one entry per leg element in file order. The
    // reserves stay text so that a missing attribute, which is empty, can be told from a written
    // "0".
    QString element, couponid;
    std::vector<int> legno;
    std::vector<std::vector<int>> posts;
    std::vector<QString> r1, r2;
};
// fel is empty only when the whole file was read; after an error the list may hold the coupons
// read so far.
struct Fil
{
    QString fel;
    std::vector<FilKupong> kuponger;
};

Fil lasFil(const QString &path)
{
    Fil ut;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ut.fel = QStringLiteral("kan inte öppna ") + path;
        return ut;
    }
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString n = x.name().toString();
        // Matches by ending because the element name begins with the bet type, as in "v4Coupon".
        // The comparison is case-sensitive, and a name ending in "Coupons" does not match.
        if (n.endsWith(QLatin1String("Coupon"))) {
            FilKupong k;
            k.element = n;
            k.couponid = x.attributes().value(QStringLiteral("couponid")).toString();
            ut.kuponger.push_back(k);
        } else if (n == u"leg") {
            // back() on an empty list is undefined, so a leg before the first coupon is reported
            // as an error instead.
            if (ut.kuponger.empty()) {
                ut.fel = QStringLiteral("avdelning utanför kupong");
                return ut;
            }
            FilKupong &k = ut.kuponger.back();
            const QXmlStreamAttributes a = x.attributes();
            k.legno.push_back(a.value(QStringLiteral("legno")).toInt());
            std::vector<int> p;
            const QString marks = a.value(QStringLiteral("marks")).toString();
            // The place in the string is the start number, counted from 1: "10101" gives 1, 3 and
            // 5. The posts therefore always come out in rising order.
            for (int i = 0; i < marks.size(); ++i)
                if (marks.at(i) == u'1')
                    p.push_back(i + 1);
            k.posts.push_back(p);
            k.r1.push_back(a.value(QStringLiteral("r1")).toString());
            k.r2.push_back(a.value(QStringLiteral("r2")).toString());
        }
    }
    // atEnd() is also true after a parse error, so a broken file ends the loop like a complete one
    // and has to be told apart here.
    if (x.hasError())
        ut.fel = x.errorString();
    return ut;
}
} // namespace

// "DataSystem" from the frame to the pool, offscreen: a frame handed over
// from "Spelförslag" is reduced, saved, found in "Sök Datasystem", loaded
// into a fresh window and there graded against the race day's results or
// written as the operator's bet file.
class TestDsKedja : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    // Takes the bet file, so that nothing is written outside a folder that goes away with the test
    // object.
    QTemporaryDir m_spel;
    // Fixed time for the windows, on the same day as the results entered below; init() sets it
    // back for each test.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    QStringList m_meddelanden;

    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    void koppla(TfrmDataSystem *d)
    {
        // Has to be called before the window is used, so that no message or question waits for a
        // user. Questions are logged and answered no, which makes an unexpected one fail the next
        // check for an empty list.
        d->meddela = [this](const QString &t) { m_meddelanden << t; };
        d->fraga = [this](const QString &t) {
            m_meddelanden << t;
            return false;
        };
        // Reports success without opening anything on the machine.
        d->oppna = [](const QUrl &) { return true; };
    }
    // The frame of start numbers `spar` in every leg of day `dag`, handed over.
    TfrmDataSystem *overlamnad(int dag, const std::vector<int> &spar)
    {
        auto *w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        // Here questions are answered yes, unlike in koppla, so that the handover is not held up.
        w->fraga = [](const QString &) { return true; };
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        w->show();
        // The day comes first, because the number of legs the loop runs over is read from the view
        // after it.
        w->valjDag(dag);
        for (int leg = 1; leg <= w->view().antlopp(); ++leg)
            w->view().ram().satt(leg, spar);
        // May give null, in which case the caller's QVERIFY(d) ends the test.
        TfrmDataSystem *d = w->ToolBtndatasystemClick();
        if (d)
            koppla(d);
        QCoreApplication::processEvents();
        return d;
    }
    TfrmDataSystem *nytt()
    {
        // A window with no frame handed over, so whatever it shows after a search came from the
        // database.
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        koppla(d);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        d->show();
        return d;
    }
    static QToolButton *knapp(QWidget *w, const char *name) { return w->findChild<QToolButton *>(QString::fromLatin1(name)); }
    // "Sök Datasystem" loading the list's first system whole; the list's length comes back.
    static int sokForsta(TfrmDataSystem *d)
    {
        // Stays -1 if the search dialog is never reached, which no expected row count matches.
        int rader = -1;
        // Stands in for showing the dialog: the callback makes the choices on it directly and
        // returns what a press on OK would.
        d->visaSok = [&rader](Tdlgsokdatasystem &dlg) {
            rader = dlg.DBGrid1->rowCount();
            dlg.valj(0);
            dlg.Allt->setChecked(true);
            return int(QDialog::Accepted);
        };
        knapp(d, "ToolBtnSearch")->click();
        return rader;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dskedja"),
                                {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
        // Built on the database, so the window fixture has to be open first.
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        // Taken down in the reverse order of setup: the windows, then the suggestion data, and
        // last the fixture with the database they use.
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }
    void init()
    {
        QVERIFY(m_t);
        g_errors.clear();
        m_meddelanden.clear();
        // Windows of the previous test are closed, and their pending events handled, before the
        // tables are emptied under them.
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        // Both tests expect the search to list exactly one system, so systems saved by an earlier
        // test must be gone.
        for (const char *t : {"system", "systhuv", "systrad", "systgar", "systram", "systvillkor", "poengint", "rshuv",
                              "rsreg", "rssum", "ban"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        m_dm->valdrs.clear();
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->progrank = 1; // rank sums by the ranking: start s has rank s
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // A V64 frame of starts 1-3 in all six legs (729 rows) with the horse
    // condition "two or three of the six start-1 horses win", made in
    // "Villkor Häst": 400 rows stay. Saved, found, loaded into a fresh
    // window and reduced there to the same coupons, the system is graded
    // against the day's winners and payouts for 6, 5 and 4 right.
    void reducedWithAHorseConditionSavedLoadedAndGraded()
    {
        m_f->dag(1, QStringLiteral("V64"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 2, 3});
        QVERIFY(d);
        QCOMPARE(d->loppant, 6);
        QCOMPARE(qulonglong(d->maxrader), 729ULL);

        bool dialog = false;
        // Other dialogs pass untouched; only the horse condition dialog is filled in. The flag is
        // checked afterwards, so the test cannot pass without the dialog having come up.
        d->fore = [&dialog](QDialog *dlg) {
            auto *h = qobject_cast<TdlgHvillkor *>(dlg);
            if (!h)
                return;
            dialog = true;
            // Runs once the dialog's event loop is turning. With the dialog as context the call is
            // dropped if the dialog is gone by then.
            QTimer::singleShot(0, h, [h] {
                // A failing QVERIFY or QCOMPARE returns from the function it stands in. The inner
                // lambda confines that return, so the code after it still closes the dialog;
                // otherwise a failed check would leave the dialog open and the test hanging.
                [&] {
                    h->NavInsert->click();
                    for (int leg = 1; leg <= 6; ++leg)
                        QVERIFY(h->valjNamn(leg - 1, QStringLiteral("Häst %1-1").arg(leg)));
                    QCOMPARE(h->DBGrid1->rowCount(), 7);
                    for (auto [c, v] : {std::pair{h->ComboMin, 2}, std::pair{h->ComboMax, 3}}) {
                        const int i = c->findText(QString::number(v));
                        QVERIFY(i >= 0);
                        c->setCurrentIndex(i);
                        // setCurrentIndex does not send activated, which Qt reserves for a choice
                        // by the user, so it is sent by hand.
                        Q_EMIT c->activated(i);
                    }
                    h->OKBtn->click();
                }();
                // Still visible means that a check failed or that OK did not close the dialog.
                if (h->isVisible())
                    h->reject();
            });
        };
        knapp(d, "ToolBtnVillkorHast")->click();
        QVERIFY(dialog);
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(d->villkor.villkor.size(), std::size_t(1));
        QCOMPARE(d->villkor.villkor[0].min, 2);
        QCOMPARE(d->villkor.villkor[0].max, 3);
        QCOMPARE(d->villkor.villkor[0].rader.size(), std::size_t(6));
        QCOMPARE(d->Edithast->text(), QStringLiteral("1"));

        d->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        // Two of six legs with start 1 give 15 * 2^4 = 240 rows and three give 20 * 2^3 = 160,
        // together the 400 expected below.
        const auto tvaEllerTreEttor = [](const Rad &r) {
            const auto n = std::count(r.begin(), r.end(), 1);
            return n >= 2 && n <= 3;
        };
        const std::vector<Rad> vantade = allaRader({1, 2, 3}, 6, tvaEllerTreEttor);
        QCOMPARE(vantade.size(), std::size_t(400));
        QCOMPARE(d->Editrad->text(), QStringLiteral("400"));
        QVERIFY(enkelrader(d->kuponger, 6) == vantade);
        // A copy of the coupons as reduced, kept as the yardstick for the loaded, the newly
        // reduced and the graded system.
        const std::vector<ds::Coupon> kuponger = d->kuponger;

        knapp(d, "ToolBtnSpara")->click();
        QVERIFY2(g_errors.isEmpty() && m_meddelanden.isEmpty(), qPrintable((g_errors + m_meddelanden).join(u'\n')));
        QCOMPARE(d->sparatSystemId, 1);

        TfrmDataSystem *f = nytt();
        QCOMPARE(sokForsta(f), 1);
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(f->sparatSystemId, 1);
        QCOMPARE(f->typ, QStringLiteral("V64"));
        QCOMPARE(f->loppant, 6);
        QCOMPARE(f->villkor, d->villkor);
        // Compared with skillnad and not with ==, because a loaded coupon lacks the part that is
        // not stored.
        QVERIFY2(skillnad(f->kuponger, kuponger, 6).isEmpty(), qPrintable(skillnad(f->kuponger, kuponger, 6)));
        // The fresh window's own reduction keeps the same coupons.
        f->kuponger.clear();
        // The loaded coupons are cleared from both list and grid, so what follows can only come
        // from this window's own reduction. Both sides are then fresh from a reduction, and the
        // full == applies.
        f->DBGrid2->setRowCount(0);
        QVERIFY(f->ToolBtnBlixt->isEnabled());
        f->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QVERIFY(f->kuponger == kuponger);
        QCOMPARE(f->Editrad->text(), QStringLiteral("400"));

        // The day's results: six right pays 10 000, five 200 and four 20 a row.
        const std::vector<int> vinnare{1, 1, 2, 3, 1, 2};
        const std::map<int, int> pris{{6, 10000}, {5, 200}, {4, 20}};
        // The winners must be the same as in vinnare, and the last three amounts the same as in
        // pris, since the expected result below is worked out from those two.
        m_f->resultat(7, QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V64"),
                      {1, 1, 2, 3, 1, 2}, {0, 0, 10000, 200, 20});
        // Indexed by the number of right legs, 0 to 6.
        std::array<int, 7> antal{};
        for (const Rad &r : enkelrader(f->kuponger, 6)) {
            int ratt = 0;
            for (int l = 0; l < 6; ++l)
                ratt += r[std::size_t(l)] == vinnare[std::size_t(l)];
            ++antal[std::size_t(ratt)];
        }
        // The winning row has three start-1 horses: it stays; every paying tier has rows.
        QCOMPARE(antal[6], 1);
        QVERIFY(antal[5] > 0 && antal[4] > 0);
        QStringList rader;
        qint64 totalt = 0;
        // Builds the expected lines from the highest tier down and leaves out tiers without rows.
        // Here 1 row has six right, 9 have five and 39 have four, which gives 10000 + 1800 + 780 =
        // 12580 in total.
        for (int k = 6; k >= 4; --k) {
            if (antal[std::size_t(k)] == 0)
                continue;
            const qint64 kr = qint64(antal[std::size_t(k)]) * pris.at(k);
            rader << QStringLiteral("%1 x %2 rätt|%3").arg(antal[std::size_t(k)]).arg(k).arg(kr);
            totalt += kr;
        }
        rader << QStringLiteral("Totalt|%1").arg(totalt);

        knapp(f, "ToolBtnRattning")->click();
        // The grading window is opened by the click, so it has to be looked up among the children
        // of the window area, and its message callback can be set only afterwards.
        const QList<Tfrmpengar *> fonster = m_mdi->findChildren<Tfrmpengar *>();
        QCOMPARE(fonster.size(), 1);
        Tfrmpengar *p = fonster.first();
        p->meddela = [this](const QString &t) { m_meddelanden << t; };
        QCOMPARE(p->windowTitle(), QStringLiteral("Rättning av system"));
        // The winning row is already filled in from the results before the grading is started.
        for (int l = 0; l < 6; ++l)
            QCOMPARE(p->DBGridRattrad->item(0, l)->text(), QString::number(vinnare[std::size_t(l)]));
        p->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QVERIFY(p->resultat.full);
        QCOMPARE(p->resultat.maxratt, 6);
        QCOMPARE(p->resultat.singleRows, quint64(400));
        // Tiers that pay nothing are compared too, so all 400 rows are accounted for.
        for (int k = 0; k <= 6; ++k)
            QCOMPARE(p->resultat.count[std::size_t(k)], quint64(antal[std::size_t(k)]));
        QCOMPARE(p->totalt, totalt);
        QStringList visat;
        for (int r = 0; r < p->DBGridResultat->rowCount(); ++r)
            visat << p->DBGridResultat->item(r, 0)->text() + u'|' + p->DBGridResultat->item(r, 1)->text();
        QCOMPARE(visat, rader);
        QVERIFY(p->utdelningfinns);
        // Grading must leave the system's coupons as they were.
        QVERIFY(f->kuponger == kuponger);
        QVERIFY(g_errors.isEmpty());
    }

    // A V4 frame of starts 1, 3 and 5 (ranks 1, 3, 5) bounded to rank sums
    // 8..12 in "Val av Ranksumma", reduced, saved, found and loaded into a
    // fresh window, which writes the bet file: the file reads back as the
    // loaded system's coupons, each with its posts and reserves.
    void rankSumBoundedSystemWrittenAsBetFile()
    {
        exec("INSERT INTO rshuv (id, datum1, datum2) VALUES (5, '2024-01-01', '2026-12-01')");
        for (int v = 4; v <= 20; ++v)
            exec("INSERT INTO rssum (id, nr, variabel, skattning, utdelning) VALUES (5, ?, ?, ?, ?)",
                 {v - 3, v, 1000.0 * v, 900.0 * v});
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 3, 5});
        QVERIFY(d);
        QCOMPARE(qulonglong(d->maxrader), 81ULL);

        int dialoger = 0;
        d->visaRanksummaVal = [&dialoger](TdlgRankSUmmaRedu &dlg) {
            ++dialoger;
            // postFor turns a rank sum into its place in the list, so the test does not depend on
            // where the list begins.
            dlg.ComboBox1->setCurrentIndex(dlg.val().postFor(8));
            dlg.ComboBox2->setCurrentIndex(dlg.val().postFor(12));
            return true;
        };
        knapp(d, "ToolBtnValRanksumma")->click();
        QCOMPARE(dialoger, 1);
        QCOMPARE(d->ranksummin, 8);
        QCOMPARE(d->ranksummax, 12);
        d->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        // Adding start numbers gives the rank sum only because init() makes start s have rank s.
        // 1-1-1-5 adds up to 8 and stays, 1-1-1-3 gives 6 and falls. All sums are even, so 8, 10
        // and 12 remain with 10 + 16 + 19 = 45 rows.
        const auto inom = [](const Rad &r) {
            int s = 0;
            for (int p : r)
                s += p;
            return s >= 8 && s <= 12;
        };
        const std::vector<Rad> vantade = allaRader({1, 3, 5}, 4, inom);
        QCOMPARE(d->Editrad->text(), QString::number(vantade.size()));
        QVERIFY(enkelrader(d->kuponger, 4) == vantade);

        knapp(d, "ToolBtnSpara")->click();
        QVERIFY2(g_errors.isEmpty() && m_meddelanden.isEmpty(), qPrintable((g_errors + m_meddelanden).join(u'\n')));

        TfrmDataSystem *f = nytt();
        QCOMPARE(sokForsta(f), 1);
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(f->ranksummin, 8);
        QCOMPARE(f->ranksummax, 12);
        QVERIFY2(skillnad(f->kuponger, d->kuponger, 4).isEmpty(), qPrintable(skillnad(f->kuponger, d->kuponger, 4)));
        // With a single coupon the checks of order and numbering in the file would prove little.
        QVERIFY(f->kuponger.size() > 1);

        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(11, 15, 30)));
        int xmldialoger = 0;
        // Presses OK on the dialog without showing it and hands back its result. The path is set
        // first, so the file ends up in the temporary folder.
        f->korXmlDialog = [&](TDlgXML &dlg) {
            ++xmldialoger;
            dlg.EditAtgpath->setText(m_spel.path());
            dlg.OKBtnClick();
            return dlg.result();
        };
        knapp(f, "ToolBtnXml")->click();
        QCOMPARE(xmldialoger, 1);
        QVERIFY2(m_meddelanden.isEmpty() && g_errors.isEmpty(), qPrintable((g_errors + m_meddelanden).join(u'\n')));
        // The file name is not assumed: the only file in the folder is taken and must be the one
        // the window says it wrote.
        const QStringList filer = QDir(m_spel.path()).entryList(QDir::Files);
        QCOMPARE(filer.size(), 1);
        QCOMPARE(f->spelfil, m_spel.path() + u'/' + filer.first());
        QCOMPARE(f->StatusBar1->text(2),
                 QStringLiteral(" XML-fil till ATG skapad. %1 kuponger.").arg(f->kuponger.size()));

        const Fil fil = lasFil(f->spelfil);
        QVERIFY2(fil.fel.isEmpty(), qPrintable(fil.fel));
        // Checked before the loop, which uses the same index in both lists.
        QCOMPARE(fil.kuponger.size(), f->kuponger.size());
        for (std::size_t i = 0; i < fil.kuponger.size(); ++i) {
            const ds::Coupon &c = f->kuponger[i];
            const FilKupong &k = fil.kuponger[i];
            QCOMPARE(k.element, QStringLiteral("v4Coupon"));
            QCOMPARE(k.couponid, QString::number(i + 1));
            QCOMPARE(k.legno, (std::vector<int>{1, 2, 3, 4}));
            for (std::size_t l = 0; l < 4; ++l) {
                // The file yields its posts in rising order, so the coupon's own are sorted before
                // the comparison.
                std::vector<int> p(c.post[l].begin(), c.post[l].begin() + c.count[l]);
                std::sort(p.begin(), p.end());
                QCOMPARE(k.posts[l], p);
                // A coupon without a reserve must have "0" in the file; a left-out attribute would
                // read as empty and fail.
                QCOMPARE(k.r1[l], QString::number(c.r1[l]));
                QCOMPARE(k.r2[l], QString::number(c.r2[l]));
            }
        }
        // Read back, the file's coupons stand for exactly the system's rows.
        std::vector<ds::Coupon> lasta;
        for (const FilKupong &k : fil.kuponger) {
            // Only counts and posts are filled in, which is all that enkelrader reads.
            ds::Coupon c;
            for (std::size_t l = 0; l < 4; ++l) {
                c.count[l] = int(k.posts[l].size());
                std::copy(k.posts[l].begin(), k.posts[l].end(), c.post[l].begin());
            }
            lasta.push_back(c);
        }
        QVERIFY(enkelrader(lasta, 4) == vantade);
    }
};

// The windows are widgets, so this test needs the full application object and not the guiless one.
QTEST_MAIN(TestDsKedja)
#include "tst_dskedja.moc"
