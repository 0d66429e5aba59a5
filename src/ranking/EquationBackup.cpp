#include "EquationBackup.h"
#include "ClientDataSet.h"
#include "Providers.h"
#include "Tdm.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QXmlStreamReader>

#include <memory>

namespace {

struct Tabell
{
    const char *tabell;
    const char *provider;
    const char *fil;
};

// Written in this order; read back in the same.
const Tabell Tabeller[] = {
    {"mlr", "ProviderMlr", "mlr.xml"},
    {"mlrrad", "ProviderMlrRad", "mlrrad.xml"},
    {"ekvgrp", "ProviderEkvgrp", "ekvgrp.xml"},
};

// The columns that tell one equation from another.
const char *const Identitet[] = {"ekvgrp", "typ", "startsatt", "distans", "division", "bana", "bortdivision"};

QString citera(const QString &kolumn)
{
    QString k = kolumn;
    return QLatin1Char('`') + k.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// The driver binds small integers and floats only through wider types.
QVariant bindbar(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Bool:
        return v.toInt();
    case QMetaType::UShort:
    case QMetaType::UChar:
        return v.toUInt();
    case QMetaType::Float:
        return v.toDouble();
    default:
        return v;
    }
}

// Checks every value's text in the file before the loaded rows are trusted:
// the packet reader turns a value it cannot read into an empty one.
void kontrolleraText(const QString &path, const QString &fil)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EquationBackup::Error(QStringLiteral("Kan inte läsa filen ") + path);
    QXmlStreamReader x(&f);
    QHash<QString, QString> typer; // attribute -> fieldtype
    int rad = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("FIELD")) {
            const QXmlStreamAttributes a = x.attributes();
            typer.insert(a.value(QLatin1String("attrname")).toString(),
                         a.value(QLatin1String("fieldtype")).toString().toLower());
        } else if (x.name() == QLatin1String("ROW")) {
            ++rad;
            for (const QXmlStreamAttribute &a : x.attributes()) {
                const QString namn = a.name().toString();
                if (!typer.contains(namn))
                    throw EquationBackup::Error(
                        QStringLiteral("%1: rad %2 har ett okänt fält %3").arg(fil).arg(rad).arg(namn));
                const QString typ = typer.value(namn);
                const QString text = a.value().toString();
                bool ok = true;
                if (typ == QLatin1String("i1") || typ == QLatin1String("i2") || typ == QLatin1String("i4")
                    || typ == QLatin1String("i8"))
                    text.toLongLong(&ok);
                else if (typ.startsWith(QLatin1String("ui")))
                    text.toULongLong(&ok);
                else if (typ == QLatin1String("r4") || typ == QLatin1String("r8") || typ.startsWith(QLatin1String("fixed")))
                    text.toDouble(&ok);
                else if (typ == QLatin1String("date"))
                    ok = QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid()
                         || QDate::fromString(text, Qt::ISODate).isValid();
                if (!ok)
                    throw EquationBackup::Error(
                        QStringLiteral("%1: rad %2, fältet %3 har ett felaktigt värde").arg(fil).arg(rad).arg(namn));
            }
        }
    }
    if (x.hasError())
        throw EquationBackup::Error(QStringLiteral("%1 är skadad: %2").arg(fil, x.errorString()));
}

// One table's backup in memory, checked against the table.
struct Kopia
{
    std::unique_ptr<ClientDataSet> ds;
    QStringList kolumner; // the table's, in order; the packet's fields match them one to one
    int kol(const char *namn) const { return int(kolumner.indexOf(QString::fromLatin1(namn), 0)); }
    QVariant varde(int rad, const char *namn) const { return ds->value(rad, kol(namn)); }
};

