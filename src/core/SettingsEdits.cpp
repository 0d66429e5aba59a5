#include "SettingsEdits.h"

#include "ClientDataSet.h"
#include "Db.h"
#include "DbError.h"
#include "SvenskaTal.h"
#include "Talfel.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

#include <tuple>

namespace SettingsEdits {

namespace {

// Whole numbers as every field reads them: "10 000" is ten thousand.
std::optional<int> heltal(const QString &text) { return typatHeltal(text); }

QString talText(double v) { return SvenskaTal::varsiffror(v, 10); }

// The cached settings rows follow what is written, so the windows that read
// them see the new values without a reload.
void cache(ClientDataSet *ds, const QString &falt, const QVariant &varde)
{
    if (!ds || !ds->isOpen() || ds->fieldIndex(falt) < 0)
        return;
    for (int rad = 0; rad < ds->recordCount(); ++rad)
        if (ds->value(rad, QStringLiteral("id")).toInt() == 1)
            ds->setLoadedValue(rad, falt, varde);
}

} // namespace

std::optional<double> tal(const QString &text) { return typatTal(text); }

std::optional<int> tidstillaggTiondelar(const QString &sek)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:[.,](\\d*))?$"));
    const auto m = re.match(sek.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Worked on the digits, so that 1,25 is exactly half a tenth above 1,2.
    const QString dec = m.captured(2);
    int tiondelar = m.captured(1).toInt() * 10 + (dec.isEmpty() ? 0 : dec.at(0).digitValue());
    const QString rest = dec.mid(1);
    if (!rest.isEmpty()) {
        const int forsta = rest.at(0).digitValue();
        const bool merAn = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (forsta > 5 || (forsta == 5 && merAn) || (forsta == 5 && !merAn && tiondelar % 2 == 1))
            ++tiondelar;
    }
    return tiondelar;
}

QString tidstillaggText(int tiondelar)
{
    return QLocale(QLocale::Swedish, QLocale::Sweden).toString(tiondelar / 10.0, 'f', 1);
}

Beroende lasBeroende(Tdm &dm)
{
    Beroende b;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT beroende, plac, tidplac, tid, placvinnare, bestatidantal, ekvgrp, "
                                              "mtidtyp, mtidant, mtidmaxfors, overlagsen FROM installning WHERE id = 1"));
    if (q.next()) {
        const auto text = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
        b.tid = q.value(0).toInt() == 2;
        b.plac = text(1);
        b.tidplac = text(2);
        b.tidstillagg = q.value(3).isNull() ? QString() : tidstillaggText(q.value(3).toInt());
        b.placvinnare = text(4);
        b.bestatidantal = text(5);
        b.ekvgrp = text(6);
        b.maskintid = q.value(7).toInt() == 2;
        b.mtidant = text(8);
        b.mtidfors = text(9);
        b.overlagsen = q.value(10).isNull() ? QString() : talText(q.value(10).toDouble());
    }
    b.utvardering = dm.mtidfil == 1;
    return b;
}

namespace {
// The settings row keeps placings and counts as SMALLINT.
constexpr int SmallintMax = 32767;

Fel forStort(const char *falt, const QString &text, int hogst)
{
    return Fel{QString::fromLatin1(falt), QStringLiteral("'%1' går inte att spara: högst %2, minst 0")
                                              .arg(text.trimmed(), SvenskaTal::heltal(hogst, true))};
}
} // namespace

