/*
 * Keeps the user's own SQL scripts in the database, lets them be edited, and runs them. The
 * editing form holds a list of scripts and an index into it, and nearly every change goes to the
 * database first and then through a reload that refreshes both list and fields. On a run, the text
 * is read against the rules on a connection of its own. A query is then handed to a new result
 * window, which opens it after a short timer delay, while changing statements are confirmed and
 * run one by one in the editing form. The result window exports its rows to files in the same
 * folder that holds the script backup.
 */
#include "TfrmScript.h"
#include "Verktygsknapp.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// Only looks the folder up and creates nothing, so it also suits a plain existence check such as
// the one in aterstall().
QString skriptmapp(Tdm &dm)
{
    return Sokvagar::load(dm.db()).folder(Sokvagar::Mapp::Script, dm.programDir());
}

// The default folder is made when missing.
QString skapadmapp(Tdm &dm)
{
    const QString mapp = skriptmapp(dm);
    // mkpath() makes missing parent folders too and returns true when the folder already exists,
    // so a throw here means a real failure.
    if (!QDir().mkpath(mapp))
        throw std::runtime_error(("Kan inte skapa katalog " + mapp).toStdString());
    return mapp;
}

// A script that the rules or the server refuse: the program's own words, and
// under them why, which the user needs to mend it.
QString felIScriptet(const QString &orsak)
{
    return QStringLiteral("Fel i scriptet. Testa i MySql Query Browser.\n\n") + orsak;
}
} // namespace

TfrmScript::TfrmScript(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmScript"));
    // The inherited buttons take on other jobs than their names say: ToolBtnEmpty searches,
    // ToolBtnBlixt writes the backup and ToolBtnHelp restores it. The help page is on the added
    // ToolButton1.
    ToolBtnEmpty->setToolTip(QStringLiteral("Sök Script"));
    ToolBtnSearch->setToolTip(QStringLiteral("Kör Script"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Spara alla Script i textfil"));
    ToolBtnHelp->setToolTip(QStringLiteral("Läs in säkerhetskopia av script"));
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("?"));
    ToolBar1->addWidget(ToolButton1);

    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(45);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    auto *knappar = new QHBoxLayout;
    auto *forra = new QPushButton(QStringLiteral("<"), this);
    auto *nasta = new QPushButton(QStringLiteral(">"), this);
    auto *ny = new QPushButton(QStringLiteral("Nytt"), this);
    ny->setObjectName(QStringLiteral("Nytt"));
    auto *spara = new QPushButton(QStringLiteral("Spara"), this);
    spara->setObjectName(QStringLiteral("Spara"));
    auto *bort = new QPushButton(QStringLiteral("Ta bort"), this);
    bort->setObjectName(QStringLiteral("TaBort"));
    for (QPushButton *b : {forra, nasta, ny, spara, bort})
        knappar->addWidget(b);
    knappar->addStretch(1);
    // The form steps through m_scripts, not a dataset, so the inherited navigator gives way to the
    // buttons built above.
    DBNavigator1->hide();
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Nr"), DBEdit1);
    f->addRow(QStringLiteral("Namn"), DBEdit2);
    panel2Layout()->addLayout(knappar);
    panel2Layout()->addLayout(f);
    panel2Layout()->addWidget(DBMemo1, 1);
    Scriptkonto = new QLabel(this);
    Scriptkonto->setObjectName(QStringLiteral("Scriptkonto"));
    Scriptkonto->setWordWrap(true);
    // A database error must not stop the form from being built, so the label is simply left empty.
    try {
        Scriptkonto->setText(scriptkontotext(m_dm.db()));
    } catch (const DbError &) {
        // Without a connection no script runs at all.
    }
    panel2Layout()->addWidget(Scriptkonto);

    // Questions, messages and the script choice go through these callables, so the methods that
    // use them never open such a dialog directly. A replacement for valjscript must return 0 for
    // no choice, as this one does on cancel.
    bekrafta = [this](const QString &t) {
        return QMessageBox::question(this, windowTitle(), t, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    meddela = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    valjscript = [this](const QList<Script> &s) {
        TdlgScript d(s, this);
        return d.exec() == QDialog::Accepted ? d.valt() : 0;
    };
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmScript::sokscript);
    connect(ToolBtnSearch, &QToolButton::clicked, this, [this] { executescript(); });
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmScript::sparascriptfil);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmScript::aterstall);
    connect(ToolButton1, &QToolButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("egnascript2.htm"))); });
    // Both step buttons pass the neighbour's id, not its row, because ladda() fetches the list
    // anew and rows may have moved. With an empty list m_rad is -1 and neither acts: -1 > 0 is
    // false, and so is -1 + 1 < 0.
    connect(forra, &QPushButton::clicked, this, [this] {
        if (m_rad > 0)
            ladda(m_scripts.at(m_rad - 1).id);
    });
    connect(nasta, &QPushButton::clicked, this, [this] {
        if (m_rad + 1 < m_scripts.size())
            ladda(m_scripts.at(m_rad + 1).id);
    });
    connect(ny, &QPushButton::clicked, this, &TfrmScript::nytt);
    connect(spara, &QPushButton::clicked, this, &TfrmScript::spara);
    connect(bort, &QPushButton::clicked, this, &TfrmScript::taBort);

    laddaformpos(this, 40, 70, 500, 450, QStringLiteral("Egna Script"));
    // Has to come after the fields are created, since visa() writes to them. No particular script
    // is asked for, so the first one is shown.
    ladda(0);
}