Kopia lasKopia(const Db &db, const QString &folder, const Tabell &t)
{
    const QString fil = QString::fromLatin1(t.fil);
    const QString path = QDir(folder).filePath(fil);
    Kopia k;
    k.ds = std::make_unique<ClientDataSet>(db);
    try {
        k.ds->loadFromFile(path);
    } catch (const std::exception &e) {
        throw EquationBackup::Error(QString::fromUtf8(e.what()));
    }
    kontrolleraText(path, fil);

    const TableInfo info = Providers::tableInfo(db, QString::fromLatin1(t.tabell));
    QStringList falt;
    for (int i = 0; i < k.ds->fieldCount(); ++i)
        falt << k.ds->field(i).name;
    if (falt.size() != info.columns.size())
        throw EquationBackup::Error(QStringLiteral("%1 har inte tabellens kolumner").arg(fil));
    for (int i = 0; i < falt.size(); ++i)
        if (falt[i].compare(info.columns[i], Qt::CaseInsensitive) != 0)
            throw EquationBackup::Error(QStringLiteral("%1 har inte tabellens kolumner").arg(fil));
    for (const QString &c : info.columns)
        k.kolumner << c.toLower();

    const int id = k.kol("id");
    if (id < 0)
        throw EquationBackup::Error(QStringLiteral("%1 saknar id").arg(fil));
    QSet<qint64> sedda;
    for (int r = 0; r < k.ds->recordCount(); ++r) {
        const QVariant v = k.ds->value(r, id);
        if (v.isNull())
            throw EquationBackup::Error(QStringLiteral("%1: rad %2 saknar id").arg(fil).arg(r + 1));
        if (sedda.contains(v.toLongLong()))
            throw EquationBackup::Error(QStringLiteral("%1: id %2 finns två gånger").arg(fil).arg(v.toLongLong()));
        sedda.insert(v.toLongLong());
    }
    return k;
}

QVariantList radvarden(const Kopia &k, int rad)
{
    QVariantList v;
    for (int i = 0; i < k.kolumner.size(); ++i)
        v << bindbar(k.ds->value(rad, i));
    return v;
}

QString insert(const char *tabell, const QStringList &kolumner)
{
    QStringList namn, fragor;
    for (const QString &c : kolumner) {
        namn << citera(c);
        fragor << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(tabell), namn.join(u','), fragor.join(u','));
}

} // namespace

QString EquationBackup::mapp(const Tdm &dm)
{
    QString p = dm.programDir();
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p + QStringLiteral("xml/");
}

void EquationBackup::skriv(const QString &folder)
{
    const QDir dir(folder);
    QStringList skrivna;
    auto stada = [&] {
        for (const QString &f : skrivna)
            QFile::remove(f);
    };
    try {
        for (const Tabell &t : Tabeller) {
            ClientDataSet ds(m_dm.db());
            ds.setProviderName(QString::fromLatin1(t.provider));
            ds.setCommandText(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t.tabell)));
            ds.open();
            const QString tmp = dir.filePath(QString::fromLatin1(t.fil) + QStringLiteral(".ny"));
            skrivna << tmp;
            ds.saveToFile(tmp);
        }
    } catch (const DbError &) {
        stada();
        throw;
    } catch (const std::exception &e) {
        stada();
        throw Error(QString::fromUtf8(e.what()));
    }
    for (const Tabell &t : Tabeller) {
        const QString fil = dir.filePath(QString::fromLatin1(t.fil));
        QFile::remove(fil);
        if (!QFile::rename(fil + QStringLiteral(".ny"), fil)) {
            stada();
            throw Error(QStringLiteral("Kan inte skriva filen ") + fil);
        }
    }
}

