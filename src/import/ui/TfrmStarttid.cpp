#include "TfrmStarttid.h"

#include "Clock.h"
#include "DbError.h"
#include "HttpClient.h"
#include "PanelStatusBar.h"
#include "StartTimePage.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTimer>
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
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    StatusBar1 = new PanelStatusBar({250, 250}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Memo1, 1);
    lay->addWidget(StatusBar1);
    resize(420, 360);

    filepath = m_dm.mapp(Sokvagar::Mapp::Html);
    filnamn = QStringLiteral("starttid.txt");
    // The page is read a moment after the window shows, so that opening it
    // from a button never waits on the network.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfrmStarttid::Timer1Timer);
    Timer1->start();
}

bool TfrmStarttid::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !m_busy) {
        url = starttidAdress(QUrl(Webbplats::installning(QStringLiteral("AtgKlassiskAdress"),
                                                         QStringLiteral("https://www.atg.se/"))))
                  .toString();
        Timer1->start();
    }
    return QWidget::event(e);
}

void TfrmStarttid::Timer1Timer()
{
    Timer1->stop();
    spara3();
}

bool TfrmStarttid::spara3()
{
    if (m_busy)
        return false;
    m_busy = true;
    struct Klar
    {
        bool &b;
        ~Klar() { b = false; }
    } klar{m_busy};
    if (url.isEmpty())
        url = starttidAdress(QUrl(Webbplats::installning(QStringLiteral("AtgKlassiskAdress"),
                                                         QStringLiteral("https://www.atg.se/"))))
                  .toString();
    const QDateTime nu = Clock::instance().now();
    StatusBar1->setText(0, QStringLiteral("Hämtar starttider ") + nu.toString(QStringLiteral("HH:mm")));
    StatusBar1->setText(1, QString());
    // Failures are told in the window, not in a box: the window reads again
    // each time it becomes active, and a box would make it active again.
    const auto fel = [this](const QString &text) {
        StatusBar1->setText(0, QStringLiteral("Inga starttider är ändrade"));
        Memo1->setPlainText(text);
        return false;
    };
    QString text;
    try {
        const std::unique_ptr<HttpClient> http = m_http();
        text = hamtaStarttidssida(*http, QUrl(url), filepath);
    } catch (const std::exception &e) {
        return fel(QString::fromStdString(e.what()));
    }
    const StarttidSida sida = lasStarttidssida(text, nu);
    const QStringList logg = starttidLogg(sida, nu.date());
    if (const QString skrivfel = sparaStarttidLogg(filepath, logg); !skrivfel.isEmpty())
        StatusBar1->setText(1, skrivfel);
    if (!sida.ok)
        return fel(sida.fel);
    StarttidLagring lagrat;
    try {
        lagrat = sparaStarttider(m_dm, sida, nu.date());
    } catch (const DbError &e) {
        return fel(QStringLiteral("Errormessage: ") + e.text() + QStringLiteral("\nInga starttider är ändrade."));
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
    return true;
}

void TfrmStarttid::closeEvent(QCloseEvent *e)
{
    // Kept for the whole run: the next opening shows this window again.
    Timer1->stop();
    hide();
    e->ignore();
}
