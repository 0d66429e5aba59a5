#pragma once

#include "DsEpost.h"
#include "TfrmMall2.h"
#include "UnansweredInsert.h"

#include <QDialog>
#include <QString>
#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;
class SmtpClient;
class Tdm;

// "frmEpost": a data system's pages ("Spel") or a result file ("Resultat")
// mailed to the marked addresses, one message per address.
class TfrmEpost : public TfrmMall2
{
    Q_OBJECT

public:
    explicit TfrmEpost(Tdm &dm, QWidget *parent = nullptr);

    QString datum, bana, typ;
    QString filename;
    // A certificate to trust besides the system's for the mail server; empty: the system's only.
    QString caFil;

    QToolButton *ToolBtnEpost; // "Epostuppgifter"
    QButtonGroup *RadioGroup1; // "Typ": 0 "Spel", 1 "Resultat"
    QLineEdit *Edit1;
    QPushButton *Button1;      // "- - -"
    QProgressBar *ProgressBar1;

    void ToolBtnEpostClick();  // the account
    void ToolBtnSearchClick(); // the addresses
    void ToolBtnBlixtClick();  // "Skicka Epost"
    void Button1Click();

    // Boxes, dialogs, the file choice and the mail client; tests replace them.
    std::function<void(const QString &)> meddela;
    std::function<int(QDialog &)> visaModal;
    std::function<QString(const QString &mapp)> valjFil;
    std::function<std::unique_ptr<SmtpClient>()> smtp;

private:
    Tdm &m_dm;
};

// "Epost": the mail account. The password goes to the protected store only.
class TdlgEpostInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgEpostInfo(const ds::EpostKonto &k, const QString &losenord, QWidget *parent = nullptr);
    QLineEdit *Mailhost, *Userid, *Password, *Emailfrom, *Amne;
    ds::EpostKonto konto() const;
};

// "Epost adresser": the address list; every change is written at once.
class TdlgEpost : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgEpost(Tdm &dm, QWidget *parent = nullptr);
    QTableWidget *DBGrid1; // Id, Epostadress, Vald
    QLineEdit *EditNy;
    // Whether the address is stored (a row shown in the grid).
    bool laggTill(const QString &adress);
    void taBort(int rad);
    void DBGrid1DblClick(int rad);
    void ladda();

private:
    Tdm &m_dm;
    bool m_laddar = false;
    // A new row whose commit went unanswered, until the server has said whether it holds it.
    UnansweredInsert m_nyOsvarad;
};
