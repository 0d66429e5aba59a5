/*
 * Holds the state behind the ranking window: one race day, its races, and an in-memory grid with
 * the starts of the current race. Opening a day loads its header, then its races, then places the
 * cursor on a race, and loadRace fills the grid from there. The grid's rows are copies of the
 * objects in m_rankings, so both are emptied and refilled together. A ranking run writes through
 * the database, updates that list and copies it into the existing rows. While m_opening is set,
 * loadRace does nothing, which keeps half-opened days from being loaded; each path that sets it
 * also clears it, on errors too.
 */
#include "RankingView.h"

#include "BetLegs.h"
#include "ClientDataSet.h"
#include "RaceRanking.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "Trankings.h"

#include <QDate>
#include <QTime>

namespace {

// Gives the date as "yyyy-MM-dd" whichever type the column arrives as. A text keeps its first ten
// characters, so "2024-05-01 00:00:00" becomes "2024-05-01".
QString dateText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().left(10);
}

// The grid's fields; texts keep the widths the window was built for.
QList<DataSetField> gridFields()
{
    const auto text = [](const char *n, int w) { return DataSetField(QString::fromLatin1(n), QMetaType(QMetaType::QString), w); };
    const auto heltal = [](const char *n) { return DataSetField(QString::fromLatin1(n), QMetaType(QMetaType::Int)); };
    const auto decimal = [](const char *n) { return DataSetField(QString::fromLatin1(n), QMetaType(QMetaType::Double)); };
    return {heltal("progid"),    heltal("horseid"),   text("horse", 20),   text("spar", 2),     text("atgkod", 6),
            heltal("Rank"),      decimal("pvalue"),   heltal("ranktid"),   decimal("tidsrank"), heltal("Odds"),
            heltal("Platsodds"), heltal("Streck"),    heltal("streckp"),   heltal("streckant"), text("maskintid", 4),
            text("disttid", 4),  text("autokort", 4), text("rekord", 4),   text("Plac", 4),     heltal("notering"),
            heltal("lopp"),      heltal("kusk"),      heltal("MtidRank"),  heltal("PlvOdds"),   heltal("spartid"),
            text("Tid", 5),      heltal("srank"),     heltal("verklspar"), text("tillagg", 3),  heltal("vinstchans"),
            heltal("SHOdds"),    heltal("SHTid")};
}

// A short text of the list that holds a number; empty stays empty.
QVariant tal(const QString &s)
{
    // Text that is not a whole number gives a null value rather than 0, so a missing figure cannot
    // pass for a real zero: " 12 " gives 12, while "1,5" gives null.
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

} // namespace

RankingView::RankingView(Tdm &dm)
    : m_dm(dm)
    , m_dsTvldag(std::make_unique<ClientDataSet>(dm.db()))
    , m_dsTvl(std::make_unique<ClientDataSet>(dm.db()))
    , m_dsprogobj(std::make_unique<ClientDataSet>(Db()))
    , m_rankings(std::make_unique<Trankings>(dm))
{
    // The day's edits are held back on post, so sparaHuvud can send them together and undo them
    // when they are refused.
    m_dsTvldag->setProviderName(QStringLiteral("ProviderTvldag"));
    m_dsTvldag->setApplyOnPost(false);
    m_dsTvldag->setCommandText(
        QStringLiteral("SELECT id, datum, bana, typ, starttid, oms, antsyst, sh FROM tvldag WHERE id = ?"));
    m_dsTvldag->addCalculatedField(QStringLiteral("bannamn"), QMetaType(QMetaType::QString), [this](const DataSetRow &row) {
        return QVariant(bannamnellerkod(m_dm, row.value(QStringLiteral("bana")).toString()));
    });
    // What the header changes of a race stays in this list: the next ranking
    // here chooses its equation by it, and nothing of it is written to tvl.
    m_dsTvl->setProviderName(QStringLiteral("ProviderTvl"));
    m_dsTvl->setApplyOnPost(false);
    m_dsTvl->setCommandText(QStringLiteral("SELECT id, lopp, startsatt, distans, division, v5, v75, datum, bana, forstapris, "
                                           "v86, banforh, starttid FROM tvl WHERE datum = ? AND bana = ?"));

    // The grid has no database behind it; its rows come from laddaobj alone. The indexes are named
    // once here, and ordna picks among them by these names. Each starts with lopp, so rows are
    // ordered by race before the chosen column.
    ClientDataSet &g = *m_dsprogobj;
    g.addIndex(QStringLiteral("ix_mtid"), QStringLiteral("lopp;maskintid"));
    g.addIndex(QStringLiteral("ix_streck"), QStringLiteral("lopp;Streck"));
    g.addIndex(QStringLiteral("ix_odds"), QStringLiteral("lopp;Odds"));
    g.addIndex(QStringLiteral("ix_pvalue"), QStringLiteral("lopp;pvalue"));
    g.addIndex(QStringLiteral("ix_tidsrank"), QStringLiteral("lopp;tidsrank"));
    g.addIndex(QStringLiteral("ix_platsodds"), QStringLiteral("lopp;Platsodds"));
    g.addIndex(QStringLiteral("ix_spartid"), QStringLiteral("lopp;spartid"));
    g.setIndexFieldNames(QStringLiteral("lopp;pvalue"));
    g.createDataSet(gridFields());
}

