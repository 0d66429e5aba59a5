// The data module's copies of the server's rows, forgotten in one place when
// a unit of work does not end on the server as the copies say: rolled back,
// its commit refused or unanswered, or the connection opened again.

#include "Tdm.h"
#include "UnitEnds.h"

#include <QHash>

#include <memory>

namespace {

// The data module's listener on its connection, with the copies registered with it.
struct Kopior : UnitListener
{
    explicit Kopior(Tdm &dm) : m_dm(dm) {}

    void commitSent() override
    {
        for (UnitListener *l : QList<UnitListener *>(m_andra))
            l->commitSent();
    }
    void committed(bool sent) override
    {
        for (UnitListener *l : QList<UnitListener *>(m_andra))
            l->committed(sent);
    }
    void undone(bool whole) override
    {
        glom(whole);
        for (UnitListener *l : QList<UnitListener *>(m_andra)) {
            try {
                l->undone(whole);
            } catch (...) {
            }
        }
    }

    // The copies the data module holds itself.
    void glom(bool whole)
    {
        // Windows and runs read these as they are: they are read again (within
        // a transaction still open when only a part was rolled back), or closed
        // when the server cannot be reached, to be opened by the next run.
        for (ClientDataSet *ds : {m_dm.dsinstallning, m_dm.dsparm, m_dm.dspath, m_dm.dsklass, m_dm.dsraka, m_dm.dstvldag,
                                  m_dm.dstvlsum, m_dm.dsTvlKva}) {
            if (!ds || !ds->isOpen())
                continue;
            try {
                const int rad = ds->currentRow();
                ds->open();
                if (ds == m_dm.dspath)
                    ds->findKey({1});
                else if (rad > 0 && rad < ds->recordCount())
                    ds->moveTo(rad);
            } catch (...) {
                ds->close();
            }
        }
        if (m_dm.dstvlsum && m_dm.dsTvlKva && (!m_dm.dstvlsum->isOpen() || !m_dm.dsTvlKva->isOpen()))
            m_dm.summadatum.clear();
        // A part rolled back to its savepoint leaves the rest of its unit, and
        // the changes a run keeps in the registers to write at the unit's end,
        // to the unit: what the whole unit read and wrote is forgotten with it.
        if (!whole)
            return;
        m_dm.stangvarcacher();
        m_dm.stangvarcache(Tdm::VarCache::Kuskstat);
        m_dm.stangTidkopior();
        m_dm.glomomrtabeller();
    }

    Tdm &m_dm;
    QString m_forbindelse;
    QList<UnitListener *> m_andra;
};

QHash<const Tdm *, std::shared_ptr<Kopior>> &alla()
{
    static auto *a = new QHash<const Tdm *, std::shared_ptr<Kopior>>;
    return *a;
}

} // namespace

void TdmCopies::attach(Tdm &dm)
{
    auto k = std::make_shared<Kopior>(dm);
    k->m_forbindelse = dm.db().connectionName();
    UnitEnds::addListener(k->m_forbindelse, k.get());
    alla().insert(&dm, std::move(k));
}

void TdmCopies::follow(Tdm &dm, const QString &oldConnection)
{
    const std::shared_ptr<Kopior> k = alla().value(&dm);
    if (!k)
        return;
    UnitEnds::removeListener(oldConnection, k.get());
    k->m_forbindelse = dm.db().connectionName();
    UnitEnds::addListener(k->m_forbindelse, k.get());
}

void TdmCopies::detach(Tdm &dm)
{
    const std::shared_ptr<Kopior> k = alla().take(&dm);
    if (k)
        UnitEnds::removeListener(k->m_forbindelse, k.get());
}

namespace {
struct Glom : UnitListener
{
    explicit Glom(std::function<void()> f) : m_glom(std::move(f)) {}
    void undone(bool) override
    {
        if (m_glom)
            m_glom();
    }
    std::function<void()> m_glom;
};
} // namespace

KeptCopy::KeptCopy(Tdm &dm, UnitListener *copy)
    : m_dm(&dm)
    , m_copy(copy)
{
    if (const std::shared_ptr<Kopior> k = alla().value(m_dm))
        k->m_andra.append(m_copy);
}

KeptCopy::KeptCopy(Tdm &dm, std::function<void()> forget)
    : m_dm(&dm)
    , m_own(std::make_unique<Glom>(std::move(forget)))
    , m_copy(m_own.get())
{
    if (const std::shared_ptr<Kopior> k = alla().value(m_dm))
        k->m_andra.append(m_copy);
}

KeptCopy::~KeptCopy()
{
    if (const std::shared_ptr<Kopior> k = alla().value(m_dm))
        k->m_andra.removeAll(m_copy);
}
