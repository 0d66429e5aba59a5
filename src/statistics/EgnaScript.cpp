#include "EgnaScript.h"

#include "ClientDataSet.h"
#include "Connection.h"
#include "Db.h"
#include "DbError.h"
#include "SafeSave.h"

#include <QAtomicInt>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>

#include <stdexcept>

QList<Script> laddascript(const Db &db)
{
    QList<Script> r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, namn, vy FROM script ORDER BY id"));
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString(), QString::fromUtf8(q.value(2).toByteArray())});
    return r;
}

int nyttscript(const Db &db)
{
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO script (namn, vy) VALUES ('', '')"));
    return q.lastInsertId().toInt();
}

void sparascript(const Db &db, const Script &s)
{
    db.exec(QStringLiteral("UPDATE script SET namn = ?, vy = ? WHERE id = ?"), {s.namn.left(45), s.vy.toUtf8(), s.id});
}

void taBortScript(const Db &db, int id) { db.exec(QStringLiteral("DELETE FROM script WHERE id = ?"), {id}); }

QString kommandoord(const QString &script)
{
    const qsizetype i = script.indexOf(QLatin1Char(' '));
    return i < 0 ? QString() : script.left(i).toUpper();
}

ScriptSlag scriptslag(const QString &ord)
{
    static const QStringList fragor{QStringLiteral("SHOW"), QStringLiteral("DESCRIBE"), QStringLiteral("SELECT")};
    static const QStringList andringar{QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("INSERT"),
                                       QStringLiteral("CREATE"), QStringLiteral("ALTER"),  QStringLiteral("DROP"),
                                       QStringLiteral("CALL")};
    if (fragor.contains(ord))
        return ScriptSlag::Fraga;
    if (andringar.contains(ord))
        return ScriptSlag::Andring;
    return ScriptSlag::Otillaten;
}

QString kommandotext(const QString &ord)
{
    return ord.isEmpty() ? ord : ord.left(1).toUpper() + ord.mid(1).toLower();
}

ScriptKonnection::ScriptKonnection(const Db &program)
{
    static QAtomicInt nummer;
    m_namn = QStringLiteral("pel_script_%1").arg(nummer.fetchAndAddRelaxed(1));
    QSqlDatabase kopia = QSqlDatabase::cloneDatabase(program.database(), m_namn);
    if (!kopia.open()) {
        const QSqlError fel = kopia.lastError();
        kopia = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_namn);
        throw DbError(fel);
    }
    m_db = std::make_unique<Db>(m_namn);
    // The program's own session settings: its letters and their order, and the database it works in.
    m_db->execDirect(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_swedish_ci"));
    const QString databas = program.scalar(QStringLiteral("SELECT DATABASE()")).toString();
    if (!databas.isEmpty() && Connection::isPlainIdentifier(databas))
        m_db->execDirect(QStringLiteral("USE `%1`").arg(databas));
}

ScriptKonnection::~ScriptKonnection()
{
    m_db.reset();
    {
        QSqlDatabase d = QSqlDatabase::database(m_namn, false);
        d.close();
    }
    Db::forgetStatements(m_namn);
    QSqlDatabase::removeDatabase(m_namn);
}

const Db &ScriptKonnection::db() const { return *m_db; }

void korscript(const ScriptKonnection &k, const QString &script) { k.db().execDirect(script); }

void oppnascript(const ScriptKonnection &k, ClientDataSet &ds, const QString &script)
{
    ds.close();
    ds.setDb(k.db());
    ds.setProviderName(QStringLiteral("ProviderVisaScript"));
    ds.setCommandText(script);
    ds.open();
}