// Defined here, where ClientDataSet and Trankings are complete types, as the owning pointers need
// for deleting them.
RankingView::~RankingView() = default;

bool RankingView::dayShown() const
{
    return m_dsTvldag->isOpen() && m_dsTvl->isOpen();
}

int RankingView::currentRace() const
{
    // 0 stands for "no race", and callers test for it before they load or rank.
    if (!m_dsTvl->isOpen() || m_dsTvl->isEmpty())
        return 0;
    return m_dsTvl->asInteger(QStringLiteral("id"));
}

QString RankingView::bannamn() const
{
    if (!m_dsTvldag->isOpen() || m_dsTvldag->isEmpty())
        return {};
    return m_dsTvldag->asString(QStringLiteral("bannamn"));
}

QString RankingView::parmModell() const
{
    // Prefers the data module's own parm data set, opening it if needed and leaving it open.
    // Without one, the row with the lowest id is read straight from the table.
    ClientDataSet *p = m_dm.dsparm;
    if (!p)
        return m_dm.db().scalar(QStringLiteral("SELECT modell FROM parm ORDER BY id LIMIT 1")).toString();
    if (!p->isOpen())
        p->open();
    if (p->isEmpty())
        return {};
    return p->value(0, QStringLiteral("modell")).toString();
}

// ---------------- the race day ----------------

void RankingView::tomGrid()
{
    // The rows and the list are renewed together, since upddsprogobj pairs them by post and
    // leftovers from another race could match.
    m_dsprogobj->createDataSet(gridFields());
    m_rankings = std::make_unique<Trankings>(m_dm);
}

void RankingView::closeDay()
{
    // Set while the lists close, so a call to loadRace in between cannot read from a day that is
    // going away.
    m_opening = true;
    m_dsTvl->close();
    m_dsTvldag->close();
    m_opening = false;
    m_shownDay = 0;
    tomGrid();
}

// Loads the day's header and copies date, track and bet type to members, which openRaces and the
// ranking calls use. For an unknown id it returns false and leaves those members as they were;
// callers that want an empty window call closeDay.
bool RankingView::loadDay(int dagid)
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
    return true;
}

void RankingView::openRaces()
{
    // Sorted by id so that the cursor moves through the races in ascending id order, which the
    // walk in activate follows.
    m_dsTvl->setIndexFieldNames(QStringLiteral("id"));
    m_dsTvl->setParams({m_datum, m_bana});
    m_dsTvl->open();
    // The day's first and last race ids are needed by openChosenDay to find leg 1 and by
    // laddaprogobj to fetch the ranking.
    m_dm.getfirstlasttvlid(m_datum, m_bana, m_first, m_last);
}

