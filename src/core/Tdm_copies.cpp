// The data module's copies of the server's rows, forgotten in one place when
// a unit of work does not end on the server as the copies say: rolled back,
// its commit refused or unanswered, or the connection opened again.

#include "Tdm.h"
#include "UnitEnds.h"

#include <QHash>
#include <QSet>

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
        // Those closed so are read again as soon as the server answers again,
        // at the latest when the connection is opened again.
        const QString summadatum = m_slutnaSummor.isEmpty() ? m_dm.summadatum : m_slutnaSummor;
        for (ClientDataSet *ds : {m_dm.dsinstallning, m_dm.dsparm, m_dm.dspath, m_dm.dsklass, m_dm.dsraka, m_dm.dstvldag,
                                  m_dm.dstvlsum, m_dm.dsTvlKva}) {
            if (!ds || (!ds->isOpen() && !m_slutna.contains(ds)))
                continue;
            try {
                const int rad = ds->currentRow();
                ds->open();
                m_slutna.remove(ds);
                if (ds == m_dm.dspath)
                    ds->findKey({1});
                else if (rad > 0 && rad < ds->recordCount())
                    ds->moveTo(rad);
            } catch (...) {
                ds->close();
                m_slutna.insert(ds);
            }
        }
        // The sums cover the period they were opened for, once both are read again.
        const bool summorSlutna = m_slutna.contains(m_dm.dstvlsum) || m_slutna.contains(m_dm.dsTvlKva);
        m_slutnaSummor = summorSlutna ? summadatum : QString();
        if (summorSlutna)
            m_dm.summadatum.clear();
        else if (m_dm.summadatum.isEmpty())
            m_dm.summadatum = summadatum;
        // A part rolled back to its savepoint leaves the rest of its unit, and
        // the changes a run keeps in the registers to write at the unit's end,
        // to the unit: what the whole unit read and wrote is forgotten with it.
        if (!whole)
            return;
        m_dm.stangvarcacher();
        m_dm.stangTidkopior();
        m_dm.glomomrtabeller();
    }

    Tdm &m_dm;
    // Set-up datasets closed because the server could not be reached, and
    // the period of the sums when those were among them.
    QSet<ClientDataSet *> m_slutna;
    QString m_slutnaSummor;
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

void TdmCopies::rowsDeleted(Tdm &dm)
{
    if (const std::shared_ptr<Kopior> k = alla().value(&dm))
        k->undone(true);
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
    Glom(std::function<void()> f, bool delar) : m_glom(std::move(f)), m_delar(delar) {}
    // A part rolled back to its savepoint leaves such a copy to its unit,
    // which may be reading it still, unless the copy says otherwise.
    void undone(bool whole) override
    {
        if ((whole || m_delar) && m_glom)
            m_glom();
    }
    std::function<void()> m_glom;
    bool m_delar;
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
    , m_own(std::make_unique<Glom>(std::move(forget), false))
    , m_copy(m_own.get())
{
    if (const std::shared_ptr<Kopior> k = alla().value(m_dm))
        k->m_andra.append(m_copy);
}

KeptCopy::KeptCopy(Tdm &dm, Parts, std::function<void()> forget)
    : m_dm(&dm)
    , m_own(std::make_unique<Glom>(std::move(forget), true))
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
