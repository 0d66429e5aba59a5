#include "EquationBackup.h"
#include "ClientDataSet.h"
#include "Providers.h"
#include "Tdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QXmlStreamReader>

#include <cstdio>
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

EquationBackup::EquationBackup(Tdm &dm)
    : m_dm(dm)
    , m_rename([](const QString &from, const QString &to) {
        // rename(2) replaces `to` in one step; QFile::rename refuses an existing target.
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    })
{
}

void EquationBackup::skriv(const QString &folder)
{
    const QDir dir(folder);
    const QString ny = QStringLiteral(".ny");
    const QString gammal = QStringLiteral(".gammal");
    QStringList skrivna;
    auto stada = [&] {
        for (const QString &f : std::as_const(skrivna))
            QFile::remove(f);
    };
    try {
        for (const Tabell &t : Tabeller) {
            ClientDataSet ds(m_dm.db());
            ds.setProviderName(QString::fromLatin1(t.provider));
            ds.setCommandText(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t.tabell)));
            ds.open();
            const QString tmp = dir.filePath(QString::fromLatin1(t.fil) + ny);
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

    // The three files are one backup: the old ones step aside one by one and
    // are put back, in reverse, when any new one cannot take its place.
    QList<std::pair<QString, QString>> flyttade;
    QStringList undanlagda;
    for (const Tabell &t : Tabeller) {
        const QString fil = dir.filePath(QString::fromLatin1(t.fil));
        bool ok = true;
        if (QFileInfo::exists(fil)) {
            ok = m_rename(fil, fil + gammal);
            if (ok) {
                flyttade.append({fil, fil + gammal});
                undanlagda << fil + gammal;
            }
        }
        if (ok) {
            ok = m_rename(fil + ny, fil);
            if (ok)
                flyttade.append({fil + ny, fil});
        }
        if (!ok) {
            bool helt = true;
            for (auto it = flyttade.crbegin(); it != flyttade.crend(); ++it)
                helt = m_rename(it->second, it->first) && helt;
            stada();
            throw Error(QStringLiteral("Kan inte skriva filen ") + fil
                        + (helt ? QString()
                                : QStringLiteral("; den förra säkerhetskopian ligger kvar som *") + gammal));
        }
    }
    for (const QString &f : std::as_const(undanlagda))
        QFile::remove(f);
}

EquationBackup::Resultat EquationBackup::las(const QString &folder)
{
    const Db &db = m_dm.db();
    const Kopia kopior[] = {lasKopia(db, folder, Tabeller[0]), lasKopia(db, folder, Tabeller[1]),
                            lasKopia(db, folder, Tabeller[2])};
    const Kopia &rad = kopior[1];

    Resultat res;
    Transaction tr(db);

    // A term is one variable in one form of one equation, whatever its id:
    // a row made since the backup for the same variable and form gives way
    // to the backed-up one, which comes back under its own id.
    const int mlrid = rad.kol("mlrid"), varid = rad.kol("varid"), proc = rad.kol("proc");
    for (int r = 0; r < rad.ds->recordCount(); ++r) {
        const QVariant m = rad.ds->value(r, mlrid), v = rad.ds->value(r, varid), p = rad.ds->value(r, proc);
        if (m.isNull() || v.isNull() || p.isNull())
            continue;
        res.undantrangda += db.exec(QStringLiteral("DELETE FROM mlrrad WHERE mlrid = ? AND varid = ? AND proc = ? AND id <> ?"),
                                    {bindbar(m), bindbar(v), bindbar(p), bindbar(rad.varde(r, "id"))})
                                .numRowsAffected();
    }

    for (int i = 0; i < 3; ++i) {
        const Kopia &k = kopior[i];
        const char *tabell = Tabeller[i].tabell;
        QStringList satt;
        for (const QString &c : k.kolumner)
            if (c != QLatin1String("id"))
                satt << QStringLiteral("%1 = VALUES(%1)").arg(citera(c));
        // By id only: the primary key is the one unique key a head or a group
        // has, and a term's other one was cleared above.
        const QString upsert = insert(tabell, k.kolumner)
                               + (satt.isEmpty() ? QStringLiteral(" ON DUPLICATE KEY UPDATE id = id")
                                                 : QStringLiteral(" ON DUPLICATE KEY UPDATE ") + satt.join(u','));
        for (int r = 0; r < k.ds->recordCount(); ++r) {
            if (i == 0) {
                ++res.huvuden;
                if (!db.scalar(QStringLiteral("SELECT 1 FROM mlr WHERE id = ?"), {bindbar(k.varde(r, "id"))}).isValid())
                    ++res.aterskapade;
            } else if (i == 1) {
                ++res.termer;
            } else {
                ++res.grupper;
            }
            db.exec(upsert, radvarden(k, r));
        }
    }

    tr.commit();
    return res;
}
