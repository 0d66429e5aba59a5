#include "LokalaKopior.h"

#include "TextLines.h"
#include "Taltyper.h"

#include "ClientDataSet.h"
#include "Clock.h"
#include "Db.h"
#include "DbError.h"
#include "Progress.h"
#include "SafeSave.h"
#include "SvenskaTal.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Windows1252.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace LokalaKopior {

namespace {

const char *const Installningar[] = {"parm", "installning", "color"};
const char *const Ekvationer[] = {"mlr", "mlrrad", "ekvgrp"};

struct Fel
{
    QString text;
};

// The end line of a settings copy: the set's time and id, and each file's
// row count. Every file of a set ends with the same line.
const QString Slutmarke = QStringLiteral("#kopia");

enum class Slag { Heltal, Decimal, Datum, Text };

Slag slagAv(const QSqlField &f)
{
    const QMetaType t = f.metaType();
    if (arHeltalstyp(t) || t.id() == QMetaType::Bool)
        return Slag::Heltal;
    if (arDecimaltyp(t))
        return Slag::Decimal;
    if (t.id() == QMetaType::QDate || t.id() == QMetaType::QDateTime)
        return Slag::Datum;
    return Slag::Text;
}

struct Kolumn
{
    QString namn;
    Slag slag;
};

QList<Kolumn> kolumner(const Db &db, const char *tabell)
{
    const QSqlRecord rec = db.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(tabell))).record();
    QList<Kolumn> k;
    for (int i = 0; i < rec.count(); ++i)
        k << Kolumn{rec.fieldName(i), slagAv(rec.field(i))};
    return k;
}

// A field as the value its column stores; nothing when it is not one of the
// column's kind. An empty field is NULL.
std::optional<QVariant> varde(const Kolumn &k, const QString &falt, bool datumtextFirst)
{
    static const QRegularExpression heltal(QStringLiteral("^-?\\d+$"));
    // Copies of earlier versions wrote large and small values in exponent form.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+([.,]\\d+)?([eE][+-]?\\d+)?$"));
    const QString f = falt.trimmed();
    if (f.isEmpty())
        return QVariant();
    switch (k.slag) {
    case Slag::Heltal:
        if (!heltal.match(f).hasMatch())
            return std::nullopt;
        return QVariant(f.toLongLong());
    case Slag::Decimal:
        if (!decimal.match(f).hasMatch())
            return std::nullopt;
        return QVariant(kommatillpunkt(f).toDouble());
    case Slag::Datum: {
        const QString t = datumtextFirst ? datumtext(f) : f.left(10);
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        return QVariant(d.toString(Qt::ISODate));
    }
    case Slag::Text:
        return QVariant(falt);
    }
    return std::nullopt;
}

