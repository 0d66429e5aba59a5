#include "Tdm.h"
#include "TdmHost.h"
#include "PreparedStatements.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>

namespace {

struct VarCacheDef
{
    const char *provider;
    const char *index;
};

// In the order of Tdm::VarCache.
constexpr VarCacheDef kVarCaches[] = {
    {"ProviderHorse", "id"},
    {"ProviderHingst", "id"},
    {"ProviderTranare", "id"},
    {"ProviderAgare", "id"},
    {"ProviderBan", "id"},
    {"ProviderSpar", "bana;startsatt;distans;tillagg;spar"},
    {"ProviderKlasspar", "klass;startsatt;distans;tillagg;spar"},
    {"ProviderAge", "sex;alder"},
    {"ProviderUppehall", "ant"},
    {"ProviderGalopp", "ant"},
    {"providervpla", "id;rank"},
    {"ProviderWinp2", "typ;rank"},
    {"ProviderProg", "tvlid;kusk"},
};
static_assert(std::size(kVarCaches) == std::size_t(Tdm::VarCache::Count));

} // namespace

ClientDataSet &Tdm::varcache(VarCache which)
{
    const int i = int(which);
    ClientDataSet *&ds = m_varcache[i];
    if (!ds)
        ds = makeDataSet(kVarCaches[i].provider, kVarCaches[i].index);
    // ProviderProg without a statement of the loader would read every start.
    if (!ds->isOpen() && which != VarCache::Kuskstat)
        ds->open();
    return *ds;
}

void Tdm::stangvarcache(VarCache which)
{
    if (ClientDataSet *ds = m_varcache[int(which)])
        ds->close();
}

void Tdm::stangvarcacher()
{
    for (int i = 0; i < int(VarCache::Count); ++i)
        if (VarCache(i) != VarCache::Kuskstat)
            stangvarcache(VarCache(i));
}

void Tdm::statustext(int panel, const QString &text) const
{
    if (m_host)
        m_host->setStatusPanel(panel, text);
}

// The prepared statements and the driver they were prepared on: a reconnect
// brings another driver, and the old statements are dropped.
struct Tdm::VarStatements
{
    PreparedStatements statements;
};

QSqlQuery &Tdm::preparedExec(const QString &sql, const QVariantList &values)
{
    if (!m_prepared)
        m_prepared = std::make_shared<VarStatements>();
    return m_prepared->statements.exec(m_db.database(), sql, values);
}
