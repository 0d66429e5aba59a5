#include "StartListEditor.h"
#include "RaceRows.h"
#include "UnitEnds.h"

#include "BetLegs.h"
#include "ClientDataSet.h"
#include "Db.h"
#include "Startvariabler.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "Tstartls.h"
#include "SvenskaTal.h"
#include "UnansweredInsert.h"
#include "UnitErrors.h"
#include "UnitLib.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

bool isDoubleField(const QString &name)
{
    static const QStringList names = {"pvalue", "pvalue2", "tidsrank", "tidsplac", "tidsrank2", "stabilitet", "stabb"};
    return names.contains(name);
}

// The fields Tstartl keeps in 16 bits: a number beyond them is refused in the cell.
bool isShortField(const QString &name)
{
    static const QStringList names = {"spar", "verklspar", "rank", "odds1", "stid", "diff", "ranktid", "avdv75"};
    return names.contains(name);
}

bool isTextField(const QString &name)
{
    static const QStringList names = {"tid", "plac", "atgkod", "bort", "bana", "horse"};
    return names.contains(name);
}

// The race fields the window edits; nothing else of a race is written from here.
const QStringList &editableRaceFields()
{
    static const QStringList names = {"lopp", "startsatt", "distans", "division", "banforh",
                                      "v5",   "v75",       "v86",     "forstapris", "starttid"};
    return names;
}

QString dateText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b || dateText(a) == dateText(b);
}

// Dates go to the server as "yyyy-mm-dd" text.
QVariant bindable(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return dateText(v);
    return v;
}

// The name the grid gives a column of prog, for telling the user which cell.
QString columnTitle(const QString &column)
{
    static const QHash<QString, QString> titles = {
        {"atgkod", "Atgkod"}, {"rank", "Rank"},       {"pvalue", "Ranktal"}, {"plac", "Plac"}, {"tid", "Tid"},
        {"tidsrank", "Tidranktal"}, {"ranktid", "Tidsrank"}, {"stid", "Stid"}, {"diff", "Diff"}, {"spar", "Spår"}};
    if (const auto it = titles.constFind(column); it != titles.cend())
        return *it;
    if (column.startsWith(QLatin1Char('v'))) {
        bool ok = false;
        const int n = column.mid(1).toInt(&ok);
        if (ok)
            return StartListEditor::variableTitle(n);
    }
    return column;
}

QString shownValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return SvenskaTal::exakt(v.toDouble());
    const QString t = v.toString();
    return t.isEmpty() ? QStringLiteral("tomt") : t;
}

// A day of a type without legs of its own has no leg 1 to go to.
QString legColumnOf(const QString &typ)
{
    return betLegs(typ) > 0 ? betLegColumn(typ) : QString();
}

} // namespace

StartersChangedMeanwhile::StartersChangedMeanwhile(QStringList changed, QStringList gone, bool raceOrDay)
    : std::runtime_error("Starter har ändrats sedan loppet visades")
    , m_changed(std::move(changed))
    , m_gone(std::move(gone))
    , m_raceOrDay(raceOrDay)
{
}

QString StartersChangedMeanwhile::question() const
{
    QString t;
    if (!m_changed.isEmpty())
        t += QStringLiteral("Sedan loppet visades har ett annat jobb eller en annan användare ändrat det du ändrat i:\n")
             + m_changed.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    if (!m_gone.isEmpty())
        t += QStringLiteral("Finns inte längre i databasen och kan inte sparas:\n") + m_gone.join(QLatin1Char('\n'))
             + QStringLiteral("\n\n");
    if (m_raceOrDay)
        t += QStringLiteral("Ja sparar dina värden. Nej sparar ingenting och visar tävlingsdagen som databasen har den nu.");
    else
        t += QStringLiteral("Ja sparar dina värden. Nej sparar ingenting och visar loppets starter som databasen har dem nu.");
    return t;
}

