#include "RaceDayRecords.h"
#include "KmTimeForm.h"

#include "BulkRows.h"
#include "DbRequests.h"
#include "ImportStatus.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {
// A column of `layout` by name, for the fields read by name rather than by
// place; a column of `kind` without bounds when the table has no such column.
TableLayout::Column kolumnAv(const TableLayout &layout, const char *namn, TableLayout::Kind kind)
{
    const int i = layout.indexOf(QLatin1String(namn));
    if (i >= 0)
        return layout.column(i);
    TableLayout::Column c;
    c.name = QLatin1String(namn);
    c.kind = kind;
    return c;
}

// Where the positional part of each table begins (0-based column index).
constexpr int ProgForst = 4;    // from the fifth column: kusk, pvalue, ...
constexpr int HorseForst = 2;   // from the third: intakt, ...
constexpr int RegisterForst = 2; // hingst, tranare, agare: from the third
constexpr int KuskForst = 1;    // from the second: namn, ...
constexpr int LoppForst = 5;    // from the sixth: spar, ...

QString dateText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return isoText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

QString dagnyckel(const QString &datum, const QString &bana, const QString &typ)
{
    return datum + u'\t' + bana + u'\t' + typ;
}

// A past race's key, compared as the server compares the row's columns: the
// date as a date ("2025-5-2" is 2025-05-02), the track without regard to case.
// A blank race number is stored as 0 and found as 0.
QString loppnyckel(QStringView datum, QStringView bana, const QVariant &lopp)
{
    // Already "yyyy-mm-dd" (every stored date and most fields): the date's own
    // text, as it is when it is no date.
    bool iso = datum.size() == 10 && datum.at(4) == u'-' && datum.at(7) == u'-';
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        iso = iso && datum.at(i) >= u'0' && datum.at(i) <= u'9';
    QString annanForm;
    if (!iso) {
        const QDate d = QDate::fromString(datum.toString(), QStringLiteral("yyyy-M-d"));
        if (d.isValid())
            annanForm = d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    const QStringView dag = annanForm.isEmpty() ? datum : QStringView(annanForm);
    // Made in one string: a key is made for every past race read and every L line.
    QString nyckel;
    nyckel.reserve(dag.size() + bana.size() + 24);
    nyckel += dag;
    nyckel += u'\t';
    // Latin-1 letters lower one by one as the whole text lowers; others as the text.
    if (std::all_of(bana.cbegin(), bana.cend(), [](QChar c) { return c.unicode() <= 0xFF; })) {
        for (const QChar c : bana)
            nyckel += c.toLower();
    } else {
        nyckel += bana.toString().toLower();
    }
    nyckel += u'\t';
    char tal[24];
    const auto slut = std::to_chars(tal, tal + sizeof tal, lopp.isNull() ? 0 : lopp.toLongLong()).ptr;
    nyckel += QLatin1StringView(tal, slut - tal);
    return nyckel;
}

// The key of a stored past-race row (id, horseid, datum, bana, lopp, ...).
// A date is written into the key as isoText writes it, without a text of its own.
QString loppnyckel(const QVariantList &r)
{
    if (r[2].typeId() == QMetaType::QDate) {
        char16_t text[10];
        if (isoChars(r[2].toDate(), text))
            return loppnyckel(QStringView(text, 10), r[3].toString(), r[4]);
    }
    return loppnyckel(dateText(r[2]), r[3].toString(), r[4]);
}

// The number of the race day's bet type in `pris.typ`.
int pristyp(const QString &typ)
{
    if (typ == u"V75" || typ == u"GS75")
        return 1;
    if (typ == u"V65")
        return 2;
    if (typ == u"V64")
        return 3;
    if (typ == u"V5")
        return 4;
    if (typ == u"V4")
        return 5;
    if (typ == u"V86")
        return 6;
    return 0;
}

// Register names match without regard to case but otherwise exactly. The
// index finds the candidates under the table's Swedish collation, which also
// takes Ü for Y, Ø for Ö and É for E; the binary comparison of the lower-cased
// names keeps Müller and Myller two names. Bound with the name twice.
const QString SammaNamn = QStringLiteral("namn = ? AND LOWER(namn) COLLATE utf8mb4_bin = LOWER(?)");

// The value of a field for its column; a km time is stored in its one form,
// without the comma the file writes it with ("14,8" is stored as "148").
QVariant fieldValue(const TableLayout::Column &column, QStringView field)
{
    if (column.name == QLatin1StringView("tid"))
        return columnValue(column, kmTimeStoredForm(field.toString()));
    return columnValue(column, field);
}

// The value of a P field as the start list stores it: its first decimal point becomes a comma.
QVariant startValue(const TableLayout::Column &column, QStringView field)
{
    const qsizetype punkt = field.indexOf(u'.');
    if (punkt < 0)
        return fieldValue(column, field);
    QString v = field.toString();
    v[punkt] = u',';
    return fieldValue(column, v);
}

// Whether a text field is the text `stored` holds: no change of the column,
// found without making a value of the field. Not for the km time, whose
// field and stored form differ.
bool sammaText(const TableLayout::Column &column, const QVariant &stored, QStringView field)
{
    return column.kind == TableLayout::Text && stored.typeId() == QMetaType::QString && !stored.isNull()
        && column.name != QLatin1StringView("tid") && *static_cast<const QString *>(stored.constData()) == field;
}

QVariantList rowOf(const QSqlQuery &q, int n)
{
    QVariantList r;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r.append(q.value(i));
    return r;
}

QVariant nullOf(TableLayout::Kind kind)
{
    switch (kind) {
    case TableLayout::Integer:
        return QVariant(QMetaType(QMetaType::LongLong));
    case TableLayout::Decimal:
        return QVariant(QMetaType(QMetaType::Double));
    default:
        return QVariant(QMetaType(QMetaType::QString));
    }
}

void expectColumns(const TableLayout &t, std::initializer_list<const char *> names)
{
    int i = 0;
    for (const char *n : names) {
        if (i >= t.count() || t.column(i).name != QLatin1String(n))
            throw std::runtime_error("unexpected column order in table " + t.table().toStdString());
        ++i;
    }
}

} // namespace

RecordFields::RecordFields(QStringView rest)
    : m_text(rest.toString())
{
    split(0);
}

RecordFields::RecordFields(const QString &line, qsizetype from)
    : m_text(line)
{
    split(std::min(from, line.size()));
}

void RecordFields::split(qsizetype start)
{
    const char16_t *const text = reinterpret_cast<const char16_t *>(m_text.constData());
    const qsizetype n = m_text.size();
    for (qsizetype i = start; i < n; ++i) {
        if (text[i] != u';')
            continue;
        // Without blanks around it, as trimBlank leaves it.
        qsizetype b = start, e = i;
        while (b < e && text[b] <= 32)
            ++b;
        while (e > b && text[e - 1] <= 32)
            --e;
        m_fields.append({b, e - b});
        start = i + 1;
    }
}

RaceDayRecords::RaceDayRecords(Tdm &dm, ImportStatus &status)
    : m_dm(dm)
    , m_status(status)
    , m_sql(dm.db())
{
}

void RaceDayRecords::startRun()
{
    const Db &db = m_dm.db();
    m_tommaRader.clear();
    m_tvldag = TableLayout::read(db, "tvldag");
    m_tvl = TableLayout::read(db, "tvl");
    m_prog = TableLayout::read(db, "prog");
    m_horse = TableLayout::read(db, "horse");
    m_hingst = TableLayout::read(db, "hingst");
    m_tranareLayout = TableLayout::read(db, "tranare");
    m_agareLayout = TableLayout::read(db, "agare");
    m_kusk = TableLayout::read(db, "kusk");
    m_loppLayout = TableLayout::read(db, "lopp");
    expectColumns(m_prog, {"id", "tvlid", "horseid", "spar", "kusk"});
    expectColumns(m_horse, {"id", "namn", "intakt"});
    expectColumns(m_hingst, {"id", "namn"});
    expectColumns(m_tranareLayout, {"id", "namn"});
    expectColumns(m_agareLayout, {"id", "namn"});
    expectColumns(m_kusk, {"nr", "namn"});
    expectColumns(m_loppLayout, {"id", "horseid", "datum", "bana", "lopp", "spar"});
    expectColumns(m_tvldag, {"id", "datum", "bana", "typ", "dd1", "starttid"});

    m_lasttvldagid = m_dm.getlasttvldagid();
    m_lasttvlid = m_dm.getlasttvlid();
    m_lastprogid = m_dm.getlastprogid();
    m_lastloppid = m_dm.getlastloppid();
    {
        QSqlQuery &q = m_sql.exec(QStringLiteral("SELECT (SELECT MAX(tvlid) FROM prog), (SELECT MAX(tvlid) FROM pris)"));
        m_ingaLosaRader = q.next() && (q.value(0).isNull() || q.value(0).toLongLong() <= m_lasttvlid)
                       && (q.value(1).isNull() || q.value(1).toLongLong() <= m_lasttvlid);
        q.finish();
    }
    m_nyaStarter.layout = &m_prog;
    m_nyaLopp.layout = &m_loppLayout;
    m_nyaPriser.layout = nullptr; // its own column list
    m_nyaKuskar.layout = &m_kusk;
    m_hastar.layout = &m_horse;
    m_hingstrader.layout = &m_hingst;
    m_tranarrader.layout = &m_tranareLayout;
    m_agarrader.layout = &m_agareLayout;
    m_kuskrader.layout = &m_kusk;
    forgetKept();

    {
        QHash<QString, QVariantList> dagar;
        QSqlQuery &q = m_sql.exec(QStringLiteral("SELECT %1 FROM tvldag ORDER BY id").arg(m_tvldag.columnList()));
        while (q.next()) {
            const QVariantList r = rowOf(q, m_tvldag.count());
            const QString k = dagnyckel(dateText(r[1]), r[2].toString(), r[3].toString());
            if (!dagar.contains(k))
                dagar.insert(k, r);
        }
        q.finish();
        m_dagar.replace(std::move(dagar));
    }
    {
        QHash<qlonglong, QVariantList> kuskar;
        QSqlQuery &q = m_sql.exec(QStringLiteral("SELECT %1 FROM kusk").arg(m_kusk.columnList()));
        while (q.next()) {
            const QVariantList r = rowOf(q, m_kusk.count());
            kuskar.insert(r[0].toLongLong(), r);
        }
        q.finish();
        m_kuskar.replace(std::move(kuskar));
    }
    m_agare.clear();
    m_agareLasta = false;
    for (std::optional<QVariantList> &mall : m_tillagdMall)
        mall.reset();
    m_hingstar.clear();
    m_tranare.clear();
    m_horseIds.clear();
    m_hingstIds.clear();
    m_tranarIds.clear();
    m_agarIds.clear();
    m_datum.clear();
    m_bana.clear();
    m_typ.clear();
    forgetHorseReads();
    startFile();
}

