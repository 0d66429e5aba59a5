/*
 * Runs the folder window against a database holding one row of paths and checks both ways: the row
 * fills the edits, and what is typed or picked reaches the columns on save. Errors go to a
 * recorder in place of a box and collect in a shared list. That list and the row are reset before
 * each test, so the tests don't depend on their order.
 */
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "TestDb.h"
#include "TfrmPath.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}

// Must be a QObject with a slot, since QDesktopServices calls its handler by slot name.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};
} // namespace

// The folder window over a database of its own (label db; drawn offscreen).
class TestTfrmPath : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    QTemporaryDir m_config;

    // Reads the stored value, not the window's. A column name can't be bound as a parameter, so it
    // goes into the SQL text; pass only literals.
    QString column(const char *name) const
    {
        return m_t->db().scalar(QStringLiteral("SELECT %1 FROM path WHERE id = 1").arg(QLatin1String(name))).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before a window exists, so settings kept under the XDG directory land in the
        // temporary one.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ErrorBox::setHandler(recordError);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tfrmpath"));
        } catch (const DbError &e) {
            // A failure here makes QtTest skip the tests, so none of them meets an empty m_t.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase() { m_t.reset(); }
    void init()
    {
        g_errors.clear();
        m_t->db().exec(QStringLiteral("DELETE FROM path"));
        // Edit1 to Edit6 follow this column order from data to backup; script and xml start empty.
        m_t->db().exec(QStringLiteral("INSERT INTO path (id, data, spel, script, html, xml, backup) "
                                      "VALUES (1, '/d/', '/spel/', '', '/html/', '', '/bk/')"));
    }

    void openingFillsTheEdits()
    {
        TfrmPath w(nullptr, m_t->db());
        QCOMPARE(w.windowTitle(), QStringLiteral("Sökvägar"));
        QCOMPARE(w.Edit1->text(), QStringLiteral("/d/"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("/spel/"));
        QCOMPARE(w.Edit3->text(), QString());
        QCOMPARE(w.Edit4->text(), QStringLiteral("/html/"));
        QCOMPARE(w.Edit5->text(), QString());
        QCOMPARE(w.Edit6->text(), QStringLiteral("/bk/"));
        QCOMPARE(g_errors, QStringList());
    }

    void saveAddsSeparatorKeepsTypedOneAndEmpty()
    {
        TfrmPath w(nullptr, m_t->db());
        w.Edit2->setText(QStringLiteral("/home/ulla/spel"));
        w.Edit3->setText(QStringLiteral("/home/ulla/script/"));
        // An empty path must stay empty: a separator added to it would give "/", the root.
        w.Edit6->setText(QString());
        w.ToolBtnSpara->click();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(column("spel"), QStringLiteral("/home/ulla/spel/"));
        QCOMPARE(column("script"), QStringLiteral("/home/ulla/script/"));
        QCOMPARE(column("backup"), QString());
        QCOMPARE(column("data"), QStringLiteral("/d/"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("/home/ulla/spel/"));
        QCOMPARE(w.StatusBar1->text(0), QStringLiteral(" Sökvägar sparade i databasen"));
    }

    void pickedFolderGetsSeparatorAndCancelKeepsEdit()
    {
        TfrmPath w(nullptr, m_t->db());
        QString offered;
        w.valjMapp = [&offered](QWidget *, const QString &start) {
            offered = start;
            return QStringLiteral("/mnt/xml");
        };
        w.findChild<QPushButton *>(QStringLiteral("Button5"))->click();
        QCOMPARE(w.Edit5->text(), QStringLiteral("/mnt/xml/"));
        // An empty result means the user cancelled; the start folder offered is the edit's current
        // text.
        w.valjMapp = [&offered](QWidget *, const QString &start) {
            offered = start;
            return QString();
        };
        w.findChild<QPushButton *>(QStringLiteral("Button4"))->click();
        QCOMPARE(offered, QStringLiteral("/html/"));
        QCOMPARE(w.Edit4->text(), QStringLiteral("/html/"));
        w.ToolBtnSpara->click();
        QCOMPARE(column("xml"), QStringLiteral("/mnt/xml/"));
    }

    void savingInsertsMissingRow()
    {
        // With no row to update, the save must insert one, and with id 1, or column() would not
        // find it.
        m_t->db().exec(QStringLiteral("DELETE FROM path"));
        TfrmPath w(nullptr, m_t->db());
        QCOMPARE(w.Edit2->text(), QString());
        w.Edit1->setText(QStringLiteral("/data"));
        w.ToolBtnSpara->click();
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM path")).toInt(), 1);
        QCOMPARE(column("data"), QStringLiteral("/data/"));
    }

    void failingSaveShowsErrorAndKeepsEdits()
    {
        TfrmPath w(nullptr, m_t->db());
        w.Edit2->setText(QString(60, QLatin1Char('s')));
        w.ToolBtnSpara->click();
        QCOMPARE(g_errors.size(), 1);
        // Still without a closing separator: a refused save leaves the typed text untouched.
        QCOMPARE(w.Edit2->text(), QString(60, QLatin1Char('s')));
        QCOMPARE(w.StatusBar1->text(0), QString());
        QCOMPARE(column("spel"), QStringLiteral("/spel/"));
    }

    void helpPage()
    {
        UrlRecorder rec;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &rec, "open");
        TfrmPath w(nullptr, m_t->db());
        w.ToolBtnHelp->click();
        // Comes before the comparison, because a failing QCOMPARE returns at once and would leave
        // the handler pointing at a local object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(rec.urls, QList<QUrl>{QUrl(QStringLiteral("https://www.pelmoran.se/help/soekvaegar.htm"))});
    }
};

int main(int argc, char **argv)
{
    // QApplication reads the platform when constructed; a value set from outside wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestTfrmPath t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_tfrmpath.moc"