StartListEditor::StartListEditor(Tdm &dm, QObject *parent)
    : QObject(parent)
    , m_dm(dm)
    , m_dsTvldag(std::make_unique<ClientDataSet>(dm.db()))
    , m_dsTvl(std::make_unique<ClientDataSet>(dm.db()))
    , m_dsprogobj(std::make_unique<ClientDataSet>(Db()))
    , m_dsStrukna(std::make_unique<ClientDataSet>(dm.db()))
    , m_startls(std::make_unique<Tstartls>())
{
    m_dsTvldag->setProviderName(QStringLiteral("ProviderTvldag"));
    m_dsTvldag->setApplyOnPost(false);
    m_dsTvldag->setCommandText(QStringLiteral("SELECT id, datum, bana, typ, dd1, dd2, ld, ld1, ld2, starttid, oms, antsyst, "
                                              "sh, grad FROM tvldag WHERE id = ?"));
    m_dsTvldag->addCalculatedField(QStringLiteral("bannamn"), QMetaType(QMetaType::QString), [this](const DataSetRow &row) {
        return QVariant(bannamnellerkod(m_dm, row.value(QStringLiteral("bana")).toString()));
    });

    // The races are written by save() alone, in its transaction.
    m_dsTvl->setProviderName(QStringLiteral("ProviderTvl"));
    m_dsTvl->setApplyOnPost(false);
    m_dsTvl->setCommandText(QStringLiteral("SELECT * FROM tvl WHERE datum = ? AND bana = ? ORDER BY datum, bana, lopp"));

    m_dsStrukna->setProviderName(QStringLiteral("ProviderStrukna"));
    m_dsStrukna->setApplyOnPost(false);
    m_dsStrukna->setCommandText(QStringLiteral("SELECT tvlid, spar FROM struken WHERE tvlid BETWEEN ? AND ? ORDER BY spar"));
    m_dsStrukna->setFilter([this](const DataSetRow &row) { return row.value(QStringLiteral("tvlid")).toInt() == m_struknaRace; });

    m_dsprogobj->setIndexFieldNames(QStringLiteral("tvlid;spar"));

    connect(m_dsTvl.get(), &ClientDataSet::currentRowChanged, this, [this] { onRaceMoved(false); });
    connect(m_dsTvl.get(), &ClientDataSet::stateChanged, this, [this](ClientDataSet::State s) {
        // Opened or refreshed from the database: that is what changes are measured against.
        if (s == ClientDataSet::Browse && m_tvlState == ClientDataSet::Inactive)
            takeSnapshot();
        if (s == ClientDataSet::Edit || s == ClientDataSet::Insert)
            m_editedRace = s == ClientDataSet::Insert ? 0 : currentRace();
        m_tvlState = s;
    });
    // An edit undone takes with it what was refused in it.
    connect(m_dsTvl.get(), &ClientDataSet::afterCancel, this, [this] { dropRefused(m_editedRace); });
    // Read again or every pending change undone: nothing typed is left to refuse.
    connect(m_dsTvl.get(), &ClientDataSet::resetDone, this, [this] { m_refused.clear(); });
    connect(m_dsTvl.get(), &ClientDataSet::afterDelete, this, [this] { setChanged(true); });
    // A race added by hand belongs to the shown day and comes after its last race.
    connect(m_dsTvl.get(), &ClientDataSet::newRecord, this, [this] {
        int lopp = 0;
        for (int r = 0; r < m_dsTvl->recordCount(); ++r)
            lopp = std::max(lopp, m_dsTvl->value(r, QStringLiteral("lopp")).toInt());
        m_dsTvl->setFieldValue(QStringLiteral("datum"), m_datum);
        m_dsTvl->setFieldValue(QStringLiteral("bana"), m_bana);
        m_dsTvl->setFieldValue(QStringLiteral("lopp"), lopp + 1);
        setChanged(true);
    });
    connect(m_dsprogobj.get(), &ClientDataSet::afterPost, this, [this] {
        if (!m_loading)
            setChanged(true);
    });
}

StartListEditor::~StartListEditor() = default;

bool StartListEditor::dayShown() const
{
    return m_dsTvldag->isOpen() && m_dsTvl->isOpen();
}

int StartListEditor::currentRace() const
{
    if (!m_dsTvl->isOpen() || m_dsTvl->isEmpty())
        return 0;
    return m_dsTvl->asInteger(QStringLiteral("id"));
}

QString StartListEditor::bannamn() const
{
    if (!m_dsTvldag->isOpen() || m_dsTvldag->isEmpty())
        return {};
    return m_dsTvldag->asString(QStringLiteral("bannamn"));
}

// ---------------- the race day ----------------

void StartListEditor::closeDay()
{
    m_opening = true;
    m_dsTvl->close();
    m_dsTvldag->close();
    m_dsStrukna->close();
    m_opening = false;
    m_shownDay = 0;
    m_raceSnapshot.clear();
    m_unanswered.clear();
    m_addedUnanswered.forget();
    m_refused.clear();
    m_loadedRace = -1;
    setChanged(false);
    Q_EMIT dayChanged();
    Q_EMIT scratchedChanged();
}

bool StartListEditor::loadDay(int dagid)
{
    m_dsTvldag->setParams({dagid});
    m_dsTvldag->open();
    if (m_dsTvldag->isEmpty()) {
        m_dsTvldag->close();
        return false;
    }
    m_shownDay = dagid;
    m_datum = dateText(m_dsTvldag->fieldByName(QStringLiteral("datum")));
    m_bana = m_dsTvldag->asString(QStringLiteral("bana"));
    m_typ = m_dsTvldag->asString(QStringLiteral("typ"));
    for (DoubleEdit e : {DD1, DD2, LD1, LD2})
        m_doubles[size_t(e)] = storedDouble(e);
    m_typText = m_typ;
    openScratched();
    Q_EMIT dayChanged();
    return true;
}

void StartListEditor::openScratched()
{
    int f = 0;
    int l = 0;
    m_dm.getfirstlasttvlid(m_datum, m_bana, f, l);
    m_dsStrukna->setParams({f, l});
    m_dsStrukna->open();
}

void StartListEditor::openRaces()
{
    // Read from the server: whatever an unanswered save left is what it shows.
    m_unanswered.clear();
    m_addedUnanswered.forget();
    m_dsTvl->setIndexFieldNames(QString());
    m_dsTvl->setParams({m_datum, m_bana});
    m_dsTvl->open();
}

// The races are open in "datum;bana;lopp" order: switches them to id order on
// `raceId` (or the first race) and loads its starters.
void StartListEditor::racesOpened(int raceId)
{
    m_dsTvl->setIndexFieldNames(QStringLiteral("id"));
    m_dsTvl->first();
    m_first = m_dsTvl->isEmpty() ? 0 : m_dsTvl->asInteger(QStringLiteral("id"));
    if (raceId > 0)
        m_dsTvl->locate(QStringLiteral("id"), {raceId});
    m_opening = false;
    onRaceMoved(true);
}