// Fetches all scripts again and selects the one with the given id. When the fetch fails, the old
// list, row and fields stay as they were, so m_rad still fits m_scripts.
void TfrmScript::ladda(int id)
{
    try {
        m_scripts = laddascript(m_dm.db());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // Row 0 is the fallback when the id isn't found, and -1 marks an empty list. With ids 3, 7 and
    // 9, asking for 7 gives row 1, while 0 or a deleted id gives row 0.
    m_rad = m_scripts.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_scripts.size(); ++i)
        if (m_scripts.at(i).id == id)
            m_rad = i;
    visa();
}

// Overwrites whatever is in the fields, so unsaved edits are lost on each call. With no script
// selected, an empty Script clears them.
void TfrmScript::visa()
{
    const Script s = m_rad >= 0 ? m_scripts.at(m_rad) : Script{};
    DBEdit1->setText(m_rad >= 0 ? QString::number(s.id) : QString());
    DBEdit2->setText(s.namn);
    DBMemo1->setPlainText(s.vy);
}

// Returns 0 when the list is empty; the callers treat 0 as no script.
int TfrmScript::aktuelltId() const { return m_rad >= 0 ? m_scripts.at(m_rad).id : 0; }

// Looks in the list already in memory, and reloads only on a hit. An unknown id returns false and
// leaves the fields, with any edits, untouched.
bool TfrmScript::gaTill(int id)
{
    for (const Script &s : std::as_const(m_scripts))
        if (s.id == id) {
            ladda(id);
            return true;
        }
    return false;
}