bool RankingView::openChosenDay(int dagid)
{
    // A red part of 0 in the first colour is taken to mean that the colours are not loaded yet.
    if (m_dm.r1 == 0)
        m_dm.colorinit();
    m_opening = true;
    try {
        m_dsTvl->close();
        if (!loadDay(dagid)) {
            // Cleared before closeDay, which sets and clears the flag itself.
            m_opening = false;
            closeDay();
            return false;
        }
        m_dm.curdagid = dagid;
        openRaces();
        // With first race id 100 and leg 1 in race 4, the race looked for is 103. If the day has
        // no such id, the first race is shown.
        m_avd1 = m_dm.getavd1(m_datum, m_bana, m_typ);
        // Race ids of a day run in race order: leg 1 is first + avd1 - 1.
        if (!m_dsTvl->locate(QStringLiteral("id"), {m_first + m_avd1 - 1}))
            m_dsTvl->first();
    } catch (...) {
        m_opening = false;
        throw;
    }
    // Must be cleared before loadRace, which otherwise returns without filling the grid.
    m_opening = false;
    loadRace();
    return true;
}

// Brings the window in line with the data module's current day and race. A day without a chosen
// race is opened at leg 1; a chosen race is moved to, after opening its day if another or none is
// shown. Returns true when a race was loaded, false when there was nothing to open or the right
// race already stood there.
bool RankingView::activate()
{
    m_dm.colorinit();
    if (m_dm.curtvlid == 0 && m_dm.curdagid > 0) {
        m_opening = true;
        try {
            m_dsTvl->close();
            if (!loadDay(m_dm.curdagid)) {
                m_opening = false;
                closeDay();
                return false;
            }
            openRaces();
            // Walks the races to leg 1 of the day's bet type; on a day of
            // another type the walk ends on the last race.
            // GS75 days keep the walk to their last race, as the window has
            // always shown them; the column is the bet type's own.
            static const QStringList medBen{QStringLiteral("V75"), QStringLiteral("V86"), QStringLiteral("V4"),
                                            QStringLiteral("V5"),  QStringLiteral("V65"), QStringLiteral("V64")};
            // An empty column name means no race can match, so the walk below ends on the last
            // race.
            const QString leg = medBen.contains(m_typ) ? betLegColumn(m_typ) : QString();
            m_dsTvl->first();
            while (!m_dsTvl->isEmpty()) {
                if (!leg.isEmpty() && m_dsTvl->asString(leg) == QLatin1String("1"))
                    break;
                // The loop's condition only asks whether the list is empty, so this stop at the
                // last record is what ends the walk when no race is marked.
                if (m_dsTvl->recNo() == m_dsTvl->recordCount())
                    break;
                m_dsTvl->next();
            }
        } catch (...) {
            m_opening = false;
            throw;
        }
        m_opening = false;
        loadRace();
        return true;
    }
    // Reached with no race chosen only when there is no day to open either.
    if (m_dm.curtvlid <= 0)
        return false;
    // Closing the other day makes dayShown false, so control falls through to the opening at the
    // end of the method.
    if (dayShown() && m_shownDay != m_dm.curdagid)
        closeDay();
    if (dayShown()) {
        if (currentRace() != m_dm.curtvlid) {
            // The flag covers the cursor move, so the race is loaded once, by the explicit call
            // below.
            m_opening = true;
            m_dsTvl->locate(QStringLiteral("id"), {m_dm.curtvlid});
            m_opening = false;
            loadRace();
            return true;
        }
        return false;
    }
    m_opening = true;
    try {
        if (!loadDay(m_dm.curdagid)) {
            m_opening = false;
            return false;
        }
        openRaces();
        // If the race is not in the list, loadRace loads the one the cursor stands on and makes
        // that the current race.
        m_dsTvl->locate(QStringLiteral("id"), {m_dm.curtvlid});
    } catch (...) {
        m_opening = false;
        throw;
    }
    m_opening = false;
    loadRace();
    return true;
}

void RankingView::loadRace()
{
    if (m_opening)
        return;
    // Emptied first because laddaobj only appends; without this the former race's starts would
    // stay in the grid.
    tomGrid();
    const int id = currentRace();
    if (id > 0) {
        laddaprogobj(m_dsTvl->asInteger(QStringLiteral("lopp")));
        // Set after the grid is filled, so a load that throws leaves the data module's current
        // race unchanged.
        m_dm.curtvlid = id;
    }
}