bool StartListEditor::openChosenDay(int dagid)
{
    if (m_dm.r1 == 0)
        m_dm.colorinit();
    m_opening = true;
    try {
        m_dsTvl->close();
        if (!loadDay(dagid)) {
            m_opening = false;
            closeDay();
            return false;
        }
        m_dm.curdagid = dagid;
        openRaces();
    } catch (...) {
        m_opening = false;
        throw;
    }
    m_avd1 = m_dm.getavd1(m_datum, m_bana, m_typ);
    // Race ids of one day run in race order, so leg 1 is first + avd1 - 1.
    int raceId = 0;
    for (int r = 0; r < m_dsTvl->recordCount(); ++r) {
        const int id = m_dsTvl->value(r, QStringLiteral("id")).toInt();
        if (raceId == 0 || id < raceId)
            raceId = id;
    }
    racesOpened(raceId + m_avd1 - 1);
    return true;
}

void StartListEditor::activate()
{
    if (m_dm.r1 == 0)
        m_dm.colorinit();
    if (m_dm.curtvlid == 0 && m_dm.curdagid > 0) {
        m_opening = true;
        try {
            m_dsTvl->close();
            if (!loadDay(m_dm.curdagid)) {
                m_opening = false;
                closeDay();
                return;
            }
            openRaces();
        } catch (...) {
            m_opening = false;
            throw;
        }
        // On a day without a race in the bet type's leg 1 the first race stays.
        int raceId = 0;
        const QString leg = legColumnOf(m_typ);
        for (int r = 0; r < m_dsTvl->recordCount() && !leg.isEmpty(); ++r) {
            if (m_dsTvl->value(r, leg).toInt() == 1) {
                raceId = m_dsTvl->value(r, QStringLiteral("id")).toInt();
                break;
            }
        }
        if (raceId == 0 && !m_dsTvl->isEmpty())
            raceId = m_dsTvl->value(0, QStringLiteral("id")).toInt();
        setChanged(false);
        racesOpened(raceId);
        return;
    }
    if (m_dm.curtvlid <= 0)
        return;
    if (dayShown() && m_shownDay != m_dm.curdagid)
        closeDay();
    if (dayShown()) {
        // A race being added (no id yet) stays current until it is saved.
        const bool adding = currentRace() == 0 && !m_dsTvl->isEmpty();
        if (currentRace() != m_dm.curtvlid && !adding)
            m_dsTvl->locate(QStringLiteral("id"), {m_dm.curtvlid});
        return;
    }
    const int raceId = m_dm.curtvlid;
    m_opening = true;
    try {
        if (!loadDay(m_dm.curdagid)) {
            m_opening = false;
            return;
        }
        openRaces();
    } catch (...) {
        m_opening = false;
        throw;
    }
    setChanged(false);
    racesOpened(raceId);
}

// ---------------- moving between races ----------------

void StartListEditor::onRaceMoved(bool force)
{
    if (m_opening)
        return;
    const int id = currentRace();
    if (!force && id == m_loadedRace)
        return;
    m_loadedRace = id;
    try {
        loadStarters(id);
    } catch (const DbError &e) {
        Q_EMIT failed(e.text());
    }
    // The starters' edits went with the reload; edits of the day and its races are still to be saved.
    setChanged(racesPending() || dayPending());
    m_struknaRace = id;
    m_dsStrukna->refilter();
    // A race being added has no id until it is saved; the data module keeps the race it had.
    if (id > 0 || m_dsTvl->isEmpty() || !m_dsTvl->isOpen())
        m_dm.curtvlid = id;
    Q_EMIT scratchedChanged();
    Q_EMIT raceMoved();
}

void StartListEditor::reloadStarters()
{
    loadStarters(currentRace());
    Q_EMIT startersReloaded();
}

const QStringList &StartListEditor::starterFields()
{
    static const QStringList fields = [] {
        QStringList f = {"id",      "tvlid", "horseid",  "spar",     "kusk",      "pvalue",  "tid",  "verklspar",
                         "plac",    "rank",  "atgkod",   "odds1",    "bort",      "pvalue2", "stid", "diff",
                         "tidsrank", "tidsplac", "tidsrank2", "ranktid", "bana", "avdv75"};
        for (int n = 1; n <= 64; ++n)
            f << QStringLiteral("va%1").arg(n);
        f << QStringLiteral("horse") << QStringLiteral("va65") << QStringLiteral("stabilitet") << QStringLiteral("stabb");
        for (int n = 66; n <= 91; ++n)
            f << QStringLiteral("va%1").arg(n);
        return f;
    }();
    return fields;
}

QString StartListEditor::variableTitle(int n)
{
    if (n < 1 || n > Tstartl::SavedVariables)
        return {};
    return Startvariabler::etikett(n);
}

