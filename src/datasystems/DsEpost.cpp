#include "DsEpost.h"

#include "Db.h"
#include "Progress.h"
#include "SmtpClient.h"

#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QTimeZone>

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
    const int id = db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM epost")).toInt() + 1;
    db.exec(QStringLiteral("INSERT INTO epost (id, adress, vald) VALUES (?, ?, 'X')"), {id, adress});
    return id;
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

// An encoded word where the text is not plain ASCII.
QByteArray rubrik(const QString &t)
{
    bool ascii = true;
    for (QChar c : t)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii)
        return t.toLatin1();
    return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}

// A header value with no line breaks: nothing typed can add a header.
QString enRad(const QString &t)
{
    QString s = t;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.trimmed();
}

QByteArray base64Rader(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

} // namespace

QByteArray mimeMeddelande(const QString &from, const QString &to, const QString &subject, const QString &text,
                          const std::vector<Bilaga> &bilagor, const QDateTime &datum, const QByteArray &grans)
{
    QByteArray m;
    m += "From: <" + enRad(from).toUtf8() + ">\r\n";
    m += "To: <" + enRad(to).toUtf8() + ">\r\n";
    m += "Subject: " + rubrik(enRad(subject)) + "\r\n";
    m += "Date: " + QLocale::c().toString(datum.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
         + " +0000\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + grans + "\"\r\n\r\n";
    m += "--" + grans + "\r\n";
    m += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Rader(text.toUtf8());
    for (const Bilaga &b : bilagor) {
        const QByteArray namn = rubrik(enRad(QFileInfo(b.namn).fileName()).remove(QLatin1Char('"')));
        m += "--" + grans + "\r\n";
        m += "Content-Type: application/octet-stream; name=\"" + namn + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=\"" + namn + "\"\r\n\r\n";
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
    NullProgress ingen;
    Progress &p = progress ? *progress : ingen;
    ProgressScope scope(p);
    p.start(QString(), int(mottagare.size()));
    const QByteArray grans = "=_Pelmoran_" + QByteArray::number(nu.toMSecsSinceEpoch(), 36);
    for (const QString &till : mottagare) {
        if (!p.advance())
            break;
        SmtpRequest r;
        r.host = k.mailhost.trimmed();
        r.user = k.userid.trimmed();
        r.password = losenord;
        r.from = k.email.trimmed();
        r.to = till.trimmed();
        r.caFile = caFile;
        r.message = mimeMeddelande(r.from, r.to, k.subject, typ + u' ' + datum + u' ' + bana, bilagor, nu, grans);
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
