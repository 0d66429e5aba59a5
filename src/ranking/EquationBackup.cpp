#include "EquationBackup.h"
#include "ClientDataSet.h"
#include "Providers.h"
#include "SafeSave.h"
#include "Tdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QXmlStreamReader>

#include <cerrno>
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

// The columns an equation is found by that stay as they were once the head
// is saved. The excluded classes also tell equations apart, but they can be
// edited afterwards.
const char *const HuvudNycklar[] = {"ekvgrp", "typ", "startsatt", "distans", "division", "bana"};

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

// Inserts a row, or rewrites every other column of the row under its id.
// A term's other unique key (equation, variable, form) is the caller's to
// clear first.
QString upsert(const char *tabell, const QStringList &kolumner)
{
    QStringList satt;
    for (const QString &c : kolumner)
        if (c != QLatin1String("id"))
            satt << QStringLiteral("%1 = VALUES(%1)").arg(citera(c));
    return insert(tabell, kolumner)
           + (satt.isEmpty() ? QStringLiteral(" ON DUPLICATE KEY UPDATE id = id")
                             : QStringLiteral(" ON DUPLICATE KEY UPDATE ") + satt.join(u','));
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
        errno = 0;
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
            const int orsak = errno;
            bool helt = true;
            for (auto it = flyttade.crbegin(); it != flyttade.crend(); ++it)
                helt = m_rename(it->second, it->first) && helt;
            stada();
            throw Error(QStringLiteral("Kan inte skriva filen ") + fil
                        + (orsak != 0 ? QStringLiteral(": ") + SafeSave::reason(orsak) : QString())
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
    const Kopia &mlr = kopior[0];
    const Kopia &rad = kopior[1];
    const Kopia &grp = kopior[2];

    Resultat res;
    Transaction tr(db);

    // Heads. Ids are handed out as the highest plus one, so the id of a
    // deleted newest equation goes to the next one made. A row under the
    // backed-up id is the same equation only when it has the same keys; else
    // it is the later one, which stays, and the backed-up equation comes back
    // under a new id once every other head is in place.
    QString sammaNycklar;
    for (const char *c : HuvudNycklar)
        sammaNycklar += (sammaNycklar.isEmpty() ? QString() : QStringLiteral(" AND ")) + QLatin1String(c)
                        + QStringLiteral(" <=> ?");
    const QString upsertMlr = upsert("mlr", mlr.kolumner);
    const int mlrId = mlr.kol("id");
    QHash<qint64, int> flyttade; // backed-up head id -> the id it comes back under
    QList<int> senare;           // backup rows whose id a later equation holds
    for (int r = 0; r < mlr.ds->recordCount(); ++r) {
        ++res.huvuden;
        QVariantList v;
        for (const char *c : HuvudNycklar)
            v << bindbar(mlr.varde(r, c));
        v << bindbar(mlr.ds->value(r, mlrId));
        const QVariant samma = db.scalar(QStringLiteral("SELECT %1 FROM mlr WHERE id = ?").arg(sammaNycklar), v);
        if (samma.isValid() && samma.toInt() != 1) {
            senare << r;
            continue;
        }
        if (!samma.isValid())
            ++res.aterskapade;
        db.exec(upsertMlr, radvarden(mlr, r));
    }
    const QString insertMlr = insert("mlr", mlr.kolumner);
    // A head an earlier reading of this backup brought back under a new id
    // is equal to its backed-up row in every column but the id: reading the
    // backup again (once more, or after its commit's answer was lost) takes
    // that head rather than adding the equation a second time.
    QString likaHuvud;
    for (int c = 0; c < mlr.kolumner.size(); ++c)
        if (c != mlrId)
            likaHuvud += (likaHuvud.isEmpty() ? QString() : QStringLiteral(" AND ")) + citera(mlr.kolumner[c])
                         + QStringLiteral(" <=> ?");
    QSet<qint64> kopiansId;
    for (int r = 0; r < mlr.ds->recordCount(); ++r)
        kopiansId.insert(mlr.ds->value(r, mlrId).toLongLong());
    for (const int r : std::as_const(senare)) {
        QVariantList v = radvarden(mlr, r);
        QVariantList lika = v;
        lika.removeAt(mlrId);
        int nytt = 0;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM mlr WHERE %1 ORDER BY id").arg(likaHuvud), lika);
            while (nytt == 0 && q.next())
                if (!kopiansId.contains(q.value(0).toLongLong()))
                    nytt = q.value(0).toInt();
        }
        if (nytt == 0) {
            nytt = m_dm.getlastmlrid() + 1;
            v[mlrId] = nytt;
            db.exec(insertMlr, v);
        }
        flyttade.insert(mlr.ds->value(r, mlrId).toLongLong(), nytt);
        ++res.nyttId;
    }

    // Terms, with the equation's id where it came back under a new one. A
    // term's equation and variable are fixed once it is saved: a row under
    // the backed-up id with another equation or variable was made later and
    // stays, and the backed-up term comes back under a new id.
    const int termId = rad.kol("id"), mlrid = rad.kol("mlrid"), varid = rad.kol("varid"), proc = rad.kol("proc");
    const QString upsertRad = upsert("mlrrad", rad.kolumner);
    auto mal = [&](int r) {
        const QVariant m = rad.ds->value(r, mlrid);
        return m.isNull() || !flyttade.contains(m.toLongLong()) ? bindbar(m) : QVariant(flyttade.value(m.toLongLong()));
    };
    auto skrivTerm = [&](int r, const QVariant &id) {
        QVariantList v = radvarden(rad, r);
        v[mlrid] = mal(r);
        v[termId] = id;
        // One variable in one form of one equation, whatever its id: a row
        // made since the backup for the same variable and form gives way.
        if (!v[mlrid].isNull() && !v[varid].isNull() && !v[proc].isNull())
            res.undantrangda += db.exec(QStringLiteral("DELETE FROM mlrrad WHERE mlrid = ? AND varid = ? AND proc = ? AND id <> ?"),
                                        {v[mlrid], v[varid], v[proc], id})
                                    .numRowsAffected();
        db.exec(upsertRad, v);
    };
    senare.clear();
    for (int r = 0; r < rad.ds->recordCount(); ++r) {
        ++res.termer;
        const QVariant id = bindbar(rad.ds->value(r, termId));
        const QVariant samma = db.scalar(QStringLiteral("SELECT mlrid <=> ? AND varid <=> ? FROM mlrrad WHERE id = ?"),
                                         {mal(r), bindbar(rad.ds->value(r, varid)), id});
        if (samma.isValid() && samma.toInt() != 1)
            senare << r;
        else
            skrivTerm(r, id);
    }
    for (const int r : std::as_const(senare)) {
        // Its own id may have been freed since by a row giving way.
        const QVariant id = bindbar(rad.ds->value(r, termId));
        const bool ledig = !db.scalar(QStringLiteral("SELECT 1 FROM mlrrad WHERE id = ?"), {id}).isValid();
        if (ledig) {
            skrivTerm(r, id);
            continue;
        }
        // The term an earlier reading brought back under a new id keeps it.
        const QVariant kvar = db.scalar(QStringLiteral("SELECT id FROM mlrrad WHERE mlrid <=> ? AND varid <=> ? AND "
                                                       "proc <=> ? ORDER BY id LIMIT 1"),
                                        {mal(r), bindbar(rad.ds->value(r, varid)), bindbar(rad.ds->value(r, proc))});
        skrivTerm(r, kvar.isValid() ? kvar : QVariant(m_dm.getlastmlrradid() + 1));
    }

    // Groups by id: a group has nothing but its id that its user cannot
    // change, so a group under the same id is taken as the same group.
    const QString upsertGrp = upsert("ekvgrp", grp.kolumner);
    for (int r = 0; r < grp.ds->recordCount(); ++r) {
        ++res.grupper;
        db.exec(upsertGrp, radvarden(grp, r));
    }

    tr.commit();
    return res;
}
