/*
 * Loads and saves a horse's card, defines the editable list of its past races, and checks the
 * number of days used for driver figures. Loading collects the horse row, its linked rows and its
 * times in one HastkortData. Saving builds a single UPDATE from the changed boxes and resolves
 * typed names to ids in the same transaction. The day checks return an error text, empty when the
 * input is accepted.
 */
#include "HorseCard.h"
#include "KmTimeForm.h"
#include "Dubletter.h"
#include "Lasttid.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlRecord>

namespace {
// Returns the first row as column name to value, or an empty map when there is none; laddaHastkort
// uses that emptiness to tell whether the horse exists.
QVariantMap radMap(const Db &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.exec(sql, values);
    QVariantMap m;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), q.value(i));
    }
    return m;
}

int idAv(const QVariant &v)
{
    // A missing link becomes id 0, which the save code treats as nobody registered.
    return v.isNull() ? 0 : v.toInt();
}

// The columns of `horse` the card lets the user change, each bound to a box.
const char *const redigerbara[] = {"namn", "sex", "fodd", "hemmabana", "intakt", "intaktii", "intaktperstart",
                                   "pliar1", "pliar2", "pliar3", "starteriar", "plfgar1", "plfgar2", "plfgar3",
                                   "starterfgar", "v75segrar", "v75starter", "v75proc", "nyckel"};
} // namespace

QString rekordText(const QString &senaste, const QString &basta)
{
    // The times are compared as text, character by character: "148" comes before "152". An equal
    // time also gives "Ja", unlike in maskintidBattreText.
    return senaste.compare(basta) <= 0 ? QStringLiteral("Ja") : QStringLiteral("Nej");
}

QString maskintidBattreText(const QString &maskintid, const QString &basta)
{
    return maskintid.compare(basta) < 0 ? QStringLiteral("Ja") : QStringLiteral("Nej");
}

HastkortData laddaHastkort(Tdm &dm, int horseid, const QString &datum, const QString &bana, bool uppdateraV75)
{
    QString v75Fel;
    // Runs before the horse row is read, so that the card shows the new counts.
    if (uppdateraV75) {
        // The card still shows the horse: with the counts the row holds.
        try {
            updv75segrar(dm, QString::number(horseid));
        } catch (const DbError &e) {
            v75Fel = e.text();
        }
    }
    const Db &db = dm.db();
    HastkortData d;
    d.v75Fel = v75Fel;
    d.horse = radMap(db, QStringLiteral("SELECT * FROM horse WHERE id = ?"), {horseid});
    d.finns = !d.horse.isEmpty();
    if (!d.finns)
        return d;
    d.antalLopp = db.scalar(QStringLiteral("SELECT COUNT(*) FROM lopp WHERE horseid = ?"), {horseid}).toInt();
    d.hingst = radMap(db, QStringLiteral("SELECT * FROM hingst WHERE id = ?"), {idAv(d.horse.value("hingstid"))});
    d.morfar = radMap(db, QStringLiteral("SELECT * FROM hingst WHERE id = ?"), {idAv(d.horse.value("morfarid"))});
    d.tranare = radMap(db, QStringLiteral("SELECT * FROM tranare WHERE id = ?"), {idAv(d.horse.value("tranarid"))});
    d.agare = radMap(db, QStringLiteral("SELECT * FROM agare WHERE id = ?"), {idAv(d.horse.value("agarid"))});

    QString tid4, senplac;
    int sentvlid = 0;
    // The latest, best and machine times are written straight into d. The two texts derived from
    // them must therefore come after this call.
    lasttid2(dm, horseid, datum, bana, QString(), QString(), QStringLiteral("M"), 0, d.senaste, d.basta, d.maskintid,
             tid4, senplac, sentvlid);
    d.rekord = rekordText(d.senaste, d.basta);
    d.maskintidBattre = maskintidBattreText(d.maskintid, d.basta);

    // The highest prog id stands for the latest start; without one the three texts stay empty.
    QSqlQuery q = db.exec(QStringLiteral("SELECT v80, v81, tid FROM prog WHERE horseid = ? ORDER BY id DESC LIMIT 1"),
                          {horseid});
    if (q.next()) {
        d.spartid = q.value(0).toString();
        d.spartid2 = q.value(1).toString();
        d.restid = q.value(2).toString();
    }
    return d;
}