EquationBackup::Resultat EquationBackup::las(const QString &folder)
{
    const Db &db = m_dm.db();
    Kopia mlr = lasKopia(db, folder, Tabeller[0]);
    Kopia rad = lasKopia(db, folder, Tabeller[1]);
    Kopia grp = lasKopia(db, folder, Tabeller[2]);

    Resultat res;
    Transaction tr(db);

    // Heads. `mal` maps a head's id in the backup to the id it gets here.
    QHash<int, int> mal;
    QSet<int> tagna;
    QStringList ovriga; // the columns set on a head that exists
    for (const QString &c : mlr.kolumner)
        if (c != QLatin1String("id"))
            ovriga << citera(c) + QStringLiteral(" = ?");
    QString identitet;
    for (const char *c : Identitet)
        identitet += QStringLiteral(" AND %1 <=> ?").arg(QLatin1String(c));

    for (int r = 0; r < mlr.ds->recordCount(); ++r) {
        const int id = mlr.varde(r, "id").toInt();
        QVariantList ident;
        for (const char *c : Identitet)
            ident << bindbar(mlr.varde(r, c));

        int till = 0;
        bool finns = false;
        if (!tagna.contains(id)
            && db.scalar(QStringLiteral("SELECT 1 FROM mlr WHERE id = ?") + identitet, QVariantList{id} + ident).isValid()) {
            till = id;
            finns = true;
        } else {
            QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM mlr WHERE 1 = 1") + identitet + QStringLiteral(" ORDER BY id"),
                                  ident);
            while (q.next() && !till) {
                if (!tagna.contains(q.value(0).toInt())) {
                    till = q.value(0).toInt();
                    finns = true;
                }
            }
        }
        if (!till) {
            if (!tagna.contains(id) && !db.scalar(QStringLiteral("SELECT 1 FROM mlr WHERE id = ?"), {id}).isValid()) {
                till = id;
            } else {
                till = m_dm.getlastmlrid() + 1;
                ++res.nyaId;
            }
        }
        QVariantList v = radvarden(mlr, r);
        v[mlr.kol("id")] = till;
        if (finns) {
            QVariantList u;
            for (int i = 0; i < v.size(); ++i)
                if (i != mlr.kol("id"))
                    u << v[i];
            u << till;
            db.exec(QStringLiteral("UPDATE mlr SET %1 WHERE id = ?").arg(ovriga.join(u',')), u);
        } else {
            db.exec(insert("mlr", mlr.kolumner), v);
        }
        mal.insert(id, till);
        tagna.insert(till);
        ++res.huvuden;
    }

    // Terms: each restored equation gets exactly the terms of its backup.
    for (const int till : std::as_const(tagna))
        db.exec(QStringLiteral("DELETE FROM mlrrad WHERE mlrid = ?"), {till});
    for (int r = 0; r < rad.ds->recordCount(); ++r) {
        const QVariant mlrid = rad.varde(r, "mlrid");
        if (mlrid.isNull() || !mal.contains(mlrid.toInt())) {
            ++res.utanEkvation;
            continue;
        }
        QVariantList v = radvarden(rad, r);
        const int id = rad.varde(r, "id").toInt();
        const bool ledig = !db.scalar(QStringLiteral("SELECT 1 FROM mlrrad WHERE id = ?"), {id}).isValid();
        v[rad.kol("id")] = ledig ? id : m_dm.getlastmlrradid() + 1;
        v[rad.kol("mlrid")] = mal.value(mlrid.toInt());
        db.exec(insert("mlrrad", rad.kolumner), v);
        ++res.termer;
    }

    // Groups by id.
    QStringList satt;
    for (const QString &c : grp.kolumner)
        if (c != QLatin1String("id"))
            satt << QStringLiteral("%1 = VALUES(%1)").arg(citera(c));
    const QString upsert = insert("ekvgrp", grp.kolumner)
                           + (satt.isEmpty() ? QStringLiteral(" ON DUPLICATE KEY UPDATE id = id")
                                             : QStringLiteral(" ON DUPLICATE KEY UPDATE ") + satt.join(u','));
    for (int r = 0; r < grp.ds->recordCount(); ++r) {
        db.exec(upsert, radvarden(grp, r));
        ++res.grupper;
    }

    tr.commit();
    return res;
}