void RaceDayRecords::startFile()
{
    m_datum.clear();
    m_bana.clear();
    m_typ.clear();
    m_tvlid = 0;
    m_starter.clear();
    forgetHorse();
    forgetDayReads();
    for (DagensNamn &d : m_dagensNamn)
        d = DagensNamn{};
    m_dagenHel = false;
    m_dagensLoppLasta = false;
    m_dagensLoppNr.clear();
    m_insattaStarter.clear();
    m_insattaTranarer.clear();
}

namespace {
const char *const Registertabell[] = {"horse", "hingst", "tranare", "agare"};

// As the owner's name is stored: the first two commas taken out.
QString agarnamn(QString agare)
{
    for (int i = 0; i < 2; ++i) {
        const qsizetype komma = agare.indexOf(u',');
        if (komma >= 0)
            agare.remove(komma, 1);
    }
    return agare;
}

// A stallion's name as its register stores it.
QString hingstnamn(const QString &namn)
{
    return versaler(trimBlank(namn));
}

// Whether the look-up by name (SammaNamn) of `namn` surely meets the row
// stored as `lagrat`: the same text but for the case of Latin-1 letters,
// which this program and the server lower alike.
bool sammaSomLagrat(const QString &namn, const QString &lagrat)
{
    if (namn.size() != lagrat.size())
        return false;
    for (qsizetype i = 0; i < namn.size(); ++i) {
        const char16_t a = namn.at(i).unicode(), b = lagrat.at(i).unicode();
        // ß, µ and ÿ change their length or leave Latin-1 with their case.
        if (a > 0xFE || b > 0xFE || a == 0xDF || b == 0xDF || a == 0xB5 || b == 0xB5)
            return false;
        if (QChar(a).toLower() != QChar(b).toLower())
            return false;
    }
    return true;
}

// Whether the server and this program lower `namn` alike and two such names
// equal in lower case are one name to the register's comparison: Latin-1
// letters, but for those whose case leaves Latin-1 or changes their length.
bool latinskaBokstaver(const QString &namn)
{
    for (const QChar c : namn) {
        const char16_t u = c.unicode();
        if (u > 0xFE || u == 0xDF || u == 0xB5)
            return false;
    }
    return true;
}

QString utanBlankaSist(QString s)
{
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}
} // namespace

void RaceDayRecords::lookUpNames(const QStringList (&names)[AntalRegister])
{
    flushNames();
    constexpr qsizetype PerSats = 300;
    // Names of Latin-1 letters (nearly all): the rows of those names are read
    // together, every register's in one request, and each name takes the
    // lowest id of the rows equal to it in lower case, which is what the
    // register's comparison (SammaNamn) finds; each register's highest id
    // comes along. A name of other letters, or one that a row of other
    // letters equals in lower case, is asked by that comparison itself.
    QStringList latinska[AntalRegister], ovriga[AntalRegister];
    QHash<QString, QString> perNyckel[AntalRegister]; // the lower case of a name -> the lowest id of a row that has it
    QSet<QString> osakra[AntalRegister];               // lower cases that a row of other letters has
    bool hogstaLast[AntalRegister] = {};
    QStringList delar;
    QVariantList values;
    auto las = [&] {
        if (delar.isEmpty())
            return;
        QSqlQuery q = m_sql.read(delar.join(QStringLiteral(" UNION ALL ")), values);
        delar.clear();
        values.clear();
        while (q.next()) {
            const int r = q.value(0).toInt();
            if (r < 0 || r >= AntalRegister)
                continue;
            if (q.value(1).toInt() == 1) {
                m_dagensNamn[r].hogsta = q.value(2).toInt();
                hogstaLast[r] = true;
                continue;
            }
            const QString nyckel = utanBlankaSist(q.value(4).toString());
            if (!latinskaBokstaver(q.value(3).toString())) {
                osakra[r].insert(nyckel);
                continue;
            }
            const QString id = q.value(2).toString();
            auto it = perNyckel[r].find(nyckel);
            if (it == perNyckel[r].end())
                perNyckel[r].insert(nyckel, id);
            else if (id.toLongLong() < it->toLongLong())
                *it = id;
        }
        q.finish();
    };
    for (int r = 0; r < AntalRegister; ++r) {
        m_dagensNamn[r] = DagensNamn{};
        for (const QString &namn : names[r])
            (latinskaBokstaver(namn) ? latinska[r] : ovriga[r]) << namn;
        if (latinska[r].isEmpty())
            continue;
        const QLatin1String tabell(Registertabell[r]);
        for (qsizetype from = 0; from < latinska[r].size(); from += PerSats) {
            const qsizetype n = std::min(PerSats, latinska[r].size() - from);
            // Kept to some thousand names a request.
            constexpr qsizetype PerBegaran = 1200;
            if (values.size() + n > PerBegaran)
                las();
            for (qsizetype i = 0; i < n; ++i)
                values << latinska[r].at(from + i);
            delar << QStringLiteral("SELECT %1, 0, id, namn, LOWER(namn) FROM %2 WHERE namn IN (%3)")
                         .arg(r)
                         .arg(tabell, Db::placeholders(n));
        }
        delar << QStringLiteral("SELECT %1, 1, MAX(id), NULL, NULL FROM %2").arg(r).arg(tabell);
    }
    las();
    for (int r = 0; r < AntalRegister; ++r)
        if (!names[r].isEmpty())
            lookUpOtherNames(Register(r), latinska[r], ovriga[r], perNyckel[r], osakra[r], hogstaLast[r]);
}

void RaceDayRecords::lookUpOtherNames(Register r, const QStringList &latinska, QStringList &ovriga,
                                      const QHash<QString, QString> &perNyckel, const QSet<QString> &osakra, bool hogstaLast)
{
    DagensNamn &d = m_dagensNamn[r];
    const QLatin1String tabell(Registertabell[r]);
    constexpr qsizetype PerSats = 300;
    for (const QString &namn : latinska) {
        const QString nyckel = utanBlankaSist(namn.toLower());
        if (osakra.contains(nyckel)) {
            ovriga << namn;
            continue;
        }
        d.funna.insert(namn, perNyckel.value(nyckel));
        d.nyckel.insert(namn, nyckel);
    }
    // Each of the other names found as the data module finds it (the same
    // comparison, the lowest id), with the server's lower case of it: two
    // names the day adds are one when their lower cases are equal.
    for (qsizetype from = 0; from < ovriga.size() || !hogstaLast; from += PerSats) {
        const qsizetype n = std::min(PerSats, ovriga.size() - from);
        QStringList delar;
        QVariantList values;
        for (qsizetype i = 0; i < n; ++i) {
            delar << QStringLiteral("SELECT %1, (SELECT id FROM %2 WHERE namn = ? AND LOWER(namn) COLLATE utf8mb4_bin = "
                                    "LOWER(?) ORDER BY id LIMIT 1), CAST(LOWER(?) AS CHAR(200))")
                         .arg(i)
                         .arg(tabell);
            const QString &namn = ovriga.at(from + i);
            values << namn << namn << namn;
        }
        delar << QStringLiteral("SELECT -1, (SELECT MAX(id) FROM %1), NULL").arg(tabell);
        QSqlQuery q = m_sql.read(delar.join(QStringLiteral(" UNION ALL ")), values);
        while (q.next()) {
            const int i = q.value(0).toInt();
            if (i < 0) {
                d.hogsta = q.value(1).toInt();
                hogstaLast = true;
                continue;
            }
            const QString &namn = ovriga.at(from + i);
            d.funna.insert(namn, q.value(1).isNull() ? QString() : q.value(1).toString());
            // The server's comparison pads with blanks.
            d.nyckel.insert(namn, utanBlankaSist(q.value(2).toString()));
        }
        q.finish();
        if (from + n >= ovriga.size())
            break;
    }
    d.aktiv = true;
}

QString RaceDayRecords::dagensId(QString (Tdm::*lookup)(const QString &), const QString &namn)
{
    Register r;
    QString lagrat = namn;
    if (lookup == &Tdm::gethorseid) {
        if (namn.isEmpty())
            return {};
        r = Hast;
    } else if (lookup == &Tdm::gethingstid) {
        r = Hingst;
        lagrat = hingstnamn(namn);
    } else if (lookup == &Tdm::gettranarid) {
        r = Tranare;
    } else if (lookup == &Tdm::getagarid) {
        r = Agare;
    } else {
        flushNames();
        return (m_dm.*lookup)(namn);
    }
    DagensNamn &d = m_dagensNamn[r];
    const auto funnen = d.funna.constFind(lagrat);
    if (!d.aktiv || funnen == d.funna.cend()) {
        d.aktiv = false;
        // The data module finds and numbers names in the table: the kept ones go there first.
        flushNames();
        return (m_dm.*lookup)(namn);
    }
    if (!funnen->isEmpty())
        return *funnen;
    const QString nyckel = d.nyckel.value(lagrat);
    const auto ny = d.nya.constFind(nyckel);
    if (ny != d.nya.cend())
        return *ny;
    const int id = d.hogsta + 1;
    // Kept, and inserted with the day's other new names of the register.
    m_nyaNamn[r].rows << QVariantList{id, lagrat};
    d.hogsta = id;
    d.tillagda.insert(id, lagrat);
    const QString text = QString::number(id);
    d.nya.insert(nyckel, text);
    return text;
}

