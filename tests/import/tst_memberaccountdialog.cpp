#include "NoKeyringStore.h"
#include "CredentialStore.h"
#include "ErrorBox.h"
#include "LocalHttpServer.h"
#include "MemberAccountDialog.h"
#include "MemberFiles.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmLaddaXE5.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }

// Runs `act` on the next modal window named `name` once it is open.
void whenModal(const QString &name, std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, act] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() != name)
            return;
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start(20);
}
} // namespace

// What "Ladda Nya Tävlingar" and "Medlemskonto" tell the user when the member
// area cannot be used: no address, a refused account, no keyring.
class TestMemberAccountDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    QTemporaryDir m_dir;
    NoKeyringStore m_store;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<QMdiArea> m_mdi;

    TfrmLaddaXE5 *oppna()
    {
        auto *w = new TfrmLaddaXE5(m_mdi.get(), *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        return w;
    }
    QString webbvard() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        CredentialStore::setInstance(&m_store);
        ErrorBox::setHandler(recordBox);
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("medlem"), QStringLiteral("trav:åäö"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        m_server->put(QStringLiteral("medlem/veckan.txt"), "2025-06-05 BO Bollnäs V64\r\n");
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("memberaccountdialog"));
            m_dm = std::make_unique<Tdm>(nullptr, m_dir.path());
            m_dm->useConnection(m_t->connectionName());
            m_mdi = std::make_unique<QMdiArea>();
            m_mdi->resize(1000, 700);
            m_mdi->show();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        m_dm.reset();
        m_t.reset();
        ErrorBox::setHandler(nullptr);
        CredentialStore::setInstance(nullptr);
    }
    void init() { g_boxes.clear(); }

    void noAddressSaysWhatToDo()
    {
        QPointer<TfrmLaddaXE5> w = oppna();
        QCOMPARE(g_boxes, QStringList{"Webbadressen till medlemsområdet saknas. Ange webbadress och konto under Medlemskonto (Import → Nya tävlingar)."});
        QCOMPARE(w->SrcList->count(), 0);
        w->close();
    }

    void refusedAccountSaysSoBeforeTheStatusLine()
    {
        saveMemberAccount({webbvard(), QStringLiteral("medlem"), QStringLiteral("fel")});
        QPointer<TfrmLaddaXE5> w = oppna();
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().startsWith(QStringLiteral("Medlemskontot godtogs inte")), qPrintable(g_boxes.first()));
        QVERIFY2(g_boxes.first().endsWith(QStringLiteral("\n\nHTTP/1.1 401 Unauthorized")), qPrintable(g_boxes.first()));
        w->close();
    }

    void withoutKeyringTheAccountWorksForThisRun()
    {
        QPointer<TfrmLaddaXE5> w = oppna();
        g_boxes.clear();
        QString notice;
        whenModal(QStringLiteral("MemberAccountDialog"), [&notice, this](QWidget *d) {
            auto *dlg = qobject_cast<MemberAccountDialog *>(d);
            dlg->EditWebbvard->setText(webbvard());
            dlg->EditAnvandare->setText(QStringLiteral("medlem"));
            dlg->EditLosenord->setText(QStringLiteral("trav:åäö"));
            whenModal(QStringLiteral("LosenordIMinnet"), [&notice](QWidget *box) {
                notice = qobject_cast<QMessageBox *>(box)->text();
                qobject_cast<QMessageBox *>(box)->accept();
            });
            dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QTest::mouseClick(w->ToolBtnKonto, Qt::LeftButton);
        QVERIFY2(notice.startsWith(QStringLiteral("Ingen nyckelring körs")), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("hålls i minnet tills programmet avslutas")), qPrintable(notice));
        // No error box: host and user were saved, and the list came with the password held in memory.
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join(u'\n')));
        QCOMPARE(w->SrcList->count(), 1);
        const MemberAccount a = loadMemberAccount();
        QCOMPARE(a.webbvard, webbvard());
        QCOMPARE(a.anvandare, QStringLiteral("medlem"));
        QFile ini(memberSettingsPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("trav"));
        w->close();
    }

    void addressFieldShowsAWholeAddress()
    {
        MemberAccountDialog d;
        d.show();
        const QString adress = QStringLiteral("https://medlem.travdata.se/medlem/");
        QVERIFY2(d.EditWebbvard->width() >= d.EditWebbvard->fontMetrics().horizontalAdvance(adress),
                 qPrintable(QString::number(d.EditWebbvard->width())));
    }

    // The user types the member folder's own address: the dialog shows at
    // once where the files would be fetched from, and the week list that is
    // not there names the address asked for and that the site's own address
    // is wanted. The site's address then brings the list.
    void memberFolderAddressSaysWhichAddressWasAsked()
    {
        QPointer<TfrmLaddaXE5> w = oppna();
        g_boxes.clear();
        const QString mapp = webbvard() + QStringLiteral("/medlem");
        QString visat;
        whenModal(QStringLiteral("MemberAccountDialog"), [&visat, mapp](QWidget *d) {
            auto *dlg = qobject_cast<MemberAccountDialog *>(d);
            dlg->EditWebbvard->selectAll();
            QTest::keyClicks(dlg->EditWebbvard, mapp);
            dlg->EditAnvandare->selectAll();
            QTest::keyClicks(dlg->EditAnvandare, QStringLiteral("medlem"));
            dlg->EditLosenord->selectAll();
            // Letters beyond ASCII go as the text of a key, as a keyboard sends them.
            for (const QChar c : QStringLiteral("trav:åäö")) {
                QTest::sendKeyEvent(QTest::Press, dlg->EditLosenord, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, dlg->EditLosenord, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            visat = dlg->LabelMapp->text();
            whenModal(QStringLiteral("LosenordIMinnet"), [](QWidget *box) { qobject_cast<QMessageBox *>(box)->accept(); });
            dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QTest::mouseClick(w->ToolBtnKonto, Qt::LeftButton);
        const QString fragad = mapp + QStringLiteral("/medlem/veckan.txt");
        QVERIFY2(visat.startsWith(QStringLiteral("Medlemsfilerna hämtas från ") + mapp + QStringLiteral("/medlem/")),
                 qPrintable(visat));
        QVERIFY2(visat.contains(QStringLiteral("utan /medlem")), qPrintable(visat));
        QCOMPARE(g_boxes.size(), 1);
        const QString box = g_boxes.first();
        QVERIFY2(box.startsWith(QStringLiteral("Filen veckan.txt finns inte på 127.0.0.1:")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("Adressen som frågades var ") + fragad + QStringLiteral(".")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("Webbadressen under Medlemskonto slutar på /medlem: ange webbplatsens egen "
                                             "adress, utan /medlem")),
                 qPrintable(box));
        QCOMPARE(w->SrcList->count(), 0);

        // The site's own address.
        g_boxes.clear();
        whenModal(QStringLiteral("MemberAccountDialog"), [this](QWidget *d) {
            auto *dlg = qobject_cast<MemberAccountDialog *>(d);
            dlg->EditWebbvard->selectAll();
            QTest::keyClicks(dlg->EditWebbvard, webbvard());
            QVERIFY(!dlg->LabelMapp->text().contains(QStringLiteral("utan /medlem")));
            whenModal(QStringLiteral("LosenordIMinnet"), [](QWidget *box) { qobject_cast<QMessageBox *>(box)->accept(); });
            dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QTest::mouseClick(w->ToolBtnKonto, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join(u'\n')));
        QCOMPARE(w->SrcList->count(), 1);
        w->close();
    }

    void addressThatCannotBeUsedKeepsTheDialogOpen()
    {
        MemberAccountDialog d;
        d.EditWebbvard->setText(QStringLiteral("ftp://www.travdata.se"));
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().contains(QStringLiteral("https://")), qPrintable(g_boxes.first()));
        QCOMPARE(loadMemberAccount().webbvard, webbvard());
    }
};

QTEST_MAIN(TestMemberAccountDialog)
#include "tst_memberaccountdialog.moc"
