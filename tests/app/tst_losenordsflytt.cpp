/*
 * Tests the offer to move a database password out of plvdb.txt into the credential store. Each
 * test installs its own store, writes the file, queues button answers where a box is expected, and
 * then calls erbjudLosenordsflytt on the shared temporary directory. The file's bytes, and in some
 * tests the store, then show whether the password moved. The answers must be queued before the
 * call, since a modal box holds it until a button is pressed.
 */
#include "NoKeyringStore.h"
#include "CredentialStore.h"
#include "Losenordsflytt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Answers the message boxes as they open, one button text each, in order, and collects their texts.
void answer(const QStringList &buttons, QStringList *texts)
{
    // The timer fires inside the modal box's own event loop, so it can press a button while the
    // tested call is still waiting.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, buttons, texts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->property("besvarad").toBool())
            return;
        // The mark keeps a later tick from answering the same box twice while it is still active.
        box->setProperty("besvarad", true);
        // The count of texts so far is the index of this answer, so it is read before the text is
        // added: with none collected, the first box gets buttons[0].
        const QString button = buttons.value(texts->size());
        *texts << box->text();
        // Stopped before the last click, so no tick uses the caller's list after the test has gone
        // on.
        if (texts->size() == buttons.size()) {
            poll->stop();
            poll->deleteLater();
        }
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button)
                b->click();
    });
    poll->start(20);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The start-up question about a password left in plvdb.txt's old comma form.
class TestLosenordsflytt : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString dbFil() const { return m_dir.filePath(QStringLiteral("plvdb.txt")); }
    // Host and user must match the two lines initTestCase writes to plvhost.txt, or the lookups
    // would miss the moved password.
    QString key() const { return CredentialStore::databaseKey(QStringLiteral("db.example"), QStringLiteral("bettor")); }

    void skriv(const QByteArray &data)
    {
        QFile f(dbFil());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QFile host(m_dir.filePath(QStringLiteral("plvhost.txt")));
        QVERIFY(host.open(QIODevice::WriteOnly));
        host.write("db.example\nbettor\n");
    }
    // Runs after a failed check too, so the next test doesn't inherit a pointer to a store that
    // was local to this one.
    void cleanup() { CredentialStore::setInstance(nullptr); }

    void movedWhenTheUserAgrees()
    {
        MemoryCredentialStore store;
        CredentialStore::setInstance(&store);
        skriv("trav2024,hemligt\n");
        QStringList boxar;
        answer({QStringLiteral("Flytta till nyckelringen")}, &boxar);
        erbjudLosenordsflytt(nullptr, m_dir.path());
        QCOMPARE(boxar.size(), 1);
        QVERIFY2(boxar.first().contains(QStringLiteral("klartext")), qPrintable(boxar.first()));
        QCOMPARE(readAll(dbFil()), QByteArray("trav2024\n"));
        QCOMPARE(store.read(key()), std::optional<QString>(QStringLiteral("hemligt")));
    }

    void leftAloneWhenTheUserDeclines()
    {
        MemoryCredentialStore store;
        CredentialStore::setInstance(&store);
        skriv("trav2024,hemligt\n");
        QStringList boxar;
        answer({QStringLiteral("Inte nu")}, &boxar);
        erbjudLosenordsflytt(nullptr, m_dir.path());
        QCOMPARE(boxar.size(), 1);
        QCOMPARE(readAll(dbFil()), QByteArray("trav2024,hemligt\n"));
        QVERIFY(!store.read(key()));
    }

    void withoutKeyringTheUserIsToldAndTheFileStays()
    {
        NoKeyringStore store;
        CredentialStore::setInstance(&store);
        skriv("trav2024,hemligt\n");
        QStringList boxar;
        // Agreeing leads to a second box here, so two answers are queued: the question takes the
        // first, the message takes "OK".
        answer({QStringLiteral("Flytta till nyckelringen"), QStringLiteral("OK")}, &boxar);
        erbjudLosenordsflytt(nullptr, m_dir.path());
        QCOMPARE(boxar.size(), 2);
        const QString besked = boxar.last();
        QVERIFY2(besked.startsWith(QStringLiteral("Ingen nyckelring körs")), qPrintable(besked));
        QVERIFY2(besked.contains(QStringLiteral("Filen är oförändrad")), qPrintable(besked));
        QCOMPARE(readAll(dbFil()), QByteArray("trav2024,hemligt\n"));
    }

    void noQuestionWithoutAPasswordInTheFile()
    {
        MemoryCredentialStore store;
        CredentialStore::setInstance(&store);
        skriv("trav2024\n");
        erbjudLosenordsflytt(nullptr, m_dir.path()); // would wait for an answer if it asked
        QCOMPARE(readAll(dbFil()), QByteArray("trav2024\n"));
    }
};

QTEST_MAIN(TestLosenordsflytt)
#include "tst_losenordsflytt.moc"