QVariantList RaceDayRecords::tillagdRad(Register r, const TableLayout &layout, const QVariant &id,
                                        const std::function<QVariantList()> &las)
{
    const DagensNamn &d = m_dagensNamn[r];
    const auto namn = d.tillagda.constFind(id.toInt());
    const bool tillagd = d.aktiv && namn != d.tillagda.cend();
    std::optional<QVariantList> &mall = m_tillagdMall[r];
    if (tillagd && mall) {
        QVariantList rad = *mall;
        rad[0] = id.toInt();
        rad[1] = *namn;
        return rad;
    }
    QVariantList rad = las();
    if (tillagd && rad.size() == layout.count())
        mall = rad;
    return rad;
}

// Past-race rows read for the day: each horse's first row of a race, by id,
// as its own read takes it.
void RaceDayRecords::lasLoppRader(QSqlQuery &q, int nyaFran)
{
    const auto rad = [this, nyaFran](QVariantList &r) {
        const int hast = r[1].toInt();
        // Every row under an id after the highest was read.
        if (nyaFran >= 0 && hast > nyaFran)
            m_loppTackning.insert(hast, {true, QDate()});
        QHash<QString, QVariantList> &lopp = m_dagensLopp[hast];
        const QString k = loppnyckel(r);
        // The rows come in no order: of a race's rows the lowest id is kept.
        const auto it = lopp.find(k);
        if (it == lopp.end())
            lopp.insert(k, std::move(r));
        else if (r[0].toLongLong() < it->at(0).toLongLong())
            *it = std::move(r);
    };
    if (!DbRequests::readRows(q, m_loppLayout.count(), rad)) {
        while (q.next()) {
            QVariantList r = rowOf(q, m_loppLayout.count());
            rad(r);
        }
    }
    q.finish();
}

QStringList RaceDayRecords::horseColumns() const
{
    QStringList kolumner;
    for (int c = 0; c < m_horse.count(); ++c)
        kolumner << m_horse.column(c).name;
    return kolumner;
}

RaceDayRecords::DayLines RaceDayRecords::readDayLines(const QStringList &lines, const QStringList &horseColumns)
{
    static_assert(AntalRegister == std::extent_v<decltype(DayLines::namn)>);
    DayLines day;
    // The past races each horse's L lines name, by the horse's name on the P
    // line before them: from which date on they are (as their keys, loppnyckel,
    // have it: a race is found only under the date of one), or all of the
    // horse's when a date is no date (an empty one finds the rows without a date).
    QString hastnamn;
    // The entry of the horse whose L lines are read, found at its first one.
    DayLines::PastRaces *hastensLopp = nullptr;
    QSet<std::pair<QString, QString>> sedda[AntalRegister];
    auto lagg = [&](Register r, const QString &kand, const QString &lagrat) {
        std::pair<QString, QString> namn{kand, lagrat};
        if (sedda[r].contains(namn))
            return;
        sedda[r].insert(namn);
        day.namn[r] << std::move(namn);
    };
    // The name columns among an H line's fields.
    QList<std::pair<int, Register>> namnfalt;
    for (int k = 0; k + HorseForst < horseColumns.size(); ++k) {
        const QString &kolumn = horseColumns.at(HorseForst + k);
        if (kolumn == QLatin1StringView("hingstid") || kolumn == QLatin1StringView("morfarid"))
            namnfalt.append({k, Hingst});
        else if (kolumn == QLatin1StringView("agarid"))
            namnfalt.append({k, Agare});
        else if (kolumn == QLatin1StringView("tranarid"))
            namnfalt.append({k, Tranare});
    }
    for (const QString &rad : lines) {
        if (rad.startsWith(u'L')) {
            if (hastnamn.isEmpty())
                continue;
            // Only L lines add entries: the one found stays where it is until the next horse.
            if (!hastensLopp)
                hastensLopp = &day.loppPerNamn[hastnamn];
            DayLines::PastRaces &h = *hastensLopp;
            if (h.alla)
                continue;
            // Only the date is needed: the first field.
            const qsizetype slut = rad.indexOf(u';');
            const QStringView datum = trimBlankView(slut < 0 ? QStringView() : QStringView(rad).mid(1, slut - 1));
            // Most are "yyyy-mm-dd" already: read without the format parser.
            bool iso = datum.size() == 10 && datum.at(4) == u'-' && datum.at(7) == u'-';
            for (int k : {0, 1, 2, 3, 5, 6, 8, 9})
                iso = iso && datum.at(k) >= u'0' && datum.at(k) <= u'9';
            const QDate dag = iso ? QDate(datum.left(4).toInt(), datum.mid(5, 2).toInt(), datum.mid(8, 2).toInt())
                                  : QDate::fromString(datum.toString(), QStringLiteral("yyyy-M-d"));
            if (!dag.isValid())
                h.alla = true;
            else if (!h.forsta.isValid() || dag < h.forsta)
                h.forsta = dag;
            continue;
        }
        const RecordFields f(rad, 1);
        if (rad.startsWith(u'P')) {
            hastnamn = f.at(0);
            hastensLopp = nullptr;
            day.hastar << f.at(0);
            if (!f.at(0).isEmpty())
                lagg(Hast, f.at(0), f.at(0));
            continue;
        }
        for (const auto &[k, r] : namnfalt) {
            if (f.view(k).isEmpty())
                continue;
            const QString falt = f.at(k);
            if (r == Hingst)
                lagg(Hingst, falt, hingstnamn(falt));
            else if (r == Agare)
                lagg(Agare, agarnamn(falt), agarnamn(falt));
            else
                lagg(Tranare, falt, falt);
        }
    }
    return day;
}

void RaceDayRecords::prefetch(const DayLines &day)
{
    if (!m_sql.bulk())
        return;
    m_dagenHel = true;
    using HastensLopp = DayLines::PastRaces;
    const QStringList &horseNames = day.hastar;
    const QHash<QString, HastensLopp> &loppPerNamn = day.loppPerNamn;
    {
        // Each register's names of the day that the run has not met, once each.
        const LoggedHash<QString, QString> *kanda[AntalRegister] = {&m_horseIds, &m_hingstIds, &m_tranarIds, &m_agarIds};
        QStringList namn[AntalRegister];
        for (int r = 0; r < AntalRegister; ++r) {
            QSet<QString> sedda;
            for (const auto &[kand, lagrat] : day.namn[r]) {
                // A name longer than any register holds is left to the data module's look-up.
                if (lagrat.size() > 200 || (*kanda[r])->contains(kand) || sedda.contains(lagrat))
                    continue;
                sedda.insert(lagrat);
                namn[r] << lagrat;
            }
        }
        lookUpNames(namn);
    }
    QList<int> ids;
    QSet<int> sedda;
    // The past races to read of each horse (names that differ in case alone are one horse).
    QHash<int, HastensLopp> loppPerId;
    const DagensNamn &hastar = m_dagensNamn[Hast];
    for (const QString &namn : horseNames) {
        // The horses the run has met, and those the look-up of the day's names found.
        QString id_ = m_horseIds->value(namn);
        if (!m_horseIds->contains(namn) && hastar.aktiv)
            id_ = hastar.funna.value(namn);
        if (id_.isEmpty())
            continue;
        const int id = id_.toInt();
        if (const auto l = loppPerNamn.constFind(namn); l != loppPerNamn.cend()) {
            HastensLopp &h = loppPerId[id];
            h.alla = h.alla || l->alla;
            if (l->forsta.isValid() && (!h.forsta.isValid() || l->forsta < h.forsta))
                h.forsta = l->forsta;
        }
        if (!sedda.contains(id)) {
            sedda.insert(id);
            ids << id;
        }
    }
    // The rows of the horses the run holds none of, and the past races of
    // those whose held ones do not reach back to the first date the day's L
    // lines name (only a race an L line names is ever looked for).
    QList<int> hastarAttLasa, loppAttLasa;
    for (const int id : std::as_const(ids)) {
        if (!m_dagensHastar.contains(id))
            hastarAttLasa << id;
        const HastensLopp behov = loppPerId.value(id);
        const auto t = m_loppTackning.find(id);
        const bool halls = t != m_loppTackning.end() && m_dagensLopp.contains(id)
                        && (t->alla || (!behov.alla && (!behov.forsta.isValid() || (t->forsta.isValid() && t->forsta <= behov.forsta))));
        if (!halls) {
            loppAttLasa << id;
            continue;
        }
        // The held races before the first date named are let go: no L line of the day looks for them.
        if (!t->alla && behov.forsta.isValid() && t->forsta < behov.forsta) {
            const QString fran = isoText(behov.forsta);
            QHash<QString, QVariantList> &lopp = m_dagensLopp[id];
            for (auto it = lopp.begin(); it != lopp.end();)
                it = QStringView(it.key()).left(10) < QStringView(fran) ? lopp.erase(it) : std::next(it);
            t->forsta = behov.forsta;
        }
    }
    for (qsizetype i = 0; i < hastarAttLasa.size(); i += 500) {
        const QVariantList del = Db::values(hastarAttLasa.mid(i, 500));
        QSqlQuery q = m_sql.read(QStringLiteral("SELECT %1 FROM horse WHERE id IN (%2)")
                                      .arg(m_horse.columnList(), Db::placeholders(del.size())),
                                  del);
        const auto rad = [this](QVariantList &r) { m_dagensHastar.insert(r[0].toInt(), std::move(r)); };
        if (!DbRequests::readRows(q, m_horse.count(), rad)) {
            while (q.next()) {
                QVariantList r = rowOf(q, m_horse.count());
                rad(r);
            }
        }
        q.finish();
    }
    // The horses the day adds get the ids after the highest: the past races
    // already under such an id (left by a horse removed without them) are
    // read with the rest (with the last read of the day's past races), so
    // that a new horse's own read is not needed.
    bool nyaLasta = !hastar.aktiv;
    const int nyaFran = hastar.hogsta;
    for (qsizetype i = 0; i < loppAttLasa.size(); i += 500) {
        const QList<int> del = loppAttLasa.mid(i, 500);
        // Each horse's first row of a race, by id, as its own read takes it.
        // A horse's rows from the first date its L lines name on (one range
        // of the index on the horse and the date), all of them when a date
        // is no date, none when it has no L line.
        QStringList villkor;
        QVariantList alla, varden;
        for (const int id : del) {
            const HastensLopp behov = loppPerId.value(id);
            m_dagensLopp.insert(id, {});
            m_loppTackning.insert(id, behov);
            if (behov.alla) {
                alla << id;
            } else if (behov.forsta.isValid()) {
                villkor << QStringLiteral("(horseid = ? AND datum >= ?)");
                varden << id << isoText(behov.forsta);
            }
        }
        if (!alla.isEmpty()) {
            villkor.prepend(QStringLiteral("horseid IN (%1)").arg(Db::placeholders(alla.size())));
            varden = alla + varden;
        }
        const bool medNya = !villkor.isEmpty() && i + 500 >= loppAttLasa.size() && !nyaLasta;
        if (medNya) {
            villkor << QStringLiteral("horseid > ?");
            varden << nyaFran;
            nyaLasta = true;
        }
        if (villkor.isEmpty())
            continue;
        QSqlQuery q = m_sql.read(QStringLiteral("SELECT %1 FROM lopp WHERE %2")
                                      .arg(m_loppLayout.columnList(), villkor.join(QStringLiteral(" OR "))),
                                  varden);
        lasLoppRader(q, medNya ? nyaFran : -1);
    }
    if (!nyaLasta) {
        QSqlQuery q = m_sql.read(QStringLiteral("SELECT %1 FROM lopp WHERE horseid > ?").arg(m_loppLayout.columnList()),
                                  {nyaFran});
        lasLoppRader(q, nyaFran);
    }
    if (hastar.aktiv)
        m_nyaHastarFran = hastar.hogsta;
}