QString exportfilnamn(const QString &mapp, const QString &namn, const QString &ext)
{
    QString n = namn.trimmed();
    for (QChar &c : n)
        if (c == u' ' || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|' || c.unicode() < 32)
            c = u'_';
    // A name of dots only would name a folder.
    if (n.isEmpty() || n.count(u'.') == n.size())
        n = QStringLiteral("script");
    return mapp + n + ext;
}

namespace {

void skrivfil(const QString &fil, const QByteArray &data)
{
    SafeSave::saveBytesOrThrow(fil, data);
}

QByteArray attatta(const QString &text)
{
    // 8-bit text as the user's spreadsheet reads it; a letter it cannot hold becomes "?".
    QByteArray b;
    b.reserve(text.size());
    for (QChar c : text)
        b.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    return b;
}

bool arFlyttal(const QMetaType &t)
{
    return t.id() == QMetaType::Double || t.id() == QMetaType::Float;
}

QString visat(const QVariant &v, const QMetaType &t)
{
    if (!v.isValid() || v.isNull())
        return {};
    static const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    if (arFlyttal(t))
        return sv.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (t.id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (t.id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return v.toString();
}

} // namespace

QString rubrikord(const QString &namn)
{
    QString r = namn.toLower();
    bool nyttOrd = true;
    for (QChar &c : r) {
        if (nyttOrd && c.isLetter())
            c = c.toUpper();
        nyttOrd = c == u' ' || c == u'-' || c == u'.';
    }
    return r;
}

void sparaskv(const ClientDataSet &ds, const QString &fil)
{
    QStringList rader;
    QStringList rubrik;
    for (const DataSetField &f : ds.fields())
        rubrik << rubrikord(f.name);
    rader << rubrik.join(u';');
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList v;
        for (int k = 0; k < ds.fieldCount(); ++k) {
            QString t = visat(ds.value(r, k), ds.field(k).type);
            if (ds.field(k).name.toUpper() == u"DATUM" && !t.isEmpty()) {
                QString siffror;
                for (QChar c : t)
                    if (c.isDigit())
                        siffror += c;
                t = t.left(2) + siffror.right(6);
            }
            v << t;
        }
        rader << v.join(u';');
    }
    skrivfil(fil, attatta(rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

void sparatab(const ClientDataSet &ds, const QString &fil)
{
    QStringList rader;
    QStringList rubrik;
    for (const DataSetField &f : ds.fields())
        rubrik << QLatin1Char('"') + f.name + QLatin1Char('"');
    rader << rubrik.join(u'\t');
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList v;
        for (int k = 0; k < ds.fieldCount(); ++k) {
            const QMetaType t = ds.field(k).type;
            QString s = visat(ds.value(r, k), t);
            if (t.id() == QMetaType::QDate || t.id() == QMetaType::QDateTime || t.id() == QMetaType::QString)
                s = QLatin1Char('"') + s + QLatin1Char('"');
            else if (arFlyttal(t))
                s.replace(u',', u'.');
            v << s;
        }
        rader << v.join(u'\t');
    }
    skrivfil(fil, attatta(rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

void sparaxml(const ClientDataSet &ds, const QString &fil)
{
    ds.saveToFile(fil);
}

void sparabackup(const Db &db, const QString &fil)
{
    ClientDataSet ds(db);
    ds.setProviderName(QStringLiteral("ProviderScript"));
    ds.open();
    sparaxml(ds, fil);
}

QList<Script> lasbackup(const QString &fil)
{
    Db ingen;
    ClientDataSet ds(ingen);
    ds.loadFromFile(fil);
    const int id = ds.fieldIndex(QStringLiteral("id"));
    const int namn = ds.fieldIndex(QStringLiteral("namn"));
    const int vy = ds.fieldIndex(QStringLiteral("vy"));
    if (id < 0 || namn < 0 || vy < 0)
        throw std::runtime_error("Filen är ingen säkerhetskopia av script");
    QList<Script> r;
    for (int i = 0; i < ds.recordCount(); ++i) {
        const QVariant v = ds.value(i, vy);
        r.append({ds.value(i, id).toInt(), ds.value(i, namn).toString(),
                  v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString()});
    }
    return r;
}

void aterstallbackup(const Db &db, const QList<Script> &scripts)
{
    Transaction tx(db);
    for (const Script &s : scripts) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM script WHERE id = ?"), {s.id}).toInt() > 0)
            db.exec(QStringLiteral("UPDATE script SET namn = ?, vy = ? WHERE id = ?"), {s.namn.left(45), s.vy.toUtf8(), s.id});
        else
            db.exec(QStringLiteral("INSERT INTO script (namn, vy) VALUES (?, ?)"), {s.namn.left(45), s.vy.toUtf8()});
    }
    tx.commit();
}
