/*
 * Brings up a window test's surroundings in two stages and takes them down in one. prepareFixture
 * installs process-wide handlers and instances, some pointing at members of the fixture;
 * openFixture then builds the database, data module and MDI frame and returns a failure as text.
 * closeFixture frees them and resets the handlers, and the destructor calls it again, which does
 * no harm after an earlier call.
 */
#include "WindowTestFixture.h"

#include "Clock.h"
#include "DbError.h"
#include "WindowRun.h"

#include <QLocale>

QStringList &WindowTestFixture::runSummaries()
{
    static QStringList s;
    return s;
}

WindowTestFixture::~WindowTestFixture()
{
    closeFixture();
}

void WindowTestFixture::prepareFixture(const Options &options)
{
    m_options = options;
    m_prepared = true;
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    if (options.swedishLocale)
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    ErrorBox::setHandler(options.errorBox);
    WindowRun::setSummaryHandler([](QWidget *, const QString &text) { runSummaries() << text; });
    CredentialStore::setInstance(&m_store);
    if (options.clock)
        Clock::setInstance(options.clock);
}

QString WindowTestFixture::openFixture(const QString &name)
{
    // Options from an earlier prepareFixture are kept. closeFixture clears the flag, so opening
    // again without options starts from the defaults.
    if (!m_prepared)
        prepareFixture({});
    try {
        m_t = std::make_unique<TestDb>(name);
        switch (m_options.dataModule) {
        case DataModule::Connected:
            m_dm = m_t->connectDataModule(m_dir.path());
            if (!m_dm)
                return QStringLiteral("Datamodulen kunde inte kopplas upp mot testdatabasen");
            break;
        case DataModule::OnConnection:
            m_dm = std::make_unique<Tdm>(nullptr, m_dir.path());
            m_dm->useConnection(m_t->connectionName());
            break;
        case DataModule::None:
            break;
        }
    } catch (const DbError &e) {
        return TestDb::setupFailure(e);
    }
    if (!m_options.mdiSize.isEmpty()) {
        m_mdi = std::make_unique<QMdiArea>();
        m_mdi->resize(m_options.mdiSize);
        m_mdi->show();
    }
    return {};
}

void WindowTestFixture::closeFixture()
{
    // Reverse order of creation: the data module may be running on the connection that TestDb
    // closes when destroyed, so it has to go before m_t.
    m_mdi.reset();
    m_dm.reset();
    m_t.reset();
    if (m_prepared && m_options.clock)
        Clock::setInstance(nullptr);
    m_prepared = false;
    CredentialStore::setInstance(nullptr);
    ErrorBox::setHandler(nullptr);
    WindowRun::setSummaryHandler(nullptr);
}