void RaceDayRecords::forgetHorse()
{
    m_horsenamn.clear();
    m_horseid.clear();
    // The horse's past races as this day leaves them, for its next start of the day.
    if (m_sql.bulk() && !m_loppHorse.isEmpty())
        m_dagensLopp.insert(m_loppHorse.toInt(), std::move(m_lopp));
    m_lopp.clear();
    m_loppHorse.clear();
    forgetRegisterNames();
}

void RaceDayRecords::forgetRegisterNames()
{
    m_hingstnamn.clear();
    m_morfarnamn.clear();
    m_agarnamn.clear();
    m_tranarnamn.clear();
    m_tranarid.clear();
}

template <class F>
void RaceDayRecords::forEachLogged(F f)
{
    int i = 0;
    f(i++, m_dagar);
    f(i++, m_kuskar);
    f(i++, m_agare);
    f(i++, m_hingstar);
    f(i++, m_tranare);
    f(i++, m_horseIds);
    f(i++, m_hingstIds);
    f(i++, m_tranarIds);
    f(i++, m_agarIds);
}

RaceDayRecords::Saved RaceDayRecords::save()
{
    std::erase_if(m_sparpunkter, [](const auto &p) { return p.expired(); });
    // No older point to go back to: what was logged for it goes.
    if (m_sparpunkter.empty())
        forEachLogged([](int, auto &h) {
            h.setLogging(false);
            h.setLogging(true);
        });
    auto logs = std::make_shared<std::array<qsizetype, 9>>();
    forEachLogged([&](int i, auto &h) { (*logs)[i] = h.position(); });
    m_sparpunkter.push_back(logs);
    return {m_lasttvldagid, m_lasttvlid, m_lastprogid, m_lastloppid, m_agareLasta, std::move(logs)};
}

void RaceDayRecords::restore(const Saved &s)
{
    // What was kept went with the day.
    forgetKept();
    m_lasttvldagid = s.lasttvldagid;
    m_lasttvlid = s.lasttvlid;
    m_lastprogid = s.lastprogid;
    m_lastloppid = s.lastloppid;
    m_agareLasta = s.agare;
    if (s.logs)
        forEachLogged([&](int i, auto &h) { h.undoTo((*s.logs)[i]); });
    // What the copies of the horses learnt of the undone day is not in the tables.
    forgetHorseReads();
    startFile();
}

void RaceDayRecords::forgetKept()
{
    for (KeptInserts *k : {&m_nyaStarter, &m_nyaLopp, &m_nyaPriser, &m_nyaKuskar}) {
        k->rows.clear();
        k->fyllda = 0;
    }
    for (KeptInserts &k : m_nyaNamn)
        k.rows.clear();
    m_nyaTvl.clear();
    for (KeptUpdates *k : {&m_hastar, &m_hingstrader, &m_tranarrader, &m_agarrader, &m_kuskrader}) {
        k->order.clear();
        k->rows.clear();
    }
    m_loppMedNyaStarter.clear();
    m_hastarMedNyaLopp.clear();
    m_nyaPrisnycklar.clear();
}

void RaceDayRecords::forgetDayReads()
{
    m_dagen = DagensLopp{};
    m_nyaHastarFran = -1;
}

void RaceDayRecords::forgetHorseReads()
{
    m_dagensHastar.clear();
    m_dagensLopp.clear();
    m_loppTackning.clear();
    m_lopp.clear();
    m_loppHorse.clear();
}

void RaceDayRecords::flush()
{
    // Each statement goes while the next is built.
    StatementCache::Sending sending(m_sql, true);
    // Before the kept changes: a new driver's later record changes the row inserted here.
    flushNew();
    for (KeptUpdates *k : {&m_hastar, &m_hingstrader, &m_tranarrader, &m_agarrader, &m_kuskrader})
        flush(*k);
    // The last horse's past races join the others', as the day leaves them.
    if (m_sql.bulk() && !m_loppHorse.isEmpty())
        m_dagensLopp.insert(m_loppHorse.toInt(), std::move(m_lopp));
    m_lopp.clear();
    m_loppHorse.clear();
    // All the day kept is sent, and the tables know what the copies read
    // ahead for it knew.
    forgetDayReads();
    sending.finish();
}

RaceDayRecords::DayRaces RaceDayRecords::dayRaces() const
{
    DayRaces d;
    if (!m_dagenHel || !m_dagensLoppLasta)
        return d;
    QList<std::pair<qlonglong, int>> nr = m_dagensLoppNr;
    std::sort(nr.begin(), nr.end());
    d.lopp.reserve(nr.size());
    for (const auto &[lopp, id] : std::as_const(nr))
        d.lopp << id;
    d.starter = m_insattaStarter;
    d.hela = true;
    // The trainer update would change nothing: each start has its horse's
    // trainer as the horse's row now stands (as the day left it), a start
    // of a horse not held here being left to the update.
    const int hastensTranar = m_horse.indexOf(QStringLiteral("tranarid"));
    d.tranarer = hastensTranar >= 0;
    for (const auto &[hast, tranar] : m_insattaTranarer) {
        const auto h = m_dagensHastar.constFind(hast);
        if (h == m_dagensHastar.cend() || !sameValue(TableLayout::Integer, h->value(hastensTranar), tranar)) {
            d.tranarer = false;
            break;
        }
    }
    return d;
}

QList<int> RaceDayRecords::startVariables() const
{
    QList<int> v;
    v.reserve(99);
    for (int n = 1; n <= 99; ++n)
        v << m_prog.indexOf(QStringLiteral("v%1").arg(n));
    return v;
}

void RaceDayRecords::sendKept()
{
    // Once the rows of a race or two are kept: a request for each race's few
    // rows would cost the server more in statements than it gains, and many
    // more would leave a day's new starts (a hundred or so, with few new past
    // races) to go at its end, the server then writing while nothing else
    // goes on.
    constexpr qsizetype Manga = 60;
    if (!m_sql.bulk() || m_nyaStarter.rows.size() + m_nyaLopp.rows.size() < Manga)
        return;
    StatementCache::Sending sending(m_sql);
    flushNew();
    sending.send();
}

void RaceDayRecords::flushNew()
{
    flushNames();
    flushRaces();
    flush(m_nyaStarter);
    flush(m_nyaLopp);
    flush(m_nyaPriser);
    flush(m_nyaKuskar);
}

// Many rows to a statement, as many as keep the statement to a few thousand
// values; the statement of a full batch is prepared once for the run.
void RaceDayRecords::flush(KeptInserts &kept)
{
    if (kept.rows.isEmpty())
        return;
    // A new start goes with its horse's trainer as the day left the horse: the
    // day's end sets every start's trainer from the horse, and then finds
    // nothing to change in the rows that went right.
    const int tranar = &kept == &m_nyaStarter && m_sql.bulk() ? m_prog.indexOf(QStringLiteral("tranarnr")) : -1;
    const int hastensTranar = m_horse.indexOf(QStringLiteral("tranarid"));
    const auto varde = [&](const QVariantList &rad, qsizetype c) {
        if (c == tranar && hastensTranar >= 0)
            if (const auto h = m_dagensHastar.constFind(rad.at(2).toInt()); h != m_dagensHastar.cend())
                return h->value(hastensTranar);
        return rad.at(c);
    };
    QStringList names;
    QList<QVariantList> rader;
    bool tranarSkrivs = false;
    if (kept.layout) {
        // A column that is empty in every row and that the table fills with
        // NULL by itself is left out: most of a start's columns are the
        // program's own figures, empty at the import, and naming them costs
        // the server the parsing of a NULL for each.
        const int n = kept.layout->count();
        QList<bool> fylld(n, false);
        for (const QVariantList &rad : std::as_const(kept.rows)) {
            const qsizetype m = std::min<qsizetype>({rad.size(), kept.fyllda, n});
            for (qsizetype c = 0; c < m; ++c)
                if (!fylld.at(c) && !(c == tranar ? varde(rad, c).isNull() : rad.at(c).isNull()))
                    fylld[c] = true;
            // The trainer comes from the horse, however far the start's record reached.
            if (tranar >= m && tranar < n && !fylld.at(tranar) && tranar < rad.size() && !varde(rad, tranar).isNull())
                fylld[tranar] = true;
        }
        QList<int> valda;
        for (int c = 0; c < n; ++c) {
            if (kept.layout->column(c).nullByDefault && !fylld.at(c))
                continue;
            valda << c;
            names << kept.layout->column(c).name;
        }
        tranarSkrivs = tranar >= 0 && valda.contains(tranar);
        // The rows' values of those columns, in new lists: the kept rows are
        // shared with the day's copies, which keep them whole.
        rader.reserve(kept.rows.size());
        for (const QVariantList &rad : std::as_const(kept.rows)) {
            QVariantList ny;
            ny.reserve(valda.size());
            for (const int c : std::as_const(valda))
                if (c < rad.size())
                    ny << varde(rad, c);
            rader << std::move(ny);
        }
    } else {
        names = {"tvlid", "typ", "pris1", "pris2", "pris3", "pris4", "pris5", "pris6", "pris7", "pris8"};
        rader = std::move(kept.rows);
    }
    const qsizetype kolumner = std::max<qsizetype>(1, names.size());
    const int perSats = int(std::max<qsizetype>(1, 4000 / kolumner));
    if (&kept == &m_nyaStarter && m_sql.bulk()) {
        // What the day's end knows of its starts without reading them.
        for (const QVariantList &rad : std::as_const(kept.rows)) {
            m_insattaStarter[rad.at(1).toInt()] << rad;
            // A trainer column left out goes in as the table's NULL.
            if (tranar >= 0 && hastensTranar >= 0)
                m_insattaTranarer.append({rad.at(2).toInt(), tranarSkrivs ? varde(rad, tranar) : QVariant()});
            else
                m_dagenHel = false;
        }
    }
    const BulkRows rows(kept.layout ? kept.layout->table() : QStringLiteral("pris"), names, std::move(rader));
    kept.rows.clear();
    kept.fyllda = 0;
    if (&kept == &m_nyaStarter)
        m_loppMedNyaStarter.clear();
    else if (&kept == &m_nyaLopp)
        m_hastarMedNyaLopp.clear();
    else if (&kept == &m_nyaPriser)
        m_nyaPrisnycklar.clear();
    rows.insert(perSats, [this](const QString &sql, const QVariantList &values) { m_sql.bulkWriteOnce(sql, values); },
                BulkRows::Form::AllWritten);
}

