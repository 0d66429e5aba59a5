#pragma once

#include "CredentialStore.h"
#include "ErrorBox.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QMdiArea>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class Clock;

// The set-up every window test repeats: settings in a folder of their own,
// credentials in memory, error boxes recorded instead of shown, a database of
// its own with a data module on it, and the MDI frame the windows open in.
// A test class derives from it beside QObject, calls openFixture() in
// initTestCase and closeFixture() in cleanupTestCase, and keeps only what
// differs (its rows, its fixture day, its clock).
class WindowTestFixture
{
public:
    enum class DataModule {
        Connected,    // connected as the program connects (plvhost.txt, plvdb.txt in m_dir)
        OnConnection, // a data module on the test database's own connection, without set-up
        None,
    };
    struct Options
    {
        ErrorBox::Handler errorBox = nullptr;
        Clock *clock = nullptr;
        // Numbers and dates as the user sees them.
        bool swedishLocale = false;
        DataModule dataModule = DataModule::Connected;
        // An empty size: no MDI frame.
        QSize mdiSize{1300, 800};
    };

protected:
    WindowTestFixture() = default;
    ~WindowTestFixture();
    WindowTestFixture(const WindowTestFixture &) = delete;
    WindowTestFixture &operator=(const WindowTestFixture &) = delete;

    // Settings folder, credentials, error box, clock and locale: what a test
    // needs before it stores a member account or starts a local server.
    void prepareFixture(const Options &options);
    // The database `name`, the data module and the MDI frame, prepared with
    // the options given to prepareFixture. An empty text when it worked, else
    // why not (the test then fails, never skips).
    QString openFixture(const QString &name);
    QString openFixture(const QString &name, const Options &options)
    {
        prepareFixture(options);
        return openFixture(name);
    }
    // Frees the windows, the data module and the database, and puts the
    // program's instances (clock, credentials, error box) back.
    void closeFixture();

    const Db &db() const { return m_t->db(); }

    // The closing boxes of window runs (what a run did, or how far it got
    // before it was stopped), in order, instead of shown.
    static QStringList &runSummaries();

    QTemporaryDir m_config;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<QMdiArea> m_mdi;

private:
    Options m_options;
    bool m_prepared = false;
};

// In initTestCase: fails the test when the fixture could not be set up.
#define PEL_OPEN_WINDOW_FIXTURE(name, ...)                                                                             \
    do {                                                                                                               \
        const QString pelFixtureError = openFixture(name __VA_OPT__(, ) __VA_ARGS__);                                 \
        if (!pelFixtureError.isEmpty())                                                                                \
            QFAIL(qPrintable(pelFixtureError));                                                                        \
    } while (false)