// ---------------- the grid ----------------

void RankingView::laddaprogobj(int lopp)
{
    // Fetched into a separate list that takes over only when complete. If the fetch throws,
    // m_rankings is still the empty list from tomGrid and agrees with the empty grid.
    auto list = std::make_unique<Trankings>(m_dm);
    list->fetchranking(m_datum, m_bana, m_typ, m_first, m_last, lopp);
    m_rankings = std::move(list);
    laddaobj();
    ordnaEfterModell();
}

// Appends one row per object in m_rankings and expects an empty grid. It does not sort;
// laddaprogobj does that afterwards.
void RankingView::laddaobj()
{
    ClientDataSet &ds = *m_dsprogobj;
    const int lopp = m_dsTvl->isOpen() && !m_dsTvl->isEmpty() ? m_dsTvl->asInteger(QStringLiteral("lopp")) : 0;
    // Reset here so that a race without starts does not keep the former race's setting.
    m_visaPlac = false;
    ds.disableControls();
    try {
        for (int i = 0; i < m_rankings->Count(); ++i) {
            const Tranking &r = *m_rankings->GetObject(i);
            ds.append();
            ds.setFieldValue(QStringLiteral("lopp"), lopp);
            ds.setFieldValue(QStringLiteral("progid"), r.progid);
            ds.setFieldValue(QStringLiteral("horse"), r.horse);
            ds.setFieldValue(QStringLiteral("spar"), r.spar);
            ds.setFieldValue(QStringLiteral("atgkod"), r.atgkod);
            ds.setFieldValue(QStringLiteral("Rank"), r.rank);
            ds.setFieldValue(QStringLiteral("pvalue"), r.pvalue);
            ds.setFieldValue(QStringLiteral("ranktid"), r.ranktid);
            ds.setFieldValue(QStringLiteral("tidsrank"), r.tidsrank);
            ds.setFieldValue(QStringLiteral("horseid"), r.horseid);
            ds.setFieldValue(QStringLiteral("kusk"), r.kusk);
            // Figures kept as text in the list go through tal, so an empty one becomes null in the
            // grid's integer column.
            ds.setFieldValue(QStringLiteral("Odds"), tal(r.odds));
            ds.setFieldValue(QStringLiteral("Platsodds"), tal(r.platsodds));
            ds.setFieldValue(QStringLiteral("Streck"), tal(r.streck));
            ds.setFieldValue(QStringLiteral("streckp"), tal(r.streckp));
            ds.setFieldValue(QStringLiteral("streckant"), r.streckant);
            ds.setFieldValue(QStringLiteral("PlvOdds"), tal(r.plvodds));
            ds.setFieldValue(QStringLiteral("maskintid"), r.mtid);
            ds.setFieldValue(QStringLiteral("MtidRank"), r.mtidrank);
            ds.setFieldValue(QStringLiteral("disttid"), r.disttid);
            ds.setFieldValue(QStringLiteral("autokort"), r.autokort);
            ds.setFieldValue(QStringLiteral("spartid"), r.spartid);
            ds.setFieldValue(QStringLiteral("srank"), r.srank);
            ds.setFieldValue(QStringLiteral("vinstchans"), r.vinstchans);
            ds.setFieldValue(QStringLiteral("SHOdds"), r.shodds);
            ds.setFieldValue(QStringLiteral("SHTid"), r.shtid);
            ds.setFieldValue(QStringLiteral("rekord"), r.rekord);
            ds.setFieldValue(QStringLiteral("Plac"), r.plac);
            ds.setFieldValue(QStringLiteral("Tid"), r.tid);
            ds.setFieldValue(QStringLiteral("tillagg"), r.tillagg);
            ds.setFieldValue(QStringLiteral("verklspar"), int(r.verklspar));
            ds.setFieldValue(QStringLiteral("notering"), r.notering);
            ds.post();
            // The last row loaded decides whether the placing columns show.
            m_visaPlac = !r.plac.trimmed().isEmpty();
        }
        ds.first();
    } catch (...) {
        // Each disableControls needs its enableControls, also when a row is refused; otherwise the
        // grid would stay frozen.
        ds.enableControls();
        throw;
    }
    ds.enableControls();
}