QString text(const QVariant &v, Slag slag)
{
    if (v.isNull())
        return QString();
    // Every digit, so that the copy reads back as the same number.
    if (slag == Slag::Decimal)
        return SvenskaTal::exakt(v.toDouble());
    if (slag == Slag::Datum)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// The lines of a file, without line ends; nothing when it cannot be read.
// `radslut` tells whether the last line was ended (an empty file's too).
std::optional<QStringList> lasRader(const QString &path, bool ansiFil, bool *radslut = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray b = f.readAll();
    if (radslut)
        *radslut = b.isEmpty() || b.endsWith('\n') || b.endsWith('\r');
    const QString t = ansiFil ? Windows1252::decode(b) : QString::fromUtf8(b);
    // CR LF, LF and a lone CR each end a line: an editor that saves with CR
    // alone must not run the file's rows together into one.
    QStringList r;
    for (const TextLine &rad : splitTextLines(t))
        r << rad.text;
    while (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// The fields of a line where each value is followed by ";".
QStringList falt(const QString &rad)
{
    QStringList f = rad.split(u';');
    if (!f.isEmpty() && f.last().isEmpty())
        f.removeLast();
    return f;
}

// A table's rows as read from its file, checked against its columns.
struct Tabellrader
{
    const char *tabell;
    QList<Kolumn> kolumner;
    QList<QList<std::optional<QVariant>>> rader; // nothing: the field was missing
};

int radantal(const QList<Tabellrader> &tabeller)
{
    int n = 0;
    for (const Tabellrader &t : tabeller)
        n += int(t.rader.size());
    return n;
}

Tabellrader lasTabellfil(const Db &db, const char *tabell, const QString &path, const QStringList &rader, int forsta,
                         bool ansiFil)
{
    Q_UNUSED(ansiFil);
    Tabellrader t{tabell, kolumner(db, tabell), {}};
    const QString filnamn = QFileInfo(path).fileName();
    for (int i = forsta; i < rader.size(); ++i) {
        if (rader.at(i).trimmed().isEmpty())
            continue;
        // Fields beyond the table's columns are passed over: a copy from a
        // database with a column added after them still reads.
        const QStringList f = falt(rader.at(i));
        QList<std::optional<QVariant>> rad;
        for (int k = 0; k < t.kolumner.size(); ++k) {
            if (k >= f.size()) {
                rad << std::nullopt;
                continue;
            }
            const Kolumn &kol = t.kolumner.at(k);
            const auto v = varde(kol, f.at(k), qstrcmp(tabell, "mlr") == 0 && kol.namn == u"datum");
            if (!v)
                throw Fel{QStringLiteral("%1, rad %2: \"%3\" är inget värde för kolumnen %4. Inget är inläst.")
                              .arg(filnamn)
                              .arg(i + 1)
                              .arg(f.at(k).left(30), kol.namn)};
            rad << *v;
        }
        if (rad.isEmpty() || !rad.first() || rad.first()->isNull())
            throw Fel{QStringLiteral("%1, rad %2: raden saknar id. Inget är inläst.").arg(filnamn).arg(i + 1)};
        t.rader << rad;
    }
    return t;
}

// A settings copy is the writer's whole output or it is not read: every
// line ends its last value with ";" and the last line has its line end,
// unless it holds every column. A copy of an earlier version has fewer
// fields on whole lines; a cut copy has a last line that stops short, and
// taking its missing fields for an earlier version's would reset settings.
void kopianHel(const QString &path, const QStringList &rader, bool radslut, qsizetype kolumner)
{
    const QString filnamn = QFileInfo(path).fileName();
    int sista = -1;
    for (int i = 0; i < rader.size(); ++i)
        if (!rader.at(i).trimmed().isEmpty())
            sista = i;
    if (sista < 0)
        throw Fel{QStringLiteral("%1 är tom. Inget är inläst.").arg(filnamn)};
    for (int i = 0; i <= sista; ++i) {
        const QString rad = rader.at(i);
        if (rad.trimmed().isEmpty())
            continue;
        const bool avklippt = !rad.endsWith(u';') || (i == sista && !radslut && falt(rad).size() < kolumner);
        if (avklippt)
            throw Fel{QStringLiteral("%1, rad %2: raden slutar mitt i (%3 av %4 fält). Kopian är avklippt, inget är inläst.")
                          .arg(filnamn)
                          .arg(i + 1)
                          .arg(falt(rad).size())
                          .arg(kolumner)};
    }
}

// A settings copy as read: its data lines, and its end line when it has one.
struct Kopia
{
    const char *tabell = nullptr;
    QString path;
    QStringList rader;
    bool radslut = false;
    QString slutrad; // empty: a copy written before the end line
};

// The data lines of a copy, its end line taken off. An end line that does
// not read whole is a copy cut inside it.
void slutradAv(Kopia &k)
{
    const QString filnamn = QFileInfo(k.path).fileName();
    qsizetype sista = k.rader.size() - 1;
    while (sista >= 0 && k.rader.at(sista).trimmed().isEmpty())
        --sista;
    if (sista < 0 || !k.rader.at(sista).startsWith(u'#'))
        return;
    const QStringList f = falt(k.rader.at(sista));
    bool hel = k.radslut && f.size() == 9 && f.at(0) == Slutmarke;
    for (int i = 3; hel && i < 9; i += 2) {
        bool ok = false;
        f.at(i + 1).toInt(&ok);
        hel = ok && f.at(i) == QLatin1String(Installningar[(i - 3) / 2]);
    }
    if (!hel)
        throw Fel{QStringLiteral("%1, rad %2: kopians slutrad är avklippt eller felaktig. Inget är inläst.").arg(filnamn).arg(sista + 1)};
    k.slutrad = k.rader.at(sista);
    k.rader = k.rader.mid(0, sista);
    k.radslut = true;
}

// The three files of a set with end lines are whole and of one set: each
// has the same end line, and as many rows as it names for the file.
void samlingHel(const QList<Kopia> &kopior)
{
    const Kopia *med = nullptr;
    for (const Kopia &k : kopior)
        if (!med && !k.slutrad.isEmpty())
            med = &k;
    if (!med)
        return;
    const QStringList mf = falt(med->slutrad);
    const QString medNamn = QFileInfo(med->path).fileName();
    for (const Kopia &k : kopior) {
        const QString namn = QFileInfo(k.path).fileName();
        if (k.slutrad.isEmpty())
            throw Fel{QStringLiteral("%1 saknar kopians slutrad, som %2 har: filen är avklippt eller hör till en annan kopia. "
                                     "Inget är inläst.")
                          .arg(namn, medNamn)};
        const QStringList f = falt(k.slutrad);
        if (f.at(1) != mf.at(1) || f.at(2) != mf.at(2))
            throw Fel{QStringLiteral("%1 (skriven %2) och %3 (skriven %4) hör till olika kopior. Inget är inläst.")
                          .arg(namn, f.at(1), medNamn, mf.at(1))};
        // The writer closes the three files with one and the same line. A
        // file whose own line names other counts has been cut or edited
        // after the save, and its count can no longer vouch for its rows.
        if (k.slutrad != med->slutrad)
            throw Fel{QStringLiteral("%1 och %2 har olika slutrader (\"%3\" och \"%4\"): filen är avklippt eller ändrad. "
                                     "Inget är inläst.")
                          .arg(namn, medNamn, k.slutrad.left(80), med->slutrad.left(80))};
        qsizetype rader = 0;
        for (const QString &rad : k.rader)
            if (!rad.trimmed().isEmpty())
                ++rader;
        const qsizetype plats = f.indexOf(QLatin1String(k.tabell));
        const int skrivna = plats > 0 && plats + 1 < f.size() ? f.at(plats + 1).toInt() : -1;
        if (rader != skrivna)
            throw Fel{QStringLiteral("%1 har %2 rader, kopian skrevs med %3: filen är avklippt. Inget är inläst.")
                          .arg(namn)
                          .arg(rader)
                          .arg(skrivna)};
    }
}

} // namespace

Resultat skrivKopior(Tdm &dm, const QString &folder, Progress *progress)
{
    Resultat r;
    NullProgress ingen;
    Progress &steg = progress ? *progress : ingen;
    const ProgressScope klar(steg);
    const Db &db = dm.db();
    {
        int alla = 0;
        for (const char *tabell : Installningar)
            alla += db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 %2")
                                  .arg(QLatin1String(tabell),
                                       qstrcmp(tabell, "color") == 0 ? QString() : QStringLiteral("WHERE id = 1")))
                        .toInt();
        steg.start(QString(), alla);
    }
    // All three copies are made and checked before any file is written: a
    // value the file cannot hold refuses the copy, naming every such value.
    QList<std::pair<QString, QString>> filer; // table, text
    QHash<QString, int> antal;                // rows per table
    QStringList ejSkrivbara;
    for (const char *tabell : Installningar) {
        const QList<Kolumn> k = kolumner(db, tabell);
        QString ut;
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 %2")
                                  .arg(QLatin1String(tabell),
                                       qstrcmp(tabell, "color") == 0 ? QString() : QStringLiteral("WHERE id = 1")));
        while (q.next()) {
            for (int i = 0; i < k.size(); ++i) {
                // The mail password is a credential: it stays in the database.
                QString v = k.at(i).namn == u"mailpassword" ? QString() : text(q.value(i), k.at(i).slag);
                const auto plats = [&] {
                    return QStringLiteral("%1 id %2, kolumnen %3").arg(QLatin1String(tabell), q.value(0).toString(), k.at(i).namn);
                };
                if (v.contains(u';') || v.contains(u'\n') || v.contains(u'\r'))
                    ejSkrivbara << plats() + QStringLiteral(": ';' eller radbrytning");
                else if (!Windows1252::canEncode(v))
                    ejSkrivbara << plats() + QStringLiteral(": tecknen \"%1\" finns inte i Windows-1252").arg(Windows1252::unencodable(v));
                ut += v + u';';
            }
            ut += QStringLiteral("\r\n");
            ++r.rader;
            ++antal[QLatin1String(tabell)];
            steg.advance();
        }
        filer.append({QLatin1String(tabell), ut});
    }
    // The set's end line closes each of its files.
    QString slutrad = Slutmarke + u';' + Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u';'
                      + QString::number(QRandomGenerator::global()->generate(), 16) + u';';
    for (const char *tabell : Installningar)
        slutrad += QLatin1String(tabell) + u';' + QString::number(antal.value(QLatin1String(tabell))) + u';';
    for (auto &[tabell, ut] : filer)
        ut += slutrad + QStringLiteral("\r\n");
    if (!ejSkrivbara.isEmpty()) {
        r.rader = 0;
        r.fel = QStringLiteral("Inställningarna kan inte skrivas till textfil, ingen fil är skriven:\n") + ejSkrivbara.join(u'\n');
        return r;
    }
    if (!QDir().mkpath(folder)) {
        r.rader = 0;
        r.fel = QStringLiteral("Kan inte skapa filen ") + QDir(folder).filePath(QStringLiteral("parm.txt"));
        return r;
    }
    // The three copies are one save: a set on disk of old and new files
    // would read back as settings that were never in the database together.
    QList<std::pair<QString, QByteArray>> sparas;
    for (const auto &[tabell, ut] : std::as_const(filer))
        sparas.append({QDir(folder).filePath(tabell + QStringLiteral(".txt")), Windows1252::encode(ut)});
    r.fel = SafeSave::saveTogether(sparas);
    if (!r.fel.isEmpty())
        r.rader = 0;
    return r;
}