void StartListEditor::loadStarters(int tvlid)
{
    QList<DataSetField> defs;
    for (const QString &name : starterFields()) {
        if (isDoubleField(name))
            defs << DataSetField(name, QMetaType(QMetaType::Double));
        else if (isTextField(name))
            defs << DataSetField(name, QMetaType(QMetaType::QString),
                                 name == QLatin1String("horse") ? Tstartl::HorseLength : 20);
        else if (isShortField(name))
            defs << DataSetField(name, QMetaType(QMetaType::Short));
        else
            defs << DataSetField(name, QMetaType(QMetaType::Int));
    }
    auto list = std::make_unique<Tstartls>();
    if (tvlid > 0)
        list->fetchstartl(m_dm.db(), tvlid);
    m_startls = std::move(list);

    m_loading = true;
    ClientDataSet &ds = *m_dsprogobj;
    ds.disableControls();
    try {
        ds.createDataSet(defs);
        for (int i = 0; i < m_startls->Count(); ++i) {
            const Tstartl &s = *m_startls->GetObject(i);
            ds.append();
            ds.setFieldValue(0, s.id);
            ds.setFieldValue(1, s.tvlid);
            ds.setFieldValue(2, s.horseid);
            ds.setFieldValue(3, int(s.spar));
            ds.setFieldValue(4, s.kusk);
            ds.setFieldValue(5, s.pvalue);
            ds.setFieldValue(6, s.tid);
            ds.setFieldValue(7, int(s.verklspar));
            ds.setFieldValue(8, s.plac);
            ds.setFieldValue(9, int(s.rank));
            ds.setFieldValue(10, s.atgkod);
            ds.setFieldValue(14, int(s.stid));
            ds.setFieldValue(15, int(s.diff));
            ds.setFieldValue(16, s.tidsrank);
            ds.setFieldValue(17, s.tidsplac);
            ds.setFieldValue(19, int(s.ranktid));
            ds.setFieldValue(21, int(s.avdv75));
            for (int n = 1; n <= 64; ++n)
                ds.setFieldValue(21 + n, s.va[size_t(n)]);
            ds.setFieldValue(86, s.horse);
            ds.setFieldValue(87, s.va[65]);
            for (int n = 66; n <= 91; ++n)
                ds.setFieldValue(24 + n, s.va[size_t(n)]);
            ds.post();
        }
        ds.first();
    } catch (...) {
        ds.enableControls();
        m_loading = false;
        throw;
    }
    ds.enableControls();
    m_loading = false;

    const QString namn59 = m_dm.getvariabelnamn(59);
    if (namn59 != QLatin1String("Egen1"))
        m_userTitles = {namn59, m_dm.getvariabelnamn(60)};
    else
        m_userTitles.clear();
}

void StartListEditor::rowColour(int row, quint8 &r, quint8 &g, quint8 &b) const
{
    if (m_dsprogobj->value(row, QStringLiteral("plac")).toString() == QLatin1String("1")) {
        m_dm.getWinnerColor(r, g, b);
        return;
    }
    const QString field = m_dm.beroende == 1 ? QStringLiteral("pvalue") : QStringLiteral("tidsrank");
    m_dm.getrgb(m_dsprogobj->value(row, field).toDouble(), r, g, b);
}

QString StartListEditor::starterText(int row, int field) const
{
    const QVariant v = m_dsprogobj->value(row, field);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        // Every digit, so a value goes back exactly as it came.
        QLocale sv(QLocale::Swedish, QLocale::Sweden);
        sv.setNumberOptions(QLocale::OmitGroupSeparator);
        return sv.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return v.toString();
}

// ---------------- edits ----------------

QString StartListEditor::storedDouble(DoubleEdit e) const
{
    static const char *const columns[] = {"dd1", "dd2", "ld1", "ld2"};
    if (!m_dsTvldag->isOpen() || m_dsTvldag->isEmpty())
        return {};
    const QVariant v = m_dsTvldag->fieldByName(QString::fromLatin1(columns[e]));
    return v.isNull() ? QString() : v.toString();
}

void StartListEditor::setDoubleText(DoubleEdit e, const QString &text)
{
    if (m_doubles[size_t(e)] == text)
        return;
    m_doubles[size_t(e)] = text;
    setChanged(true);
}

void StartListEditor::setTypText(const QString &text)
{
    if (m_typText == text)
        return;
    m_typText = text;
    setChanged(true);
}

void StartListEditor::emptyDoubles()
{
    for (QString &d : m_doubles) {
        if (!d.isEmpty()) {
            d.clear();
            setChanged(true);
        }
    }
    Q_EMIT dayChanged();
}

QString StartListEditor::raceText(const QString &field) const
{
    if (!m_dsTvl->isOpen() || m_dsTvl->isEmpty() || m_dsTvl->fieldIndex(field) < 0)
        return {};
    const QVariant v = m_dsTvl->fieldByName(field);
    if (!v.isValid() || v.isNull())
        return {};
    return dateText(v);
}

void StartListEditor::setRaceField(const QString &field, const QString &text)
{
    if (!editableRaceFields().contains(field))
        throw std::invalid_argument(("Fältet kan inte ändras här: " + field).toStdString());
    if (!m_dsTvl->isOpen() || m_dsTvl->isEmpty())
        return;
    QString value = text;
    if (field == QLatin1String("forstapris")) {
        // Prize money typed as "50 000 kr" or "50000,00": the whole kronor count.
        value = siffrorkomma(text);
        const qsizetype comma = value.indexOf(QLatin1Char(','));
        if (comma >= 0)
            value.truncate(comma);
    }
    // A refused value stays in the control the user typed it in, not in the race:
    // until it is corrected (or the race's edit undone) nothing is saved.
    const RaceField key{currentRace(), field};
    setChanged(true);
    try {
        m_dsTvl->setFieldValue(field, value);
    } catch (const std::invalid_argument &e) {
        m_refused.insert(key, QString::fromUtf8(e.what()));
        throw;
    }
    m_refused.remove(key);
}

