/*
 * Lets the operator fetch a result page, shows its text read-only and stores what it says in the
 * database. initiera clears the previous page and starts the fetch; when the page comes, the
 * callback set in the constructor keeps it in m_sida and raises m_hamtad, and sparaknapp then
 * sorts it into race result or payout and stores it. The opener must fill in url, datum, bana,
 * typ, id and filename first, since initiera and sparaknapp read them as they stand at the call.
 */
#include "Tfrmutdbrowser.h"

#include "DayTracks.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "HttpClient.h"
#include "MdiBarn.h"
#include "OperatorPageFetch.h"
#include "OperatorResultPage.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

Tfrmutdbrowser::Tfrmutdbrowser(QMdiArea *mdi, Tdm &dm, HttpSource http, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_http(std::move(http))
{
    setObjectName(QStringLiteral("frmutdbrowser"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Utdelning Browser"));
    // An empty std::function throws when it is called, so a caller that passes no source gets one
    // that makes a curl client. initiera asks it for a new client for each fetch.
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
    ToolBtnHelp = knapp(QStringLiteral("ToolBtnHelp"), QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    StatusBar1 = new PanelStatusBar({450, 480}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // m_sida and m_hamtad must be set before sparaknapp runs, because it refuses to work while
    // m_hamtad is false and reads m_sida, not the text in Memo1.
    m_hamtning = new OperatorPageFetch(this, Sidhamtning::resultatsidan(), StatusBar1, [this](const QString &sida) {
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

    // The button has two roles: with a page held it stores that page, otherwise it fetches url
    // again and stores the page when it comes.
    connect(ToolBtnSearch, &QToolButton::clicked, this, [this] {
        if (m_hamtad)
            sparaknapp();
        else
            initiera(true);
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("browserutdelning.htm"))); });
    laddaformpos(this, 50, 50, 950, 750, windowTitle());
}

// Returns false in every case, so that a failing step in sparaknapp can show its message and leave
// with one return statement.
bool Tfrmutdbrowser::fel(const QString &text)
{
    StatusBar1->setText(1, text);
    ErrorBox::show(this, text);
    return false;
}

bool Tfrmutdbrowser::hamtar() const { return m_hamtning->running(); }

bool Tfrmutdbrowser::initiera(bool spara)
{
    // A running fetch is left alone, with its page fields and its m_sparaSedan choice unchanged.
    if (m_hamtning->running())
        return false;
    // The old page is dropped before the new fetch starts. If no new page comes, m_hamtad stays
    // false and "Spara" fetches again instead of storing the previous page under fields the opener
    // may have changed.
    m_hamtad = false;
    m_sida.clear();
    Memo1->clear();
    m_sparaSedan = spara;
    filepath = m_dm.mapp(Sokvagar::Mapp::Html);
    return m_hamtning->starta(m_http(), url, filepath);
}

// Every check comes before the first write, and the page file is moved only after the store call
// has returned without throwing. A refused page therefore changes neither the database nor the
// file name.
bool Tfrmutdbrowser::sparaknapp()
{
    if (!m_hamtad)
        return fel(QStringLiteral("Websidan finns inte!"));
    const QString dag = resultatsidansDatum(datum);
    if (dag.isEmpty())
        return fel(QStringLiteral("Datumet '%1' är inget datum. Inget är sparat.").arg(datum));
    QString lopp;
    // The page's own content, together with typ, decides which way it is stored; lopp is filled in
    // by the call but not read afterwards.
    switch (kannaResultatsida(m_sida, typ, &lopp)) {
    case Resultatsidtyp::Lopp: {
        QList<DagensBana> banor;
        try {
            banor = dagensBanor(m_dm, bana);
        } catch (const DbError &e) {
            return fel(QStringLiteral("Errormessage: ") + e.text());
        }
        // The names of the day's tracks go in with the page, and the track the page names comes
        // back in r.bannamn, from which the code to store under is chosen.
        const Loppresultat r = lasLoppresultat(m_sida, dag, dagensBannamn(banor), m_dm.trackNames());
        if (!r.ok)
            return fel(r.fel);
        // On a day run at two tracks the race is the one of the track the page names.
        const QString kod = dagensBankod(banor, r.bannamn);
        LoppresultatLagring s;
        try {
            s = sparaLoppresultat(m_dm, dag, kod, r);
        } catch (const DbError &e) {
            return fel(QStringLiteral("Errormessage: ") + e.text());
        } catch (const std::runtime_error &e) {
            return fel(QString::fromStdString(e.what()));
        }
        flyttaResultatsida(filepath, loppresultatFilnamn(dag, kod, r.lopp));
        // The notes in brackets appear only when they apply. With lopp "5", kod equal to bana, two
        // unknown horses and an empty utanResultat the text ends "lopp 5 (2 hästar fanns inte i
        // loppet)".
        StatusBar1->setText(1, QStringLiteral(" Resultat uppdaterat för lopp ") + r.lopp
                                   + (kod != bana ? QStringLiteral(" (") + r.bannamn + u')' : QString())
                                   + (s.okanda > 0 ? QStringLiteral(" (%1 hästar fanns inte i loppet)").arg(s.okanda)
                                                   : QString())
                                   + (s.utanResultat.isEmpty()
                                          ? QString()
                                          : QStringLiteral(" (utan placering eller tid, inget ändrat: %1)")
                                                .arg(s.utanResultat.join(QStringLiteral(", ")))));
        return true;
    }
    case Resultatsidtyp::Utdelning: {
        const Utdelningssida u = lasUtdelningssida(m_sida, typ, dag, dagensBannamn(m_dm, bana), m_dm.trackNames());
        if (!u.ok)
            return fel(u.fel);
        // A payout page can be read without error and still belong to another day or track, so it
        // is matched against the horses of the first leg before anything is written.
        if (!utdelningssidanHorTillDagen(m_dm, m_sida, dag, bana, typ))
            return fel(QStringLiteral("Ingen av första avdelningens hästar %1 %2 finns på sidan: den gäller en annan dag "
                                      "eller bana. Inget är sparat.")
                           .arg(dag, bana));
        int utdid = 0;
        try {
            utdid = sparaUtdelning(m_dm, dag, bana, typ, id, u);
        } catch (const DbError &e) {
            return fel(QStringLiteral("Errormessage: ") + e.text());
        } catch (const std::runtime_error &e) {
            return fel(QString::fromStdString(e.what()));
        }
        // The opener is told only once the row is stored, since it reads its payout rows again.
        // The test is needed because calling an unset function throws.
        if (utdelningSparad)
            utdelningSparad(utdid);
        flyttaResultatsida(filepath, filename);
        StatusBar1->setText(1, QStringLiteral(" Utdelning och vinnare har uppdaterats"));
        return true;
    }
    case Resultatsidtyp::Okand:
        break;
    }
    return fel(QStringLiteral("Denna fil kan inte sparas"));
}

// The position is saved while the window still exists; once the close is accepted,
// WA_DeleteOnClose has it deleted.
void Tfrmutdbrowser::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