Resultat lasKopior(Tdm &dm, const QString &folder, Progress *progress)
{
    Resultat r;
    NullProgress ingen;
    Progress &steg = progress ? *progress : ingen;
    const ProgressScope klar(steg);
    const Db &db = dm.db();
    QList<Tabellrader> alla;
    try {
        QList<Kopia> kopior;
        for (const char *tabell : Installningar) {
            Kopia k;
            k.tabell = tabell;
            k.path = QDir(folder).filePath(QLatin1String(tabell) + QStringLiteral(".txt"));
            const auto rader = lasRader(k.path, true, &k.radslut);
            if (!rader)
                throw Fel{QStringLiteral("Kan ej läsa filen ") + k.path};
            k.rader = *rader;
            slutradAv(k);
            kopior << k;
        }
        samlingHel(kopior);
        for (const Kopia &k : std::as_const(kopior)) {
            kopianHel(k.path, k.rader, k.radslut, kolumner(db, k.tabell).size());
            alla << lasTabellfil(db, k.tabell, k.path, k.rader, 0, true);
        }
    } catch (const Fel &e) {
        r.fel = e.text;
        return r;
    }
    steg.start(QString(), radantal(alla));
    const QVariant losen = db.scalar(QStringLiteral("SELECT mailpassword FROM parm WHERE id = 1"));
    Transaction t(db);
    for (const Tabellrader &tr : std::as_const(alla)) {
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tr.tabell)));
        for (const auto &rad : tr.rader) {
            QStringList namn, fragor;
            QVariantList v;
            for (int k = 0; k < tr.kolumner.size(); ++k) {
                QVariant varde = rad.at(k).value_or(QVariant());
                if (tr.kolumner.at(k).namn == u"mailpassword" && varde.isNull())
                    varde = losen;
                if (varde.isNull() && !rad.at(k) && tr.kolumner.at(k).slag != Slag::Text)
                    continue;
                if (varde.isNull() && tr.kolumner.at(k).slag == Slag::Text)
                    varde = QString();
                namn << tr.kolumner.at(k).namn;
                fragor << QStringLiteral("?");
                v << varde;
            }
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(QLatin1String(tr.tabell), namn.join(QStringLiteral(", ")), fragor.join(QStringLiteral(", "))),
                    v);
            ++r.rader;
            steg.advance();
        }
    }
    t.commit();
    // The data module's cached settings follow the rows read back.
    for (ClientDataSet *ds : {dm.dsparm, dm.dsinstallning})
        if (ds && ds->isOpen())
            ds->refresh();
    dm.installningglobala();
    return r;
}

