/*
 * Drives the windows of a data system in one continuous run, from a frame of 81 rows to a mail
 * received by a local server. The coupon count after the reduction is the figure that the saved
 * rows, the bet file and the page are each compared with. Callbacks set on the windows answer for
 * the user, so they must be in place before the click that needs them. Messages and error texts
 * gather in two lists that must still be empty at the end.
 */
#include "../suggestions/SuggestionFixture.h"
#include "../systems/BetFileSamples.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DsEpost.h"
#include "LocalSmtp.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Spelforslag.h"
#include "TDlgXML.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TfrmEpost.h"
#include "TfrmSpelObj.h"
#include "Tfrmpengar.h"
#include "WindowTestFixture.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace BetFileSamples;

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// A data system from hand-over to the user's inbox: the frame handed over
// from "Spelförslag", its pattern coupons, a regrouping, a reduction, the
// save, the grading, the bet file, the HTML pages read back by a strict
// parser, and the pages mailed through a real local mail server.
class TestDsFlode : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    // The clock stands on the day of the result entered below, so the run does not depend on
    // today's date. The fixture is handed its address, so it must live as long as the fixture
    // does.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    LocalSmtp m_smtp;
    QStringList m_meddelanden;

    // Returns an empty object when Python does not finish within 30 seconds or exits with an
    // error. The caller then sees 0 coupons, which cannot equal a count already checked to be
    // above 0.
    QJsonObject lasaSida(const QString &fil)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/datasystems/data/lasahtml.py"), fil});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dsflode"), {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
        const QString fel = m_smtp.start(QStringLiteral("spelare"), QStringLiteral("hemligt"));
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
    }
    void cleanupTestCase()
    {
        // The windows go first with the MDI area that holds them, then the suggestion fixture
        // built on db(), and the base fixture last.
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }

    // The steps form one chain: each block works on the windows and database rows that earlier
    // ones left, so they cannot be reordered or run alone.
    void fromHandOverToTheInbox()
    {
        m_f->tom();
        m_dm->beroende = 1;
        m_dm->progrank = 0;
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
        m_f->dag(1, QStringLiteral("V4"), 100);
        db().exec(QStringLiteral("UPDATE prog SET v39 = spar"));
        m_f->resultat(1, QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"), {1, 1, 3, 5},
                      {0, 0, 0, 0, 700});

        // Hand-over of 1, 3 and 5 in every leg: A, B and C, 3^4 pattern coupons.
        auto *s = new TfrmSpelObj(m_mdi.get(), *m_dm);
        s->fraga = [](const QString &) { return true; };
        qobject_cast<QMdiSubWindow *>(s->parentWidget())->show();
        s->show();
        s->valjDag(1);
        for (int leg = 1; leg <= 4; ++leg)
            s->view().ram().satt(leg, {1, 3, 5});
        TfrmDataSystem *d = s->ToolBtndatasystemClick();
        QVERIFY(d);
        d->meddela = [this](const QString &t) { m_meddelanden << t; };
        QCOMPARE(d->DBGrid2->rowCount(), 81);
        QCOMPARE(d->Editrad->text(), QStringLiteral("81"));

        // "Jämn": the frame's largest value is D's limit; 5 moves from C to D.
        d->RadioGroup1Knappar->button(1)->click();
        QCOMPARE(d->arrd[0], 1);
        QCOMPARE(d->arrc[0], 0);
        QCOMPARE(d->DBGrid2->rowCount(), 81);

        // At most two legs of A: 81 - 8 - 1 rows.
        d->ComboBox[2]->setCurrentIndex(2);
        // Three A legs can be placed in 4 ways with 2 other horses in the remaining leg, 4 x 2 = 8
        // rows, and four A legs give 1 row; these 9 must go.
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("72"));
        // A coupon can hold several rows, so the 72 rows must fit on fewer than 72 coupons. The
        // number is kept for the comparisons after the save, in the bet file and on the page.
        const std::size_t kuponger = d->kuponger.size();
        QVERIFY(kuponger > 0 && kuponger < 72);

        d->ToolBtnSaveClick();
        QVERIFY(d->sparatSystemId > 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM systhuv")).toInt(), int(kuponger));

        // Graded: 1 1 3 5 has two A legs and is on the system.
        Tfrmpengar *p = d->ToolBtnPengarClick();
        QVERIFY(p);
        p->meddela = [this](const QString &t) { m_meddelanden << t; };
        p->ToolBtnBlixtClick();
        QCOMPARE(p->DBGridResultat->item(0, 0)->text(), QStringLiteral("1 x 4 rätt"));
        QCOMPARE(p->DBGridResultat->item(0, 1)->text(), QStringLiteral("700"));

        // The bet file holds every coupon.
        QTemporaryDir spel;
        // The dialog is filled in and accepted in code. The lambda holds spel by reference, so the
        // folder must outlive the call to skapaspelfil.
        d->korXmlDialog = [&spel](TDlgXML &dlg) {
            dlg.EditAtgpath->setText(spel.path());
            dlg.OKBtnClick();
            return dlg.result();
        };
        d->fraga = [](const QString &) { return true; };
        d->skapaspelfil();
        const ReadFile r = readBack(d->spelfil);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.coupons.size(), kuponger);

        // The pages, under the bet type's names in the html folder, read back.
        const QString mapp = Sokvagar::load(db()).folder(Sokvagar::Mapp::Html, m_dm->programDir());
        QVERIFY(QDir().mkpath(mapp));
        d->valjHtml = [](int &v) {
            v = 0;
            return true;
        };
        // Takes the suggested folder and name as they are, which puts the pages in mapp under the
        // names read back below.
        d->valjHtmlFil = [](bool, const QString &m, const QString &namn) { return QDir(m).filePath(namn); };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnhtml"))->click();
        const QJsonObject sida = lasaSida(QDir(mapp).filePath(QStringLiteral("V4.html")));
        QCOMPARE(sida[u"coupons"].toArray().size(), int(kuponger));
        // The extra parentheses keep the macro from splitting the list at its comma. The second
        // text is the limit on A legs chosen above, 0 to 2.
        QCOMPARE(sida[u"italics"].toArray(), (QJsonArray{QStringLiteral("Alla rätt om"), QStringLiteral("A = 0 - 2")}));
        QVERIFY(QFile::exists(QDir(mapp).filePath(QStringLiteral("V4ramen.html"))));
        QVERIFY(QFile::exists(QDir(mapp).filePath(QStringLiteral("V4_kup.skv"))));

        // Mailed to the one marked address.
        const ds::EpostKonto k{m_smtp.host(), QStringLiteral("spelare"), QStringLiteral("spel@example.se"),
                               QStringLiteral("V4")};
        // User and password are those the local server was started with. The password is stored
        // apart from the account, under a key made from it, so both must be written.
        ds::sparaEpostKonto(db(), k);
        CredentialStore::instance().write(ds::epostLosenordNyckel(k), QStringLiteral("hemligt"));
        ds::nyEpostAdress(db(), QStringLiteral("van@example.se"));
        std::unique_ptr<TfrmEpost> e(d->ToolBtnEpostClick());
        e->caFil = m_smtp.certificate();
        e->meddela = [this](const QString &t) { m_meddelanden << t; };
        e->ToolBtnBlixtClick();
        QCOMPARE(e->StatusBar1->text(0), QStringLiteral(" Epost skickat"));
        const QList<QJsonObject> post = m_smtp.received();
        // One address gives one mail, and both pages must be attached to that same mail.
        QCOMPARE(post.size(), 1);
        QCOMPARE(post[0][u"to"].toArray(), QJsonArray{QStringLiteral("van@example.se")});
        const QString data = post[0][u"data"].toString();
        QVERIFY(data.contains(QStringLiteral("filename=\"V4.html\"")));
        QVERIFY(data.contains(QStringLiteral("filename=\"V4ramen.html\"")));
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QVERIFY(g_errors.isEmpty());
    }
};

QTEST_MAIN(TestDsFlode)
#include "tst_dsflode.moc"
