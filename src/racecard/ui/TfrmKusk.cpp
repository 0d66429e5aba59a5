/*
 * Shows the driver register and runs its calculations, search, start lists and licence look-up.
 * The look-up is a chain through m_uppslag: ToolButton1Click() creates it, nastaSida() starts one
 * request, and the callbacks of m_hamtning hand the answer back and call nastaSida() again until
 * uppslagKlart() ends it. The statistics go from the days dialog through Timer1 to
 * kuskstatistik2(). The search and the look-up both work on the same register model, so they
 * change which rows the user sees.
 */
#include "TfrmKusk.h"
#include "Verktygsknapp.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "HorseCard.h"
#include "HttpClient.h"
#include "PanelStatusBar.h"
#include "RegisterModel.h"
#include "StartLists.h"
#include "Tdlgberakdgr.h"
#include "Tdlgkusk.h"
#include "Tdm.h"
#include "TfrmLopp.h"
#include "Webbplats.h"
#include "WindowFetch.h"

#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QLabel>

TfrmKusk::TfrmKusk(QMdiArea *mdi, Tdm &dm)
    : TfrmMall(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmKusk"));
    // The dialogs, the HTTP client and the browser are reached through these members, so a caller
    // can put in its own functions before a button is clicked.
    visaDagar = [](Tdlgberakdgr &d) { return d.exec(); };
    visaSok = [](Tdlgkusk &d) { return d.exec(); };
    http = [] { return std::unique_ptr<HttpClient>(new CurlHttpClient()); };
    oppnaSida = [](const QUrl &u) { Webbplats::oppna(u); };
    licensBas = DriverRegister::licensBas();
    // Runs one step on the look-up and then goes on with nastaSida(). A database error in the step
    // is kept as the error text and the next address is emptied, so going on or ending is still
    // decided in one place. After a cancelled look-up there is no m_uppslag, and nothing is done.
    const auto efterSida = [this](const std::function<void(DriverRegister::Licensuppslag &)> &steg) {
        if (!m_uppslag)
            return;
        try {
            steg(*m_uppslag);
        } catch (const DbError &e) {
            m_uppslag->u.fel = e.text();
            m_uppslag->hamta = QUrl();
        }
        nastaSida();
    };
    m_hamtning = new WindowFetch(
        this,
        [this, efterSida](const HttpResponse &svar) {
            QString sida, fel;
            // An answer that can't be read as a licence page becomes an error text here, because
            // the look-up itself must be told about the failure through misslyckades().
            try {
                sida = DriverRegister::licenssidaSvar(svar);
            } catch (const std::exception &e) {
                fel = QString::fromUtf8(e.what());
            }
            efterSida([&](DriverRegister::Licensuppslag &l) { fel.isEmpty() ? l.svar(sida) : l.misslyckades(fel); });
        },
        [this, efterSida](const HttpError &e) {
            // Cancelling doesn't pass through nastaSida(), so uppslagKlart() isn't run: no error
            // box, no refresh and no detail page.
            if (e.kind() == HttpError::Cancelled) {
                // The user's own word: what the pages before gave stays, nothing more is stored.
                m_uppslag.reset();
                StatusBar1->setText(1, QStringLiteral(" Hämtningen avbröts"));
                return;
            }
            efterSida([&](DriverRegister::Licensuppslag &l) { l.misslyckades(DriverRegister::licenssidaFel(e)); });
        });

    ToolBtnHelp->setToolTip(QStringLiteral("Starter för kusken"));
    ToolButton1 = laggTillKnapp("ToolButton1", QStringLiteral("Visa kusk hos ATG"));
    ToolBtnNew = laggTillKnapp("ToolBtnNew", QStringLiteral("Nästa kusknr"));
    ToolBtnStarter = laggTillKnapp("ToolBtnStarter", QStringLiteral("Hjälp"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One second after the last start() the calculation runs once. A second start() within that
    // second begins the wait anew, so two quick clicks give one calculation, with the number of
    // days that m_dm holds when the time is out.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { kuskstatistik2(m_dm.kuskdgr); });
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmKusk::ToolBtnBlixtClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmKusk::ToolBtnSearchClick);
    // The button names are crossed: ToolBtnHelp lists the driver's starts, while ToolBtnStarter
    // opens the help page.
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmKusk::visaStarter);
    connect(this, &TfrmMall::radDubbelklick, this, &TfrmKusk::visaStarter);
    connect(ToolBtnNew, &QToolButton::clicked, this, &TfrmKusk::ToolBtnNewClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmKusk::ToolButton1Click);
    connect(ToolBtnStarter, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kuskar2.htm"))); });
    visaVerktygsknapp(ToolBtnEmpty, false);
    laddaformpos(this, 25, 30, 730, 480, QStringLiteral("Kuskar"));
    setRegister(new RegisterModel(dm.db(), DriverRegister::kuskRegister(), this), QStringLiteral(" Antal: "));
}

TfrmKusk::~TfrmKusk() = default;

void TfrmKusk::ToolBtnBlixtClick()
{
    Tdlgberakdgr d(m_dm, this);
    d.Label2->setText(QStringLiteral("av kuskstatistik"));
    d.Edit1->setText(QString::number(m_dm.kuskdgr));
    if (visaDagar(d) != QDialog::Accepted)
        return;
    const int n = d.dagar();
    if (n != m_dm.kuskdgr) {
        // A failed save is shown but doesn't stop the calculation, which starts in either case.
        try {
            sparaKuskdgr(m_dm, n);
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
        }
    }
    // After the dialog has gone from the screen.
    Timer1->start();
}

// Stops the timer first, so that a direct call during the one-second wait isn't followed by a
// second calculation.
void TfrmKusk::kuskstatistik2(int dgr)
{
    Timer1->stop();
    berakna([&](Progress &) {
        DriverRegister::kuskstatistik2(m_dm, dgr, [this](const QString &t) { StatusBar1->setText(3, t); });
        return QString();
    });
    StatusBar1->setText(3, QStringLiteral(" KLART!"));
}

// Builds the whole condition before the list is touched, so a search that restriktion() refuses
// leaves the rows as they were. The number of rows found goes to registreraOmSaknas(); if that
// returns a driver number, say 512, the list is narrowed to the row with nr 512 and that row is
// selected.
void TfrmKusk::sok(const DriverRegister::Sok &s)
{
    QString where, fel;
    QVariantList values;
    if (!DriverRegister::restriktion(s, where, values, fel)) {
        ErrorBox::show(this, fel);
        return;
    }
    try {
        registerModel()->setFilter(QString());
        registerModel()->setRestriction(where, values);
        // A control character left at the end of a two-letter home track.
        if (registerModel()->count() > 0) {
            // Only the first row is looked at. "S" followed by code 13 is cut to "S", since 13 is
            // below 26, while "Sk" is kept, since k is 107.
            const QString hb = registerModel()->value(0, QStringLiteral("hembana")).toString();
            if (hb.size() == 2 && hb.at(1).unicode() < 26)
                registerModel()->setData(registerModel()->index(0, registerModel()->columnOfField(QStringLiteral("hembana"))),
                                         hb.left(1));
        }
        const int nr = DriverRegister::registreraOmSaknas(m_dm, s.namn, registerModel()->count());
        if (nr > 0) {
            registerModel()->setRestriction(QStringLiteral("nr = ?"), {nr});
            setCurrentRow(0);
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(registerModel()->count()));
}

void TfrmKusk::ToolBtnSearchClick()
{
    Tdlgkusk d(m_dm, this);
    if (visaSok(d) != QDialog::Accepted)
        return;
    // The braces fill Sok by position, so this order must follow the order of its fields.
    sok({d.EditNamn->text(), d.EditAtgkod->text(), d.EditNr->text(), d.EditLicens->text(), d.ComboHembana->currentText()});
}

// Returns the opened window, or nullptr when no row is selected, the row is still new, or the
// database fails.
QWidget *TfrmKusk::visaStarter()
{
    const int rad = currentRow();
    if (rad < 0 || registerModel()->isNew(rad))
        return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new TfrmLopp(sub ? sub->mdiArea() : nullptr, m_dm);
    try {
        QString datum;
        const int fran = DriverRegister::starterFran(m_dm, m_dm.kuskdgr, datum);
        QSqlQueryModel *m = StartLists::kusken(m_dm, registerModel()->key(rad).toInt(), fran, w);
        // QSqlQueryModel may read its rows in portions. Reading to the end first makes rowCount()
        // the full number shown after "Antal".
        while (m->canFetchMore())
            m->fetchMore();
        w->visa(m, registerModel()->value(rad, QStringLiteral("namn")).toString());
        w->StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(m->rowCount()));
        w->StatusBar1->setText(1, QStringLiteral("From ") + datum);
    } catch (const DbError &e) {
        // Override cursors are stacked, so each way out needs its own restore; here it comes
        // before the error box, which would otherwise show the wait cursor.
        QApplication::restoreOverrideCursor();
        delete w;
        ErrorBox::show(this, e.text());
        return nullptr;
    }
    QApplication::restoreOverrideCursor();
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        storlekInnanfor(w, QSize(650, s->height()));
    visaBarn(w);
    return w;
}

void TfrmKusk::ToolBtnNewClick()
{
    const int rad = currentRow();
    if (rad < 0)
        return;
    RegisterModel *m = registerModel();
    // Only a new row with a blank key gets a number. A stored driver, or a new row where a number
    // is already typed, gets the message instead, so an existing key is never replaced here.
    if (!m->isNew(rad) || !m->key(rad).toString().trimmed().isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Det finns redan Nr för kusken"));
        return;
    }
    try {
        m->setData(m->index(rad, m->columnOfField(QStringLiteral("nr"))), m_dm.getfirstfreekusknr());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmKusk::ToolButton1Click()
{
    if (m_hamtning->running())
        return;
    const int rad = currentRow();
    if (rad < 0 || registerModel()->isNew(rad))
        return;
    // The number is remembered because the user can select another row while the pages are
    // fetched; uppslagKlart() uses it to find the driver again.
    m_uppslagNr = registerModel()->key(rad).toInt();
    try {
        m_uppslag = std::make_unique<DriverRegister::Licensuppslag>(m_dm, m_uppslagNr, licensBas);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    nastaSida();
}

bool TfrmKusk::hamtar() const { return m_hamtning->running(); }

// Needs a live m_uppslag. Starts at most one request and returns; the callbacks bring control back
// here. If a request can't be built, the look-up is told and asked again whether it is finished,
// and a database error while telling it ends the loop.
void TfrmKusk::nastaSida()
{
    DriverRegister::Licensuppslag &l = *m_uppslag;
    while (!l.klar()) {
        HttpRequest r;
        try {
            r = DriverRegister::licenssidaBegaran(l.hamta);
        } catch (const std::exception &e) {
            try {
                l.misslyckades(QString::fromUtf8(e.what()));
            } catch (const DbError &d) {
                l.u.fel = d.text();
                break;
            }
            continue;
        }
        StatusBar1->setText(1, QStringLiteral(" Hämtar licenssidan (Esc avbryter)"));
        m_hamtning->start(http(), r);
        return;
    }
    uppslagKlart();
}

void TfrmKusk::uppslagKlart()
{
    // The result is copied first, because it lies inside the object that the next line deletes.
    const DriverRegister::Uppslag u = m_uppslag->u;
    m_uppslag.reset();
    StatusBar1->setText(1, u.status);
    // A failed refresh is passed over so that the outcome of the look-up is still shown.
    try {
        registerModel()->refresh();
    } catch (const DbError &) {
    }
    // A negative row becomes 0, which selects the first row.
    setCurrentRow(std::max(0, registerModel()->rowOfKey(m_uppslagNr)));
    if (!u.fel.isEmpty())
        ErrorBox::show(this, u.fel);
    if (u.detalj.isValid() && !u.detalj.isEmpty())
        oppnaSida(u.detalj);
}

#include "moc_TfrmKusk.cpp"
