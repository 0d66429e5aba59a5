#include "EgnaScript.h"

#include "ClientDataSet.h"
#include "CsvWriter.h"
#include "Connection.h"
#include "Db.h"
#include "DbError.h"
#include "SafeSave.h"
#include "SvenskaTal.h"
#include "UnansweredInsert.h"
#include "Windows1252.h"

#include <QAtomicInt>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

QList<Script> laddascript(const Db &db)
{
    QList<Script> r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, namn, vy FROM script ORDER BY id"));
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString(), QString::fromUtf8(q.value(2).toByteArray())});
    return r;
}

int nyttscript(const Db &db, UnansweredInsert &osvarad)
{
    // A script an earlier try stored, unanswered, is this try's script.
    if (const int held = osvarad.settle(db))
        return held;
    Transaction tx(db);
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO script (namn, vy) VALUES ('', '')"));
    const int id = q.lastInsertId().toInt();
    osvarad.commit(tx, db, id, [](const Db &d, int key) {
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM script WHERE id = ? AND namn = '' AND vy = ''"), {key}).toInt() == 1;
    });
    return id;
}

int nyttscript(const Db &db)
{
    UnansweredInsert osvarad;
    return nyttscript(db, osvarad);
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

namespace {

// A piece of SQL as the server's reader sees it; spaces and comments are not kept.
struct Bit
{
    enum Slag { Ord, Namn, Text, Tecken } slag;
    QString text; // an Ord in upper case, a Namn without its backticks
    qsizetype borjan, slut;
    QString skrivet = {}; // an Ord as it is written
};

struct Lasta
{
    QList<Bit> bitar;
    bool korbarKommentar = false;
};

bool ordtecken(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

QString oavslutad()
{
    return QStringLiteral("En text, ett namn inom ` eller en kommentar i scriptet avslutas aldrig.");
}

// The script's pieces in order, split into statements at ";" outside the
// bodies of stored programs, by the rules of the server's own reader: '…'
// and "…" with "\" and doubled quotes, `…` with doubled backticks, "#" and
// "-- " to the end of the line, "/* … */".
QList<Lasta> lasbitar(const QString &s)
{
    QList<Lasta> satser(1);
    int djup = 0; // BEGIN … END of a stored program's body
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto nasta = [&](qsizetype at) { return at < n ? s.at(at) : QChar(); };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'#' || (c == u'-' && nasta(i + 1) == u'-' && (i + 2 >= n || s.at(i + 2).isSpace() || s.at(i + 2).unicode() < 32))) {
            while (i < n && s.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && nasta(i + 1) == u'*') {
            if (nasta(i + 2) == u'!' || (nasta(i + 2) == u'M' && nasta(i + 3) == u'!'))
                satser.last().korbarKommentar = true;
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            if (e < 0)
                throw ScriptFel{oavslutad()};
            i = e + 2;
            continue;
        }
        Bit b{Bit::Tecken, QString(c), i, i + 1};
        if (c == u'\'' || c == u'"' || c == u'`') {
            QString innehall;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    throw ScriptFel{oavslutad()};
                const QChar d = s.at(j);
                if (d == u'\\' && c != u'`') {
                    innehall += nasta(j + 1);
                    ++j;
                } else if (d == c) {
                    if (nasta(j + 1) != c)
                        break;
                    innehall += d;
                    ++j;
                } else {
                    innehall += d;
                }
            }
            b = {c == u'`' ? Bit::Namn : Bit::Text, innehall, i, j + 1};
        } else if (ordtecken(c)) {
            qsizetype j = i;
            while (j < n && ordtecken(s.at(j)))
                ++j;
            b = {Bit::Ord, s.mid(i, j - i).toUpper(), i, j, s.mid(i, j - i)};
        }
        i = b.slut;
        QList<Bit> &bitar = satser.last().bitar;
        if (b.slag == Bit::Tecken && b.text == QLatin1String(";") && djup == 0) {
            satser.append(Lasta());
            continue;
        }
        bitar.append(b);
        // A stored program's body holds statements of its own: its ";" stay in it.
        if (b.slag != Bit::Ord || bitar.first().text != QLatin1String("CREATE"))
            continue;
        static const QStringList block{QStringLiteral("IF"), QStringLiteral("CASE"), QStringLiteral("LOOP"),
                                       QStringLiteral("WHILE"), QStringLiteral("REPEAT")};
        const Bit *fore = bitar.size() > 1 ? &bitar.at(bitar.size() - 2) : nullptr;
        const bool efterEnd = fore && fore->slag == Bit::Ord && fore->text == QLatin1String("END");
        if (b.text == QLatin1String("BEGIN")) {
            ++djup;
        } else if (b.text == QLatin1String("END") && djup > 0) {
            --djup;
        } else if (djup > 0 && block.contains(b.text) && !efterEnd) {
            // Not the functions IF( and REPEAT(, nor IF [NOT] EXISTS: those end with no END.
            qsizetype j = i;
            while (j < n && s.at(j).isSpace())
                ++j;
            const QString fortsattning = s.mid(j, 6).toUpper();
            if (nasta(j) != u'(' && !fortsattning.startsWith(QLatin1String("NOT")) && !fortsattning.startsWith(QLatin1String("EXISTS")))
                ++djup;
        }
    }
    if (satser.last().bitar.isEmpty())
        satser.removeLast();
    satser.removeIf([](const Lasta &l) { return l.bitar.isEmpty(); });
    return satser;
}

QString ordAt(const QList<Bit> &b, qsizetype i)
{
    return i >= 0 && i < b.size() && b.at(i).slag == Bit::Ord ? b.at(i).text : QString();
}

// The kinds of thing outside the program's data: databases, accounts, the server's own.
const QStringList &andraSlag()
{
    static const QStringList slag{QStringLiteral("DATABASE"),   QStringLiteral("SCHEMA"),  QStringLiteral("USER"),
                                  QStringLiteral("ROLE"),       QStringLiteral("SERVER"),  QStringLiteral("EVENT"),
                                  QStringLiteral("TABLESPACE"), QStringLiteral("LOGFILE"), QStringLiteral("PACKAGE")};
    return slag;
}

// The kind of thing a CREATE, ALTER, DROP or RENAME at `i` is about: its first word after the words that qualify it.
QString slagEfter(const QList<Bit> &b, qsizetype i)
{
    static const QStringList tillagg{
        QStringLiteral("OR"),        QStringLiteral("REPLACE"), QStringLiteral("IF"),        QStringLiteral("NOT"),
        QStringLiteral("EXISTS"),    QStringLiteral("TEMPORARY"), QStringLiteral("ONLINE"),  QStringLiteral("OFFLINE"),
        QStringLiteral("IGNORE"),    QStringLiteral("UNIQUE"),  QStringLiteral("FULLTEXT"),  QStringLiteral("SPATIAL"),
        QStringLiteral("AGGREGATE"), QStringLiteral("ALGORITHM"), QStringLiteral("UNDEFINED"), QStringLiteral("MERGE"),
        QStringLiteral("TEMPTABLE"), QStringLiteral("SQL"),     QStringLiteral("SECURITY"),  QStringLiteral("INVOKER")};
    for (qsizetype j = i + 1; j < b.size(); ++j) {
        if (b.at(j).slag == Bit::Tecken && b.at(j).text == QLatin1String("="))
            continue;
        const QString o = ordAt(b, j);
        if (o.isEmpty() || !tillagg.contains(o))
            return o;
    }
    return {};
}

// Whether a CREATE makes a stored program (a procedure, function, trigger or event), whose body runs later.
bool lagratProgram(const QList<Bit> &b)
{
    static const QStringList program{QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("TRIGGER"),
                                     QStringLiteral("EVENT")};
    return program.contains(slagEfter(b, 0));
}

// What at `i` would reach accounts, rights, the server's settings or the
// server itself, in the user's words; empty when nothing. Inside a stored
// program every such word counts wherever it stands, since its statements
// are not all found at a ";": a name that is such a word is written within ` `.
QString serverord(const QList<Bit> &b, qsizetype i, bool lagrat)
{
    const QString o = ordAt(b, i);
    if (o.isEmpty())
        return {};
    static const QStringList kommandon{QStringLiteral("GRANT"),    QStringLiteral("REVOKE"), QStringLiteral("SHUTDOWN"),
                                       QStringLiteral("KILL"),     QStringLiteral("FLUSH"),  QStringLiteral("RESET"),
                                       QStringLiteral("PURGE"),    QStringLiteral("INSTALL"), QStringLiteral("UNINSTALL"),
                                       QStringLiteral("BINLOG"),   QStringLiteral("MASTER"), QStringLiteral("SLAVE"),
                                       QStringLiteral("REPLICA")};
    if (lagrat && kommandon.contains(o))
        return QStringLiteral("Scriptet får inte röra konton, rättigheter eller servern själv (%1), inte heller i en "
                              "procedur, funktion eller trigger. Ett namn som är ett sådant ord skrivs inom ` `.")
            .arg(o);
    if (o == QLatin1String("DEFINER") && i + 1 < b.size() && b.at(i + 1).text == QLatin1String("="))
        return QStringLiteral("Scriptet får inte ange DEFINER: det som scriptet skapar körs med rättigheterna hos det "
                              "konto som scriptet körs som.");
    if (o != QLatin1String("SET"))
        return {};
    const QString foljande = ordAt(b, i + 1);
    if (foljande == QLatin1String("PASSWORD") || foljande == QLatin1String("ROLE")
        || (foljande == QLatin1String("DEFAULT") && ordAt(b, i + 2) == QLatin1String("ROLE")))
        return QStringLiteral("Scriptet får inte röra konton, rättigheter eller servern själv (SET %1).").arg(foljande);
    // Up to the statement's end: SET a = 1, GLOBAL b = 2 and SET @@global.b = 2 as well.
    for (qsizetype j = i + 1; j < b.size() && !(b.at(j).slag == Bit::Tecken && b.at(j).text == QLatin1String(";")); ++j) {
        const QString g = ordAt(b, j);
        if (g == QLatin1String("GLOBAL") || g == QLatin1String("PERSIST") || g == QLatin1String("PERSIST_ONLY"))
            return QStringLiteral("Scriptet får inte ändra databasserverns inställningar (SET %1).").arg(g);
    }
    return {};
}

// What a statement may not hold, or an empty text.
QString vagran(const Lasta &sats, ScriptSlag slag, const QString &egen, const QSet<QString> &andra)
{
    if (sats.korbarKommentar)
        return QStringLiteral("Scriptet innehåller en kommentar som servern kör (/*! … */). Skriv satsen utan den.");
    const QList<Bit> &b = sats.bitar;
    auto ord = [&](qsizetype i) { return ordAt(b, i); };
    auto namn = [&](qsizetype i) {
        if (i < 0 || i >= b.size())
            return QString();
        if (b.at(i).slag == Bit::Namn)
            return b.at(i).text;
        // A number is no name; a name may begin with digits ("1db").
        const bool tal = std::all_of(b.at(i).text.cbegin(), b.at(i).text.cend(), [](QChar c) { return c.isDigit(); });
        return b.at(i).slag == Bit::Ord && !tal ? b.at(i).skrivet : QString();
    };
    auto annan = [&](const QString &n) {
        return QStringLiteral("Scriptet får bara använda programmets databas (%1): \"%2\" är en annan databas.").arg(egen, n);
    };
    const QString kommando = ord(0);
    const bool lagrat = kommando == QLatin1String("CREATE") && lagratProgram(b);
    // What a SHOW at `i` would show of the server beyond the program's data:
    // accounts and their rights, other databases, every database's statements.
    auto visar = [&](qsizetype i) -> QString {
        qsizetype j = i + 1;
        if (ord(j) == QLatin1String("FULL"))
            ++j;
        const QString vad = ord(j);
        const QString konton = QStringLiteral("Scriptet får inte visa konton eller kontons rättigheter (SHOW %1).");
        if (vad == QLatin1String("GRANTS")) {
            if (ord(j + 1) != QLatin1String("FOR"))
                return {};
            // The account's own rights, named as the server names it; any other account is refused.
            qsizetype k = j + 3;
            if (k + 1 < b.size() && b.at(k).text == QLatin1String("(") && b.at(k + 1).text == QLatin1String(")"))
                k += 2;
            const bool slut = k >= b.size() || (b.at(k).slag == Bit::Tecken && b.at(k).text == QLatin1String(";"));
            return ord(j + 2) == QLatin1String("CURRENT_USER") && slut ? QString() : konton.arg(QStringLiteral("GRANTS FOR"));
        }
        static const QStringList kontolistor{QStringLiteral("PROCESSLIST"), QStringLiteral("USER_STATISTICS"),
                                             QStringLiteral("CLIENT_STATISTICS")};
        if (kontolistor.contains(vad))
            return konton.arg(vad);
        // Replication names the account it logs in as, and the hosts it serves.
        if (vad == QLatin1String("SLAVE") || vad == QLatin1String("REPLICA")
            || (vad == QLatin1String("ALL") && (ord(j + 1) == QLatin1String("SLAVES") || ord(j + 1) == QLatin1String("REPLICAS"))))
            return konton.arg(ord(j + 1).isEmpty() ? vad : vad + u' ' + ord(j + 1));
        if (vad == QLatin1String("DATABASES") || vad == QLatin1String("SCHEMAS"))
            return QStringLiteral("Scriptet får bara använda programmets databas (%1), inte visa serverns andra databaser "
                                  "(SHOW %2).")
                .arg(egen, vad);
        if ((vad == QLatin1String("BINLOG") || vad == QLatin1String("RELAYLOG")) && ord(j + 1) == QLatin1String("EVENTS"))
            return QStringLiteral("Scriptet får bara använda programmets databas (%1): SHOW %2 EVENTS visar alla "
                                  "databasers satser.")
                .arg(egen, vad);
        // Lists that span every database unless their filter keeps them to
        // the program's: only that filter, whole, lets them through.
        auto tecken = [&](qsizetype k, QLatin1String t) { return k < b.size() && b.at(k).slag == Bit::Tecken && b.at(k).text == t; };
        auto egetFilter = [&](qsizetype k, QLatin1String kolumn) {
            return ord(k) == QLatin1String("WHERE") && namn(k + 1).compare(kolumn, Qt::CaseInsensitive) == 0
                   && tecken(k + 2, QLatin1String("="))
                   && (ord(k + 3) == QLatin1String("DATABASE") || ord(k + 3) == QLatin1String("SCHEMA"))
                   && tecken(k + 4, QLatin1String("(")) && tecken(k + 5, QLatin1String(")"))
                   && (k + 6 >= b.size() || tecken(k + 6, QLatin1String(";")));
        };
        auto alla = [&](const QString &visa, const QString &vilka, const QString &skriv) {
            return QStringLiteral("Scriptet får bara använda programmets databas (%1): SHOW %2 visar alla databasers %3. "
                                  "Skriv SHOW %2 %4.")
                .arg(egen, visa, vilka, skriv);
        };
        const QString fortsatt = ord(j + 1);
        if ((vad == QLatin1String("PROCEDURE") || vad == QLatin1String("FUNCTION") || vad == QLatin1String("PACKAGE"))
            && (fortsatt == QLatin1String("STATUS")
                || (fortsatt == QLatin1String("BODY") && ord(j + 2) == QLatin1String("STATUS")))) {
            const qsizetype filter = fortsatt == QLatin1String("BODY") ? j + 3 : j + 2;
            if (egetFilter(filter, QLatin1String("Db")))
                return {};
            const QString visa = vad + (fortsatt == QLatin1String("BODY") ? QStringLiteral(" BODY STATUS") : QStringLiteral(" STATUS"));
            const QString vilka = vad == QLatin1String("PROCEDURE") ? QStringLiteral("procedurer")
                                  : vad == QLatin1String("FUNCTION") ? QStringLiteral("funktioner")
                                                                     : QStringLiteral("paket");
            return alla(visa, vilka, QStringLiteral("WHERE Db = DATABASE()"));
        }
        if (vad == QLatin1String("TABLE_STATISTICS") || vad == QLatin1String("INDEX_STATISTICS")) {
            if (egetFilter(j + 1, QLatin1String("Table_schema")))
                return {};
            return alla(vad, vad == QLatin1String("TABLE_STATISTICS") ? QStringLiteral("tabeller") : QStringLiteral("index"),
                        QStringLiteral("WHERE Table_schema = DATABASE()"));
        }
        if (vad == QLatin1String("OPEN") && fortsatt == QLatin1String("TABLES")) {
            const QString fran = ord(j + 2);
            if (fran == QLatin1String("FROM") || fran == QLatin1String("IN")) {
                const QString n = namn(j + 3);
                return n.compare(egen, Qt::CaseInsensitive) == 0 ? QString() : annan(n);
            }
            if (egetFilter(j + 2, QLatin1String("Database")))
                return {};
            return alla(QStringLiteral("OPEN TABLES"), QStringLiteral("tabeller"), QStringLiteral("FROM ") + egen);
        }
        // What other connections run, of any account and any database.
        if (vad == QLatin1String("ENGINE") && (ord(j + 2) == QLatin1String("STATUS") || ord(j + 2) == QLatin1String("MUTEX")))
            return QStringLiteral("Scriptet får bara använda programmets databas (%1): SHOW ENGINE %2 %3 visar alla "
                                  "databasers satser.")
                .arg(egen, fortsatt, ord(j + 2));
        if ((vad == QLatin1String("EXPLAIN") || vad == QLatin1String("ANALYZE")) && fortsatt == QLatin1String("FOR"))
            return QStringLiteral("Scriptet får inte visa vad andra anslutningar kör (SHOW %1 FOR).").arg(vad);
        if (vad != QLatin1String("CREATE"))
            return {};
        const QString slag = ord(j + 1);
        if (slag == QLatin1String("USER") || slag == QLatin1String("ROLE"))
            return konton.arg(QStringLiteral("CREATE ") + slag);
        if (slag == QLatin1String("DATABASE") || slag == QLatin1String("SCHEMA")) {
            qsizetype k = j + 2;
            while (ord(k) == QLatin1String("IF") || ord(k) == QLatin1String("NOT") || ord(k) == QLatin1String("EXISTS"))
                ++k;
            const QString n = namn(k);
            return n.isEmpty() || n.compare(egen, Qt::CaseInsensitive) == 0 ? QString() : annan(n);
        }
        if (andraSlag().contains(slag))
            return QStringLiteral("Scriptet får bara visa tabeller, vyer, index, procedurer, funktioner och triggrar i "
                                  "programmets databas (%1), inte SHOW CREATE %2.")
                .arg(egen, slag);
        return {};
    };
    qsizetype show = -1; // the SHOW of the statement being read, in a stored program's body too
    for (qsizetype i = 0; i < b.size(); ++i) {
        const QString o = ord(i);
        if (b.at(i).slag == Bit::Tecken && b.at(i).text == QLatin1String(";"))
            show = -1;
        if (o == QLatin1String("SHOW") && (i == 0 || lagrat)) {
            show = i;
            const QString fel = visar(i);
            if (!fel.isEmpty())
                return fel;
        }
        const QString server = serverord(b, i, lagrat);
        if (!server.isEmpty())
            return server;
        if (lagrat && i > 0 && (o == QLatin1String("CREATE") || o == QLatin1String("ALTER") || o == QLatin1String("DROP")
                                || o == QLatin1String("RENAME"))) {
            const QString slag = slagEfter(b, i);
            if (andraSlag().contains(slag))
                return QStringLiteral("Scriptet får bara skapa, ändra och ta bort tabeller, vyer, index, procedurer, "
                                      "funktioner och triggrar i programmets databas (%1), inte %2, inte heller i en "
                                      "procedur, funktion eller trigger.")
                    .arg(egen, o + u' ' + slag);
        }
        QString fil;
        if (o == QLatin1String("INTO") && (ord(i + 1) == QLatin1String("OUTFILE") || ord(i + 1) == QLatin1String("DUMPFILE")))
            fil = o + u' ' + ord(i + 1);
        else if (o == QLatin1String("LOAD") && (ord(i + 1) == QLatin1String("DATA") || ord(i + 1) == QLatin1String("XML")))
            fil = o + u' ' + ord(i + 1);
        else if (namn(i).compare(QLatin1String("LOAD_FILE"), Qt::CaseInsensitive) == 0 || o == QLatin1String("SONAME")
                 || o == QLatin1String("DIRECTORY"))
            fil = namn(i).toUpper();
        if (!fil.isEmpty())
            return QStringLiteral("Scriptet får inte läsa eller skriva filer på databasservern (%1).").arg(fil);
        if (o == QLatin1String("PREPARE") || o == QLatin1String("EXECUTE") || o == QLatin1String("DEALLOCATE"))
            return QStringLiteral("Scriptet får inte bygga satser medan det körs (%1).").arg(o);
        const QString n = namn(i);
        if (n.isEmpty())
            continue;
        const bool kvalificerar = i + 1 < b.size() && b.at(i + 1).slag == Bit::Tecken && b.at(i + 1).text == QLatin1String(".");
        const bool showFran = show >= 0 && (ord(i - 1) == QLatin1String("FROM") || ord(i - 1) == QLatin1String("IN"));
        if ((kvalificerar || showFran) && andra.contains(n.toLower()))
            return annan(n);
    }
    if (slag == ScriptSlag::Andring && kommando != QLatin1String("CALL") && kommando != QLatin1String("INSERT")
        && kommando != QLatin1String("UPDATE") && kommando != QLatin1String("DELETE")) {
        // CREATE, ALTER, DROP: the kind of thing is the first such word.
        static const QStringList tillatna{QStringLiteral("TABLE"),    QStringLiteral("VIEW"),     QStringLiteral("INDEX"),
                                          QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("TRIGGER"),
                                          QStringLiteral("SEQUENCE")};
        for (qsizetype i = 1; i < b.size(); ++i) {
            if (tillatna.contains(ord(i)))
                break;
            if (andraSlag().contains(ord(i)))
                return QStringLiteral("Scriptet får bara skapa, ändra och ta bort tabeller, vyer, index, procedurer, "
                                      "funktioner och triggrar i programmets databas (%1), inte %2.")
                    .arg(egen, kommando + u' ' + ord(i));
        }
    }
    return {};
}

} // namespace

