#include "TfrmStarttid.h"

#include "Clock.h"
#include "DbError.h"
#include "HttpClient.h"
#include "PanelStatusBar.h"
#include "Sidhamtning.h"
#include "StartTimePage.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowFetch.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

TfrmStarttid::TfrmStarttid(Tdm &dm, HttpSource http, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_dm(dm)
    , m_http(std::move(http))
{
    setObjectName(QStringLiteral("frmStarttid"));
    setWindowTitle(QStringLiteral("frmStarttid"));
    if (!m_http)
        m_http = [] { return std::unique_ptr<HttpClient>(new CurlHttpClient()); };
    ToolBtnHamta = new QToolButton(this);
    ToolBtnHamta->setObjectName(QStringLiteral("ToolBtnHamta"));
    ToolBtnHamta->setText(QStringLiteral("Hämta starttider"));
    ToolBtnHamta->setToolTip(QStringLiteral("Hämta starttider (F5)"));
    connect(ToolBtnHamta, &QToolButton::clicked, this, [this] {
        Timer1->stop();
        spara3();
    });
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    connect(f5, &QShortcut::activated, ToolBtnHamta, &QToolButton::click);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    StatusBar1 = new PanelStatusBar({250, 250}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ToolBtnHamta, 0, Qt::AlignLeft);
    lay->addWidget(Memo1, 1);
    lay->addWidget(StatusBar1);
    resize(420, 360);

    filepath = m_dm.mapp(Sokvagar::Mapp::Html);
    filnamn = QStringLiteral("starttid.txt");
    m_hamtning = new WindowFetch(
        this, [this](const HttpResponse &svar) { lasOchSpara(svar); },
        [this](const HttpError &e) { fel(Sidhamtning::starttidssidan().fel(e)); });
    // The page is read a moment after the window shows, so that opening it
    // from a button never waits on the network.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfrmStarttid::Timer1Timer);
    Timer1->start();
}

void TfrmStarttid::adress()
{
    url = starttidAdress(QUrl(Webbplats::installning(QStringLiteral("AtgKlassiskAdress"), QStringLiteral("https://www.atg.se/"))))
              .toString();
}

void TfrmStarttid::showEvent(QShowEvent *e)
{
    // Opened (or opened again after closing): the page is read shortly. A
    // window merely raised or activated again reads nothing.
    if (!e->spontaneous()) {
        adress();
        Timer1->start();
    }
    QWidget::showEvent(e);
}

void TfrmStarttid::oppna()
{
    const bool oppen = isVisible();
    show();
    raise();
    activateWindow();
    // A window shown again reads the page from its show event; one that
    // stood open would otherwise keep what it read when it was opened.
    if (oppen) {
        adress();
        Timer1->start();
    }
}

void TfrmStarttid::Timer1Timer()
{
    Timer1->stop();
    spara3();
}

bool TfrmStarttid::hamtar() const { return m_hamtning->running(); }

// Failures are told in the window, not in a box: a box over a window that
// keeps itself current would stand in the way of the next reading.
bool TfrmStarttid::fel(const QString &text)
{
    StatusBar1->setText(0, QStringLiteral("Inga starttider är ändrade"));
    Memo1->setPlainText(text);
    return false;
}

bool TfrmStarttid::spara3()
{
    if (m_hamtning->running())
        return false;
    if (url.isEmpty())
        adress();
    HttpRequest r;
    try {
        r = Sidhamtning::starttidssidan().begaran(QUrl(url));
    } catch (const std::exception &e) {
        return fel(QString::fromStdString(e.what()));
    }
    StatusBar1->setText(0, QStringLiteral("Hämtar starttider ") + Clock::instance().now().toString(QStringLiteral("HH:mm"))
                               + QStringLiteral(" (Esc avbryter)"));
    StatusBar1->setText(1, QString());
    return m_hamtning->start(m_http(), r);
}

void TfrmStarttid::lasOchSpara(const HttpResponse &svar)
{
    QString text;
    try {
        text = Sidhamtning::starttidssidan().tag(svar, filepath);
    } catch (const std::exception &e) {
        fel(QString::fromStdString(e.what()));
        return;
    }
    // The reading time is when the page came, not when it was asked for.
    const QDateTime nu = Clock::instance().now();
    const StarttidSida sida = lasStarttidssida(text, nu);
    const QStringList logg = starttidLogg(sida, nu.date());
    if (const QString skrivfel = sparaStarttidLogg(filepath, logg); !skrivfel.isEmpty())
        StatusBar1->setText(1, skrivfel);
    if (!sida.ok) {
        fel(sida.fel);
        return;
    }
    StarttidLagring lagrat;
    try {
        lagrat = sparaStarttider(m_dm, sida, nu.date());
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text() + QStringLiteral("\nInga starttider är ändrade."));
        return;
    }
    QStringList rader;
    for (const StarttidBana &b : sida.banor)
        rader << QStringLiteral("%1: lopp %2 kl %3, 1:a start %4")
                     .arg(b.namn, b.lopp.isEmpty() ? QStringLiteral("-") : b.lopp, b.tid.isEmpty() ? QStringLiteral("-") : b.tid,
                          b.forstaTid.isEmpty() ? QStringLiteral("-") : b.forstaTid);
    if (!lagrat.okandaBanor.isEmpty())
        rader << QString() << QStringLiteral("Okända banor (finns inte i banregistret): ") + lagrat.okandaBanor.join(QStringLiteral(", "));
    Memo1->setPlainText(rader.join(u'\n'));
    StatusBar1->setText(0, QStringLiteral("Starttider lästa kl ") + sida.klocka);
    StatusBar1->setText(1, QStringLiteral("%1 starttider ändrade").arg(lagrat.andrade));
}

void TfrmStarttid::closeEvent(QCloseEvent *e)
{
    // Kept for the whole run: the next opening shows this window again.
    Timer1->stop();
    hide();
    e->ignore();
}