void RaceDayRecords::flushNames()
{
    for (int r = 0; r < AntalRegister; ++r) {
        KeptInserts &kept = m_nyaNamn[r];
        if (kept.rows.isEmpty())
            continue;
        const BulkRows rows(QLatin1String(Registertabell[r]), {QStringLiteral("id"), QStringLiteral("namn")}, std::move(kept.rows));
        kept.rows.clear();
        rows.insert(2000, [this](const QString &sql, const QVariantList &values) { m_sql.bulkWriteOnce(sql, values); },
                    BulkRows::Form::AllWritten);
    }
}

void RaceDayRecords::flushRaces()
{
    if (m_nyaTvl.isEmpty())
        return;
    const QMap<QStringList, QList<QVariantList>> nya = std::move(m_nyaTvl);
    m_nyaTvl.clear();
    for (auto it = nya.cbegin(); it != nya.cend(); ++it) {
        const BulkRows rows(QStringLiteral("tvl"), it.key(), it.value());
        rows.insert(int(std::max<qsizetype>(1, 4000 / it.key().size())),
                    [this](const QString &sql, const QVariantList &values) { m_sql.bulkWriteOnce(sql, values); },
                    BulkRows::Form::AllWritten);
    }
}

// The changed rows of a table in as few statements as hold them: an insert
// whose every row exists and so only updates the columns named. A column that
// some rows change and others do not is written as NULL for those others and
// kept as it is by the update (COALESCE), so the rows need not go one
// statement per set of changed columns. A row that writes a NULL, or a set of
// columns that do not take NULL, goes with the rows of its own column set.
void RaceDayRecords::flush(KeptUpdates &kept)
{
    if (kept.order.isEmpty())
        return;
    // A row the day added is inserted before its change.
    flushNames();
    const QList<qlonglong> order = std::move(kept.order);
    const QHash<qlonglong, KeptColumns> rows = std::move(kept.rows);
    kept.order.clear();
    kept.rows.clear();
    const TableLayout &t = *kept.layout;
    // Rows by the columns they change that do not take NULL (together when
    // they write no NULL), or by all the columns they change.
    QMap<QList<int>, QList<qlonglong>> samlade, grupper;
    for (qlonglong key : order) {
        const KeptColumns &r = *rows.constFind(key);
        QList<int> ejNull;
        bool utanNull = true;
        for (auto it = r.cbegin(); it != r.cend() && utanNull; ++it) {
            utanNull = !it->second.isNull();
            if (!t.column(it->first).nullable)
                ejNull << it->first;
        }
        if (utanNull) {
            samlade[ejNull] << key;
        } else {
            QList<int> alla;
            alla.reserve(r.size());
            for (const auto &[c, v] : r)
                alla << c;
            grupper[alla] << key;
        }
    }
    auto skriv = [&](const QList<qlonglong> &keys, const QList<int> &alla, const QList<int> &delvis) {
        QStringList namn{t.column(0).name};
        QStringList set;
        for (int c : alla) {
            namn << t.column(c).name;
            set << (delvis.contains(c) ? QStringLiteral("%1 = COALESCE(VALUES(%1), %1)") : QStringLiteral("%1 = VALUES(%1)"))
                       .arg(t.column(c).name);
        }
        const QString tail = QStringLiteral(" ON DUPLICATE KEY UPDATE ") + set.join(QStringLiteral(", "));
        BulkRows rader(t.table(), namn);
        for (qlonglong key : keys) {
            const KeptColumns &r = *rows.constFind(key);
            QVariantList rad;
            rad.reserve(alla.size() + 1);
            rad << key;
            // Both lists ascend: the row's columns are met in order.
            auto it = r.cbegin();
            for (int c : alla) {
                while (it != r.cend() && it->first < c)
                    ++it;
                rad << (it != r.cend() && it->first == c ? it->second : nullOf(t.column(c).kind));
            }
            rader.add(std::move(rad));
        }
        const int perSats = int(std::max<qsizetype>(1, 4000 / (alla.size() + 1)));
        rader.insert(
            perSats, [&](const QString &sql, const QVariantList &values) { m_sql.bulkWriteOnce(sql + tail, values); },
            BulkRows::Form::AllWritten);
    };
    for (auto g = samlade.cbegin(); g != samlade.cend(); ++g) {
        QMap<int, int> antal;
        for (qlonglong key : g.value())
            for (const auto &[c, v] : *rows.constFind(key))
                ++antal[c];
        QList<int> delvis;
        for (auto a = antal.cbegin(); a != antal.cend(); ++a)
            if (a.value() < g.value().size())
                delvis << a.key();
        skriv(g.value(), antal.keys(), delvis);
    }
    for (auto g = grupper.cbegin(); g != grupper.cend(); ++g)
        skriv(g.value(), g.key(), {});
}

// A row read from the table as it stands with the changes kept for it: as
// it would read with them written. The kept changes never touch the columns
// a row is found by (its id, a register's name).
QVariantList RaceDayRecords::withKept(const KeptUpdates &kept, QVariantList row)
{
    if (row.isEmpty())
        return row;
    const auto it = kept.rows.constFind(row.at(0).toLongLong());
    if (it != kept.rows.cend())
        for (const auto &[c, v] : *it)
            row[c] = v;
    return row;
}

bool RaceDayRecords::update(KeptUpdates &kept, qlonglong key, const QString &where, const QList<int> &columns,
                            const QVariantList &values)
{
    // Only a row known to exist is kept: the insert that writes it must find it.
    if (!m_sql.bulk() || key <= 0)
        return m_sql.guarded(updateText(*kept.layout, columns, where), values);
    auto it = kept.rows.find(key);
    if (it == kept.rows.end()) {
        it = kept.rows.insert(key, {});
        it->reserve(columns.size());
        kept.order << key;
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        const auto plats = std::lower_bound(it->begin(), it->end(), c, [](const auto &p, int k) { return p.first < k; });
        if (plats != it->end() && plats->first == c)
            plats->second = values.at(i);
        else
            it->insert(plats, {c, values.at(i)});
    }
    return true;
}

void RaceDayRecords::handle(const QString &line)
{
    if (line.isEmpty())
        return;
    const RecordFields f(line, 1);
    switch (line.at(0).unicode()) {
    case u'D': recordD(f); break;
    case u'T': recordT(f); break;
    case u'E': recordE(f); break;
    case u'P': recordP(f); break;
    case u'H': recordH(f); break;
    case u'I': recordStallion(f, m_hingstnamn); break;
    case u'M': recordStallion(f, m_morfarnamn); break;
    case u'R': recordR(f); break;
    case u'A': recordA(f); break;
    case u'K': recordK(f); break;
    case u'L': recordL(f); break;
    default: break;
    }
}

QString RaceDayRecords::registerId(LoggedHash<QString, QString> &ids, QString (Tdm::*lookup)(const QString &), const QString &namn)
{
    auto it = ids->constFind(namn);
    if (it != ids->constEnd())
        return *it;
    const QString id = m_sql.bulk() ? dagensId(lookup, namn) : (m_dm.*lookup)(namn);
    ids.insert(namn, id);
    return id;
}

const QVariantList *RaceDayRecords::registerRow(LoggedHash<QString, QVariantList> &rows, const TableLayout &layout, const QString &namn)
{
    auto it = rows->constFind(namn);
    if (it == rows->cend()) {
        auto las = [&] { return readRow(layout, SammaNamn + QStringLiteral(" ORDER BY id LIMIT 1"), {namn, namn}); };
        // A trainer's row is found by the name its id was given for: the row the day added for it, if it did.
        // So is a stallion's whose name the look-up by name is sure to find as the day added it.
        const bool hingst = &layout == &m_hingst;
        QString id = hingst ? QString() : m_tranarIds->value(namn);
        if (hingst && sammaSomLagrat(namn, hingstnamn(namn)))
            id = m_hingstIds->value(namn);
        const QVariantList row = withKept(hingst ? m_hingstrader : m_tranarrader,
                                          id.isEmpty() ? las() : tillagdRad(hingst ? Hingst : Tranare, layout, id.toInt(), las));
        if (row.isEmpty())
            return nullptr;
        rows.insert(namn, row);
        it = rows->constFind(namn);
    }
    return &*it;
}

