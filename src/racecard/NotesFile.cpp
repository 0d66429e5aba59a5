#include "NotesFile.h"

#include "TextLines.h"

#include "BulkRows.h"
#include "Db.h"
#include "Progress.h"
#include "SpreadsheetXml.h"
#include "Tdm.h"
#include "Utf8Granskning.h"
#include "Windows1252.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSet>

#include <optional>

namespace {

// A text field as the TAB export writes it: in double quotes, quotes inside
// left as they are. Only the enclosing pair goes.
QString utanCitat(const QString &s)
{
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        return s.mid(1, s.size() - 2);
    return s;
}

// A field quoted as the program's CSV writer quotes: the text between the
// enclosing quotes, each doubled quote one quote; nothing when `s` is not
// one such field (a quote inside that is not doubled, as older exports wrote).
std::optional<QString> dubbelciterad(const QString &s)
{
    if (s.size() < 2 || !s.startsWith(u'"') || !s.endsWith(u'"'))
        return std::nullopt;
    QString ut;
    const qsizetype slut = s.size() - 1;
    for (qsizetype i = 1; i < slut; ++i) {
        if (s.at(i) == u'"') {
            if (i + 1 >= slut || s.at(i + 1) != u'"')
                return std::nullopt;
            ++i;
        }
        ut += s.at(i);
    }
    return ut;
}

// The note of a line, or nothing with the reason it is not one.
std::optional<NoteringRad> lasRad(const QString &rad, int nr, QString *fel)
{
    const QStringList f = rad.split(u'\t');
    if (f.size() < 5) {
        *fel = QStringLiteral("raden har %1 fält, fem behövs (datum, bana, lopp, häst, anteckning)").arg(f.size());
        return std::nullopt;
    }
    // The note is the fifth field and everything after it: a TAB inside a
    // note is the note's own, quoted or not.
    const QString rest = f.mid(4).join(u'\t');
    const std::optional<QString> csvCiterad = dubbelciterad(rest);
    NoteringRad n;
    n.rad = nr;
    n.datum = utanCitat(f.at(0).trimmed()).trimmed();
    if (!QDate::fromString(n.datum, QStringLiteral("yyyy-MM-dd")).isValid()) {
        *fel = QStringLiteral("\"%1\" är inget datum (åååå-mm-dd)").arg(f.at(0));
        return std::nullopt;
    }
    n.bana = utanCitat(f.at(1).trimmed()).trimmed();
    bool ok = false;
    n.lopp = f.at(2).trimmed().toInt(&ok);
    if (!ok) {
        *fel = QStringLiteral("loppnumret \"%1\" är inget tal").arg(f.at(2));
        return std::nullopt;
    }
    n.horseid = f.at(3).trimmed().toInt(&ok);
    if (!ok) {
        *fel = QStringLiteral("hästens id \"%1\" är inget tal").arg(f.at(3));
        return std::nullopt;
    }
    n.anm = csvCiterad ? *csvCiterad : utanCitat(rest);
    // The program's own TAB export sets an apostrophe before a note that a
    // spreadsheet would run as a formula; read back, the note is the user's.
    if (rest.startsWith(u'"') && n.anm.startsWith(u'\'') && SpreadsheetXml::delimitedText(n.anm.mid(1)) == n.anm)
        n.anm.remove(0, 1);
    // The column holds 80 characters: a letter outside the basic plane is one, not two.
    const qsizetype tecken = n.anm.toUcs4().size();
    if (tecken > 80) {
        *fel = QStringLiteral("anteckningen har %1 tecken, högst 80 ryms").arg(tecken);
        return std::nullopt;
    }
    return n;
}

// Where a file that is UTF-8 has a byte that is not: the line of the first
// such byte (lines ended by CR, LF or CR LF), or 0. A file with no UTF-8
// sequence at all is an 8-bit file, and 0 too: its letters are its own.
int utf8Fel(const QByteArray &b, uchar *felbyte)
{
    const Utf8Granskning g = granskaUtf8(b);
    if (!g.utf8 || g.fel < 0)
        return 0;
    *felbyte = uchar(b.at(g.fel));
    int rad = 1;
    for (qsizetype i = 0; i < g.fel; ++i)
        if (b.at(i) == '\n' || (b.at(i) == '\r' && b.at(i + 1) != '\n'))
            ++rad;
    return rad;
}

QString radnummer(const QList<int> &rader)
{
    QStringList t;
    for (qsizetype i = 0; i < rader.size() && i < 20; ++i)
        t << QString::number(rader.at(i));
    if (rader.size() > 20)
        t << QStringLiteral("…");
    return t.join(QStringLiteral(", "));
}

} // namespace

NotesFileError::NotesFileError(const QString &fil, int rad, const QString &orsak)
    : std::runtime_error(orsak.toStdString())
    , m_text(rad > 0 ? QStringLiteral("%1, rad %2: %3").arg(fil).arg(rad).arg(orsak) : QStringLiteral("%1: %2").arg(fil, orsak))
{
}