QStringList delascript(const QString &script)
{
    QStringList r;
    const QList<Lasta> satser = lasbitar(script);
    for (qsizetype i = 0; i < satser.size(); ++i) {
        const qsizetype borjan = i == 0 ? 0 : satser.at(i).bitar.first().borjan;
        r << script.mid(borjan, satser.at(i).bitar.last().slut - borjan);
    }
    return r;
}

QList<ScriptSats> lasscript(const QString &script, const QString &egen, const QStringList &andra)
{
    QSet<QString> ovriga;
    // The server's own, also when the account does not see them.
    const QStringList server{QStringLiteral("mysql"), QStringLiteral("sys"), QStringLiteral("performance_schema"),
                             QStringLiteral("information_schema")};
    for (const QString &d : andra + server)
        if (d.compare(egen, Qt::CaseInsensitive) != 0)
            ovriga.insert(d.toLower());
    const QList<Lasta> satser = lasbitar(script);
    const QStringList texter = delascript(script);
    QList<ScriptSats> r;
    for (qsizetype i = 0; i < satser.size(); ++i) {
        ScriptSats s;
        s.text = texter.at(i);
        s.ord = kommandoord(s.text);
        s.slag = scriptslag(s.ord);
        const QString sats = satser.size() > 1 ? QStringLiteral(" (sats %1: %2)").arg(i + 1).arg(s.text.left(80)) : QString();
        if (s.slag == ScriptSlag::Otillaten)
            throw ScriptFel{QStringLiteral("Enbart kommandon select, show, describe, update, delete insert och create kan användas")
                            + sats};
        if (s.slag == ScriptSlag::Fraga && satser.size() > 1)
            throw ScriptFel{QStringLiteral("En fråga (select, show, describe) ska stå ensam i sitt script") + sats};
        const QString fel = vagran(satser.at(i), s.slag, egen, ovriga);
        if (!fel.isEmpty())
            throw ScriptFel{fel + sats};
        r.append(s);
    }
    if (r.isEmpty())
        throw ScriptFel{QStringLiteral("Script saknas")};
    return r;
}

