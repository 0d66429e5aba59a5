/*
 * Fetches one web page, shows its text and reads odds from it. The caller sets url, typ, datum and
 * bana first; initiera then drops the previous page and starts the fetch, and the callback given
 * to OperatorPageFetch stores the text and, if asked to, goes on to sparaknapp. There typ decides:
 * "DD" pages are parsed and handed to ddLast, others go to sparaSpelsida, which stores the reading
 * through the data module and keeps the page file under its race's name. m_sida and m_hamtad tie
 * the steps together: nothing is read until a page has arrived.
 */
#include "TfrmOddsBrowser.h"

#include "ErrorBox.h"
#include "Formpositioner.h"
#include "HttpClient.h"
#include "Tfrmhtmlfiler.h"
#include "MdiBarn.h"
#include "OperatorPageFetch.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "StartlistOddsPage.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include "DayTracks.h"
#include "DbError.h"
#include <QDir>
#include <QFile>

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

TfrmOddsBrowser::TfrmOddsBrowser(QMdiArea *mdi, Tdm &dm, HttpSource http, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_http(std::move(http))
{
    setObjectName(QStringLiteral("frmOddsBrowser"));
    // The window is deleted once its close is accepted, so it must be created with new, and a
    // plain pointer held by the opener is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Odds Browser"));
    // Without a source from the caller, each fetch gets a new curl client.
    if (!m_http)
        m_http = [] { return std::unique_ptr<HttpClient>(new CurlHttpClient()); };
    if (mdi)
        laggTillMdi(mdi, this);
    auto *verktyg = new QToolBar(this);
    const auto knapp = [&](const QString &namn, const QString &text, QStyle::StandardPixmap ikon) {
        auto *b = new QToolButton(this);
        b->setObjectName(namn);
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(ikon));
        verktyg->addWidget(b);
        return b;
    };
    ToolBtnSearch = knapp(QStringLiteral("ToolBtnSearch"), QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolBtnEmpty = knapp(QStringLiteral("ToolBtnEmpty"), QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnBlixt = knapp(QStringLiteral("ToolBtnBlixt"), QStringLiteral("Gallra oddsfiler"), QStyle::SP_TrashIcon);
    ToolBtnHelp = knapp(QStringLiteral("ToolBtnHelp"), QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, [this] {
        WindowOpeners::htmlfiler(m_dm.mapp(Sokvagar::Mapp::Html));
    });
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    StatusBar1 = new PanelStatusBar({300, 600}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Created after StatusBar1, whose pointer it is given. The callback sets the text and the flag
    // before calling sparaknapp, which refuses to read without the flag.
    m_hamtning = new OperatorPageFetch(this, Sidhamtning::oddssidan(), StatusBar1, [this](const QString &sida) {
        m_sida = sida;
        m_hamtad = true;
        Memo1->setPlainText(m_sida);
        if (m_sparaSedan)
            sparaknapp();
    });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(verktyg);
    lay->addWidget(Memo1, 1);
    lay->addWidget(StatusBar1);

    connect(ToolBtnSearch, &QToolButton::clicked, this, [this] { initiera(true); });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("browseroddsochstreck.htm"))); });
    laddaformpos(this, 50, 50, 950, 750, windowTitle());
}

bool TfrmOddsBrowser::hamtar() const { return m_hamtning->running(); }

bool TfrmOddsBrowser::initiera(bool spara)
{
    // Tested before anything is cleared, so a refused call leaves the running fetch's settings
    // untouched.
    if (m_hamtning->running())
        return false;
    // The old page is forgotten before the new fetch starts; if that one fails or is cancelled,
    // sparaknapp finds no page instead of reading the previous one under the new fields.
    m_hamtad = false;
    m_sida.clear();
    Memo1->clear();
    m_sparaSedan = spara;
    // Set anew for each fetch, replacing whatever the opener put there.
    filepath = m_dm.mapp(Sokvagar::Mapp::Html);
    return m_hamtning->starta(m_http(), url, filepath);
}

bool TfrmOddsBrowser::sparaknapp()
{
    // The flag tells whether a page came, so an empty page still goes on to the parser and gets
    // its verdict there.
    if (!m_hamtad) {
        ErrorBox::show(this, QStringLiteral("Websidan finns inte!"));
        return false;
    }
    if (typ != QStringLiteral("DD"))
        return sparaSpelsida();
    QStringList namn;
    try {
        namn = dagensBannamn(m_dm, bana);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return false;
    }
    const DdOddssida r = lasDdOddssida(m_sida, dd1ant, dd2ant, datum, namn, m_dm.trackNames());
    if (!r.ok) {
        StatusBar1->setText(1, r.fel);
        ErrorBox::show(this, r.fel);
        return false;
    }
    // The two-argument arg fills %2 and %3 in one step, so a percent sign in the first text cannot
    // be taken for a placeholder.
    StatusBar1->setText(1, QStringLiteral("DD-odds lästa: %1 kombinationer, omsättning %2 kl %3")
                               .arg(r.antal())
                               .arg(r.oms, r.tid));
    // The receiver is optional and gets a reference to a local result, so it must copy what it
    // wants to keep.
    if (ddLast)
        ddLast(r);
    return true;
}

bool TfrmOddsBrowser::sparaSpelsida()
{
    // Tracks are looked up first, because the parser needs their names and the track code is
    // picked from them afterwards. A failure in any step up to the storing returns before lopp or
    // the kept file is changed.
    QList<DagensBana> banor;
    try {
        banor = dagensBanor(m_dm, bana);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return false;
    }
    const Spelsida s = lasSpelsida(m_sida, typ, datum, dagensBannamn(banor), m_dm.trackNames());
    if (!s.ok) {
        StatusBar1->setText(1, s.fel);
        ErrorBox::show(this, s.fel);
        return false;
    }
    // On a day run at two tracks the page's rows go to its own track's race,
    // from which the combined day's copy takes them.
    const QString kod = dagensBankod(banor, s.bannamn);
    // The leading :: is needed: inside the class the plain name finds the member function, which
    // hides the free one.
    SpelsidaLagring r;
    try {
        r = ::sparaSpelsida(m_dm, datum, kod, typ, s);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return false;
    } catch (const std::exception &e) {
        ErrorBox::show(this, QString::fromStdString(e.what()));
        return false;
    }
    // The race comes from the storing and replaces the opener's value; the file name and status
    // text below use it.
    lopp = r.lopp;
    // The read page is kept under its race's name; a page of that name already kept stays.
    const QDir dir(filepath);
    // Done after the storing has succeeded. If the name is taken, the temporary file is left where
    // it is; m_sida still holds the text either way.
    const QString namn = spelsidaFilnamn(s, datum, kod, lopp);
    if (!dir.exists(namn))
        QFile::rename(dir.filePath(QStringLiteral("oddstemp.html")), dir.filePath(namn));
    // For race 5 without s.vp and with two unmatched numbers this reads " Odds,Streck uppdaterat i
    // Lopp 5 (2 startnummer fanns inte i loppet)".
    StatusBar1->setText(1, (s.vp ? QStringLiteral(" Odds,Platsodds uppdaterat i Lopp ") : QStringLiteral(" Odds,Streck uppdaterat i Lopp "))
                               + lopp
                               + (r.saknade > 0 ? QStringLiteral(" (%1 startnummer fanns inte i loppet)").arg(r.saknade)
                                                : QString()));
    return true;
}

void TfrmOddsBrowser::closeEvent(QCloseEvent *e)
{
    // The position is saved while the window still exists, as accepting the close leads to its
    // deletion.
    sparaformpos(this);
    e->accept();
}
