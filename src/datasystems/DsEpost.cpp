#include "DsEpost.h"

#include "Db.h"
#include "Progress.h"
#include "Random.h"
#include "SmtpClient.h"
#include "UnansweredInsert.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>

namespace ds {

EpostKonto lasEpostKonto(const Db &db)
{
    EpostKonto k;
    QSqlQuery q = db.exec(QStringLiteral("SELECT mailhost, userid, email, subject FROM parm WHERE id = 1"));
    if (q.next()) {
        k.mailhost = q.value(0).toString();
        k.userid = q.value(1).toString();
        k.email = q.value(2).toString();
        k.subject = q.value(3).toString();
    }
    return k;
}

void sparaEpostKonto(const Db &db, const EpostKonto &k)
{
    const QVariantList v{k.mailhost, k.userid, k.email, k.subject};
    if (db.execAffected(QStringLiteral("UPDATE parm SET mailhost = ?, userid = ?, email = ?, subject = ? WHERE id = 1"), v)
            == 0
        && db.scalar(QStringLiteral("SELECT COUNT(*) FROM parm WHERE id = 1")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO parm (id, mailhost, userid, email, subject) VALUES (1, ?, ?, ?, ?)"), v);
}

QString epostLosenordNyckel(const EpostKonto &k)
{
    return QStringLiteral("epost/") + k.userid.trimmed() + u'@' + k.mailhost.trimmed();
}

std::vector<EpostAdress> lasEpostAdresser(const Db &db)
{
    std::vector<EpostAdress> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, adress, vald FROM epost ORDER BY id"));
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

int nyEpostAdress(const Db &db, const QString &adress)
{
    UnansweredInsert osvarad;
    return nyEpostAdress(db, osvarad, adress);
}

int nyEpostAdress(const Db &db, UnansweredInsert &osvarad, const QString &adress)
{
    // The row of an earlier press that the server holds after all is this
    // one when the address is the same; another address is a row of its own.
    if (const int held = osvarad.settle(db))
        if (db.scalar(QStringLiteral("SELECT adress FROM epost WHERE id = ?"), {held}).toString() == adress)
            return held;
    return osvarad.insert(
        db, [&db] { return db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM epost")).toInt() + 1; },
        [&](int id) { db.exec(QStringLiteral("INSERT INTO epost (id, adress, vald) VALUES (?, ?, 'X')"), {id, adress}); },
        [adress](const Db &d, int id) {
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM epost WHERE id = ? AND adress <=> ?"), {id, adress}).toInt()
                == 1;
        });
}

void sparaEpostAdress(const Db &db, const EpostAdress &a)
{
    db.exec(QStringLiteral("UPDATE epost SET adress = ?, vald = ? WHERE id = ?"), {a.adress, a.vald, a.id});
}

void taBortEpostAdress(const Db &db, int id) { db.exec(QStringLiteral("DELETE FROM epost WHERE id = ?"), {id}); }

bool vaxlaEpostVald(const Db &db, int id)
{
    return db.execAffected(QStringLiteral("UPDATE epost SET vald = CASE WHEN vald = 'X' THEN '' ELSE 'X' END "
                                          "WHERE id = ? AND adress IS NOT NULL AND adress <> ''"),
                           {id})
           > 0;
}

namespace {

bool arAscii(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            return false;
    return true;
}

// A header value with no line breaks: nothing typed can add a header.
QString enRad(const QString &t)
{
    QString s = t;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.trimmed();
}

// A header's value after "Name: ", folded so that no line is longer than 78
// characters. Plain ASCII stays as it is, folded at its spaces; other text
// becomes encoded words of at most 75 characters each, one a line, never
// splitting a character's UTF-8 bytes between two words.
QByteArray rubrik(const QString &t, int namnLangd)
{
    QByteArray out;
    int rad = namnLangd + 2;
    if (arAscii(t) && !t.contains(QStringLiteral("=?"))) {
        const QList<QByteArray> ord = t.toLatin1().split(' ');
        for (qsizetype i = 0; i < ord.size(); ++i) {
            if (i > 0) {
                if (rad + 1 + ord[i].size() > 78) {
                    out += "\r\n";
                    rad = 0;
                }
                out += ' ';
                ++rad;
            }
            out += ord[i];
            rad += int(ord[i].size());
        }
        return out;
    }
    // "=?UTF-8?B?" and "?=" take 12 of the 75; 63 left hold 60 base64
    // characters, which carry 45 bytes. The first word shares its line with
    // the header's name.
    const QByteArray utf8 = t.toUtf8();
    qsizetype i = 0;
    while (i < utf8.size()) {
        const int plats = std::min(75, 78 - (out.isEmpty() ? rad : 1));
        qsizetype n = std::min<qsizetype>((plats - 12) / 4 * 3, utf8.size() - i);
        while (i + n < utf8.size() && (uchar(utf8[i + n]) & 0xC0) == 0x80)
            --n; // back to the start of a character
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, n).toBase64() + "?=";
        i += n;
    }
    return out;
}

// A file name as a MIME parameter: quoted when it is plain ASCII, else in
// RFC 2231's form (UTF-8, percent-encoded), split into numbered sections
// that keep every line short.
QByteArray parameter(const char *namn, const QString &varde)
{
    const QByteArray n(namn);
    if (arAscii(varde) && varde.size() < 60) {
        QByteArray q;
        for (char c : varde.toLatin1()) {
            if (c == '"' || c == '\\')
                q += '\\';
            q += c;
        }
        return n + "=\"" + q + '"';
    }
    static const QByteArray tillatna("!#$&+-.^_`|~");
    QList<QByteArray> delar{"UTF-8''"};
    for (uchar c : varde.toUtf8()) {
        QByteArray tecken;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || tillatna.contains(char(c)))
            tecken = QByteArray(1, char(c));
        else
            tecken = '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        if (delar.last().size() + tecken.size() > 60)
            delar << QByteArray();
        delar.last() += tecken;
    }
    if (delar.size() == 1)
        return n + "*=" + delar.first();
    QByteArray out;
    for (qsizetype i = 0; i < delar.size(); ++i)
        out += (i ? ";\r\n " : "") + n + '*' + QByteArray::number(i) + "*=" + delar[i];
    return out;
}

bool arUtf8(const QByteArray &data)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = d.decode(data);
    return !d.hasError();
}

// What a reader opens the attachment as: pages as pages, text as text.
QByteArray innehallstyp(const QString &namn, const QByteArray &data)
{
    const QString slut = QFileInfo(namn).suffix().toLower();
    const QByteArray tecken = arUtf8(data) ? "utf-8" : "windows-1252";
    if (slut == u"html" || slut == u"htm")
        return "text/html; charset=" + tecken;
    if (slut == u"txt")
        return "text/plain; charset=" + tecken;
    return "application/octet-stream";
}

QByteArray base64Rader(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

const QString InteAdress = QStringLiteral("'%1' är ingen epostadress.");

} // namespace

QString epostadressFel(const QString &adress)
{
    const QString visad = QString(adress).replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    const qsizetype at = adress.lastIndexOf(u'@');
    if (at <= 0 || at == adress.size() - 1)
        return InteAdress.arg(visad);
    const QString lokal = adress.left(at);
    const QString doman = adress.mid(at + 1);
    // The part before "@" as a plain dot-atom: no spaces, quotes, brackets,
    // line breaks or a second "@". Letters outside ASCII there need the
    // server's SMTPUTF8, which a sender cannot count on: refused with its
    // own words.
    static const QRegularExpression atom(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$"));
    if (!atom.match(lokal).hasMatch()) {
        QString somAscii = lokal;
        for (QChar &c : somAscii)
            if (c.unicode() >= 0x80)
                c = u'a';
        if (somAscii != lokal && atom.match(somAscii).hasMatch())
            return QStringLiteral("'%1' har andra tecken än a–z före @. Sådana adresser kräver att epostservern tar "
                                  "emot SMTPUTF8, vilket programmet inte förutsätter; ange adressen med a–z.")
                .arg(visad);
        return InteAdress.arg(visad);
    }
    if (lokal.size() > 64 || adress.size() > 254)
        return InteAdress.arg(visad) + QStringLiteral(" Den är för lång.");
    // The domain may be written with Swedish letters: it is sent in its
    // ASCII (IDNA) form, which every server takes.
    const QByteArray ace = QUrl::toAce(doman);
    static const QRegularExpression etikett(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (ace.isEmpty())
        return InteAdress.arg(visad);
    for (const QByteArray &e : ace.split('.'))
        if (!etikett.match(QString::fromLatin1(e)).hasMatch())
            return InteAdress.arg(visad);
    return {};
}

QByteArray epostadressForSandning(const QString &adress)
{
    const qsizetype at = adress.lastIndexOf(u'@');
    return adress.left(at).toLatin1() + '@' + QUrl::toAce(adress.mid(at + 1));
}

QByteArray mimeMeddelande(const QString &from, const QString &to, const QString &subject, const QString &text,
                          const std::vector<Bilaga> &bilagor, const QDateTime &datum, const QByteArray &grans,
                          const QByteArray &meddelandeId)
{
    QByteArray m;
    m += "From: <" + epostadressForSandning(enRad(from)) + ">\r\n";
    m += "To: <" + epostadressForSandning(enRad(to)) + ">\r\n";
    m += "Subject: " + rubrik(enRad(subject), 7) + "\r\n";
    m += "Date: " + QLocale::c().toString(datum.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
         + " +0000\r\n";
    m += "Message-ID: <" + meddelandeId + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + grans + "\"\r\n\r\n";
    m += "--" + grans + "\r\n";
    m += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Rader(text.toUtf8());
    for (const Bilaga &b : bilagor) {
        const QString namn = enRad(QFileInfo(b.namn).fileName());
        m += "--" + grans + "\r\n";
        m += "Content-Type: " + innehallstyp(namn, b.data) + ";\r\n " + parameter("name", namn) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment;\r\n " + parameter("filename", namn) + "\r\n\r\n";
        m += base64Rader(b.data);
    }
    m += "--" + grans + "--\r\n";
    return m;
}

QString epostKontroll(bool resultat, const QString &filnamn, const EpostKonto &k, const QString &losenord)
{
    if (resultat) {
        if (filnamn.trimmed().isEmpty())
            return QStringLiteral("Filnamn måste anges");
        if (!QFileInfo(filnamn).isFile())
            return QStringLiteral("Filen ") + filnamn + QStringLiteral(" finns inte");
    }
    if (k.mailhost.trimmed().isEmpty() || k.userid.trimmed().isEmpty() || losenord.isEmpty()
        || k.email.trimmed().isEmpty() || k.subject.trimmed().isEmpty())
        return QStringLiteral("Epostuppgifter saknas.");
    return {};
}

EpostUtskick skickaepost(SmtpClient &smtp, const EpostKonto &k, const QString &losenord, const QString &caFile,
                         const QStringList &mottagare, const QString &typ, const QString &datum, const QString &bana,
                         const std::vector<Bilaga> &bilagor, const QDateTime &nu, Progress *progress)
{
    EpostUtskick ut;
    // Every address is looked at before the first message goes: one that is
    // not an address (a line break in it would give the server a command of
    // its own) stops the whole sending, not the half of it after that row.
    const QString fran = k.email.trimmed();
    for (const QString &a : QStringList{fran} + mottagare) {
        const QString fel = epostadressFel(a.trimmed());
        if (!fel.isEmpty()) {
            ut.fel = fel + QStringLiteral(" Ingen epost är skickad.");
            return ut;
        }
    }
    NullProgress ingen;
    Progress &p = progress ? *progress : ingen;
    ProgressScope scope(p);
    p.start(QString(), int(mottagare.size()));
    const QByteArray tid = QByteArray::number(nu.toMSecsSinceEpoch(), 36);
    const QByteArray grans = "=_Pelmoran_" + tid;
    const QByteArray doman = QUrl::toAce(fran.mid(fran.lastIndexOf(u'@') + 1));
    int nr = 0;
    for (const QString &till : mottagare) {
        if (!p.advance())
            break;
        SmtpRequest r;
        r.host = k.mailhost.trimmed();
        r.user = k.userid.trimmed();
        r.password = losenord;
        r.from = QString::fromLatin1(epostadressForSandning(fran));
        r.to = QString::fromLatin1(epostadressForSandning(till.trimmed()));
        r.caFile = caFile;
        const QByteArray id = "pelmoran." + tid + '.' + QByteArray::number(++nr) + '.'
            + QByteArray::number(quint32(Random::instance().bounded(0x7FFFFFFF)), 36) + '@' + doman;
        r.message = mimeMeddelande(fran, till.trimmed(), k.subject, typ + u' ' + datum + u' ' + bana, bilagor, nu, grans, id);
        try {
            smtp.send(r);
        } catch (const HttpError &e) {
            ut.fel = e.text();
            break;
        }
        ++ut.skickade;
    }
    return ut;
}

} // namespace ds
