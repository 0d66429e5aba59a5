/*
 * Fetches one web page, shows it as rich text and, on "Spara", stores it and passes the horses
 * read from it to a callback. The opener sets url, antlopp and overfor and then calls initiera(),
 * which starts the fetch and returns; the answer comes later to visa() or fel(). m_hamtad and
 * m_sida carry the page from visa() to sparaknapp(), which refuses to save until a page has
 * arrived. A completed save closes the window, while a failed one leaves it open.
 */
#include "TfrmSpelBrowser.h"

#include "ErrorBox.h"
#include "Formpositioner.h"
#include "HttpClient.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowFetch.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmSpelBrowser::TfrmSpelBrowser(QMdiArea *mdi, Tdm &dm, HttpSource http, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_http(std::move(http))
{
    setObjectName(QStringLiteral("frmSpelBrowser"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Spel Browser"));
    // The caller may supply its own source of clients; without one, each fetch gets a new
    // CurlHttpClient.
    if (!m_http)
        m_http = [] { return std::unique_ptr<HttpClient>(new CurlHttpClient()); };
    if (mdi)
        laggTillMdi(mdi, this);
    auto *verktyg = new QToolBar(this);
    const auto knapp = [&](const char *namn, const QString &text, QStyle::StandardPixmap ikon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(namn));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(ikon));
        verktyg->addWidget(b);
        return b;
    };
    ToolBtnEmpty = knapp("ToolBtnEmpty", QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnSearch = knapp("ToolBtnSearch", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Links leave for the desktop's browser, never loaded here.
    WebBrowser1->setOpenLinks(false);
    StatusBar1 = new PanelStatusBar({300, 300, 300}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(verktyg);
    lay->addWidget(WebBrowser1, 1);
    lay->addWidget(StatusBar1);

    m_hamtning = new WindowFetch(
        this, [this](const HttpResponse &svar) { visa(svar); },
        [this](const HttpError &e) {
            // A cancelled fetch is the user's own choice, so it is noted in the status bar without
            // an error box.
            if (e.kind() == HttpError::Cancelled)
                StatusBar1->setText(0, QStringLiteral("Hämtningen avbröts"));
            else
                fel(spelsidaFel(e));
        });
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmSpelBrowser::sparaknapp);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("spelbrowser.htm"))); });
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &TfrmSpelBrowser::lank);
    laddaformpos(this, 40, 40, 950, 700, windowTitle());
}

void TfrmSpelBrowser::lank(const QUrl &u)
{
    // Relative links are resolved against the page's address: "c.html" on a page at "/a/b.html"
    // becomes "/a/c.html" on the same host. Schemes other than http and https, and addresses
    // without a host, are ignored.
    const QUrl full = url.resolved(u);
    const QString scheme = full.scheme().toLower();
    if ((scheme == u"http" || scheme == u"https") && !full.host().isEmpty())
        Webbplats::oppna(full);
}

bool TfrmSpelBrowser::initiera()
{
    // A running fetch is left alone; going on would clear the page state while its answer is still
    // on the way.
    if (m_hamtning->running())
        return false;
    // Forgotten before the new fetch starts, so that "Spara" cannot store the previous page if
    // this fetch fails or is cancelled.
    m_hamtad = false;
    m_sida.clear();
    WebBrowser1->clear();
    filepath = m_dm.mapp(Sokvagar::Mapp::Html);
    HttpRequest r;
    try {
        r = spelsidaBegaran(url);
    } catch (const std::exception &e) {
        fel(QString::fromUtf8(e.what()));
        return false;
    }
    StatusBar1->setText(0, QStringLiteral("Hämtar sidan (Esc avbryter)"));
    return m_hamtning->start(m_http(), r);
}

bool TfrmSpelBrowser::hamtar() const { return m_hamtning->running(); }

void TfrmSpelBrowser::fel(const QString &text)
{
    StatusBar1->setText(0, QStringLiteral("Sidan kunde inte hämtas"));
    ErrorBox::show(this, text);
}

void TfrmSpelBrowser::visa(const HttpResponse &svar)
{
    try {
        m_sida = spelsidaSvar(svar);
    } catch (const std::exception &e) {
        fel(QString::fromUtf8(e.what()));
        return;
    }
    // Set only once spelsidaSvar() has accepted the answer; when it throws, sparaknapp() goes on
    // refusing.
    m_hamtad = true;
    WebBrowser1->setHtml(m_sida);
    StatusBar1->setText(0, url.host());
}

void TfrmSpelBrowser::sparaknapp()
{
    if (!m_hamtad) {
        ErrorBox::show(this, QStringLiteral("Websidan finns inte!"));
        return;
    }
    try {
        sparaSpelsida(filepath, m_sida);
    } catch (const std::exception &e) {
        ErrorBox::show(this, QString::fromStdString(e.what()));
        return;
    }
    // The saved page is what is read: the file on disk is the record of what was played from.
    QFile f(QDir(filepath).filePath(QStringLiteral("plvsqlspel.html")));
    QString text;
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(f.readAll());
    // A page that does not read leaves the frame as it is.
    const Spelforslagssida last = lasSpelforslagssida(text, antlopp);
    if (!last.ok) {
        StatusBar1->setText(0, QStringLiteral("Sidan kunde inte läsas"));
        ErrorBox::show(this, last.fel + QStringLiteral(" Ramen är inte ändrad."));
        return;
    }
    // The horses are handed over before close(), because WA_DeleteOnClose makes the window due for
    // deletion, and the callback with it. With no callback set, the page is still saved and the
    // window closes.
    if (overfor)
        overfor(last.hastar);
    close();
}