QList<NoteringRad> lasNoteringsfil(const QByteArray &bytes, const QString &fil)
{
    // A UTF-8 file with one stray byte read whole as Windows-1252 would turn
    // every å, ä and ö of it into two wrong letters without a word.
    uchar felbyte = 0;
    if (const int rad = utf8Fel(bytes, &felbyte))
        throw NotesFileError(fil, rad,
                             QStringLiteral("filen är skriven som UTF-8 men byten 0x%1 här är inte UTF-8. Spara filen på nytt "
                                            "som UTF-8 eller Windows-1252. Inga anteckningar är ändrade.")
                                 .arg(QString::number(felbyte, 16).toUpper()));
    const QString text = Windows1252::decodeUtf8OrWindows1252(bytes);
    // An empty file is a failed save or the wrong file; a file with only its
    // header is refused below. Either would empty the table and take the
    // result import's notes with it.
    if (text.trimmed().isEmpty())
        throw NotesFileError(fil, 0, QStringLiteral("filen är tom. Inga anteckningar är ändrade."));
    QList<NoteringRad> ut;
    // Exports of every kind of system: CR LF, LF, or CR alone.
    const QList<TextLine> rader = splitTextLines(text);
    // Every line of an export ends with its line break, the last one too: a
    // last line without one is what a cut copy leaves ("Vann lätt" cut to
    // "\"V", a letter cut in half), and it may still read as a note.
    if (!rader.isEmpty() && !rader.last().terminated && !rader.last().text.trimmed().isEmpty())
        throw NotesFileError(fil, int(rader.size()),
                             QStringLiteral("sista raden saknar radslut, filen är avklippt. Inga anteckningar är ändrade."));
    for (qsizetype i = 0; i < rader.size(); ++i) {
        const QString &rad = rader.at(i).text;
        const int nr = int(i) + 1;
        // The first line names the columns, whatever names they have (an
        // export's own column names, "F1 F2 …", hold digits too).
        if (i == 0)
            continue;
        if (rad.trimmed().isEmpty())
            continue;
        QString fel;
        const auto n = lasRad(rad, nr, &fel);
        if (!n)
            throw NotesFileError(fil, nr, fel);
        ut.append(*n);
    }
    // The reload replaces every note: a file of another kind, or one with
    // only its header, would empty the table.
    if (ut.isEmpty())
        throw NotesFileError(fil, 0,
                             QStringLiteral("ingen rad i filen är en anteckning (datum, bana, lopp, hästens id och anteckning "
                                            "åtskilda med TAB). Inga anteckningar är ändrade."));
    return ut;
}

QString overhoppade(const Noteringsinlasning &r)
{
    if (r.utanLopp == 0 && r.utanHast == 0)
        return QString();
    QString t = QStringLiteral("%1 anteckningar inlästa.").arg(r.inlasta);
    if (r.utanLopp > 0)
        t += QStringLiteral("\n%1 rader hoppades över, loppet finns inte i databasen: rad %2.")
                 .arg(r.utanLopp)
                 .arg(radnummer(r.raderUtanLopp));
    if (r.utanHast > 0) {
        QStringList namn;
        for (qsizetype i = 0; i < r.raderUtanHast.size() && i < 20; ++i)
            namn << QStringLiteral("rad %1 (häst %2)").arg(r.raderUtanHast.at(i)).arg(r.hastarSomSaknas.value(i));
        if (r.raderUtanHast.size() > 20)
            namn << QStringLiteral("…");
        t += QStringLiteral("\n%1 rader hoppades över, hästen finns inte i databasen: %2.")
                 .arg(r.utanHast)
                 .arg(namn.join(QStringLiteral(", ")));
    }
    return t;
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
    QSet<int> hastar;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM horse"));
        while (q.next())
            hastar.insert(q.value(0).toInt());
    }
    Noteringsinlasning r;
    BulkRows nya(QStringLiteral("notering"), {QStringLiteral("id"), QStringLiteral("horseid"), QStringLiteral("tvlid"), QStringLiteral("anm")});
    for (const NoteringRad &n : rader) {
        const auto it = lopp.constFind(n.datum + u'\x1f' + n.bana + u'\x1f' + QString::number(n.lopp));
        if (it == lopp.cend()) {
            ++r.utanLopp;
            r.raderUtanLopp << n.rad;
        } else if (!hastar.contains(n.horseid)) {
            ++r.utanHast;
            r.raderUtanHast << n.rad;
            r.hastarSomSaknas << n.horseid;
        } else
            nya.add({++r.inlasta, n.horseid, *it, n.anm});
        progress.advance();
    }
    if (r.inlasta == 0)
        throw NotesFileError(sokvag, 0,
                             QStringLiteral("ingen av filens %1 anteckningar hör till ett lopp och en häst i databasen. Inga "
                                            "anteckningar är ändrade.")
                                 .arg(rader.size()));
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM notering"));
    if (!nya.isEmpty())
        nya.insert(db);
    t.commit();
    return r;
}
