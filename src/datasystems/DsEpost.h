#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class Db;
class Progress;
class SmtpClient;

// "Epost": a data system's pages, or a result file, mailed to the marked
// addresses of table `epost`, one message per address. The account is in the
// settings row `parm`; its password only in the protected store.
namespace ds {

struct EpostKonto
{
    QString mailhost, userid, email, subject;
};

EpostKonto lasEpostKonto(const Db &db);
// Row 1 of `parm`, inserted when missing. Throws DbError.
void sparaEpostKonto(const Db &db, const EpostKonto &k);
// The key of the account's password in the protected store.
QString epostLosenordNyckel(const EpostKonto &k);

struct EpostAdress
{
    int id = 0;
    QString adress;
    QString vald; // "X" or empty
};

std::vector<EpostAdress> lasEpostAdresser(const Db &db);
// A new address row: id the highest + 1, marked "X". Returns its id.
int nyEpostAdress(const Db &db, const QString &adress);
void sparaEpostAdress(const Db &db, const EpostAdress &a);
void taBortEpostAdress(const Db &db, int id);
// Marks or unmarks the row; a row without an address stays as it is. Returns
// whether it changed.
bool vaxlaEpostVald(const Db &db, int id);

struct Bilaga
{
    QString namn;
    QByteArray data;
};

// The whole message: headers (non-ASCII words encoded), a plain-text body
// and the attachments in base64, lines ended by CR LF.
QByteArray mimeMeddelande(const QString &from, const QString &to, const QString &subject, const QString &text,
                          const std::vector<Bilaga> &bilagor, const QDateTime &datum, const QByteArray &grans);

// The first error the send check finds, or empty: the result file, then the account.
QString epostKontroll(bool resultat, const QString &filnamn, const EpostKonto &k, const QString &losenord);

struct EpostUtskick
{
    int skickade = 0;
    QString fel; // the failure that ended the run, empty when all went
};

// One message per recipient, in order: the body is "typ datum bana". A
// failure ends the run; messages sent before it stay sent.
EpostUtskick skickaepost(SmtpClient &smtp, const EpostKonto &k, const QString &losenord, const QString &caFile,
                         const QStringList &mottagare, const QString &typ, const QString &datum, const QString &bana,
                         const std::vector<Bilaga> &bilagor, const QDateTime &nu, Progress *progress);

} // namespace ds