void RaceDayRecords::requireRace() const
{
    if (m_tvlid == 0)
        throw std::runtime_error("record without its race");
}

QVariantList RaceDayRecords::readRow(const TableLayout &layout, const QString &where, const QVariantList &values)
{
    // A register's row the day added is read as the table holds it.
    flushNames();
    QSqlQuery &q =
        m_sql.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(layout.columnList(), layout.table(), where), values);
    QVariantList r;
    if (q.next())
        r = rowOf(q, layout.count());
    q.finish();
    return r;
}

void RaceDayRecords::changedColumns(const TableLayout &layout, int first, const RecordFields &f, int firstField,
                                    const QVariantList &row, QList<int> &columns, QVariantList &values) const
{
    for (int c = first, k = firstField; c < layout.count(); ++c, ++k) {
        const QStringView falt = f.view(k);
        if (falt.isEmpty())
            continue;
        if (!row.isEmpty() && sammaText(layout.column(c), row.at(c), falt))
            continue;
        const QVariant v = fieldValue(layout.column(c), falt);
        if (!row.isEmpty() && sameValue(layout.column(c).kind, row.at(c), v))
            continue;
        if (columns.isEmpty()) {
            // Room for every column left and the row's key or keys after them.
            columns.reserve(layout.count() - c);
            values.reserve(layout.count() - c + 4);
        }
        columns.append(c);
        values.append(v);
    }
}

QString RaceDayRecords::updateText(const TableLayout &layout, const QList<int> &columns, const QString &where)
{
    QStringList set;
    for (int c : columns)
        set << layout.column(c).name + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(layout.table(), set.join(QStringLiteral(", ")), where);
}

QString RaceDayRecords::insertText(const TableLayout &layout)
{
    QStringList platser;
    for (int i = 0; i < layout.count(); ++i)
        platser << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(layout.table(), layout.columnList(), platser.join(u','));
}

QVariantList RaceDayRecords::emptyRow(const TableLayout &layout) const
{
    // Made once a run for each table: a copy shares it until a value is set.
    if (const auto it = m_tommaRader.constFind(&layout); it != m_tommaRader.cend())
        return *it;
    QVariantList r;
    r.reserve(layout.count());
    for (int i = 0; i < layout.count(); ++i)
        r.append(nullOf(layout.column(i).kind));
    m_tommaRader.insert(&layout, r);
    return r;
}

// ---- D: the race day ----
void RaceDayRecords::recordD(const RecordFields &f)
{
    const QString datum = f.at(0), bana = f.at(1), typ = f.at(2);
    const QVariant dd1 = columnValue(kolumnAv(m_tvldag, "dd1", TableLayout::Integer), f.at(4));
    const QVariant starttid = columnValue(kolumnAv(m_tvldag, "starttid", TableLayout::Text), f.at(5));
    const QVariant dd2 = columnValue(kolumnAv(m_tvldag, "dd2", TableLayout::Integer), f.at(10));
    const QVariant ld = columnValue(kolumnAv(m_tvldag, "ld", TableLayout::Text), f.at(11));
    const QString key = dagnyckel(datum, bana, typ);

    auto it = m_dagar->constFind(key);
    if (it != m_dagar->cend()) {
        const QVariantList &row = *it;
        struct Andring
        {
            const char *kolumn;
            QVariant varde;
            TableLayout::Kind kind;
        };
        const Andring andringar[] = {{"starttid", starttid, TableLayout::Text},
                                     {"ld", ld, TableLayout::Text},
                                     {"dd1", dd1, TableLayout::Integer},
                                     {"dd2", dd2, TableLayout::Integer}};
        QList<int> columns;
        QVariantList values;
        bool tommer = false;
        // The double's two race numbers are stored together, as a new race day
        // stores them: one without the other would be a double of one leg.
        const bool parHelt = !dd1.isNull() && !dd2.isNull();
        for (const Andring &a : andringar) {
            const int c = m_tvldag.indexOf(QLatin1String(a.kolumn));
            if (sameValue(a.kind, row.at(c), a.varde))
                continue;
            // A daily double that would lose its race number keeps everything it has.
            if (a.varde.isNull() && (a.kind == TableLayout::Integer))
                tommer = true;
            else if (a.kind == TableLayout::Integer && !parHelt)
                continue;
            columns.append(c);
            values.append(a.varde);
        }
        if (!columns.isEmpty() && !tommer) {
            values.append(row.at(0));
            if (m_sql.guarded(updateText(m_tvldag, columns, QStringLiteral("id = ?")), values)) {
                QVariantList &andrad = *m_dagar.change(key);
                for (int i = 0; i < columns.size(); ++i)
                    andrad[columns[i]] = values[i];
            }
        }
    } else {
        const int id = ++m_lasttvldagid;
        QVariantList row = emptyRow(m_tvldag);
        row[0] = id;
        row[1] = columnValue(TableLayout::Text, datum);
        row[2] = columnValue(TableLayout::Text, bana);
        row[3] = columnValue(TableLayout::Text, typ);
        row[m_tvldag.indexOf(QStringLiteral("starttid"))] = starttid;
        row[m_tvldag.indexOf(QStringLiteral("ld"))] = ld;
        if (!dd1.isNull() && !dd2.isNull()) {
            row[m_tvldag.indexOf(QStringLiteral("dd1"))] = dd1;
            row[m_tvldag.indexOf(QStringLiteral("dd2"))] = dd2;
        }
        if (m_sql.guarded(insertText(m_tvldag), row))
            m_dagar.insert(key, row);
    }
    m_datum = datum;
    m_bana = bana;
    m_typ = typ;
}

// ---- T: a race ----
void RaceDayRecords::recordT(const RecordFields &f)
{
    m_tvlid = 0;
    m_starter.clear();
    const QString datum = f.at(0), bana = f.at(1);
    const QVariant lopp = columnValue(kolumnAv(m_tvl, "lopp", TableLayout::Integer), f.at(2));

    // The day's races read at once serve it; otherwise it is looked up on its own.
    const bool dagens = dagensLopp(datum, bana);
    // A race looked up on its own, or met again, has its starts from the table.
    if (!dagens)
        m_dagenHel = false;
    int id = 0;
    if (dagens) {
        if (!lopp.isNull())
            id = m_dagen.idPerLopp.value(lopp.toLongLong(), 0);
    } else {
        flushRaces();
        QSqlQuery &q = m_sql.exec(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND lopp = ? ORDER BY id LIMIT 1"),
                                  {datum, bana, lopp});
        if (q.next())
            id = q.value(0).toInt();
        q.finish();
    }
    if (id == 0) {
        static const std::pair<int, const char *> falt[] = {{3, "startsatt"}, {4, "distans"}, {5, "division"},
                                                            {6, "banforh"},   {7, "v5"},      {8, "v75"},
                                                            {9, "v86"},       {11, "forstapris"}, {13, "starttid"}};
        QStringList kolumner{QStringLiteral("id"), QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("lopp")};
        QVariantList values{0, datum, bana, lopp};
        for (const auto &[k, namn] : falt) {
            if (f.at(k).isEmpty())
                continue;
            const int c = m_tvl.indexOf(QLatin1String(namn));
            kolumner << m_tvl.column(c).name;
            values << columnValue(m_tvl.column(c), f.at(k));
        }
        id = ++m_lasttvlid;
        values[0] = id;
        if (m_sql.bulk()) {
            // Inserted with the day's other new races; a refusal there reads the day again without bulk mode.
            m_nyaTvl[kolumner] << values;
            if (lopp.isNull())
                m_dagenHel = false;
            else
                m_dagensLoppNr.append({lopp.toLongLong(), id});
        } else {
            QStringList platser;
            for (int i = 0; i < values.size(); ++i)
                platser << QStringLiteral("?");
            // A race that could not be stored is no current race: its starts would have nothing to belong to.
            if (!m_sql.guarded(QStringLiteral("INSERT INTO tvl (%1) VALUES (%2)")
                                   .arg(kolumner.join(QStringLiteral(", ")), platser.join(u',')),
                               values))
                return;
        }
        // A later record of the same race finds the lowest id, as the table gives it.
        if (dagens && !lopp.isNull() && !m_dagen.idPerLopp.contains(lopp.toLongLong()))
            m_dagen.idPerLopp.insert(lopp.toLongLong(), id);
    }
    m_tvlid = id;
    if (dagens && m_dagen.lasta.contains(id))
        m_dagenHel = false;
    if (dagens && !m_dagen.lasta.contains(id)) {
        // Its starts as the day's read found them: nothing of the day has written them since.
        m_dagen.lasta.insert(id);
        m_starter = m_dagen.starter.take(id);
        return;
    }
    if (m_loppMedNyaStarter.contains(id))
        flush(m_nyaStarter);
    QSqlQuery &q = m_sql.exec(QStringLiteral("SELECT %1 FROM prog WHERE tvlid = ?").arg(m_prog.columnList()), {id});
    while (q.next()) {
        const QVariantList r = rowOf(q, m_prog.count());
        m_starter.insert(r[3].toInt(), r);
    }
    q.finish();
}

bool RaceDayRecords::dagensLopp(const QString &datum, const QString &bana)
{
    if (!m_sql.bulk())
        return false;
    if (!m_dagen.last)
        lasDagensLopp(datum, bana);
    // A record of another date or track text is looked up on its own, and so
    // is every race after it: the table is then what knows the day's races.
    if (m_dagen.giltig && (datum != m_dagen.datum || bana != m_dagen.bana))
        m_dagen.giltig = false;
    return m_dagen.giltig;
}

