#include "Tdm.h"
#include "ConfigFiles.h"
#include "Connection.h"
#include "CredentialStore.h"
#include "Schema.h"
#include "TdmHost.h"
#include "UnitEnds.h"
#include "ClientDataSet.h"
#include "JobSlot.h"

#include <QDir>
#include <stdexcept>
#include <unordered_map>

Tdm::Tdm(TdmHost *host, const QString &programDir)
    : m_host(host)
    , m_programDir(programDir)
    , m_db(QString::fromLatin1(ConnectionName))
{
    // The program has one data module; the first one made keeps the rule for the event loop.
    JobSlot::of(*this).claimProgram();
    dsinstallning = makeDataSet("ProviderInstallning", "id");
    dsparm = makeDataSet("ProviderParm", "id");
    dspath = makeDataSet("ProviderPath", "id");
    dsklass = makeDataSet("ProviderKlass");
    dsraka = makeDataSet("ProviderRaka", "ant");
    dstvldag = makeDataSet("ProviderTvldag", "datum;bana");
    dstvlsum = makeDataSet("ProviderTvlSum", "id");
    dsTvlKva = makeDataSet("ProviderTvlKva", "id");
    TdmCopies::attach(*this);
}

ClientDataSet *Tdm::makeDataSet(const char *provider, const char *index)
{
    auto ds = std::make_unique<ClientDataSet>(m_db);
    ds->setProviderName(QString::fromLatin1(provider));
    if (index)
        ds->setIndexFieldNames(QString::fromLatin1(index));
    m_cached.push_back(std::move(ds));
    return m_cached.back().get();
}

void Tdm::closeCached()
{
    for (auto &ds : m_cached)
        ds->close();
}

namespace {
// While one lives, the program copy holds the database's opening: copies that
// open one database at the same moment do its set-up (the tables, keys, widths
// and rows an older database lacks) one at a time, and the second finds it
// done. A lock of the server held by the connection, let go with it; a copy
// that cannot get it within a minute opens all the same, and the set-up's own
// statements take what they meet.
class Oppning
{
public:
    explicit Oppning(const Db &db)
        : m_db(db)
    {
        try {
            m_held = m_db.scalar(QStringLiteral("SELECT GET_LOCK(%1, 60)").arg(Namn)).toInt() == 1;
        } catch (const DbError &) {
            // The set-up's own statements say what is wrong.
        }
    }
    ~Oppning()
    {
        if (!m_held)
            return;
        try {
            m_db.exec(QStringLiteral("DO RELEASE_LOCK(%1)").arg(Namn));
        } catch (const DbError &) {
            // A connection that is gone has let go of it.
        }
    }
    Oppning(const Oppning &) = delete;
    Oppning &operator=(const Oppning &) = delete;

private:
    // At most 64 characters: a long database name goes as its digest.
    static constexpr QLatin1String Namn{
        "CONCAT('pelmoran.oppning.', IF(CHAR_LENGTH(DATABASE()) <= 37, DATABASE(), MD5(DATABASE())))"};
    const Db &m_db;
    bool m_held = false;
};

// The job slot of each data module, made with it and gone with it.
std::unordered_map<const Tdm *, std::unique_ptr<JobSlot>> &jobSlots()
{
    static std::unordered_map<const Tdm *, std::unique_ptr<JobSlot>> slots;
    return slots;
}
} // namespace

JobSlot &JobSlot::of(const Tdm &dm)
{
    std::unique_ptr<JobSlot> &slot = jobSlots()[&dm];
    if (!slot)
        slot = std::make_unique<JobSlot>();
    return *slot;
}

Tdm::~Tdm()
{
    closeConnection();
    TdmCopies::detach(*this);
    jobSlots().erase(this);
}

void Tdm::DataModuleCreate()
{
    version = QStringLiteral("1.57");
    initieradm();
}

void Tdm::closeConnection()
{
    closeCached();
    Connection::close(QString::fromLatin1(ConnectionName));
    m_connected = false;
}

bool Tdm::initieradm()
{
    try {
        curtvlid = 0;
        curdagid = 0;
        closeCached();
        summadatum.clear();
        const QDir dir(m_programDir);
        const ConfigFiles::HostSettings hs = ConfigFiles::readHostFile(dir.filePath(QStringLiteral("plvhost.txt")));
        hostname = hs.host;
        username = hs.user;
        hostport = hs.port;
        const ConfigFiles::DbFileResult dbf = ConfigFiles::readDbFile(dir.filePath(QStringLiteral("plvdb.txt")));
        aktivdb = dbf.line.database;
        if (m_host)
            m_host->setStatusPanel(3, QStringLiteral(" Databas = ") + aktivdb);

        Connection::Params p;
        p.host = hostname;
        p.user = username;
        p.database = aktivdb;
        p.port = hs.port;
        p.sslCa = hs.sslCa;
        if (dbf.line.password)
            p.password = *dbf.line.password;
        else
            p.password = CredentialStore::readKept(CredentialStore::databaseKey(hostname, username, hostport))
                             .value_or(QString());
        Connection::open(QString::fromLatin1(ConnectionName), p);
        m_connected = true;
        const Oppning oppning(m_db);
        // A database made before the job lock's name table was added gets it
        // empty; without it the rest still works.
        try {
            Schema::addMissingTables(m_db);
        } catch (const DbError &e) {
            if (m_host)
                m_host->showError(QStringLiteral("Databasens nya tabeller kunde inte läggas upp:\n") + e.text());
        }
        // A database made before the columns were widened would refuse the names a
        // race-day file delivers and the sums of a dear system. Without the widening
        // the rest still works.
        try {
            Schema::widenColumns(m_db);
        } catch (const DbError &e) {
            if (m_host)
                m_host->showError(QStringLiteral("Databasens kolumner kunde inte göras bredare:\n") + e.text());
        }
        // One machine-time row per race is the table's key: an older database's
        // duplicates are merged first. Without the key two runs at once could
        // double a race's row again; the rest works.
        try {
            Schema::keyMachineTimeRows(m_db);
        } catch (const DbError &e) {
            if (m_host)
                m_host->showError(QStringLiteral("Maskintidstabellen kunde inte få en rad per lopp:\n") + e.text());
        }
        // A database made before the conversion factors were seeded has no rows
        // for the factor window to save into; conversions run with factor 1 until
        // the user sets them.
        try {
            Schema::fillConversionFactors(m_db);
        } catch (const DbError &e) {
            if (m_host)
                m_host->showError(QStringLiteral("Omräkningstalen kunde inte läggas upp:\n") + e.text());
        }
        loadCached();
        return true;
    } catch (const DbError &e) {
        if (m_host)
            m_host->showError(e.text());
    } catch (const std::exception &e) {
        if (m_host)
            m_host->showError(QString::fromUtf8(e.what()));
    }
    // A set-up that stopped after the login (the server went away during it)
    // leaves no connection behind: the program is not connected, and no
    // window works on copies loaded halfway.
    closeConnection();
    return false;
}

void Tdm::loadCached()
{
    dsinstallning->open();
    installningglobala();
    dsraka->open();
    colorinit();
    skapabakframarr();
    skapacurid();
    dsklass->open();
    dsparm->open();
    laddasummor();
    dspath->open();
    dspath->findKey({1});
}