QStringList StartListEditor::divisionCodes() const
{
    if (!m_dm.dsklass->isOpen())
        m_dm.dsklass->open();
    QStringList codes;
    for (int r = 0; r < m_dm.dsklass->recordCount(); ++r)
        codes << m_dm.dsklass->value(r, QStringLiteral("kod")).toString();
    return codes;
}

QString StartListEditor::v5Caption() const
{
    static const QStringList v5Days = {"V65", "V64", "V5", "V4"};
    return v5Days.contains(m_typ) ? m_typ : QStringLiteral("V5");
}

QString StartListEditor::struknaText() const
{
    if (!m_dsStrukna->isOpen() || m_dsStrukna->isEmpty())
        return {};
    QStringList spar;
    for (int r = 0; r < m_dsStrukna->recordCount(); ++r)
        spar << m_dsStrukna->value(r, QStringLiteral("spar")).toString();
    if (spar.size() == 1)
        return QStringLiteral(" Struken ") + spar.first();
    return QStringLiteral(" Strukna ") + spar.join(QStringLiteral(", "));
}

void StartListEditor::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    Q_EMIT changedStateChanged(changed);
}

// ---------------- what is pending ----------------

void StartListEditor::takeSnapshot()
{
    m_raceSnapshot.clear();
    const int idField = m_dsTvl->fieldIndex(QStringLiteral("id"));
    if (idField < 0)
        return;
    for (int r = 0; r < m_dsTvl->recordCount(); ++r)
        m_raceSnapshot.insert(m_dsTvl->value(r, idField).toInt(), rowValues(r));
}

bool StartListEditor::racesPending() const
{
    if (!m_dsTvl->isOpen())
        return false;
    const int idField = m_dsTvl->fieldIndex(QStringLiteral("id"));
    if (m_dsTvl->recordCount() != m_raceSnapshot.size())
        return true;
    for (int r = 0; r < m_dsTvl->recordCount(); ++r) {
        const auto it = m_raceSnapshot.constFind(m_dsTvl->value(r, idField).toInt());
        if (it == m_raceSnapshot.constEnd())
            return true;
        for (int f = 0; f < m_dsTvl->fieldCount(); ++f)
            if (m_dsTvl->field(f).inTable && !sameValue(m_dsTvl->value(r, f), it->at(f)))
                return true;
    }
    return false;
}

bool StartListEditor::raceShown(int id) const
{
    if (!m_dsTvl->isOpen())
        return false;
    const int idField = m_dsTvl->fieldIndex(QStringLiteral("id"));
    for (int r = 0; r < m_dsTvl->recordCount(); ++r)
        if (m_dsTvl->value(r, idField).toInt() == id)
            return true;
    return false;
}

void StartListEditor::dropRefused(int raceId)
{
    for (auto it = m_refused.begin(); it != m_refused.end();) {
        if (it.key().first == raceId)
            it = m_refused.erase(it);
        else
            ++it;
    }
}

bool StartListEditor::dayPending() const
{
    if (!m_dsTvldag->isOpen() || m_dsTvldag->isEmpty())
        return false;
    for (DoubleEdit e : {DD1, DD2, LD1, LD2})
        if (m_doubles[size_t(e)] != storedDouble(e))
            return true;
    return m_typText != m_typ;
}

// ---------------- save ----------------

