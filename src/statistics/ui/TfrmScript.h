#pragma once

#include "TfrmMall2.h"

#include "EgnaScript.h"
#include "UnansweredInsert.h"

#include <QDialog>

#include <functional>
#include <memory>

class ClientDataSet;
class DBGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class QTimer;
class QToolButton;
class Tdm;
class TfrmVisaScript;

// "Egna Script": the user's own SQL statements, kept, chosen, run, backed up and restored.
class TfrmScript : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmScript(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolButton1; // help
    QLineEdit *DBEdit1;       // number
    QLineEdit *DBEdit2;       // name
    QPlainTextEdit *DBMemo1;  // the statement
    QLabel *Scriptkonto;      // which account the scripts run as

    // Confirmation boxes and the information box; tests answer them.
    std::function<bool(const QString &)> bekrafta;
    std::function<void(const QString &)> meddela;
    // The script chooser; tests answer it. 0: cancelled.
    std::function<int(const QList<Script> &)> valjscript;

    void sokscript();
    // The result window of a query, or none.
    TfrmVisaScript *executescript();
    void sparascriptfil();
    void aterstall();
    // Navigator: a new script, the current one saved or removed, moving.
    void nytt();
    void spara();
    void taBort();
    bool gaTill(int id);
    int aktuelltId() const;
    QString backupfil() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void ladda(int id);
    void visa();

    Tdm &m_dm;
    QList<Script> m_scripts;
    int m_rad = -1;
    // A new script whose commit went unanswered, until the server says whether it holds it.
    UnansweredInsert m_nyOsvarad;
};

// "Sök Script": every stored script by number and name.
class TdlgScript : public QDialog
{
    Q_OBJECT

public:
    TdlgScript(const QList<Script> &scripts, QWidget *parent = nullptr);
    QTableWidget *DBGrid1;
    int valt() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QList<Script> m_scripts;
};

// "Visa Script": the result of a query, and its exports.
class TfrmVisaScript : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmVisaScript(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~TfrmVisaScript() override;

    QLineEdit *Edit1; // number
    QLineEdit *Edit2; // name
    QToolButton *ToolButton2; // XML
    QToolButton *ToolButton1; // help
    DBGrid *DBGrid1;
    QProgressBar *ProgressBar1;
    QTimer *Timer1;
    ClientDataSet *dsVisaScript;
    QString kommando;
    QString script;

    void Timer1Timer();
    QString sparaskv();
    QString sparatab();
    QString sparaxml();
    void tillexcel();
    QString exportmapp() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString fil(const QString &ext);

    Tdm &m_dm;
    std::unique_ptr<ScriptKonnection> m_konnection;
};
