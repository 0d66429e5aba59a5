#include "../systems/BetFileSamples.h"
#include "BetFileCommands.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "RaceRanking.h"
#include "SkrivSystemDialoger.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "TDlgXML.h"
#include "TdlgSystemval.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmBong.h"
#include "TfrmSpelObj.h"
#include "WindowTestFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

using Rad = std::vector<int>;

// Every row of a coupon: the product of its legs' horses, counted into `rader`.
void expandera(const std::vector<std::vector<int>> &ben, std::map<Rad, int> &rader)
{
    std::vector<Rad> delar{{}};
    for (const auto &h : ben) {
        std::vector<Rad> nya;
        for (const Rad &d : delar)
            for (int s : h) {
                Rad r = d;
                r.push_back(s);
                nya.push_back(r);
            }
        delar = nya;
    }
    for (const Rad &r : delar)
        ++rader[r];
}
} // namespace

// The road of a bet through the windows, as a user walks it: "Spelförslag" on
// a ranked V75 day, a frame of the first-ranked with one horse more from
// "Nästa häst" and one typed start number, "Skriv system", a template chosen
// in "Val av System" after pricing, the played system in "System", and
// "Skapa XML-fil till ATG". The file left on disk reads back as the stored
// coupons, and they play exactly the rows the template promises on the frame.
class TestBetPathWindows : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    FixedClock m_klocka{QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5))};

    int tal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    void mall(int nr, int garderade, const QList<QStringList> &kup)
    {
        db().exec("INSERT INTO redu (nr, typ, garderade, osym, antkup, anta, antb) VALUES (?, 'AB', ?, 0, ?, 1, 1)",
                  {nr, garderade, int(kup.size())});
        int kupnr = 0;
        for (const QStringList &k : kup) {
            ++kupnr;
            db().exec("INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3) VALUES (?, ?, ?, ?, ?, ?)",
                      {nr * 10 + kupnr, nr, kupnr, k.value(0), k.value(1), k.size() > 2 ? QVariant(k[2]) : QVariant()});
        }
    }
    static QStringList kolumn(const QTreeWidget *t, int c)
    {
        QStringList l;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            l << t->topLevelItem(i)->text(c);
        return l;
    }
    static int antal(TfrmSpelObj *w, int leg)
    {
        int n = 0;
        for (int r = 1; r <= 15; ++r)
            if (!w->cell(leg, r).isEmpty())
                ++n;
        return n;
    }
    // The stored coupons of frame `ramid`, bong id order: each leg's start numbers, ascending.
    std::vector<std::vector<std::vector<int>>> lagradeKuponger(int ramid) const
    {
        std::map<int, std::vector<std::vector<int>>> k;
        QSqlQuery q = db().exec("SELECT b.id, l.lopp, l.n1, l.n2, l.n3, l.n4, l.n5, l.n6, l.n7, l.n8, l.n9, l.n10, "
                                "l.n11, l.n12, l.n13, l.n14, l.n15 FROM bong b JOIN bonglopp l ON l.bongid = b.id "
                                "WHERE b.bonghuvid = ?",
                                {ramid});
        while (q.next()) {
            auto &ben = k[q.value(0).toInt()];
            ben.resize(7);
            auto &h = ben[std::size_t(q.value(1).toInt() - 1)];
            for (int c = 2; c < 17; ++c)
                if (q.value(c).toInt() > 0)
                    h.push_back(q.value(c).toInt());
            std::sort(h.begin(), h.end());
        }
        std::vector<std::vector<std::vector<int>>> v;
        for (auto &[id, ben] : k)
            v.push_back(ben);
        return v;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("spelvagfonster"),
                                {.errorBox = recordError, .clock = &m_klocka, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        SkrivSystemDialoger::setFraga({});
        SkrivSystemDialoger::setSystemval({});
        SkrivSystemDialoger::setNyttFonster({});
        BetFileCommands::setDialogRunner({});
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }

    void suggestionToBetFile()
    {
        m_f->tom();
        for (const char *t : {"redu", "kup", "garanti", "bonghuv", "bong", "bonglopp", "ban", "path"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        m_f->dag(1, "V75", 101, 10);
        m_f->ekvation();
        db().exec("UPDATE prog SET pvalue = NULL, rank = NULL");
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->stangvarcacher();
        for (int tvl = 101; tvl <= 107; ++tvl)
            QVERIFY(rankaLopp(*m_dm, tvl) != int(IngenEkvation));
        // Templates for two guarded legs and one for three.
        mall(1, 2, {{"A", "A"}, {"A", "B"}, {"B", "A"}, {"B", "B"}});
        mall(2, 2, {{"A", "A"}, {"B", "B"}});
        mall(3, 2, {{"AB", "A"}, {"A", "B"}});
        mall(4, 3, {{"A", "A", "A"}});

        // "Spelförslag" on the day: the first-ranked of every leg.
        m_dm->curdagid = 1;
        auto *w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        int ramdialoger = 0;
        w->visaRamdialog = [&](TdlgRam &) {
            ++ramdialoger;
            return int(QDialog::Rejected);
        };
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        QVERIFY(w->view().dagLaddad());
        QCOMPARE(w->Edittyp->text(), QString("V75"));
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(w->cell(leg, 1), QStringLiteral(" 1  Häst %1-1").arg(leg));

        // One horse more by "Nästa häst", and start 7 typed below the first-ranked of another leg.
        w->ToolBtnNext->click();
        int nasta = 0;
        for (int leg = 1; leg <= 7; ++leg)
            if (antal(w, leg) == 2)
                nasta = leg;
        QVERIFY(nasta > 0);
        QCOMPARE(w->cell(nasta, 2), QStringLiteral(" 2  Häst %1-2").arg(nasta));
        const int skriven = nasta == 5 ? 3 : 5;
        w->StringGrid3->item(2, skriven - 1)->setText("7");
        QCOMPARE(w->cell(skriven, 2), QStringLiteral(" 7  Häst %1-7").arg(skriven));
        QCOMPARE(w->StatusBar1->text(1), QString(" Rader:  4"));
        QCOMPARE(w->StatusBar1->text(2), QString(" Pris: 2"));
        QCOMPARE(w->view().ram().garderade(), 2);

        // "Skriv system": the frame saved as the day's first, priced templates, template 3 chosen.
        QStringList fragor;
        SkrivSystemDialoger::setFraga([&](const QString &t) {
            fragor << t;
            return false;
        });
        QStringList listade, priser;
        SkrivSystemDialoger::setSystemval([&](TdlgSystemval &d) {
            d.show();
            d.ToolBtnBerakna->click();
            listade = kolumn(d.DBGrid1, 0);
            priser = kolumn(d.DBGrid1, 5);
            d.EditSystemnr->setText("3");
            d.OKBtn->click();
            return d.result();
        });
        QPointer<TfrmBong> bong;
        SkrivSystemDialoger::setNyttFonster([&](TfrmBong &b) { bong = &b; });
        w->ToolBtnBong->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(fragor, QStringList());
        QCOMPARE(ramdialoger, 0);
        QCOMPARE(listade, (QStringList{"2", "3", "1"}));
        QCOMPARE(priser, (QStringList{"2", "2", "4"}));
        QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 1 Systemnr: 3"));
        const int ramid = w->view().ram().id;
        QVERIFY(ramid > 0);
        QCOMPARE(tal("SELECT systemnr FROM ramh WHERE id = ?", {ramid}), 3);

        // "System" shows the played system beside the suggestion.
        QVERIFY(bong);
        QCOMPARE(bong->windowTitle(), QString("System"));
        QCOMPARE(qobject_cast<QMdiSubWindow *>(bong->parentWidget()), m_mdi->activeSubWindow());
        QCOMPARE(bong->ramid(), ramid);
        QCOMPARE(bong->EditNr->text(), QString("3"));
        QCOMPARE(bong->EditTyp->text(), QString("V75"));
        QCOMPARE(bong->EditRam->text(), QString("1"));
        QCOMPARE(bong->EditTotalt->text(), QString("2"));
        QCOMPARE(bong->dsBong->recordCount(), 2);

        // "Skapa XML-fil till ATG", the dialog accepted as it opens.
        int xmldialoger = 0;
        BetFileCommands::setDialogRunner([&](TDlgXML &d) {
            ++xmldialoger;
            d.show();
            d.OKBtn->click();
            return d.result();
        });
        bong->ToolBtnXML->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(xmldialoger, 1);
        QCOMPARE(bong->StatusBar1->text(0), QString(" XML-fil till ATG skapad. 2 kuponger."));

        // The file on disk: in "spel" below the program folder, named by the day and the moment, nothing else.
        const QDir spel(QDir(m_dir.path()).filePath("spel"));
        QCOMPARE(spel.entryList(QDir::Files | QDir::Hidden),
                 QStringList{"V75 - 2026.12.12 - Solvalla (1212-093005).xml"});
        const BetFileSamples::ReadFile r =
            BetFileSamples::readBack(spel.filePath("V75 - 2026.12.12 - Solvalla (1212-093005).xml"));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.betcoupons);
        QCOMPARE(BetFileSamples::attribute(r.issuer, "createddate"), QString("2026-12-12"));
        QCOMPARE(BetFileSamples::attribute(r.issuer, "createdtime"), QString("09:30:05"));

        // Coupon by coupon the stored coupons, and together the rows template 3 promises: every row of
        // the frame but the second horse in both guarded legs, each once.
        const auto lagrade = lagradeKuponger(ramid);
        QCOMPARE(r.coupons.size(), lagrade.size());
        std::map<Rad, int> ifilen;
        for (std::size_t i = 0; i < r.coupons.size(); ++i) {
            const BetFileSamples::ReadCoupon &c = r.coupons[i];
            QCOMPARE(c.element, QString("v75Coupon"));
            QCOMPARE(BetFileSamples::attribute(c.attributes, "betmultiplier"), QString("1"));
            QCOMPARE(c.legs.size(), std::size_t(7));
            std::vector<std::vector<int>> ben;
            for (std::size_t leg = 0; leg < 7; ++leg) {
                QCOMPARE(c.legs[leg].legno, QString::number(leg + 1));
                QCOMPARE(c.legs[leg].posts, lagrade[i][leg]);
                ben.push_back(c.legs[leg].posts);
            }
            expandera(ben, ifilen);
        }
        Rad ettor(7, 1);
        Rad a = ettor, b = ettor;
        const int g1 = std::min(nasta, skriven), g2 = std::max(nasta, skriven);
        auto bhast = [&](int leg) { return leg == nasta ? 2 : 7; };
        a[std::size_t(g1 - 1)] = bhast(g1);
        b[std::size_t(g2 - 1)] = bhast(g2);
        const std::map<Rad, int> lovade{{ettor, 1}, {a, 1}, {b, 1}};
        QVERIFY(ifilen == lovade);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
    }
};

QTEST_MAIN(TestBetPathWindows)
#include "tst_betpathwindows.moc"