// Copies the figures a ranking can change into the rows already there. Fields not listed, such as
// horseid, kusk, notering, spartid and srank, keep what laddaobj gave them.
void RankingView::upddsprogobj()
{
    ClientDataSet &ds = *m_dsprogobj;
    ds.disableControls();
    try {
        for (int i = 0; i < m_rankings->Count(); ++i) {
            const Tranking &r = *m_rankings->GetObject(i);
            // The row is looked up by post each time, because the grid is sorted by a model value
            // and its row order need not be that of the list. An object without a row is skipped;
            // no row is added.
            if (!ds.locate(QStringLiteral("spar"), {r.spar}))
                continue;
            ds.edit();
            ds.setFieldValue(QStringLiteral("horse"), r.horse);
            ds.setFieldValue(QStringLiteral("spar"), r.spar);
            ds.setFieldValue(QStringLiteral("atgkod"), r.atgkod);
            ds.setFieldValue(QStringLiteral("Rank"), r.rank);
            ds.setFieldValue(QStringLiteral("pvalue"), r.pvalue);
            ds.setFieldValue(QStringLiteral("ranktid"), r.ranktid);
            ds.setFieldValue(QStringLiteral("tidsrank"), r.tidsrank);
            ds.setFieldValue(QStringLiteral("vinstchans"), r.vinstchans);
            ds.setFieldValue(QStringLiteral("Odds"), tal(r.odds));
            ds.setFieldValue(QStringLiteral("Platsodds"), tal(r.platsodds));
            ds.setFieldValue(QStringLiteral("Streck"), tal(r.streck));
            ds.setFieldValue(QStringLiteral("streckp"), tal(r.streckp));
            ds.setFieldValue(QStringLiteral("PlvOdds"), tal(r.plvodds));
            ds.setFieldValue(QStringLiteral("SHOdds"), r.shodds);
            ds.setFieldValue(QStringLiteral("SHTid"), r.shtid);
            ds.setFieldValue(QStringLiteral("maskintid"), r.mtid);
            ds.setFieldValue(QStringLiteral("disttid"), r.disttid);
            ds.setFieldValue(QStringLiteral("rekord"), r.rekord);
            ds.setFieldValue(QStringLiteral("Plac"), r.plac);
            ds.post();
        }
    } catch (...) {
        ds.enableControls();
        throw;
    }
    ds.enableControls();
}

void RankingView::ordna(const QString &indexName)
{
    // Sorting also moves the cursor to the top, so the first start in the new order becomes the
    // current one.
    m_dsprogobj->setIndexName(indexName);
    m_dsprogobj->first();
}

void RankingView::ordnaEfterModell()
{
    // Value 1 sorts by pvalue and any other by tidsrank, the same choice that fargband makes for
    // the colours.
    ordna(m_dm.beroende == 1 ? QStringLiteral("ix_pvalue") : QStringLiteral("ix_tidsrank"));
}

// Tells the caller what a double click on a column means. indexName is filled only for Ordna and
// is empty otherwise; several columns can share an index, so "Rank" and "pvalue" both give
// ix_pvalue. A column named nowhere here, such as "spar", gives Hast.
RankingView::Dubbelklick RankingView::dubbelklick(const QString &field, QString &indexName)
{
    static const std::pair<const char *, const char *> ordningar[] = {
        {"maskintid", "ix_mtid"},  {"MtidRank", "ix_mtid"},     {"spartid", "ix_spartid"}, {"srank", "ix_spartid"},
        {"streckp", "ix_streck"},  {"Streck", "ix_streck"},     {"Odds", "ix_odds"},       {"Platsodds", "ix_platsodds"},
        {"pvalue", "ix_pvalue"},   {"Rank", "ix_pvalue"},       {"tidsrank", "ix_tidsrank"}, {"ranktid", "ix_tidsrank"}};
    indexName.clear();
    for (const auto &[f, ix] : ordningar) {
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) {
            indexName = QString::fromLatin1(ix);
            return Dubbelklick::Ordna;
        }
    }
    if (field.compare(QLatin1String("notering"), Qt::CaseInsensitive) == 0)
        return Dubbelklick::Notering;
    if (field.compare(QLatin1String("atgkod"), Qt::CaseInsensitive) == 0)
        return Dubbelklick::Kusk;
    return Dubbelklick::Hast;
}