void StartListEditor::save(OthersChanges others)
{
    const Db &db = m_dm.db();
    if (m_dsTvl->isOpen() && (m_dsTvl->state() == ClientDataSet::Edit || m_dsTvl->state() == ClientDataSet::Insert))
        m_dsTvl->post();
    // A save whose commit went unanswered may have added races: the server is
    // asked which it holds before anything is worked out from what is shown.
    settleUnanswered();

    // A value the race could not take is still on screen: saving the race without it would store another.
    for (auto it = m_refused.constBegin(); it != m_refused.constEnd(); ++it)
        if (raceShown(it.key().first))
            throw std::invalid_argument(("Ändringarna sparades inte. " + it.value()).toStdString());

    // Everything is converted before anything is written.
    struct ColumnValue
    {
        QString column;
        QVariant value;
    };
    QList<ColumnValue> dayWrites;
    if (m_dsTvldag->isOpen() && !m_dsTvldag->isEmpty()) {
        static const char *const columns[] = {"dd1", "dd2", "ld1", "ld2"};
        for (DoubleEdit e : {DD1, DD2, LD1, LD2}) {
            const QString text = m_doubles[size_t(e)];
            if (text == storedDouble(e))
                continue;
            QVariant value;
            if (!text.trimmed().isEmpty()) {
                // As the race day's column holds it: a number too large for it is refused, not wrapped.
                const QString column = QString::fromLatin1(columns[e]);
                value = m_dsTvldag->convertValue(m_dsTvldag->fieldIndex(column), text);
            }
            dayWrites << ColumnValue{QString::fromLatin1(columns[e]), value};
        }
        if (m_typText != m_typ)
            dayWrites << ColumnValue{QStringLiteral("typ"), m_typText};
    }

    QList<int> deletedRaces;
    struct RaceWrite
    {
        int id;
        QList<ColumnValue> columns;
        QVariantList loaded; // each column as the race was shown
        QString lopp;
        bool gone = false;
    };
    QList<RaceWrite> raceWrites;
    // Races added by hand: their columns, the id comes at the insert.
    QList<QList<ColumnValue>> newRaces;
    qsizetype currentNew = -1; // the current race when it is one of them
    QList<int> newRaceRows;    // their rows in the races
    if (m_dsTvl->isOpen()) {
        const int idField = m_dsTvl->fieldIndex(QStringLiteral("id"));
        QSet<int> present;
        for (int r = 0; r < m_dsTvl->recordCount(); ++r) {
            const int id = m_dsTvl->value(r, idField).toInt();
            present.insert(id);
            const auto it = m_raceSnapshot.constFind(id);
            if (it == m_raceSnapshot.constEnd()) {
                QList<ColumnValue> columns;
                for (int f = 0; f < m_dsTvl->fieldCount(); ++f) {
                    const DataSetField &def = m_dsTvl->field(f);
                    if (def.inTable && f != idField && !m_dsTvl->value(r, f).isNull())
                        columns << ColumnValue{def.originColumn, bindable(m_dsTvl->value(r, f))};
                }
                if (r == m_dsTvl->currentRow())
                    currentNew = newRaces.size();
                newRaces << columns;
                newRaceRows << r;
                continue;
            }
            RaceWrite w{id, {}, {}, m_dsTvl->value(r, QStringLiteral("lopp")).toString()};
            for (int f = 0; f < m_dsTvl->fieldCount(); ++f) {
                const DataSetField &def = m_dsTvl->field(f);
                if (def.inTable && !def.inKey && !sameValue(m_dsTvl->value(r, f), it->at(f))) {
                    w.columns << ColumnValue{def.originColumn, bindable(m_dsTvl->value(r, f))};
                    w.loaded << it->at(f);
                }
            }
            if (!w.columns.isEmpty())
                raceWrites << w;
        }
        for (auto it = m_raceSnapshot.constBegin(); it != m_raceSnapshot.constEnd(); ++it)
            if (!present.contains(it.key()))
                deletedRaces << it.key();
        std::sort(deletedRaces.begin(), deletedRaces.end());
    }

    // Each starter row updates a copy of its own entry, found by the start's id:
    // the start number in the grid may be edited or repeated. Only the starts
    // with a cell the user changed are written, and of them only those cells.
    struct StarterWrite
    {
        Tstartl *entry;
        std::unique_ptr<Tstartl> copy;
        QStringList columns;
        bool gone = false;
    };
    std::vector<StarterWrite> starters;
    if (m_dsprogobj->isOpen()) {
        for (int r = 0; r < m_dsprogobj->recordCount(); ++r) {
            Tstartl *entry = m_startls->getstartlbyid(m_dsprogobj->value(r, 0).toInt());
            if (!entry)
                continue;
            auto copy = std::make_unique<Tstartl>(*entry);
            for (int f = 0; f < StarterFieldCount; ++f) {
                const QString text = starterText(r, f);
                if (!text.isEmpty())
                    copy->andra(f, text);
            }
            QStringList columns = copy->changedColumns(*entry);
            if (!columns.isEmpty())
                starters.push_back({entry, std::move(copy), std::move(columns)});
        }
    }

    QList<int> addedRaces;
    {
        Transaction tx(db);
        QStringList changed, gone;
        // Whether a value the server holds now is one another client wrote
        // since the copy was loaded: holding what this save writes is none
        // (a save whose answer was lost).
        auto byAnother = [](const QVariant &stored, const QVariant &loaded, const QVariant &written) {
            return !sameValue(stored, loaded) && !sameValue(stored, written);
        };
        // The day's and the races' columns the user changed, as the server
        // holds them, locked until the commit: as with the starters' cells,
        // what another wrote in them since they were shown is not written
        // over unasked.
        bool raceOrDay = false;
        if (!dayWrites.isEmpty()) {
            QStringList names;
            for (const ColumnValue &c : std::as_const(dayWrites))
                names << QLatin1Char('`') + c.column + QLatin1Char('`');
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM tvldag WHERE id = ? FOR UPDATE").arg(names.join(QStringLiteral(", "))),
                                  {m_shownDay});
            QStringList cells;
            if (q.next()) {
                for (qsizetype k = 0; k < dayWrites.size(); ++k) {
                    const ColumnValue &c = dayWrites.at(k);
                    const QVariant stored = q.value(int(k));
                    if (byAnother(stored, m_dsTvldag->fieldByName(c.column), c.value))
                        cells << c.column + QStringLiteral(" (nu ") + shownValue(stored) + QLatin1Char(')');
                }
                if (!cells.isEmpty())
                    changed << QStringLiteral("tävlingsdagen: ") + cells.join(QStringLiteral(", "));
            } else {
                gone << QStringLiteral("tävlingsdagen");
                dayWrites.clear();
            }
            raceOrDay = !cells.isEmpty() || dayWrites.isEmpty();
        }
        for (RaceWrite &w : raceWrites) {
            QStringList names;
            for (const ColumnValue &c : std::as_const(w.columns))
                names << QLatin1Char('`') + c.column + QLatin1Char('`');
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM tvl WHERE id = ? FOR UPDATE").arg(names.join(QStringLiteral(", "))),
                                  {w.id});
            const QString race = QStringLiteral("lopp ") + w.lopp;
            if (!q.next()) {
                w.gone = true;
                gone << race;
                raceOrDay = true;
                continue;
            }
            QStringList cells;
            for (qsizetype k = 0; k < w.columns.size(); ++k) {
                const QVariant stored = q.value(int(k));
                if (byAnother(stored, w.loaded.at(k), w.columns.at(k).value))
                    cells << w.columns.at(k).column + QStringLiteral(" (nu ") + shownValue(stored) + QLatin1Char(')');
            }
            if (!cells.isEmpty()) {
                changed << race + QStringLiteral(": ") + cells.join(QStringLiteral(", "));
                raceOrDay = true;
            }
        }
        // What the server holds of the starts to be written, locked until the
        // commit: a cell the user changed that someone else has changed too
        // since the race was shown is not written over unasked.
        if (!starters.empty()) {
            QList<int> ids;
            for (const StarterWrite &w : starters)
                ids << w.entry->id;
            Tstartls now;
            now.fetchstartsForUpdate(db, ids);
            for (StarterWrite &w : starters) {
                const QString start = QStringLiteral("spår %1 %2").arg(w.entry->spar).arg(w.entry->horse);
                const Tstartl *held = now.getstartlbyid(w.entry->id);
                if (!held) {
                    w.gone = true;
                    gone << start;
                    continue;
                }
                QStringList cells;
                for (const QString &c : std::as_const(w.columns)) {
                    const QVariant stored = held->columnValue(c);
                    // Holding what this save writes is no change by another: a save whose answer was lost.
                    if (stored != w.entry->columnValue(c) && stored != w.copy->columnValue(c))
                        cells << columnTitle(c) + QStringLiteral(" (nu ") + shownValue(stored) + QLatin1Char(')');
                }
                if (!cells.isEmpty())
                    changed << start + QStringLiteral(": ") + cells.join(QStringLiteral(", "));
            }
        }
        if ((!changed.isEmpty() || !gone.isEmpty()) && others == OthersChanges::Refuse)
            throw StartersChangedMeanwhile(changed, gone, raceOrDay);
        for (const ColumnValue &c : std::as_const(dayWrites))
            db.exec(QStringLiteral("UPDATE tvldag SET %1 = ? WHERE id = ?").arg(c.column), {c.value, m_shownDay});
        // A deleted race takes every row that names it by its id: the next race
        // added takes the freed id (RaceRows.h).
        for (int id : std::as_const(deletedRaces)) {
            for (const RaceTable &t : raceTables())
                db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.table, t.column), {id});
            db.exec(QStringLiteral("DELETE FROM tvl WHERE id = ?"), {id});
        }
        for (const QList<ColumnValue> &columns : std::as_const(newRaces)) {
            // Keys are taken just before the row goes in, never held by the window.
            const int id = m_dm.getlasttvlid() + 1;
            QStringList names = {QStringLiteral("`id`")};
            QStringList marks = {QStringLiteral("?")};
            QVariantList values = {id};
            for (const ColumnValue &c : columns) {
                names << QLatin1Char('`') + c.column + QLatin1Char('`');
                marks << QStringLiteral("?");
                values << c.value;
            }
            db.exec(QStringLiteral("INSERT INTO tvl (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
            addedRaces << id;
        }
        for (const RaceWrite &w : std::as_const(raceWrites)) {
            if (w.gone)
                continue;
            QStringList sets;
            QVariantList values;
            for (const ColumnValue &c : w.columns) {
                sets << QLatin1Char('`') + c.column + QStringLiteral("` = ?");
                values << c.value;
            }
            values << w.id;
            db.exec(QStringLiteral("UPDATE tvl SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"), values);
        }
        for (const StarterWrite &w : starters)
            if (!w.gone)
                w.copy->savestartlista(db, *w.entry);
        // A race added is the save's own when the server holds it under its
        // id with the day and number sent, not one another client added since.
        QHash<int, QVariantList> sent;
        {
            const int datum = m_dsTvl->fieldIndex(QStringLiteral("datum"));
            const int bana = m_dsTvl->fieldIndex(QStringLiteral("bana"));
            const int lopp = m_dsTvl->fieldIndex(QStringLiteral("lopp"));
            for (qsizetype k = 0; k < addedRaces.size(); ++k) {
                const int r = newRaceRows.at(k);
                sent.insert(addedRaces.at(k), {m_dsTvl->value(r, datum), m_dsTvl->value(r, bana), m_dsTvl->value(r, lopp)});
            }
        }
        try {
            m_addedUnanswered.commit(tx, db, addedRaces, [sent](const Db &d, int id) {
                QSqlQuery q = d.exec(QStringLiteral("SELECT datum, bana, lopp FROM tvl WHERE id = ?"), {id});
                if (!q.next())
                    return false;
                const QVariantList &v = sent.value(id);
                return sameValue(q.value(0), v.value(0)) && sameValue(q.value(1), v.value(1)) && sameValue(q.value(2), v.value(2));
            });
        } catch (const DbError &) {
            // Not known yet: the races added get the ids they were given, so
            // that the next save can ask the server whether it holds them.
            m_unanswered.clear();
            if (m_addedUnanswered.pending())
                for (qsizetype k = 0; k < addedRaces.size(); ++k) {
                    m_dsTvl->setLoadedValue(newRaceRows.at(k), QStringLiteral("id"), addedRaces.at(k));
                    m_unanswered.insert(addedRaces.at(k), rowValues(newRaceRows.at(k)));
                }
            throw;
        }
    }

    // Written: memory now matches the database, even should reading it again fail.
    // The data module's copies (the race sums) may hold rows of a deleted race.
    if (!deletedRaces.isEmpty())
        TdmCopies::rowsDeleted(m_dm);
    for (qsizetype k = 0; k < addedRaces.size(); ++k)
        m_dsTvl->setLoadedValue(newRaceRows.at(k), QStringLiteral("id"), addedRaces.at(k));
    if (!addedRaces.isEmpty() || !raceWrites.isEmpty() || !deletedRaces.isEmpty())
        takeSnapshot();
    m_unanswered.clear();
    for (StarterWrite &w : starters) {
        const int i = m_startls->IndexOf(w.entry);
        if (i >= 0 && !w.gone)
            m_startls->SetObject(i, std::move(w.copy));
    }
    if (!dayWrites.isEmpty() && m_dsTvldag->isOpen()) {
        m_dsTvldag->refresh();
        m_typ = m_typText;
        Q_EMIT dayChanged();
    }
    if (m_dsTvl->isOpen() && (!raceWrites.isEmpty() || !deletedRaces.isEmpty() || !newRaces.isEmpty())) {
        rereadRaces(currentNew >= 0 ? addedRaces.at(currentNew) : currentRace());
        if (currentRace() != m_loadedRace)
            onRaceMoved(false);
        else
            Q_EMIT raceReread();
    }
    m_refused.clear();
    setChanged(false);
    // The grid shows the starts as the table now holds them, with what a job
    // wrote in the cells the user left alone.
    if (!starters.empty() && currentRace() == m_loadedRace)
        reloadStartersKeepingRow();
}