namespace {
// What in `databas` runs with the rights of an account other than `definer`
// ("TRIGGER namn"): triggers, views that run as their maker, and procedures
// and functions of any kind (one that runs as its caller can be altered to
// run as its maker, and keeps that maker).
QStringList andrasObjekt(const Db &db, const QString &databas, const QString &definer)
{
    QStringList r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT CONCAT(ROUTINE_TYPE, ' ', ROUTINE_NAME) FROM information_schema.ROUTINES "
                                         "WHERE ROUTINE_SCHEMA = ? AND DEFINER <> ? "
                                         "UNION ALL SELECT CONCAT('TRIGGER ', TRIGGER_NAME) FROM information_schema.TRIGGERS "
                                         "WHERE TRIGGER_SCHEMA = ? AND DEFINER <> ? "
                                         "UNION ALL SELECT CONCAT('VIEW ', TABLE_NAME) FROM information_schema.VIEWS "
                                         "WHERE TABLE_SCHEMA = ? AND SECURITY_TYPE = 'DEFINER' AND DEFINER <> ? ORDER BY 1"),
                          {databas, definer, databas, definer, databas, definer});
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// Procedures, functions and triggers of `databas` that run with the rights
// of `jag`, and every view that does not run as another account: whoever made
// them (an account with the right to name another as their maker may have,
// and no script's rule then read them), each is read as a script's own
// statement would be. Those the rules refuse are returned ("PROCEDURE p
// (why)"), as is one whose text this account cannot read.
QStringList underkandaObjekt(const Db &db, const QString &databas, const QString &jag, const QStringList &databaser)
{
    QList<QPair<QString, QString>> objekt;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES "
                                             "WHERE ROUTINE_SCHEMA = ? AND DEFINER = ? "
                                             "UNION ALL SELECT 'TRIGGER', TRIGGER_NAME FROM information_schema.TRIGGERS "
                                             "WHERE TRIGGER_SCHEMA = ? AND DEFINER = ? "
                                             "UNION ALL SELECT 'VIEW', TABLE_NAME FROM information_schema.VIEWS "
                                             "WHERE TABLE_SCHEMA = ? AND (DEFINER = ? OR SECURITY_TYPE <> 'DEFINER') "
                                             "ORDER BY 1, 2"),
                              {databas, jag, databas, jag, databas, jag});
        while (q.next())
            objekt.append({q.value(0).toString(), q.value(1).toString()});
    }
    // The maker the server writes into the text is no part of what the rules
    // read: a script may not name one, but the object has one whoever made it.
    static const QRegularExpression skapare(
        QStringLiteral("\\bDEFINER\\s*=\\s*(`(?:[^`]|``)*`|'(?:[^']|'')*'|[^\\s@]+)@(`(?:[^`]|``)*`|'(?:[^']|'')*'|\\S+)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    const auto citerat = [](QString n) { return QLatin1Char('`') + n.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); };
    QStringList r;
    for (const auto &[slag, namn] : std::as_const(objekt)) {
        QString text;
        try {
            QSqlQuery v = db.execDirect(QStringLiteral("SHOW CREATE %1 %2.%3").arg(slag, citerat(databas), citerat(namn)));
            if (v.next())
                text = v.value(slag == QLatin1String("VIEW") ? 1 : 2).toString();
        } catch (const DbError &e) {
            r << QStringLiteral("%1 %2 (texten kan inte läsas: %3)").arg(slag, namn, e.text());
            continue;
        }
        if (text.trimmed().isEmpty()) {
            r << QStringLiteral("%1 %2 (texten kan inte läsas)").arg(slag, namn);
            continue;
        }
        const QRegularExpressionMatch m = skapare.match(text);
        if (m.hasMatch())
            text.remove(m.capturedStart(), m.capturedLength());
        try {
            lasscript(text, databas, databaser);
        } catch (const ScriptFel &e) {
            r << QStringLiteral("%1 %2 (%3)").arg(slag, namn, e.text);
        }
    }
    return r;
}

// Procedures and functions of `databas` made by another account are made
// again with the script account as their maker: a routine runs with its
// maker's rights, and the script account may alter any routine of the
// database, so none may carry another account's. The triggers and views that
// run with another account's rights are returned, for the script to drop.
QStringList andrasRattigheter(const Db &admin, const QString &databas, const QString &konto)
{
    const QString definer = konto + QStringLiteral("@localhost");
    QList<QPair<QString, QString>> rutiner;
    QSqlQuery q = admin.exec(QStringLiteral("SELECT ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES "
                                            "WHERE ROUTINE_SCHEMA = ? AND DEFINER <> ?"),
                             {databas, definer});
    while (q.next())
        rutiner.append({q.value(0).toString(), q.value(1).toString()});
    static const QRegularExpression skapare(
        QStringLiteral("^CREATE\\s+DEFINER\\s*=\\s*(`(?:[^`]|``)*`|'(?:[^']|'')*'|[^\\s@]+)@(`(?:[^`]|``)*`|'(?:[^']|'')*'|\\S+)\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    if (!rutiner.isEmpty())
        admin.execDirect(QStringLiteral("USE `%1`").arg(databas));
    for (const auto &[slag, namn] : std::as_const(rutiner)) {
        if (slag != QLatin1String("PROCEDURE") && slag != QLatin1String("FUNCTION"))
            continue;
        QString n = namn;
        n.replace(QLatin1Char('`'), QStringLiteral("``"));
        QSqlQuery v = admin.execDirect(QStringLiteral("SHOW CREATE %1 `%2`.`%3`").arg(slag, databas, n));
        const QString text = v.next() ? v.value(2).toString() : QString();
        const QString lage = v.value(1).toString();
        const QRegularExpressionMatch m = skapare.match(text);
        if (!m.hasMatch())
            throw DbError(QStringLiteral("%1 %2 i databasen %3 har skapats av ett annat konto och kunde inte göras om "
                                         "med %4 som skapare; scriptet körs inte.")
                              .arg(slag, namn, databas, konto));
        v = QSqlQuery();
        // The routine is read as it was made: in its own mode.
        admin.exec(QStringLiteral("SET SESSION sql_mode = ?"), {lage});
        admin.execDirect(QStringLiteral("CREATE OR REPLACE DEFINER = `%1`@`localhost` ").arg(konto) + text.mid(m.capturedEnd()));
    }
    return andrasObjekt(admin, databas, definer);
}
} // namespace

ScriptKonnection::ScriptKonnection(const Db &program)
{
    static QAtomicInt nummer;
    m_namn = QStringLiteral("pel_script_%1").arg(nummer.fetchAndAddRelaxed(1));
    const QString databas = program.scalar(QStringLiteral("SELECT DATABASE()")).toString();
    m_databas = databas;
    // The rules name every other database the program sees, also those the script account cannot.
    QSqlQuery alla = program.execDirect(QStringLiteral("SHOW DATABASES"));
    while (alla.next())
        m_databaser << alla.value(0).toString();
    if (Connection::onPrivateServer(program.connectionName()) && !databas.isEmpty()) {
        // The accounts are made on a connection of their own: they commit, and
        // the program's connection may be inside a transaction.
        const QString admin = m_namn + QStringLiteral("_konto");
        Connection::Params p;
        try {
            Connection::openCopy(program.connectionName(), admin);
            p = Connection::prepareScriptAccount(admin, databas);
            m_framlingar = andrasRattigheter(Db(admin), databas, p.user);
        } catch (...) {
            Connection::close(admin);
            throw;
        }
        Connection::close(admin);
        Connection::open(m_namn, p);
        m_konto = p.user;
        m_scriptkonto = true;
    } else {
        Connection::openCopy(program.connectionName(), m_namn);
        m_konto = program.database().userName();
    }
    m_db = std::make_unique<Db>(m_namn);
    // The rules read a script statement by statement; the server must not find a second one in a request.
    if (!Connection::oneStatementPerRequest(m_namn))
        throw DbError(QStringLiteral("Databasservern tar inte emot en sats i taget; scriptet körs inte."));
    // The database the program works in.
    if (!m_scriptkonto && !databas.isEmpty() && Connection::isPlainIdentifier(databas))
        m_db->execDirect(QStringLiteral("USE `%1`").arg(databas));
    // Here the program cannot make the objects of other accounts again (it
    // makes no accounts, and must not change what the server's owner made):
    // whatever would run with another account's rights, procedures and
    // functions too, is named, and nothing else runs until it is dropped.
    // What runs as the program's own account is read by the rules as a
    // script is, whoever made it: it may have been made by an account that
    // can name another as the maker, and no rule read it then.
    if (!m_scriptkonto && !databas.isEmpty()) {
        const QString jag = m_db->scalar(QStringLiteral("SELECT CURRENT_USER()")).toString();
        m_framlingar = andrasObjekt(*m_db, databas, jag);
        m_underkanda = underkandaObjekt(*m_db, databas, jag, m_databaser);
    }
}

ScriptKonnection::~ScriptKonnection()
{
    m_db.reset();
    Connection::close(m_namn);
}

QString scriptkontotext(const Db &program)
{
    const QString databas = program.scalar(QStringLiteral("SELECT DATABASE()")).toString();
    if (Connection::onPrivateServer(program.connectionName()) && !databas.isEmpty())
        return QStringLiteral("Egna script körs som kontot %1, som bara har rättigheter i databasen %2.")
            .arg(Connection::scriptAccount(databas), databas);
    const QSqlDatabase d = program.database();
    return QStringLiteral("Egna script körs som %1 på servern %2, med alla det kontots rättigheter. Programmet "
                          "granskar varje sats, också i procedurer, funktioner och triggrar, innan den körs, och kör "
                          "inget script medan databasen har procedurer, funktioner, triggrar eller vyer som ett annat "
                          "konto har skapat, eller som gör det som ett script inte får göra, vem som än har skapat dem.")
        .arg(d.userName(), d.hostName().isEmpty() ? QStringLiteral("localhost") : d.hostName());
}

const Db &ScriptKonnection::db() const { return *m_db; }

QList<ScriptSats> granskascript(const ScriptKonnection &k, const QString &script)
{
    QList<ScriptSats> satser = lasscript(script, k.databas(), k.databaser());
    static const QRegularExpression taBort(QStringLiteral("^\\s*DROP\\s+(TRIGGER|VIEW|PROCEDURE|FUNCTION)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const bool baraTaBort =
        std::all_of(satser.cbegin(), satser.cend(), [](const ScriptSats &s) { return taBort.match(s.text).hasMatch(); });
    if (!k.framlingar().isEmpty() && !baraTaBort)
        throw ScriptFel{QStringLiteral("Databasen har procedurer, funktioner, triggrar eller vyer som ett annat konto har "
                                       "skapat och som körs med det kontots rättigheter: %1. Ta först bort dem med ett "
                                       "script (DROP PROCEDURE namn; DROP FUNCTION namn; DROP TRIGGER namn; DROP VIEW "
                                       "namn) och skapa dem sedan igen: då körs de som %2.")
                            .arg(k.framlingar().join(QStringLiteral(", ")), k.konto())};
    if (!k.underkanda().isEmpty() && !baraTaBort)
        throw ScriptFel{QStringLiteral("Databasen har procedurer, funktioner, triggrar eller vyer som körs med %1s "
                                       "rättigheter men gör det som ett script inte får göra: %2. Ta först bort dem med "
                                       "ett script (DROP PROCEDURE namn; DROP FUNCTION namn; DROP TRIGGER namn; DROP VIEW "
                                       "namn).")
                            .arg(k.konto(), k.underkanda().join(QStringLiteral("; ")))};
    return satser;
}

void korsats(const ScriptKonnection &k, const ScriptSats &sats) { k.db().execDirect(sats.text); }

void korscript(const ScriptKonnection &k, const QString &script)
{
    const QList<ScriptSats> satser = granskascript(k, script);
    for (const ScriptSats &s : satser)
        if (s.slag != ScriptSlag::Andring)
            throw ScriptFel{QStringLiteral("En fråga (select, show, describe) ska stå ensam i sitt script")};
    for (const ScriptSats &s : satser)
        korsats(k, s);
}

void oppnascript(const ScriptKonnection &k, ClientDataSet &ds, const QString &script)
{
    const QList<ScriptSats> satser = granskascript(k, script);
    if (satser.size() != 1 || satser.first().slag != ScriptSlag::Fraga)
        throw ScriptFel{QStringLiteral("Scriptet är ingen fråga (select, show, describe)")};
    ds.close();
    ds.setDb(k.db());
    ds.setProviderName(QStringLiteral("ProviderVisaScript"));
    ds.setCommandText(satser.first().text);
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

// The lines of an 8-bit export, checked value by value: a letter the
// Windows code page cannot hold would be lost, so such a result is refused
// with every place named (the XML export holds every letter).
class Attabitarstext
{
public:
    // `rad` 0 is the header.
    void lagg(int rad, const QString &kolumn, const QString &varde)
    {
        if (!Windows1252::canEncode(varde) && m_fel.size() < 20)
            m_fel << QStringLiteral("%1, kolumnen %2: \"%3\"")
                         .arg(rad == 0 ? QStringLiteral("rubriken") : QStringLiteral("rad %1").arg(rad), kolumn,
                              Windows1252::unencodable(varde));
    }
    // The whole text, every line ended by CR LF.
    QByteArray bytes(const QString &rader) const
    {
        if (!m_fel.isEmpty())
            throw std::runtime_error(QStringLiteral("Filen är inte skriven: tecknen finns inte i Windows-1252 (spara som XML i stället).\n%1")
                                         .arg(m_fel.join(u'\n'))
                                         .toStdString());
        return Windows1252::encode(rader);
    }

private:
    QStringList m_fel;
};

bool arFlyttal(const QMetaType &t)
{
    return t.id() == QMetaType::Double || t.id() == QMetaType::Float;
}

QString visat(const QVariant &v, const QMetaType &t)
{
    if (!v.isValid() || v.isNull())
        return {};
    // Every digit and the decimal comma, never an exponent or the locale's
    // typographic minus: the spreadsheet reads it back as the same number.
    if (arFlyttal(t))
        return SvenskaTal::exakt(v.toDouble());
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
    Attabitarstext text;
    CsvWriter skv(u';');
    // The file opens in a spreadsheet: each value stays in its cell, and a
    // text that reads as a formula stays a text there.
    for (const DataSetField &f : ds.fields()) {
        const QString falt = CsvWriter::textField(rubrikord(f.name), u';');
        text.lagg(0, f.name, falt);
        skv.text(rubrikord(f.name));
    }
    skv.endRow();
    for (int r = 0; r < ds.recordCount(); ++r) {
        for (int k = 0; k < ds.fieldCount(); ++k) {
            QString t = visat(ds.value(r, k), ds.field(k).type);
            if (ds.field(k).name.toUpper() == u"DATUM" && !t.isEmpty()) {
                QString siffror;
                for (QChar c : t)
                    if (c.isDigit())
                        siffror += c;
                t = t.left(2) + siffror.right(6);
            }
            text.lagg(r + 1, ds.field(k).name, t);
            if (CsvWriter::numberType(ds.field(k).type))
                skv.number(t);
            else
                skv.text(t);
        }
        skv.endRow();
    }
    skrivfil(fil, text.bytes(skv.result()));
}

void sparatab(const ClientDataSet &ds, const QString &fil)
{
    Attabitarstext text;
    CsvWriter tab(u'\t');
    for (const DataSetField &f : ds.fields()) {
        text.lagg(0, f.name, f.name);
        tab.text(f.name, CsvWriter::Quote::Always);
    }
    tab.endRow();
    for (int r = 0; r < ds.recordCount(); ++r) {
        for (int k = 0; k < ds.fieldCount(); ++k) {
            const QMetaType t = ds.field(k).type;
            const QVariant varde = ds.value(r, k);
            QString s;
            if (arFlyttal(t))
                s = varde.isNull() || !varde.isValid() ? QString() : SvenskaTal::exaktPunkt(varde.toDouble());
            else
                s = visat(varde, t);
            text.lagg(r + 1, ds.field(k).name, s);
            if (t.id() == QMetaType::QDate || t.id() == QMetaType::QDateTime || t.id() == QMetaType::QString)
                tab.text(s, CsvWriter::Quote::Always);
            else if (CsvWriter::numberType(t))
                tab.number(s);
            else
                tab.text(s);
        }
        tab.endRow();
    }
    skrivfil(fil, text.bytes(tab.result()));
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