void RaceDayRecords::lasDagensLopp(const QString &datum, const QString &bana)
{
    flushRaces();
    m_dagen = DagensLopp{};
    m_dagen.last = true;
    m_dagen.datum = datum;
    m_dagen.bana = bana;
    // The races as a race record's look-up compares them; a race number held
    // twice is found by its lowest id.
    QList<int> ids;
    {
        QSqlQuery q = m_sql.read(QStringLiteral("SELECT id, lopp FROM tvl WHERE datum = ? AND bana = ? ORDER BY id"), {datum, bana});
        while (q.next()) {
            ids << q.value(0).toInt();
            m_dagensLoppNr.append({q.value(1).toLongLong(), q.value(0).toInt()});
            if (!q.value(1).isNull() && !m_dagen.idPerLopp.contains(q.value(1).toLongLong()))
                m_dagen.idPerLopp.insert(q.value(1).toLongLong(), q.value(0).toInt());
        }
        q.finish();
        m_dagensLoppLasta = true;
    }
    // A day whose races are all new has no starts or prizes to find when no
    // rows lie under race ids not yet given.
    if (ids.isEmpty() && m_ingaLosaRader) {
        m_dagen.giltig = true;
        return;
    }
    // The rows of those races, and those of a race id not yet given (rows
    // left by a race removed without them: a new race of the day would read
    // them as its own), by the races' ids just read: ranges of one index,
    // without a join or a temporary table for a union.
    QString avLoppen = QStringLiteral("tvlid > ?");
    QVariantList varden;
    if (!ids.isEmpty()) {
        avLoppen.prepend(QStringLiteral("tvlid IN (%1) OR ").arg(Db::placeholders(ids.size())));
        varden = Db::values(ids);
    }
    varden << m_lasttvlid;
    {
        QSqlQuery q = m_sql.read(QStringLiteral("SELECT %1 FROM prog WHERE %2 ORDER BY tvlid, id").arg(m_prog.columnList(), avLoppen),
                                  varden);
        while (q.next()) {
            const QVariantList r = rowOf(q, m_prog.count());
            m_dagen.starter[r[1].toInt()].insert(r[3].toInt(), r);
            // Starts the day did not insert: the tables tell the day's end.
            m_dagenHel = false;
        }
        q.finish();
    }
    {
        QSqlQuery q = m_sql.read(QStringLiteral("SELECT tvlid, typ FROM pris WHERE %1").arg(avLoppen), varden);
        while (q.next())
            m_dagen.priser.insert(QString::number(q.value(0).toInt()) + u'\t' + QString::number(q.value(1).toInt()));
        q.finish();
    }
    m_dagen.giltig = true;
}