std::optional<Fel> kontrollera(const Beroende &b)
{
    // Field by field in the dialog's order: a text that is typed but no
    // number is named as such, not taken for a field left empty further down.
    // A placing is 1 or more: the ranking takes 0 or below for a placing not
    // set, so such a value is named with its field rather than stored.
    const struct
    {
        const QString &text;
        const char *falt;
        const char *tomt;
        bool heltal;
        const char *placering; // the field's name when its value is a placing
    } kravda[] = {
        {b.plac, "EditPlac", "Placering måste anges", true, "Placering oplacerad häst (Beroende = Placering)"},
        {b.tidplac, "EditTidplac", "Placering måste anges", true, "Placering oplacerad häst (Beroende = Tid)"},
        {b.tidstillagg, "EditTid", "Tidstillägg måste anges", false, nullptr},
        {b.placvinnare, "EditPlacvinnare", "Placeringsvärde vinnare måste anges", true, "Placeringsvärde vinnare"},
        {b.bestatidantal, "EditBestatidantal", "Antal tider för bästatid måste anges", true, nullptr},
    };
    for (const auto &k : kravda) {
        if (k.text.trimmed().isEmpty())
            return Fel{QString::fromLatin1(k.falt), QString::fromUtf8(k.tomt)};
        if (k.heltal && !heltal(k.text))
            return Fel{QString::fromLatin1(k.falt), inteheltal(k.text)};
        if (k.heltal && k.placering && *heltal(k.text) > SmallintMax)
            return forStort(k.falt, k.text, SmallintMax);
        if (k.placering && *heltal(k.text) < 1)
            return Fel{QString::fromLatin1(k.falt), QString::fromUtf8(k.placering)
                                                        + QStringLiteral(" måste vara 1 eller mer, inte ")
                                                        + k.text.trimmed()};
        if (!k.heltal && !tidstillaggTiondelar(k.text))
            return Fel{QStringLiteral("EditTid"), QStringLiteral("Tidstillägg måste vara ett tal (sekunder)")};
    }
    if (!b.ekvgrp.trimmed().isEmpty() && !heltal(b.ekvgrp))
        return Fel{QStringLiteral("EditEkvgrp"), QStringLiteral("Ekvationsgrupp måste vara ett heltal")};
    // The machine time's counts may be left empty (5 tider, the present
    // försämring); typed, they are whole numbers, not passed over.
    for (const auto &[text, falt, hogst] : {std::tuple{&b.mtidant, "EditMtidant", SmallintMax},
                                            std::tuple{&b.mtidfors, "EditMtidfors", 65535}}) {
        if (text->trimmed().isEmpty())
            continue;
        if (!heltal(*text))
            return Fel{QString::fromLatin1(falt), inteheltal(*text)};
        if (*heltal(*text) > hogst || *heltal(*text) < 0)
            return forStort(falt, *text, hogst);
    }
    if (!b.overlagsen.trimmed().isEmpty() && !tal(b.overlagsen))
        return Fel{QStringLiteral("EditOverlagsen"), QStringLiteral("Överlägsen vinnartid måste vara ett tal")};
    return std::nullopt;
}

namespace {

// The columns of `installning` the dialog writes, in the order of kolumner,
// from its fields; a field that holds no value of its kind gives NULL (a
// setting read from a row that lacked it).
QVariantList beroendeVarden(const Tdm &dm, Beroende &b)
{
    const auto varde = [](const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); };
    QVariant mtidant = 5;
    if (heltal(b.mtidant))
        mtidant = *heltal(b.mtidant);
    else
        b.mtidant = QStringLiteral("5");
    QVariant mtidfors = dm.mtidfors;
    if (heltal(b.mtidfors))
        mtidfors = *heltal(b.mtidfors);
    const QVariant overlagsen = b.overlagsen.trimmed().isEmpty() || !tal(b.overlagsen) ? QVariant() : QVariant(*tal(b.overlagsen));
    return {varde(heltal(b.placvinnare)), b.tid ? 2 : 1, varde(heltal(b.plac)), varde(heltal(b.tidplac)),
            varde(tidstillaggTiondelar(b.tidstillagg)), varde(heltal(b.bestatidantal)), heltal(b.ekvgrp).value_or(0),
            b.maskintid ? 2 : 1, mtidant, mtidfors, overlagsen};
}

const char *const BeroendeKolumner[] = {"placvinnare", "beroende", "plac", "tidplac", "tid", "bestatidantal",
                                        "ekvgrp", "mtidtyp", "mtidant", "mtidmaxfors", "overlagsen"};

} // namespace