void TfrmScript::nytt()
{
    try {
        const int id = nyttscript(m_dm.db(), m_nyOsvarad);
        ladda(id);
        DBEdit2->setFocus();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmScript::spara()
{
    if (m_rad < 0)
        return;
    try {
        sparascript(m_dm.db(), {aktuelltId(), DBEdit2->text(), DBMemo1->toPlainText()});
        // The reload brings m_scripts in line with what was stored. executescript() compares the
        // fields with that list to decide whether to save, so a stale list would make it save
        // again.
        ladda(aktuelltId());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmScript::taBort()
{
    if (m_rad < 0)
        return;
    try {
        taBortScript(m_dm.db(), aktuelltId());
        ladda(0);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmScript::sokscript()
{
    const int id = valjscript(m_scripts);
    // Cancelling, or accepting with no row selected, gives 0 and keeps the current script.
    if (id > 0)
        gaTill(id);
}

// Returns the result window when the script is a query, and nullptr in all other cases: refused,
// cancelled, failed, or changing statements that have run.
TfrmVisaScript *TfrmScript::executescript()
{
    // Taken before spara(), whose reload rewrites the memo. The run works on this copy from here
    // on.
    const QString text = DBMemo1->toPlainText();
    if (text.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Script saknas"));
        DBMemo1->setFocus();
        return nullptr;
    }
    // What is edited is what runs, and is kept.
    if (m_rad >= 0 && (text != m_scripts.at(m_rad).vy || DBEdit2->text() != m_scripts.at(m_rad).namn))
        spara();
    // A cheap first test on the leading command word, made before a connection is opened. The full
    // check of each statement follows in granskascript().
    const QString ord = kommandoord(text);
    if (scriptslag(ord) == ScriptSlag::Otillaten) {
        ErrorBox::show(this, QStringLiteral("Enbart kommandon select, show, describe, update, delete insert och create kan användas"));
        DBMemo1->setFocus();
        return nullptr;
    }
    // Every statement is read against the rules before any of them runs.
    std::unique_ptr<ScriptKonnection> k;
    // The same connection serves the check and, for changing statements, the run below. A result
    // window opens its own instead, as this one is closed when the method returns.
    QList<ScriptSats> satser;
    try {
        k = std::make_unique<ScriptKonnection>(m_dm.db());
        satser = granskascript(*k, text);
    } catch (const ScriptFel &e) {
        ErrorBox::show(this, felIScriptet(e.text));
        DBMemo1->setFocus();
        return nullptr;
    } catch (const DbError &e) {
        ErrorBox::show(this, felIScriptet(e.text()));
        return nullptr;
    }
    // The first statement decides the path, and for a query its text alone goes to the window. The
    // list must not be empty here, as first() needs an element.
    if (satser.first().slag == ScriptSlag::Fraga) {
        // Inside an MDI area the parent is a QMdiSubWindow, and the result window joins the same
        // area. Otherwise the cast gives null and the window gets no area.
        auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        auto *w = new TfrmVisaScript(sub ? sub->mdiArea() : nullptr, m_dm);
        w->Edit1->setText(DBEdit1->text());
        w->Edit2->setText(DBEdit2->text());
        w->kommando = kommandotext(ord);
        w->script = satser.first().text;
        // kommando and script must be set before the timer fires, because Timer1Timer() reads
        // them. It fires from the event loop, so not before this method has returned.
        w->Timer1->start();
        if (auto *ws = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            ws->show();
        else
            w->show();
        return w;
    }
    // Each changing statement is confirmed by its own kind, all before the first runs.
    for (const ScriptSats &s : satser) {
        QString fraga = QStringLiteral("OK att köra kommando ") + s.ord;
        // With several statements the command word alone wouldn't tell two of the same kind apart,
        // so the full text is added. One refusal drops the whole run with nothing executed.
        if (satser.size() > 1)
            fraga += QStringLiteral("\n\n") + s.text;
        if (!bekrafta(fraga))
            return nullptr;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList utfort;
    QString fel;
    // Stops at the first failure, since fel is then no longer empty. Statements that ran before it
    // are not undone here, which is why they are collected in utfort and listed in the message.
    for (qsizetype i = 0; i < satser.size() && fel.isEmpty(); ++i) {
        const ScriptSats &s = satser.at(i);
        StatusBar1->setText(0, QStringLiteral(" Kör kommando ") + s.ord);
        // The loop holds up the event loop, so the status text would not show in time without
        // painting at once.
        repaint();
        try {
            korsats(*k, s);
            utfort << s.ord + QStringLiteral(" har utförts OK");
        } catch (const DbError &e) {
            fel = QStringLiteral("Errormessage: ") + e.text() + QLatin1Char(' ') + QString::number(e.code());
            // If the second of three statements fails, i is 1 and the message reads "Sats 2 av 3",
            // followed by the one already done. The statement text is the last arg() on purpose:
            // SQL may contain something like '%1%', which a later arg() would replace.
            if (satser.size() > 1)
                fel += QStringLiteral("\n\nSats %1 av %2 kördes inte: %3").arg(i + 1).arg(satser.size()).arg(s.text)
                    + (utfort.isEmpty() ? QString() : QStringLiteral("\nRedan utfört:\n") + utfort.join(QLatin1Char('\n')));
        }
    }
    QApplication::restoreOverrideCursor();
    StatusBar1->setText(0, QString());
    if (!fel.isEmpty())
        ErrorBox::show(this, fel);
    else
        meddela(utfort.join(QLatin1Char('\n')));
    return nullptr;
}

// Joined without a separator, so the folder text has to end with one. sparascriptfil() builds its
// path the same way, and the two must stay alike for a restore to find the backup.
QString TfrmScript::backupfil() const
{
    return skriptmapp(m_dm) + QStringLiteral("script.xml");
}

void TfrmScript::sparascriptfil()
{
    try {
        sparabackup(m_dm.db(), skapadmapp(m_dm) + QStringLiteral("script.xml"));
        StatusBar1->setText(0, QStringLiteral(" Sparat i ") + backupfil());
    } catch (const DbError &e) {
        // Database errors and the folder error from skapadmapp() arrive as different types, so
        // both are caught. An exception must not escape from a Qt slot.
        ErrorBox::show(this, e.text());
    } catch (const std::exception &e) {
        ErrorBox::show(this, QString::fromStdString(e.what()));
    }
}

void TfrmScript::aterstall()
{
    const QString fil = backupfil();
    if (!QFileInfo::exists(fil)) {
        ErrorBox::show(this, QStringLiteral("Det finns ingen säkerhetskopia script.xml skapad för script"));
        return;
    }
    if (!bekrafta(QStringLiteral("OK att ta tillbaka säkerhetskopia?")))
        return;
    try {
        // The file is read in full before aterstallbackup() is called, so an exception while
        // reading leaves the stored scripts alone.
        aterstallbackup(m_dm.db(), lasbackup(fil));
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    } catch (const std::exception &e) {
        ErrorBox::show(this, QString::fromStdString(e.what()));
    }
    // Runs after a failure as well, so the form shows what the database holds now. If the selected
    // script is gone, the first one is shown.
    ladda(aktuelltId());
}

void TfrmScript::closeEvent(QCloseEvent *e) { TfrmMall2::closeEvent(e); }

TdlgScript::TdlgScript(const QList<Script> &scripts, QWidget *parent)
    : QDialog(parent)
    , m_scripts(scripts)
{
    setObjectName(QStringLiteral("dlgScript"));
    setWindowTitle(QStringLiteral("Sök Script"));
    // Rows are filled in list order and sorting is left off, so a row number is also the index
    // into m_scripts. valt() depends on that.
    DBGrid1 = new QTableWidget(int(scripts.size()), 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Namn")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < scripts.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(scripts.at(i).id)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(scripts.at(i).namn));
    }
    // Gives the dialog a current row from the start, so Enter or OK picks the first script at
    // once.
    if (!scripts.isEmpty())
        DBGrid1->selectRow(0);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    auto *avbryt = new QPushButton(QStringLiteral("&Avbryt"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(avbryt, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    auto *k = new QHBoxLayout;
    k->addStretch(1);
    k->addWidget(ok);
    k->addWidget(avbryt);
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    l->addLayout(k);
    resize(400, 400);
}

// Turns the current row into a script id, or 0 when there is no row, as with an empty list.
int TdlgScript::valt() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < m_scripts.size() ? m_scripts.at(r).id : 0;
}

// Enter accepts wherever the key event reaches the dialog, whichever button has focus by default.
// Other keys, Escape among them, keep QDialog's handling.
void TdlgScript::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

TfrmVisaScript::TfrmVisaScript(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmVisaScript"));
    visaVerktygsknapp(ToolBtnEmpty, false);
    // Here too the inherited buttons change jobs: search saves the .skv file, ToolBtnBlixt the
    // .txt file, and ToolBtnHelp opens the rows in a spreadsheet.
    ToolBtnSearch->setToolTip(QStringLiteral("Spara semikolonseparerad fil (.skv)"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Spara tabbseparerad fil (.txt)"));
    ToolBtnHelp->setToolTip(QStringLiteral("Öppna i Excel"));
    ToolButton2 = new QToolButton(ToolBar1);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("XML"));
    ToolButton2->setToolTip(QStringLiteral("Spara XML-fil"));
    ToolBar1->addWidget(ToolButton2);
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("?"));
    ToolBar1->addWidget(ToolButton1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    auto *rad = new QHBoxLayout;
    rad->addWidget(Edit1);
    rad->addWidget(Edit2, 1);
    dsVisaScript = new ClientDataSet(m_dm.db(), this);
    dsVisaScript->setObjectName(QStringLiteral("dsVisaScript"));
    auto *model = new DataSetModel(dsVisaScript, this);
    // The grid only shows a result; nothing typed in it may reach the dataset.
    model->setReadOnly(true);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(model);
    DBNavigator1->setDataSet(dsVisaScript);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One shot after 200 ms, started by whoever opens the window, so that it can appear before the
    // query blocks the program.
    Timer1->setSingleShot(true);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TfrmVisaScript::Timer1Timer);
    // Common error handling for the export buttons, since an exception must not leave a Qt slot.
    // The slots capture it by value because this local is gone once the constructor ends. The
    // returned file name is not used here, so the spreadsheet call just returns an empty string to
    // fit the signature.
    auto exportera = [this](const std::function<QString()> &f) {
        try {
            f();
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
        } catch (const std::exception &e) {
            ErrorBox::show(this, QString::fromStdString(e.what()));
        }
    };
    connect(ToolBtnSearch, &QToolButton::clicked, this, [this, exportera] { exportera([this] { return sparaskv(); }); });
    connect(ToolBtnBlixt, &QToolButton::clicked, this, [this, exportera] { exportera([this] { return sparatab(); }); });
    connect(ToolButton2, &QToolButton::clicked, this, [this, exportera] { exportera([this] { return sparaxml(); }); });
    connect(ToolBtnHelp, &QToolButton::clicked, this, [this, exportera] {
        exportera([this] {
            tillexcel();
            return QString();
        });
    });
    connect(ToolButton1, &QToolButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("egnascript2.htm"))); });
    laddaformpos(this, 60, 110, 1090, 760, QStringLiteral("Visa Script"));
}

// The dataset is a child object, deleted later by the base class, so the connection is closed
// before it.
TfrmVisaScript::~TfrmVisaScript()
{
    // The rows stay in memory; the connection goes.
    m_konnection.reset();
}

// Opens the query into dsVisaScript, which feeds the grid. The connection is made on the first run
// and kept in m_konnection, so a later run would use it again.
void TfrmVisaScript::Timer1Timer()
{
    Timer1->stop();
    StatusBar1->setText(3, kommando + QStringLiteral(" har startats"));
    // The query runs in this thread, so the started message must be painted before it blocks.
    repaint();
    try {
        if (!m_konnection)
            m_konnection = std::make_unique<ScriptKonnection>(m_dm.db());
        oppnascript(*m_konnection, *dsVisaScript, script);
    } catch (const ScriptFel &e) {
        ErrorBox::show(this, felIScriptet(e.text));
        return;
    } catch (const DbError &e) {
        ErrorBox::show(this, felIScriptet(QStringLiteral("Errormessage: ") + e.text() + QLatin1Char(' ')
                                          + QString::number(e.code())));
        return;
    }
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(dsVisaScript->recordCount()));
    StatusBar1->setText(3, kommando + QStringLiteral(" har utförts OK"));
}

// Creates the folder when missing. A failure is thrown on to the caller and ends up in the message
// box of the export buttons.
QString TfrmVisaScript::exportmapp() const
{
    const QString mapp = skriptmapp(m_dm);
    if (!QDir().mkpath(mapp))
        throw std::runtime_error(("Kan inte skapa katalog " + mapp).toStdString());
    return mapp;
}

// Builds the path from the script name in Edit2, which executescript() filled in, and shows it as
// an absolute path in the status bar.
QString TfrmVisaScript::fil(const QString &ext)
{
    const QString f = exportfilnamn(exportmapp(), Edit2->text(), ext);
    StatusBar1->setText(3, QStringLiteral(" Filen sparad i ") + QFileInfo(f).absoluteFilePath());
    return f;
}

// Inside the method the plain name would mean the member itself, so :: is needed to reach the free
// function that writes the file. The same goes for sparatab() and sparaxml().
QString TfrmVisaScript::sparaskv()
{
    const QString f = fil(QStringLiteral(".skv"));
    ::sparaskv(*dsVisaScript, f);
    return f;
}

QString TfrmVisaScript::sparatab()
{
    const QString f = fil(QStringLiteral(".txt"));
    ::sparatab(*dsVisaScript, f);
    return f;
}

QString TfrmVisaScript::sparaxml()
{
    // Names the file directly instead of through fil(), so the status bar text is left as it is.
    const QString f = exportfilnamn(exportmapp(), Edit2->text(), QStringLiteral(".xml"));
    ::sparaxml(*dsVisaScript, f);
    return f;
}

// Writes the .skv file anew on each call. If that throws, openUrl() is not reached and no older
// file is opened in its place.
void TfrmVisaScript::tillexcel()
{
    // The spreadsheet program the desktop opens semicolon files with.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(sparaskv()).absoluteFilePath()));
}

void TfrmVisaScript::closeEvent(QCloseEvent *e) { TfrmMall2::closeEvent(e); }