// The day's races as the table holds them, standing on race `id`, with the
// copy a later save compares against taken anew.
void StartListEditor::rereadRaces(int id)
{
    m_opening = true;
    try {
        m_dsTvl->refresh();
    } catch (...) {
        m_opening = false;
        throw;
    }
    m_dsTvl->locate(QStringLiteral("id"), {id});
    m_opening = false;
    takeSnapshot();
}

void StartListEditor::reloadStartersKeepingRow()
{
    const int row = m_dsprogobj->currentRow();
    const int id = row >= 0 ? m_dsprogobj->value(row, 0).toInt() : 0;
    try {
        loadStarters(currentRace());
    } catch (const DbError &e) {
        // What was saved stays saved; the grid shows what the user typed.
        Q_EMIT failed(e.text());
        return;
    }
    if (id > 0)
        m_dsprogobj->locate(QStringLiteral("id"), {id});
    Q_EMIT startersReloaded();
}

void StartListEditor::dropEdits()
{
    if (m_dsTvldag->isOpen() && !m_dsTvldag->isEmpty()) {
        m_dsTvldag->refresh();
        if (!m_dsTvldag->isEmpty())
            m_typ = m_dsTvldag->asString(QStringLiteral("typ"));
        for (DoubleEdit e : {DD1, DD2, LD1, LD2})
            m_doubles[size_t(e)] = storedDouble(e);
        m_typText = m_typ;
        Q_EMIT dayChanged();
    }
    if (m_dsTvl->isOpen()) {
        m_unanswered.clear();
        m_addedUnanswered.forget();
        rereadRaces(currentRace());
        m_refused.clear();
        if (currentRace() != m_loadedRace) {
            onRaceMoved(false);
            setChanged(false);
            return;
        }
        Q_EMIT raceReread();
    }
    dropStarterEdits();
}