int RankingView::fargband(const QString &plac, double pvalue, double tidsrank, int beroende, double ub1, double ub2,
                          double ub3)
{
    // A winner gets band 5 whatever its value. The match is exact, so callers must pass the
    // placing without spaces, as radfarg does.
    if (plac == QLatin1String("1"))
        return 5;
    // The limits are upper bounds that are not included, and they must rise from ub1 to ub3. With
    // 2, 4 and 6, a value of 1.9 gives band 1, 2.0 gives band 2 and 6.0 gives band 4.
    const double v = beroende == 1 ? pvalue : tidsrank;
    if (v < ub1)
        return 1;
    if (v < ub2)
        return 2;
    if (v < ub3)
        return 3;
    return 4;
}

void RankingView::radfarg(int row, quint8 &r, quint8 &g, quint8 &b) const
{
    const ClientDataSet &ds = *m_dsprogobj;
    const int band = fargband(ds.value(row, QStringLiteral("Plac")).toString().trimmed(),
                              ds.value(row, QStringLiteral("pvalue")).toDouble(),
                              ds.value(row, QStringLiteral("tidsrank")).toDouble(), m_dm.beroende, m_dm.ub1, m_dm.ub2,
                              m_dm.ub3);
    switch (band) {
    case 1: r = m_dm.r1, g = m_dm.g1, b = m_dm.b1; break;
    case 2: r = m_dm.r2, g = m_dm.g2, b = m_dm.b2; break;
    case 3: r = m_dm.r3, g = m_dm.g3, b = m_dm.b3; break;
    case 4: r = m_dm.r4, g = m_dm.g4, b = m_dm.b4; break;
    // Band 5, the winner, is the one left for the default.
    default: m_dm.getWinnerColor(r, g, b); break;
    }
}

// ---------------- the equation ----------------

RankingView::Ekvationsfakta RankingView::nymodell()
{
    // The settings are read again before the equation is looked up, even when no race is shown.
    m_dm.installningglobala();
    Ekvationsfakta f;
    // Without a race the facts keep their defaults, and m_modell and m_mlrid keep the values of
    // the last lookup.
    if (!dayShown() || m_dsTvl->isEmpty())
        return f;
    QString mlrid;
    // The race list itself is passed, so start method and distance changed through sparaHuvud take
    // part in choosing the equation.
    getekvationsinfo(m_dm, *m_dsTvl, QString(), f.ekv, f.ant, f.datum, f.vinnare, f.plats, mlrid);
    m_modell = f.ekv;
    m_mlrid = mlrid;
    return f;
}

// ---------------- ranking ----------------