Resultat lasTvlSkv(Tdm &dm, const QString &folder, Progress *progress)
{
    Resultat r;
    NullProgress ingen;
    Progress &steg = progress ? *progress : ingen;
    const ProgressScope klar(steg);
    const QString path = QDir(folder).filePath(QStringLiteral("tvl.skv"));
    const auto rader = lasRader(path, true);
    if (!rader) {
        r.fel = QStringLiteral("Filen saknas ") + path;
        return r;
    }
    const QString rubrik = rader->value(0);
    QString rest = rubrik;
    for (const char *namn : {"Datum", "Bana", "Lopp"}) {
        if (foresemikolon(rest).trimmed() != QLatin1String(namn)) {
            static const QMap<QString, QString> fel{{QStringLiteral("Datum"), QStringLiteral("Fält 1 ska vara Datum ")},
                                                    {QStringLiteral("Bana"), QStringLiteral("Fält 2 ska vara Bana ")},
                                                    {QStringLiteral("Lopp"), QStringLiteral("Fält 3 ska vara Lopp ")}};
            r.fel = fel.value(QLatin1String(namn));
            return r;
        }
        rest = eftersemikolon(rest);
    }
    if (rest.contains(u';')) {
        r.fel = QStringLiteral("för många fält i filen");
        return r;
    }
    if (rest.trimmed() != u"Division") {
        r.fel = QStringLiteral("Avslutande fält ska vara Division");
        return r;
    }
    struct Rad
    {
        QString datum, bana;
        int lopp;
        QString division;
    };
    QList<Rad> lasta;
    for (int i = 1; i < rader->size(); ++i) {
        const QString rad = rader->at(i);
        if (rad.trimmed().isEmpty())
            continue;
        const auto fel = [&](const QString &vad) {
            r.fel = QStringLiteral("tvl.skv, rad %1: %2. Inget är inläst.").arg(i + 1).arg(vad);
            return r;
        };
        const QStringList f = rad.split(u';');
        if (f.size() < 4)
            return fel(QStringLiteral("raden har färre än fyra fält"));
        const QString datum = datumtext(f.at(0).trimmed());
        if (!QDate::fromString(datum, Qt::ISODate).isValid())
            return fel(QStringLiteral("\"%1\" är inget datum").arg(f.at(0).left(20)));
        if (f.at(1).trimmed().isEmpty())
            return fel(QStringLiteral("banan saknas"));
        bool ok = false;
        const int lopp = f.at(2).trimmed().toInt(&ok);
        if (!ok || lopp < 1)
            return fel(QStringLiteral("\"%1\" är inget loppnummer").arg(f.at(2).left(20)));
        const QString division = f.mid(3).join(u';');
        if (division.size() > 1)
            return fel(QStringLiteral("divisionen \"%1\" är längre än ett tecken").arg(division.left(20)));
        lasta << Rad{datum, f.at(1).trimmed(), lopp, division};
    }
    const Db &db = dm.db();
    steg.start(QString(), int(lasta.size()));
    Transaction t(db);
    for (const Rad &rad : std::as_const(lasta)) {
        steg.advance();
        QSqlQuery q = db.exec(QStringLiteral("SELECT division FROM tvl WHERE datum = ? AND bana = ? AND lopp = ?"),
                              {rad.datum, rad.bana, rad.lopp});
        if (q.next() && q.value(0).toString() == rad.division)
            continue;
        r.rader += db.execAffected(QStringLiteral("UPDATE tvl SET division = ? WHERE datum = ? AND bana = ? AND lopp = ?"),
                                   {rad.division, rad.datum, rad.bana, rad.lopp})
                       > 0
                   ? 1
                   : 0;
    }
    t.commit();
    return r;
}