// ---- E: prizes of the current race for the day's bet type ----
void RaceDayRecords::recordE(const RecordFields &f)
{
    requireRace();
    const int typ = pristyp(m_typ);
    const QString nyckel = QString::number(m_tvlid) + u'\t' + QString::number(typ);
    if (m_nyaPrisnycklar.contains(nyckel))
        return;
    // The day's read knows the race's prizes, and the day's own.
    if (m_dagen.giltig && m_dagen.priser.contains(nyckel))
        return;
    if (!m_dagen.giltig) {
        QSqlQuery &q = m_sql.exec(QStringLiteral("SELECT 1 FROM pris WHERE tvlid = ? AND typ = ?"), {m_tvlid, typ});
        const bool finns = q.next();
        q.finish();
        if (finns)
            return;
    }
    QVariantList values{m_tvlid, typ};
    for (int i = 0; i < 8; ++i)
        values << columnValue(TableLayout::Integer, f.at(i));
    if (m_sql.bulk()) {
        m_nyaPriser.rows << values;
        m_nyaPrisnycklar << nyckel;
        if (m_dagen.giltig)
            m_dagen.priser << nyckel;
        return;
    }
    m_sql.guarded(QStringLiteral("INSERT INTO pris (tvlid, typ, pris1, pris2, pris3, pris4, pris5, pris6, pris7, pris8) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                  values);
}

// ---- P: a start of the current race ----
void RaceDayRecords::recordP(const RecordFields &f)
{
    forgetHorse();
    const QString namn = f.at(0);
    const QString spartext = f.at(1);
    // The horse comes first: its H and L lines are its own even when this
    // start cannot be stored (no race before it, no post).
    m_horsenamn = namn;
    m_horseid = registerId(m_horseIds, &Tdm::gethorseid, namn);
    m_status.setStatusText(1, QStringLiteral(" ") + spartext + QStringLiteral(" ") + namn);
    requireRace();
    const QVariant spar = columnValue(kolumnAv(m_prog, "spar", TableLayout::Integer), spartext);
    if (spar.isNull())
        throw BadValue(QStringLiteral("start utan spår"));

    // Only the fields the record carries are taken: a shorter record leaves
    // the columns it does not reach as they are. An empty field clears.
    const int antal = m_prog.count() - ProgForst;
    QVariantList nya(antal);
    QList<bool> finns(antal, false);
    for (int k = 0; k < antal; ++k) {
        if (!f.present(k + 2))
            continue;
        nya[k] = startValue(m_prog.column(ProgForst + k), f.view(k + 2));
        finns[k] = true;
    }

    auto it = m_starter.find(spar.toInt());
    if (it != m_starter.end()) {
        QVariantList &row = *it;
        QList<int> columns;
        QVariantList values;
        for (int k = 0; k < antal; ++k) {
            const int c = ProgForst + k;
            if (finns[k] && !sameValue(m_prog.column(c).kind, row.at(c), nya[k])) {
                columns.append(c);
                values.append(nya[k]);
            }
        }
        if (columns.isEmpty())
            return;
        m_dagenHel = false;
        values.append(row.at(0));
        flush(m_nyaStarter);
        if (m_sql.guarded(updateText(m_prog, columns, QStringLiteral("id = ?")), values))
            for (int i = 0; i < columns.size(); ++i)
                row[columns[i]] = values[i];
        return;
    }
    QVariantList row = emptyRow(m_prog);
    row[0] = ++m_lastprogid;
    row[1] = m_tvlid;
    row[2] = m_horseid.isEmpty() ? 0 : m_horseid.toInt();
    row[3] = spar;
    for (int k = 0; k < antal; ++k)
        if (finns[k])
            row[ProgForst + k] = nya[k];
    if (m_sql.bulk()) {
        // Columns past the record's last field keep the empty row's NULL.
        m_nyaStarter.add(row, ProgForst + std::clamp(f.count() - 2, 0, antal));
        m_loppMedNyaStarter << m_tvlid;
        m_starter.insert(spar.toInt(), row);
        return;
    }
    if (m_sql.guarded(insertText(m_prog), row))
        m_starter.insert(spar.toInt(), row);
}

// ---- H: the current horse's register data ----
void RaceDayRecords::recordH(const RecordFields &f)
{
    forgetRegisterNames();
    if (m_horseid.isEmpty()) {
        if (!m_horsenamn.isEmpty())
            throw std::runtime_error("hästen kunde inte registreras");
        return;
    }

    const int antal = m_horse.count() - HorseForst;
    QVariantList nya(antal);
    for (int k = 0; k < antal; ++k) {
        const QStringView falt = f.view(k);
        const QString &kolumn = m_horse.column(HorseForst + k).name;
        if (falt.isEmpty()) {
            nya[k] = nullOf(m_horse.column(HorseForst + k).kind);
        } else if (kolumn == QLatin1StringView("hingstid")) {
            m_hingstnamn = falt.toString();
            nya[k] = registerId(m_hingstIds, &Tdm::gethingstid, m_hingstnamn).toLongLong();
        } else if (kolumn == QLatin1StringView("morfarid")) {
            m_morfarnamn = falt.toString();
            nya[k] = registerId(m_hingstIds, &Tdm::gethingstid, m_morfarnamn).toLongLong();
        } else if (kolumn == QLatin1StringView("agarid")) {
            const QString agare = agarnamn(falt.toString());
            m_agarnamn = agare;
            nya[k] = registerId(m_agarIds, &Tdm::getagarid, agare).toLongLong();
        } else if (kolumn == QLatin1StringView("tranarid")) {
            m_tranarnamn = falt.toString();
            m_tranarid = registerId(m_tranarIds, &Tdm::gettranarid, m_tranarnamn);
            nya[k] = m_tranarid.toLongLong();
        } else {
            nya[k] = columnValue(m_horse.column(HorseForst + k), falt);
        }
    }

    // A horse read before this day, or met earlier in it, is known as the day left it.
    QVariantList row;
    const auto kand = m_dagensHastar.constFind(m_horseid.toInt());
    if (kand != m_dagensHastar.cend()) {
        row = *kand;
    } else {
        row = withKept(m_hastar, tillagdRad(Hast, m_horse, m_horseid.toInt(), [&] {
                           return readRow(m_horse, QStringLiteral("id = ?"), {m_horseid.toInt()});
                       }));
    }
    if (!row.isEmpty()) {
        // The V75 record, the key and the activation of a known horse are the program's own.
        static const QStringList egna{QStringLiteral("v75segrar"), QStringLiteral("v75starter"), QStringLiteral("v75proc"),
                                      QStringLiteral("nyckel"), QStringLiteral("aktiverad")};
        QList<int> columns{1};
        QVariantList values{m_horsenamn};
        columns.reserve(antal + 1);
        values.reserve(antal + 2);
        for (int k = 0; k < antal; ++k) {
            const int c = HorseForst + k;
            if (f.view(k).isEmpty() || egna.contains(m_horse.column(c).name))
                continue;
            if (sameValue(m_horse.column(c).kind, row.at(c), nya[k]))
                continue;
            columns.append(c);
            values.append(nya[k]);
        }
        if (columns.size() > 1) {
            values.append(m_horseid.toInt());
            update(m_hastar, m_horseid.toLongLong(), QStringLiteral("id = ?"), columns, values);
        }
        if (m_sql.bulk()) {
            if (columns.size() > 1)
                for (qsizetype i = 0; i < columns.size(); ++i)
                    row[columns.at(i)] = values.at(i);
            m_dagensHastar.insert(m_horseid.toInt(), row);
        }
    } else {
        flushNames();
        const int id = m_dm.getlasthorseid() + 1;
        m_horseid = QString::number(id);
        // A row the day's names do not know of: the data module looks up horses again.
        m_dagensNamn[Hast].aktiv = false;
        QVariantList ny = emptyRow(m_horse);
        ny[0] = id;
        ny[1] = m_horsenamn;
        for (int k = 0; k < antal; ++k)
            ny[HorseForst + k] = nya[k];
        QString fel;
        if (!m_sql.guarded(insertText(m_horse), ny, &fel))
            m_status.showError(fel);
    }
    loadPastRaces();
}

void RaceDayRecords::loadPastRaces()
{
    if (m_loppHorse == m_horseid)
        return;
    if (m_sql.bulk() && !m_loppHorse.isEmpty())
        m_dagensLopp.insert(m_loppHorse.toInt(), std::move(m_lopp));
    m_lopp.clear();
    m_loppHorse.clear();
    const auto kand = m_dagensLopp.find(m_horseid.toInt());
    if (kand != m_dagensLopp.end()) {
        m_lopp = std::move(*kand);
        m_dagensLopp.erase(kand);
        m_loppHorse = m_horseid;
        return;
    }
    // A horse numbered after the day's start has only what the start's read found.
    if (m_sql.bulk() && m_nyaHastarFran >= 0 && m_horseid.toInt() > m_nyaHastarFran) {
        m_loppHorse = m_horseid;
        m_loppTackning.insert(m_horseid.toInt(), {true, QDate()});
        return;
    }
    if (m_hastarMedNyaLopp.contains(m_horseid.toInt()))
        flush(m_nyaLopp);
    QSqlQuery &q =
        m_sql.exec(QStringLiteral("SELECT %1 FROM lopp WHERE horseid = ?").arg(m_loppLayout.columnList()), {m_horseid.toInt()});
    while (q.next()) {
        const QVariantList r = rowOf(q, m_loppLayout.count());
        const QString k = loppnyckel(r);
        if (!m_lopp.contains(k))
            m_lopp.insert(k, r);
    }
    q.finish();
    m_loppHorse = m_horseid;
    if (m_sql.bulk())
        m_loppTackning.insert(m_horseid.toInt(), {true, QDate()});
}

// ---- I and M: the sire's and the dam sire's statistics ----
void RaceDayRecords::recordStallion(const RecordFields &f, const QString &namn)
{
    if (namn.isEmpty())
        return;
    const QVariantList *row = registerRow(m_hingstar, m_hingst, namn);
    if (!row)
        return;
    QList<int> columns;
    QVariantList values;
    changedColumns(m_hingst, RegisterForst, f, 0, *row, columns, values);
    if (columns.isEmpty())
        return;
    values.append(row->at(0));
    if (update(m_hingstrader, row->at(0).toLongLong(), QStringLiteral("id = ?"), columns, values)) {
        QVariantList &andrad = *m_hingstar.change(namn);
        for (int i = 0; i < columns.size(); ++i)
            andrad[columns[i]] = values[i];
    }
}

// ---- R: the trainer's statistics ----
void RaceDayRecords::recordR(const RecordFields &f)
{
    if (m_tranarnamn.isEmpty())
        return;
    const QVariantList *row = registerRow(m_tranare, m_tranareLayout, m_tranarnamn);
    if (!row)
        return;
    // The row is written under the id the H record was given for the name.
    const bool sammaRad = row->at(0).toLongLong() == m_tranarid.toLongLong();
    QList<int> columns;
    QVariantList values;
    changedColumns(m_tranareLayout, RegisterForst, f, 0, sammaRad ? *row : QVariantList(), columns, values);
    if (columns.isEmpty())
        return;
    values.append(m_tranarid.toInt());
    if (update(m_tranarrader, m_tranarid.toLongLong(), QStringLiteral("id = ?"), columns, values) && sammaRad) {
        QVariantList &andrad = *m_tranare.change(m_tranarnamn);
        for (int i = 0; i < columns.size(); ++i)
            andrad[columns[i]] = values[i];
    }
}

// ---- A: the owner's statistics ----
void RaceDayRecords::recordA(const RecordFields &f)
{
    if (!m_agareLasta) {
        flushNames();
        flush(m_agarrader);
        QHash<QString, QVariantList> agare;
        QSqlQuery &q = m_sql.exec(QStringLiteral("SELECT %1 FROM agare ORDER BY id").arg(m_agareLayout.columnList()));
        while (q.next()) {
            const QVariantList r = rowOf(q, m_agareLayout.count());
            const QString namn = r[1].toString().toLower();
            if (!agare.contains(namn))
                agare.insert(namn, r);
        }
        q.finish();
        m_agare.replace(std::move(agare));
        m_agareLasta = true;
    }
    if (m_agarnamn.isEmpty())
        return;
    // Keyed as the names are matched: case aside, exactly.
    const QString nyckel = m_agarnamn.toLower();
    auto it = m_agare->constFind(nyckel);
    if (it == m_agare->cend()) {
        // Registered by an H record since the owners were loaded: the row the day added, if it did.
        auto las = [&] { return readRow(m_agareLayout, SammaNamn + QStringLiteral(" ORDER BY id LIMIT 1"), {m_agarnamn, m_agarnamn}); };
        const QString id = m_agarIds->value(m_agarnamn);
        const QVariantList row = withKept(m_agarrader, id.isEmpty() ? las() : tillagdRad(Agare, m_agareLayout, id.toInt(), las));
        if (row.isEmpty())
            return;
        m_agare.insert(nyckel, row);
        it = m_agare->constFind(nyckel);
    }
    const QVariantList &row = *it;
    QList<int> columns;
    QVariantList values;
    changedColumns(m_agareLayout, RegisterForst, f, 0, row, columns, values);
    if (columns.isEmpty())
        return;
    values.append(row.at(0));
    if (update(m_agarrader, row.at(0).toLongLong(), QStringLiteral("id = ?"), columns, values)) {
        QVariantList &andrad = *m_agare.change(nyckel);
        for (int i = 0; i < columns.size(); ++i)
            andrad[columns[i]] = values[i];
    }
}

// ---- K: a driver ----
void RaceDayRecords::recordK(const RecordFields &f)
{
    const QVariant nr = columnValue(kolumnAv(m_kusk, "nr", TableLayout::Integer), f.view(0));
    if (nr.isNull())
        throw BadValue(QStringLiteral("kusk utan nummer"));
    auto it = m_kuskar->constFind(nr.toLongLong());
    if (it != m_kuskar->cend()) {
        const QVariantList &row = *it;
        QList<int> columns;
        QVariantList values;
        changedColumns(m_kusk, KuskForst, f, 1, row, columns, values);
        if (columns.isEmpty())
            return;
        values.append(nr);
        if (update(m_kuskrader, nr.toLongLong(), QStringLiteral("nr = ?"), columns, values)) {
            QVariantList &andrad = *m_kuskar.change(nr.toLongLong());
            for (int i = 0; i < columns.size(); ++i)
                andrad[columns[i]] = values[i];
        }
        return;
    }
    QVariantList row = emptyRow(m_kusk);
    row[0] = nr;
    for (int c = KuskForst, k = 1; c < m_kusk.count(); ++c, ++k)
        if (!f.view(k).isEmpty())
            row[c] = columnValue(m_kusk.column(c), f.view(k));
    // Kept, so that a second record of the same new driver updates this row.
    // Only a positive number: the change of a later record waits for the flush only then.
    if (m_sql.bulk() && nr.toLongLong() > 0) {
        m_nyaKuskar.add(row, m_kusk.count());
        m_kuskar.insert(nr.toLongLong(), row);
        return;
    }
    if (m_sql.guarded(insertText(m_kusk), row))
        m_kuskar.insert(nr.toLongLong(), row);
}

// ---- L: a past race of the current horse ----
void RaceDayRecords::recordL(const RecordFields &f)
{
    // The horse's past races are read for the horse itself, not left to its
    // H line: whatever became of that line, a race the horse has is found.
    if (!m_horseid.isEmpty())
        loadPastRaces();
    const QVariant lopp = columnValue(TableLayout::Integer, f.view(2));
    const QString key = loppnyckel(f.view(0), f.view(1), lopp);

    auto it = m_lopp.find(key);
    if (it != m_lopp.end()) {
        QVariantList &row = *it;
        QList<int> columns;
        QVariantList values;
        changedColumns(m_loppLayout, LoppForst, f, 3, row, columns, values);
        if (columns.isEmpty())
            return;
        values << m_horseid.toInt() << row.at(2) << row.at(3) << row.at(4);
        flush(m_nyaLopp);
        if (m_sql.guarded(updateText(m_loppLayout, columns,
                                     QStringLiteral("horseid = ? AND datum = ? AND bana = ? AND lopp = ?")),
                          values))
            for (int i = 0; i < columns.size(); ++i)
                row[columns[i]] = values[i];
        return;
    }
    const int id = ++m_lastloppid;
    if (m_horseid.isEmpty()) {
        if (!m_horsenamn.isEmpty())
            throw std::runtime_error("hästen kunde inte registreras");
        return;
    }
    QVariantList row = emptyRow(m_loppLayout);
    row[0] = id;
    row[1] = m_horseid.toInt();
    row[2] = columnValue(TableLayout::Text, f.view(0));
    row[3] = columnValue(TableLayout::Text, f.view(1));
    // A blank race number is stored as the column's default.
    row[4] = lopp.isNull() ? QVariant(0) : lopp;
    for (int c = LoppForst, k = 3; c < m_loppLayout.count(); ++c, ++k)
        if (!f.view(k).isEmpty())
            row[c] = fieldValue(m_loppLayout.column(c), f.view(k));
    if (m_sql.bulk()) {
        m_nyaLopp.add(row, m_loppLayout.count());
        m_hastarMedNyaLopp << m_horseid.toInt();
        m_lopp.insert(key, row);
        // A date this program does not read as one, stored by the server as
        // the date it makes of it: the row is found under that date once read
        // again, so the horse's past races are read again on its next day.
        if (!f.view(0).isEmpty() && !(key.size() > 10 && key.at(10) == u'\t' && key.at(4) == u'-' && key.at(7) == u'-'))
            m_loppTackning.remove(m_horseid.toInt());
        return;
    }
    const QString sql = insertText(m_loppLayout);
    QString fel;
    if (m_sql.guarded(sql, row, &fel))
        m_lopp.insert(key, row);
    else
        m_status.showError(statementText(sql, row));
}