void sparaHastkort(Tdm &dm, int horseid, HastkortAndring &a, const QDate &idag)
{
    const Db &db = dm.db();
    Transaction t(db);
    // The links are read from the database inside the transaction, so the decisions below rest on
    // the stored ids and not on what the card showed.
    const QVariantMap fore = radMap(db, QStringLiteral("SELECT tranarid, agarid FROM horse WHERE id = ?"), {horseid});
    QStringList satt;
    QVariantList values;
    for (const char *f : redigerbara) {
        const QString falt = QString::fromLatin1(f);
        // A field absent from a.falt is left untouched in the table; one present but blank is a
        // change.
        if (!a.falt.contains(falt))
            continue;
        QVariant v = a.falt.value(falt);
        // Blank text is stored as NULL, except in these three columns, which keep the text as it
        // came.
        if (v.toString().trimmed().isEmpty() && falt != QLatin1String("namn") && falt != QLatin1String("sex")
            && falt != QLatin1String("hemmabana"))
            v = QVariant();
        satt << falt + QLatin1String(" = ?");
        values << v;
    }
    // Written at each save, so the SET list is never empty even when no box changed.
    satt << QStringLiteral("aktiverad = ?");
    values << idag.toString(Qt::ISODate);

    // Sire and dam sire are registered under their upper-case names.
    auto hingstlank = [&dm](QString &namn) -> QVariant {
        // namn is a reference, so the caller's HastkortAndring gets the upper-case form back.
        namn = versaler(namn.trimmed());
        if (namn.isEmpty())
            return QVariant();
        return dm.gethingstid(namn).toInt();
    };
    // Sire and dam sire are set at each save, so an emptied box removes the link.
    satt << QStringLiteral("hingstid = ?");
    values << hingstlank(a.hingst);
    satt << QStringLiteral("morfarid = ?");
    values << hingstlank(a.morfar);

    // A registered trainer or owner stays, whatever the box says.
    const int tranarid = idAv(fore.value("tranarid"));
    // The link is written in two cases: none is stored and a name was typed, or the stored id no
    // longer leads to a name.
    if ((tranarid == 0 && !a.tranare.trimmed().isEmpty())
        || (tranarid > 0 && dm.gettranarnamn(QString::number(tranarid)).isEmpty())) {
        satt << QStringLiteral("tranarid = ?");
        values << dm.gettranarid(a.tranare).toInt();
    }
    const int agarid = idAv(fore.value("agarid"));
    if (agarid == 0 && !a.agare.trimmed().isEmpty()) {
        QString namn = a.agare.trimmed();
        const int komma = namn.indexOf(QLatin1Char(','));
        // Only a comma that is both the first and the last character of its kind is cut: "Stall
        // Nord," becomes "Stall Nord", while "Nord, Stall," is kept whole.
        if (komma >= 0 && komma == namn.size() - 1)
            namn.chop(1);
        a.agare = namn;
        satt << QStringLiteral("agarid = ?");
        values << dm.getagarid(namn).toInt();
    } else if (agarid > 0 && dm.getagarnamn(QString::number(agarid)).isEmpty()) {
        satt << QStringLiteral("agarid = ?");
        values << dm.getagarid(a.agare).toInt();
    }
    // Must be appended last, as the id belongs to the WHERE placeholder. Before this, each entry
    // in satt has its value at the same place in values.
    values << horseid;
    db.exec(QLatin1String("UPDATE horse SET ") + satt.join(QLatin1String(", ")) + QLatin1String(" WHERE id = ?"), values);
    t.commit();
}

