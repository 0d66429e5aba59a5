#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class Db;
class Progress;
class SmtpClient;
class UnansweredInsert;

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
// As above for a dialog the user may press again: a row whose commit went
// unanswered is kept in `osvarad` until the server has said whether it holds
// it; the same address added again then is that row, not a second one.
int nyEpostAdress(const Db &db, UnansweredInsert &osvarad, const QString &adress);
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

// Why `adress` cannot be mailed to, in words for the user; empty when it
// can. A plain address only: a dot-atom of ASCII before "@" (letters outside
// ASCII there are refused with their own words: they need the server's
// SMTPUTF8), a domain of labels after it, Swedish letters allowed (sent in
// the domain's ASCII form); no spaces, line breaks, quotes or brackets.
QString epostadressFel(const QString &adress);
// An address epostadressFel takes, as it goes to the server: its domain in ASCII.
QByteArray epostadressForSandning(const QString &adress);

// The whole message, lines ended by CR LF and none longer than 78
// characters: headers (a subject outside ASCII as encoded words of at most
// 75 characters, a Message-ID), a plain-text body and the attachments in
// base64, pages as text/html, each file name as an RFC 2231 parameter.
// The addresses are ones epostadressFel takes.
QByteArray mimeMeddelande(const QString &from, const QString &to, const QString &subject, const QString &text,
                          const std::vector<Bilaga> &bilagor, const QDateTime &datum, const QByteArray &grans,
                          const QByteArray &meddelandeId);

// The first error the send check finds, or empty: the result file, then the account.
QString epostKontroll(bool resultat, const QString &filnamn, const EpostKonto &k, const QString &losenord);

struct EpostUtskick
{
    int skickade = 0;
    QString fel; // the failure that ended the run, empty when all went
};

// One message per recipient, in order: the body is "typ datum bana". A
// sender or recipient that is not an address stops the run before any
// message goes; a failure ends the run; messages sent before it stay sent.
EpostUtskick skickaepost(SmtpClient &smtp, const EpostKonto &k, const QString &losenord, const QString &caFile,
                         const QStringList &mottagare, const QString &typ, const QString &datum, const QString &bana,
                         const std::vector<Bilaga> &bilagor, const QDateTime &nu, Progress *progress);

} // namespace ds