void StartListEditor::dropStarterEdits()
{
    reloadStartersKeepingRow();
    setChanged(racesPending() || dayPending());
}

QVariantList StartListEditor::rowValues(int row) const
{
    QVariantList values;
    for (int f = 0; f < m_dsTvl->fieldCount(); ++f)
        values << m_dsTvl->value(row, f);
    return values;
}

void StartListEditor::settleUnanswered()
{
    if (!m_addedUnanswered.pending() || !m_dsTvl->isOpen())
        return;
    for (int id : m_addedUnanswered.settleAll(m_dm.db()))
        if (const auto sent = m_unanswered.constFind(id); sent != m_unanswered.cend())
            m_raceSnapshot.insert(id, *sent);
    m_unanswered.clear();
}

// ---------------- removing a start ----------------

void StartListEditor::removeStart()
{
    ClientDataSet &ds = *m_dsprogobj;
    if (!ds.isOpen() || ds.isEmpty())
        return;
    const int id = ds.asInteger(QStringLiteral("id"));
    const int tvlid = ds.asInteger(QStringLiteral("tvlid"));
    const int spar = ds.asInteger(QStringLiteral("spar"));
    const int horseid = ds.asInteger(QStringLiteral("horseid"));
    m_dm.struken(id, tvlid, spar, horseid);
    // A start scratched before keeps its row in `prog` until this delete: the
    // grid drops it only when the delete went through.
    m_dm.db().exec(QStringLiteral("DELETE FROM prog WHERE id = ?"), {id});
    ds.deleteRecord();
    if (m_dsStrukna->isOpen()) {
        m_dsStrukna->refresh();
        Q_EMIT scratchedChanged();
    }
}