void sparaBeroende(Tdm &dm, Beroende &b, const Beroende &lasta)
{
    const QVariantList varden = beroendeVarden(dm, b);
    Beroende forut = lasta;
    const QVariantList lastaVarden = beroendeVarden(dm, forut);
    const auto samma = [](const QVariant &x, const QVariant &y) {
        if (x.isNull() || y.isNull())
            return x.isNull() == y.isNull();
        return x.toDouble() == y.toDouble();
    };

    const Db &db = dm.db();
    // Which settings this save writes: on a row that exists, those the user
    // changed, so that a setting another window or program copy changed since
    // the dialog opened keeps its value; on a new row, every one.
    std::array<bool, 11> skrivs{};
    {
        Transaction t(db);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM installning WHERE id = 1")).toInt() > 0) {
            QStringList sets;
            QVariantList bundna;
            for (int i = 0; i < 11; ++i) {
                if (samma(varden.at(i), lastaVarden.at(i)))
                    continue;
                skrivs[size_t(i)] = true;
                sets << QString::fromLatin1(BeroendeKolumner[i]) + QStringLiteral(" = ?");
                bundna << varden.at(i);
            }
            if (!sets.isEmpty())
                db.exec(QStringLiteral("UPDATE installning SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = 1"),
                        bundna);
        } else {
            skrivs.fill(true);
            db.exec(QStringLiteral("INSERT INTO installning (placvinnare, beroende, plac, tidplac, tid, bestatidantal, ekvgrp, "
                                   "mtidtyp, mtidant, mtidmaxfors, overlagsen, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                    varden);
        }
        t.commit();
    }
    // The data module takes what was written; what was not keeps its value.
    const auto heltalet = [&varden](int i) { return varden.at(i).toInt(); };
    if (skrivs[0])
        dm.placvinnare = heltalet(0);
    if (skrivs[1])
        dm.beroende = heltalet(1);
    if (skrivs[2])
        dm.oplacerad = heltalet(2);
    if (skrivs[3])
        dm.oplaceradtid = heltalet(3);
    if (skrivs[4])
        dm.tidstillagg = heltalet(4);
    if (skrivs[5])
        dm.bestatidantal = heltalet(5);
    if (skrivs[6])
        dm.ekvgrp = heltalet(6);
    if (skrivs[7])
        dm.mtidtyp = heltalet(7);
    if (skrivs[8])
        dm.mtidant = heltalet(8);
    if (skrivs[9])
        dm.mtidfors = heltalet(9);
    if (skrivs[10] && !varden.at(10).isNull())
        dm.overlagsen = varden.at(10).toDouble();
    // The log of replaced machine times starts empty once per run; clearing
    // the box does not stop the logging until the program ends.
    if (dm.mtidfil == 0 && b.utvardering) {
        dm.mtidfil = 1;
        try {
            db.exec(QStringLiteral("DELETE FROM mtidchg"));
        } catch (const DbError &) {
            // An old log that stays is only read by the evaluation, never by a computation.
        }
    }
}

QString urvalMask(const std::array<bool, 4> &rutor)
{
    QString m;
    for (bool r : rutor)
        m += r ? u'X' : u'Z';
    return m;
}

std::array<bool, 4> urvalRutor(const QString &modell)
{
    const auto tecken = [&modell](int i) { return i < modell.size() ? modell.at(i) : QChar(); };
    return {tecken(0) == u'X', tecken(1) == u'X', tecken(2) == u'X', tecken(3) != u'Z'};
}

std::optional<QString> lasUrval(Tdm &dm)
{
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT modell FROM parm WHERE id = 1"));
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void sparaUrval(Tdm &dm, const QString &mask, const QString &bortdivision)
{
    const QString bort = bortdivision.toUpper().left(10);
    const Db &db = dm.db();
    {
        Transaction t(db);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM parm WHERE id = 1")).toInt() > 0)
            db.exec(QStringLiteral("UPDATE parm SET modell = ? WHERE id = 1"), {mask});
        else
            db.exec(QStringLiteral("INSERT INTO parm (id, modell) VALUES (1, ?)"), {mask});
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM installning WHERE id = 1")).toInt() > 0)
            db.exec(QStringLiteral("UPDATE installning SET bortdivision = ? WHERE id = 1"), {bort});
        else
            db.exec(QStringLiteral("INSERT INTO installning (id, bortdivision) VALUES (1, ?)"), {bort});
        t.commit();
    }
    dm.bortdivision = bort;
    cache(dm.dsparm, QStringLiteral("modell"), mask);
    cache(dm.dsinstallning, QStringLiteral("bortdivision"), bort);
}

Farger lasFarger(Tdm &dm)
{
    Farger f;
    QMap<int, std::array<QVariant, 5>> rader;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, r, g, b, lb, ub FROM color WHERE id BETWEEN 0 AND 6"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        f.farg[id] = {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
        rader[id] = {q.value(4), q.value(5)};
    }
    const auto lb = [&rader](int id) { return rader.value(id)[0].toDouble(); };
    const auto ub = [&rader](int id) { return rader.value(id)[1].toDouble(); };
    f.aTill = talText(ub(1));
    if (lb(2) != 0) {
        f.bFran = talText(lb(2));
        f.bTill = talText(ub(2));
    }
    if (lb(3) != 0) {
        f.cFran = talText(lb(3));
        f.cTill = talText(ub(3));
    }
    if (lb(4) != 0)
        f.dFran = talText(lb(4));
    return f;
}

std::optional<Fel> kontrollera(const Farger &f)
{
    const struct
    {
        const QString &text;
        const char *falt;
        const char *namn;
        bool tomtOk;
    } granser[] = {
        {f.aTill, "EditATill", "A till och med", false}, {f.bFran, "EditBFran", "B från", false},
        {f.bTill, "EditBTill", "B till och med", false}, {f.cFran, "EditCFran", "C från", true},
        {f.cTill, "EditCTill", "C till och med", true},  {f.dFran, "EditDFran", "D från", true},
    };
    for (const auto &g : granser) {
        if (g.tomtOk && g.text.trimmed().isEmpty())
            continue;
        if (!tal(g.text))
            return Fel{QString::fromLatin1(g.falt),
                       QStringLiteral("Gränsen \"%1\" måste vara ett tal (nu \"%2\").").arg(QString::fromUtf8(g.namn), g.text)};
    }
    // C to is only read with its C from.
    if (!f.cFran.trimmed().isEmpty() && !tal(f.cTill))
        return Fel{QStringLiteral("EditCTill"), QStringLiteral("Gränsen \"C till och med\" måste vara ett tal (nu \"%1\").").arg(f.cTill)};
    return std::nullopt;
}

void sparaFarger(Tdm &dm, const Farger &f)
{
    struct Rad
    {
        QVariant lb, ub;
    };
    const bool medC = !f.cFran.trimmed().isEmpty();
    const bool medD = !f.dFran.trimmed().isEmpty();
    const Rad granser[7] = {
        {QVariant(), QVariant()},
        {0.0, *tal(f.aTill)},
        {*tal(f.bFran), *tal(f.bTill)},
        {medC ? *tal(f.cFran) : 0.0, medC ? *tal(f.cTill) : 99.0},
        {medD ? *tal(f.dFran) : 0.0, 99.0},
        {QVariant(), QVariant()},
        {QVariant(), QVariant()},
    };
    const Db &db = dm.db();
    Transaction t(db);
    for (int id = 0; id <= 6; ++id) {
        const Farg &c = f.farg[id];
        const bool band = id >= 1 && id <= 4;
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM color WHERE id = ?"), {id}).toInt() > 0) {
            if (band)
                db.exec(QStringLiteral("UPDATE color SET r = ?, g = ?, b = ?, lb = ?, ub = ? WHERE id = ?"),
                        {c.r, c.g, c.b, granser[id].lb, granser[id].ub, id});
            else
                db.exec(QStringLiteral("UPDATE color SET r = ?, g = ?, b = ? WHERE id = ?"), {c.r, c.g, c.b, id});
        } else {
            db.exec(QStringLiteral("INSERT INTO color (id, r, g, b, lb, ub) VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, c.r, c.g, c.b, granser[id].lb, granser[id].ub});
        }
    }
    t.commit();
}

QString lasStartdagar(Tdm &dm)
{
    const QVariant v = dm.db().scalar(QStringLiteral("SELECT startdgr FROM installning WHERE id = 1"));
    return v.isNull() || v.toString().isEmpty() ? QStringLiteral("365") : v.toString();
}

std::optional<Fel> kontrolleraStartdagar(const QString &dagar)
{
    const std::optional<int> d = heltal(dagar);
    if (!d || *d < 0)
        return Fel{QStringLiteral("EditDagar"), QStringLiteral("Antal dagar måste vara ett heltal")};
    return std::nullopt;
}

void sparaStartdagar(Tdm &dm, const QString &dagar)
{
    const int d = *heltal(dagar);
    const Db &db = dm.db();
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM installning WHERE id = 1")).toInt() > 0)
        db.exec(QStringLiteral("UPDATE installning SET startdgr = ? WHERE id = 1"), {d});
    else
        db.exec(QStringLiteral("INSERT INTO installning (id, startdgr) VALUES (1, ?)"), {d});
    dm.startdgr = d;
    cache(dm.dsinstallning, QStringLiteral("startdgr"), d);
}

} // namespace SettingsEdits