Resultat lasEkvationer(Tdm &dm, const QString &folder, Progress *progress)
{
    Resultat r;
    NullProgress ingen;
    Progress &steg = progress ? *progress : ingen;
    const ProgressScope klar(steg);
    const Db &db = dm.db();
    QList<Tabellrader> alla;
    try {
        for (const char *tabell : Ekvationer) {
            const QString path = QDir(folder).filePath(QLatin1String(tabell) + QStringLiteral(".skv"));
            const auto rader = lasRader(path, true);
            if (!rader)
                throw Fel{QStringLiteral("Filen ") + path + QStringLiteral(" saknas")};
            alla << lasTabellfil(db, tabell, path, *rader, 1, true);
        }
    } catch (const Fel &e) {
        r.fel = e.text;
        return r;
    }
    steg.start(QString(), radantal(alla));
    Transaction t(db);
    for (const Tabellrader &tr : std::as_const(alla)) {
        for (const auto &rad : tr.rader) {
            steg.advance();
            const QVariant id = *rad.first();
            const bool finns = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(QLatin1String(tr.tabell)), {id})
                                   .toInt()
                               > 0;
            QStringList namn;
            QVariantList v;
            for (int k = 1; k < tr.kolumner.size(); ++k) {
                // An empty field leaves its column as it is.
                if (!rad.at(k) || rad.at(k)->isNull())
                    continue;
                namn << tr.kolumner.at(k).namn;
                v << *rad.at(k);
            }
            if (finns) {
                if (namn.isEmpty())
                    continue;
                QStringList satt;
                for (const QString &n : std::as_const(namn))
                    satt << n + QStringLiteral(" = ?");
                v << id;
                db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(QLatin1String(tr.tabell), satt.join(QStringLiteral(", "))), v);
            } else {
                namn.prepend(QStringLiteral("id"));
                v.prepend(id);
                db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1String(tr.tabell), namn.join(QStringLiteral(", ")),
                                 QStringList(namn.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                        v);
            }
            ++r.rader;
        }
    }
    t.commit();
    return r;
}

} // namespace LokalaKopior