int RankingView::ranka(const Tdm::Summastatus &status, QStringList *avvisade)
{
    const int tvlid = currentRace();
    if (tvlid <= 0)
        return IngenEkvation;
    // Runs before the transaction below is opened, so what it does is not undone if the ranking
    // fails.
    m_dm.vidgasummor(m_datum, QStringLiteral("1990-01-01"), QStringLiteral(" Öppnar summaregister"), status);

    ClientDataSet dsProg(m_dm.db());
    dsProg.setProviderName(QStringLiteral("ProviderProg"));
    dsProg.setApplyOnPost(false);
    // The starts in their present order: of equal new values the start
    // ranked better before gets the smaller number.
    dsProg.setCommandText(m_dm.beroende == 1
                              ? QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY tvlid, rank")
                              : QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY tvlid, ranktid"));
    dsProg.setParams({tvlid});
    dsProg.open();

    int resultat = IngenEkvation;
    {
        // Declared before the transaction and therefore destroyed after it, so it is in place for
        // the whole ranking, a rollback included.
        RefusedRows forbigangna(m_dm);
        Transaction tx(m_dm.db());
        resultat = ranka2(m_dm, tvlid, *m_dsTvldag, *m_dsTvl, dsProg);
        // Committed whatever result ranka2 returns; only an exception skips it. The caller learns
        // the outcome from the return value.
        tx.commit();
        // Taken while the collector still exists. The pointer may be null when the caller does not
        // want the rows.
        if (avvisade)
            *avvisade = forbigangna.rows;
    }
    dsProg.close();
    // The order matters: the list is updated first, the grid copies from the list, and the sort
    // then works on the new values.
    m_rankings->uppdatera(tvlid);
    upddsprogobj();
    ordnaEfterModell();
    return resultat;
}

void RankingView::setBeroende(int beroende)
{
    // Set before the statement that can throw. If it does throw, the reload below is skipped and
    // the grid keeps its old order until the next load.
    m_dm.beroende = beroende;
    // The data module keeps the new value for the run even when it cannot be stored;
    // the caller says so.
    m_dm.db().exec(QStringLiteral("UPDATE installning SET beroende = ? WHERE id = 1"), {beroende});
    if (dayShown())
        loadRace();
}

void RankingView::sparaHuvud(const Huvud &h)
{
    if (m_dsTvldag->isOpen() && !m_dsTvldag->isEmpty()) {
        m_dsTvldag->edit();
        m_dsTvldag->setFieldValue(QStringLiteral("typ"), h.typ);
        // Written only when the text differs, so saving an unchanged header does not touch this
        // column.
        if (m_dsTvldag->asString(QStringLiteral("oms")) != h.oms)
            m_dsTvldag->setFieldValue(QStringLiteral("oms"), h.oms);
        m_dsTvldag->post();
        // With no pending change nothing is sent. A result above 0 means rows were refused; the
        // message is fetched before cancelUpdates drops the edits, and the race part below is then
        // not reached.
        if (m_dsTvldag->changeCount() > 0 && m_dsTvldag->applyUpdates(0) > 0) {
            const QString fel = m_dsTvldag->lastError();
            m_dsTvldag->cancelUpdates();
            throw DbError(fel);
        }
        // Kept in step with the stored header, since the next fetch of the ranking is given this
        // bet type.
        m_typ = m_dsTvldag->asString(QStringLiteral("typ"));
    }
    if (m_dsTvl->isOpen() && !m_dsTvl->isEmpty()) {
        // These values are posted to the list in memory and nothing applies them here; opening the
        // day's races again reads the stored ones.
        m_dsTvl->edit();
        m_dsTvl->setFieldValue(QStringLiteral("banforh"), h.banforh);
        m_dsTvl->setFieldValue(QStringLiteral("v5"), h.v5);
        m_dsTvl->setFieldValue(QStringLiteral("v75"), h.v75);
        m_dsTvl->setFieldValue(QStringLiteral("distans"), h.distans);
        m_dsTvl->setFieldValue(QStringLiteral("startsatt"), h.startsatt);
        m_dsTvl->post();
    }
}

// ---------------- texts ----------------

QString RankingView::beraknadStarttid(const QString &dagstart, int lopp)
{
    const QTime t = QTime::fromString(dagstart.trimmed().left(5), QStringLiteral("H:mm"));
    if (!t.isValid())
        return {};
    // Races are taken to start 20 minutes apart, with race 1 at the day's start: from 18:20, race
    // 4 gets (80 - 20) = 60 minutes and starts at 19:20. QTime wraps at midnight, so 23:50 and
    // race 3 give 00:30.
    return t.addSecs((lopp * 20 - 20) * 60).toString(QStringLiteral("HH:mm")).left(5);
}

QString RankingView::starttid() const
{
    if (!dayShown() || m_dsTvl->isEmpty())
        return {};
    // The race's own time wins. The calculated one is used only when that is empty and the day has
    // a start time; with neither, the result is empty.
    const QString egen = m_dsTvl->asString(QStringLiteral("starttid")).trimmed();
    const QString dag = m_dsTvldag->isEmpty() ? QString() : m_dsTvldag->asString(QStringLiteral("starttid")).trimmed();
    if (egen.isEmpty() && !dag.isEmpty())
        return beraknadStarttid(dag, m_dsTvl->asInteger(QStringLiteral("lopp")));
    return egen;
}

QString RankingView::oddstid() const
{
    return m_dm.getodds();
}
