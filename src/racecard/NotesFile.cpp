#include "NotesFile.h"

#include "BulkRows.h"
#include "Db.h"
#include "Progress.h"
#include "Tdm.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QStringDecoder>

namespace {

QString utanCitat(QString s)
{
    return s.remove(u'"');
}

QString text(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8(bytes);
    if (!utf8.hasError())
        return t.startsWith(QChar(0xFEFF)) ? t.mid(1) : t;
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? cp1252(bytes) : QString::fromLatin1(bytes);
}

} // namespace

NotesFileError::NotesFileError(const QString &fil, int rad, const QString &orsak)
    : std::runtime_error(orsak.toStdString())
    , m_text(rad > 0 ? QStringLiteral("%1, rad %2: %3").arg(fil).arg(rad).arg(orsak) : QStringLiteral("%1: %2").arg(fil, orsak))
{
}

QList<NoteringRad> lasNoteringsfil(const QByteArray &bytes, const QString &fil)
{
    QList<NoteringRad> ut;
    const QStringList rader = text(bytes).split(u'\n');
    for (qsizetype i = 1; i < rader.size(); ++i) {
        QString rad = rader.at(i);
        if (rad.endsWith(u'\r'))
            rad.chop(1);
        if (rad.trimmed().isEmpty())
            continue;
        const int nr = int(i) + 1;
        const QStringList f = rad.split(u'\t');
        if (f.size() < 5)
            throw NotesFileError(fil, nr, QStringLiteral("raden har %1 fält, fem behövs (datum, bana, lopp, häst, anteckning)").arg(f.size()));
        NoteringRad n;
        n.datum = utanCitat(f.at(0)).trimmed();
        if (!QDate::fromString(n.datum, QStringLiteral("yyyy-MM-dd")).isValid())
            throw NotesFileError(fil, nr, QStringLiteral("\"%1\" är inget datum (åååå-mm-dd)").arg(f.at(0)));
        n.bana = utanCitat(f.at(1)).trimmed();
        bool ok = false;
        n.lopp = f.at(2).trimmed().toInt(&ok);
        if (!ok)
            throw NotesFileError(fil, nr, QStringLiteral("loppnumret \"%1\" är inget tal").arg(f.at(2)));
        n.horseid = f.at(3).trimmed().toInt(&ok);
        if (!ok)
            throw NotesFileError(fil, nr, QStringLiteral("hästens id \"%1\" är inget tal").arg(f.at(3)));
        n.anm = utanCitat(f.mid(4).join(u'\t'));
        if (n.anm.size() > 80)
            throw NotesFileError(fil, nr, QStringLiteral("anteckningen har %1 tecken, högst 80 ryms").arg(n.anm.size()));
        ut.append(n);
    }
    return ut;
}

Noteringsinlasning lasInNoteringar(Tdm &dm, const QString &sokvag, Progress &progress)
{
    if (!sokvag.contains(QLatin1String(".txt")))
        throw NotesFileError(sokvag, 0, QStringLiteral("Ingen textfil är vald"));
    QFile f(sokvag);
    if (!f.open(QIODevice::ReadOnly))
        throw NotesFileError(sokvag, 0, f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw NotesFileError(sokvag, 0, f.errorString());
    const QList<NoteringRad> rader = lasNoteringsfil(bytes, sokvag);

    ProgressScope scope(progress);
    progress.start(QStringLiteral(" Läser in anteckningar"), int(rader.size()));
    const Db &db = dm.db();
    QHash<QString, int> lopp;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, lopp FROM tvl"));
        while (q.next())
            lopp.insert(q.value(1).toDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\x1f' + q.value(2).toString() + u'\x1f'
                            + QString::number(q.value(3).toInt()),
                        q.value(0).toInt());
    }
    Noteringsinlasning r;
    BulkRows nya(QStringLiteral("notering"), {QStringLiteral("id"), QStringLiteral("horseid"), QStringLiteral("tvlid"), QStringLiteral("anm")});
    for (const NoteringRad &n : rader) {
        const auto it = lopp.constFind(n.datum + u'\x1f' + n.bana + u'\x1f' + QString::number(n.lopp));
        if (it == lopp.cend())
            ++r.utanLopp;
        else
            nya.add({++r.inlasta, n.horseid, *it, n.anm});
        progress.advance();
    }
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM notering"));
    if (!nya.isEmpty())
        nya.insert(db);
    t.commit();
    return r;
}