RegisterDef loppRegister(Tdm &dm, int horseid)
{
    using Col = RegisterDef::Column;
    RegisterDef s;
    s.table = QStringLiteral("lopp");
    s.key = QStringLiteral("id");
    Col avd{QStringLiteral("avd"), QStringLiteral("Avd"), true};
    // datum, bana and lopp are the first three columns.
    avd.compute = [&dm](const QVariantList &v) -> QVariant {
        // The lambda holds dm by reference, so dm must outlive the returned definition.
        return dm.gettypavd(v.value(0).toDate().toString(Qt::ISODate), v.value(1).toString(), v.value(2).toString());
    };
    // A time typed as the papers print it ("14,8") is stored as every other past race's.
    Col tid{QStringLiteral("tid"), QStringLiteral("Tid")};
    tid.storedForm = kmTimeStoredForm;
    s.columns = {Col{QStringLiteral("datum"), QStringLiteral("Datum")},
                 Col{QStringLiteral("bana"), QStringLiteral("Bana")},
                 Col{QStringLiteral("lopp"), QStringLiteral("Lopp")},
                 avd,
                 Col{QStringLiteral("spar"), QStringLiteral("Spår")},
                 Col{QStringLiteral("distans"), QStringLiteral("Distans")},
                 Col{QStringLiteral("tillagg"), QStringLiteral("Tillägg")},
                 Col{QStringLiteral("verklspar"), QStringLiteral("Verklspår")},
                 tid,
                 Col{QStringLiteral("placering"), QStringLiteral("Plac.")},
                 Col{QStringLiteral("odds"), QStringLiteral("Odds")},
                 Col{QStringLiteral("kusk"), QStringLiteral("Kusk")}};
    s.orders = {RegisterDef::Order{QStringLiteral("Datum"), QStringLiteral("datum DESC")}};
    s.where = QStringLiteral("horseid = ?");
    s.whereValues = {horseid};
    s.newKey = RegisterDef::NewKey::Next;
    // New rows get the same horseid that the restriction above asks for; otherwise they would fall
    // outside the list.
    s.newRowValues = {{QStringLiteral("horseid"), horseid}};
    s.dropNewWithout = QStringLiteral("lopp");
    s.newKeyOnEdit = true;
    return s;
}

int forstaHastFran(Tdm &dm, const QString &namn)
{
    // Counts the rows sorting before namn, which is the zero-based position of the first horse at
    // or after it in a list by name. NULL names are counted because MySQL sorts them first.
    return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM horse WHERE namn IS NULL OR namn < ?"), {namn}).toInt();
}

QString siffrorFel(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Antal dagar måste anges");
    // Read as every field reads a whole number: "10 000" is ten thousand.
    const std::optional<int> n = typatHeltal(t);
    // The test for a leading minus catches "-0", whose value is not below zero.
    if (!n || *n < 0 || t.startsWith(u'-') || *n > 999999)
        return QStringLiteral("Enbart siffror kan användas");
    return {};
}

QString berakdgrFel(Tdm &dm, QString &text, const QDate &idag)
{
    // The form is checked first, so a text that is not a number keeps its own message and is not
    // replaced by the maximum.
    if (const QString fel = siffrorFel(text); !fel.isEmpty())
        return fel;
    const QDate forsta = QDate::fromString(dm.getmintvldatum().left(10), Qt::ISODate);
    // Without a valid first date the maximum is 0, and then only 0 is accepted.
    const qint64 max = forsta.isValid() ? forsta.daysTo(idag) : 0;
    const std::optional<int> n = typatHeltal(text);
    if (!n || *n > max) {
        // The text is corrected in place to the highest allowed number: with the first race 30
        // days back, "31" is refused and becomes "30".
        text = QString::number(max);
        return QStringLiteral("Max ") + QString::number(max) + QStringLiteral(" dagar kan anges");
    }
    return {};
}

void sparaKuskdgr(Tdm &dm, int dagar)
{
    // The setting holds for this run even when it cannot be stored; the caller says so.
    dm.kuskdgr = dagar;
    // The settings are kept in the row with id 1; an UPDATE adds no row if it is absent.
    dm.db().exec(QStringLiteral("UPDATE installning SET kuskdgr = ? WHERE id = 1"), {dagar});
}
