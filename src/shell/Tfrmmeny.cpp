#include "Tfrmmeny.h"
#include "Clock.h"
#include "Connection.h"
#include "DbError.h"
#include "DbErrorBox.h"
#include "ErrorBox.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "TAboutBox.h"
#include "Tdlgcalender.h"
#include "TdlgLosenord.h"
#include "Tdm.h"
#include "TfrmPath.h"
#include "Webbplats.h"

#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStandardPaths>
#include <exception>

namespace {

enum class Slag {
    Meny,     // a menu, or a submenu of the menu it sits in
    Post,     // an item
    DoldPost, // an item that is present but hidden, so it cannot be chosen
    Avdelare, // a separator line
};

struct Menyrad
{
    const char *meny;  // objectName of the menu it sits in; "" for the menu bar
    const char *namn;  // the component's name, set as objectName
    const char *text;  // the caption, with "&" before the access key
    Slag slag;
    void (Tfrmmeny::*klick)(); // the shell's own handler; null: the app gives an opener
};

// The main menu in display order. An item without a handler
// here stays disabled until setOpener gives it one. Access keys are unique
// within each menu, so a key opens its item at once instead of only
// stepping between the items that share it.
const Menyrad menytrad[] = {
    {"", "Program1", "&Program", Slag::Meny, nullptr},
    {"Program1", "Startlista1", "&Startlista", Slag::DoldPost, nullptr},
    {"Program1", "Startlista2", "S&tartlista", Slag::Post, nullptr},
    {"Program1", "Ranking1", "&Ranking", Slag::Post, nullptr},
    {"Program1", "DagensDubbel1", "&DagensDubbel", Slag::Post, nullptr},
    {"Program1", "Oddsanalys1", "&Oddsanalys", Slag::Post, nullptr},
    {"Program1", "Spelfrslag1", "&Spelförslag", Slag::Post, nullptr},
    {"Program1", "Regression1", "R&egression", Slag::Post, nullptr},
    {"Program1", "Optimering1", "O&ptimering", Slag::Post, nullptr},
    {"Program1", "Slumpspel1", "Sl&umpspel", Slag::Post, nullptr},
    {"Program1", "Stabilitetsvrde1", "Stabilitets&värde", Slag::Post, nullptr},
    {"Program1", "Oddslarm1", "Odds&larm", Slag::DoldPost, nullptr},
    {"Program1", "Kellykalkylator1", "&Kellykalkylator", Slag::Post, nullptr},

    {"", "System1", "&System", Slag::Meny, nullptr},
    {"System1", "Datasystem1", "&Datasystem", Slag::Post, nullptr},
    {"System1", "Reduceradesystem1", "&Reducerade system", Slag::Post, nullptr},
    {"System1", "Generator1", "&Generator", Slag::Post, nullptr},
    {"System1", "Speladesystem1", "&Spelade system", Slag::Post, nullptr},

    {"", "Register1", "&Register", Slag::Meny, nullptr},
    {"Register1", "Hstar1", "&Hästar", Slag::Post, nullptr},
    {"Register1", "Avelshingstar1", "&Avelshingstar", Slag::Post, nullptr},
    {"Register1", "Odds2", "&Odds", Slag::Post, nullptr},
    {"Register1", "Kusk1", "&Kusk", Slag::Post, nullptr},
    {"Register1", "Banor1", "&Banor", Slag::Post, nullptr},
    {"Register1", "Variabler1", "&Variabler", Slag::Post, nullptr},
    {"Register1", "rnare1", "&Tränare", Slag::Post, nullptr},
    {"Register1", "gare1", "&Ägare", Slag::Post, nullptr},
    {"Register1", "Utdelning1", "&Utdelning", Slag::Post, nullptr},
    {"Register1", "Klass1", "K&lass", Slag::Post, nullptr},
    {"Register1", "Kommentarer1", "Ko&mmentarer", Slag::Post, nullptr},

    {"", "Instllningar1", "&Inställningar", Slag::Meny, nullptr},
    {"Instllningar1", "Urval1", "&Urval", Slag::Post, nullptr},
    {"Instllningar1", "Frger1", "&Färger", Slag::Post, nullptr},
    {"Instllningar1", "Startdatum1", "&Startdatum", Slag::Post, nullptr},
    {"Instllningar1", "Omrkningtider1", "&Omräkning tider", Slag::Post, nullptr},
    {"Instllningar1", "Omrkningtiderperspr1", "Omräkning &tider per spår", Slag::Post, nullptr},
    {"Instllningar1", "Grafikgrupper1", "&Grafikgrupper", Slag::Post, nullptr},
    {"Instllningar1", "Variabelinstllning1", "&Variabelinställning", Slag::Post, nullptr},
    {"Instllningar1", "Ekvationsgrupper1", "&Ekvationsgrupper", Slag::Post, nullptr},
    {"Instllningar1", "Kopierainstllningar1", "Lokala &Kopior", Slag::Post, nullptr},
    // Our addition: the database password goes into the protected store.
    {"Instllningar1", "", "", Slag::Avdelare, nullptr},
    {"Instllningar1", "Databaslosenord1", "&Databaslösenord...", Slag::Post, &Tfrmmeny::Databaslosenord1Click},

    {"", "Import1", "I&mport", Slag::Meny, nullptr},
    {"Import1", "Nyatvlingar1", "&Nya tävlingar", Slag::Post, nullptr},
    {"Import1", "Odds1", "&Odds FTP", Slag::Post, nullptr},
    {"Import1", "extTVOdds1", "Odds &Http", Slag::Post, nullptr},
    {"Import1", "Resultat1", "&Resultat", Slag::Post, nullptr},
    {"Import1", "Mnadsresultat1", "&Månadsresultat", Slag::Post, nullptr},

    {"", "Statistik1", "S&tatistik", Slag::Meny, nullptr},
    {"Statistik1", "Sprstatistik1", "&Spårstatistik", Slag::Post, nullptr},
    {"Statistik1", "Knlder1", "&Kön o ålder", Slag::Post, nullptr},
    {"Statistik1", "Kuskstatistikperbana1", "Kuskstatistik per &bana", Slag::Post, nullptr},
    {"Statistik1", "Maskintid1", "&Maskintid", Slag::Post, nullptr},
    {"Statistik1", "vrigStatistik1", "Övrig Statistik", Slag::Meny, nullptr},
    {"vrigStatistik1", "Galopp1", "&Galopp", Slag::Post, nullptr},
    {"vrigStatistik1", "Rakasegrar1", "&Raka segrar", Slag::Post, nullptr},
    {"vrigStatistik1", "Uppehll1", "&Uppehåll", Slag::Post, nullptr},
    {"vrigStatistik1", "FramBakspr1", "Fram/Bakspår", Slag::Post, nullptr},
    {"Statistik1", "StatistikperABCD1", "Statistik per &ABCD", Slag::Post, nullptr},
    {"Statistik1", "Variabelstatistik1", "&Variabelstatistik", Slag::Post, nullptr},
    {"Statistik1", "Ekonomiskutvrdering1", "&Ekonomisk utvärdering", Slag::Post, nullptr},
    {"Statistik1", "Rankingvinnare1", "&Rankingvinnare", Slag::Post, nullptr},
    {"Statistik1", "Vinstchansperranktal1", "V&inster per rank", Slag::Post, nullptr},
    {"Statistik1", "Egnascript1", "E&gna script", Slag::Post, nullptr},
    {"Statistik1", "Ranksumma1", "Ranksumma-S&tatistik", Slag::Post, nullptr},
    {"Statistik1", "P2Odds1", "Ranksumma-Skatt&ning", Slag::Post, nullptr},

    {"", "Underhll1", "&Underhåll", Slag::Meny, nullptr},
    {"Underhll1", "Database1", "&Databaser", Slag::Post, nullptr},
    {"Underhll1", "otalstatistik1", "&Totalstatistik", Slag::Post, nullptr},
    {"Underhll1", "Berkningsdatum1", "&Beräkningsdatum", Slag::Post, nullptr},
    {"Underhll1", "N1", "&Summor o kvadrater", Slag::Post, nullptr},
    {"Underhll1", "Rankingallatvlingar1", "&Ranking alla tävlingar", Slag::Post, nullptr},
    {"Underhll1", "Inbrdesmten1", "&Inbördes möten", Slag::Post, nullptr},
    {"Underhll1", "Gallring1", "&Gallring", Slag::Post, nullptr},
    {"Underhll1", "Uppdatering1", "&Uppdatering", Slag::Post, nullptr},
    {"Underhll1", "ExporttillExcel1", "&Export till Excel", Slag::Post, nullptr},
    {"Underhll1", "Dubletterilopp1", "Dub&letter i lopp", Slag::Post, nullptr},
    {"Underhll1", "V86XPress1", "&V86 XPress", Slag::Post, nullptr},
    {"Underhll1", "Skvg1", "S&ökväg", Slag::Post, &Tfrmmeny::Skvg1Click},
    {"Underhll1", "Antalhstarilopp1", "&Antal hästar i lopp", Slag::Post, nullptr},
    {"Underhll1", "ExtraSpelform1", "E&xtra Spelform", Slag::Post, nullptr},

    // The maker's web site, an item of the menu bar itself; its caption is
    // the site's name (null here: it comes from the setting).
    {"", "Webbplats1", nullptr, Slag::Post, &Tfrmmeny::Webbplats1Click},

    {"", "Fnster1", "&Fönster", Slag::Meny, nullptr},
    {"Fnster1", "verUnder1", "&Över/Under", Slag::Post, &Tfrmmeny::verUnder1Click},
    {"Fnster1", "Ordna1", "&Ordna", Slag::Post, &Tfrmmeny::Ordna1Click},
    {"Fnster1", "Stngalla1", "&Stäng alla", Slag::Post, &Tfrmmeny::stangalla},

    {"", "Hjlp1", "&Hjälp", Slag::Meny, nullptr},
    {"Hjlp1", "Innehll1", "&Innehåll", Slag::Post, &Tfrmmeny::Innehll1Click},
    {"Hjlp1", "ManuelPDF1", "&Manual - PDF", Slag::Post, &Tfrmmeny::ManuelPDF1Click},
    {"Hjlp1", "OmPelmoran1", "&Om Pelmoran", Slag::Post, &Tfrmmeny::OmPelmoran1Click},
    {"Hjlp1", "Kalender1", "Kalender", Slag::Post, &Tfrmmeny::Kalender1Click},
};

} // namespace

Tfrmmeny::Tfrmmeny(QWidget *parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
    , m_status(new PanelStatusBar({250, 200, 200, 200, 50}, this))
{
    setObjectName(QStringLiteral("frmmeny"));
    setWindowTitle(QStringLiteral("Pelmoran"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(m_status);
    byggmeny();
    // A connection lost to a restarted server is opened again at the start of
    // the next unit of work (Db::reconnectIfLost); the user is told here.
    Connection::setReopenListener(QString::fromLatin1(Tdm::ConnectionName), [this] {
        setStatusPanel(2, QStringLiteral(" Ny förbindelse med databasen ") + Clock::instance().now().toString(QStringLiteral("HH:mm")));
    });
}

Tfrmmeny::~Tfrmmeny()
{
    Connection::setReopenListener(QString::fromLatin1(Tdm::ConnectionName), {});
}

QString Tfrmmeny::FormCreate()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    homepath = QDir::cleanPath(base + QStringLiteral("/Pelmoran")) + QLatin1Char('/');
    if (!QDir().mkpath(homepath))
        return QStringLiteral("Kan inte skapa katalog") + homepath;
    return {};
}

void Tfrmmeny::byggmeny()
{
    QMenuBar *cal = menuBar();
    cal->setObjectName(QStringLiteral("cal"));

    QHash<QString, QMenu *> menyer;
    for (const Menyrad &r : menytrad) {
        const QString namn = QString::fromLatin1(r.namn);
        const QString text = r.text ? QString::fromUtf8(r.text) : Webbplats::namn();
        QMenu *i = menyer.value(QString::fromLatin1(r.meny));
        if (r.slag == Slag::Meny) {
            QMenu *m = i ? i->addMenu(text) : cal->addMenu(text);
            m->setObjectName(namn);
            m->menuAction()->setObjectName(namn + QStringLiteral("Action"));
            menyer.insert(namn, m);
            continue;
        }
        if (r.slag == Slag::Avdelare) {
            i->addSeparator();
            continue;
        }
        QAction *a = i ? i->addAction(text) : cal->addAction(text);
        a->setObjectName(namn);
        a->setVisible(r.slag != Slag::DoldPost);
        m_poster.insert(namn, a);
        if (r.klick) {
            const auto klick = r.klick;
            connect(a, &QAction::triggered, this, [this, klick] { kor([this, klick] { (this->*klick)(); }); });
        } else {
            a->setEnabled(false);
        }
    }

    // Below its own items the window menu lists the open child windows.
    m_fonster = menyer.value(QStringLiteral("Fnster1"));
    connect(m_fonster, &QMenu::aboutToShow, this, &Tfrmmeny::fyllFonster);
}

bool Tfrmmeny::setOpener(const QString &namn, Oppnare oppna)
{
    QAction *a = m_poster.value(namn);
    if (!a || !oppna)
        return false;
    disconnect(a, &QAction::triggered, this, nullptr);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, oppna = std::move(oppna)] { kor(oppna); });
    return true;
}

QAction *Tfrmmeny::menyPost(const QString &namn) const
{
    return m_poster.value(namn);
}

void Tfrmmeny::kor(const Oppnare &oppna)
{
    // An item's window that cannot open (the server refused, a file could not be
    // read) says why in the error box and leaves the menu usable.
    try {
        // Choosing an item starts a unit of work: a connection the server
        // dropped meanwhile is opened again first.
        if (m_dm)
            m_dm->db().reconnectIfLost();
        oppna();
    } catch (const DbError &e) {
        ErrorBox::show(this, e);
    } catch (const std::exception &e) {
        ErrorBox::show(this, QString::fromUtf8(e.what()));
    }
}

namespace {
// The first control of `sub` that Tab reaches takes the keyboard, unless a
// control of the window has it already.
void ge_fokus(QMdiSubWindow *sub)
{
    QWidget *har = QApplication::focusWidget();
    if (har && sub->isAncestorOf(har))
        return;
    QWidget *inne = sub->widget();
    if (!inne)
        return;
    if (QWidget *f = inne->focusWidget(); f && f->isVisible() && f->isEnabled()) {
        f->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The window's own fields and grids before its tool bar's buttons.
    QWidget *knapp = nullptr;
    for (QWidget *f = inne->nextInFocusChain(); f && f != inne; f = f->nextInFocusChain()) {
        if (!inne->isAncestorOf(f) || !(f->focusPolicy() & Qt::TabFocus) || !f->isVisible() || !f->isEnabled())
            continue;
        bool iVerktygsrad = false;
        for (QWidget *p = f->parentWidget(); p && p != inne; p = p->parentWidget())
            iVerktygsrad = iVerktygsrad || qobject_cast<QToolBar *>(p);
        if (!iVerktygsrad) {
            f->setFocus(Qt::TabFocusReason);
            return;
        }
        if (!knapp)
            knapp = f;
    }
    if (knapp)
        knapp->setFocus(Qt::TabFocusReason);
    else
        sub->setFocus(Qt::OtherFocusReason);
}
} // namespace

QMdiSubWindow *Tfrmmeny::visaMdi(QWidget *w)
{
    QMdiSubWindow *sub = laggTillMdi(m_mdi, w);
    // A maximised frame (restored by laddaformpos) is kept maximised by show().
    if (sub->windowState() & Qt::WindowMaximized)
        sub->showMaximized();
    else
        sub->show();
    w->show();
    m_mdi->setActiveSubWindow(sub);
    // The menu that opened the window gives the keyboard back to where it
    // was when it closes; the new window takes it after that, so that its
    // access keys and Tab work at once.
    QTimer::singleShot(0, sub, [this, sub] {
        if (m_mdi->activeSubWindow() == sub)
            ge_fokus(sub);
    });
    return sub;
}

void Tfrmmeny::visaFonster(QWidget *w)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->isWindow())
        w->setWindowFlag(Qt::Window);
    w->show();
    w->raise();
    w->activateWindow();
}

int Tfrmmeny::visaModal(QDialog *d, bool frigor)
{
    const int res = d->exec();
    if (frigor)
        delete d;
    return res;
}

void Tfrmmeny::fyllFonster()
{
    for (QAction *a : std::as_const(m_fonsterlista))
        delete a;
    m_fonsterlista.clear();
    const QList<QMdiSubWindow *> list = m_mdi->subWindowList();
    if (list.isEmpty())
        return;
    m_fonsterlista << m_fonster->addSeparator();
    int n = 0;
    for (QMdiSubWindow *w : list) {
        // A caption's own "&" is a character here, not an access key.
        QString titel = w->windowTitle();
        titel.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Digits 1 to 9 are the access keys; a tenth window would repeat "1".
        ++n;
        QAction *a = m_fonster->addAction((n <= 9 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2")).arg(n).arg(titel));
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
        m_fonsterlista << a;
    }
}

QMdiSubWindow *Tfrmmeny::addChild(QWidget *w)
{
    return laggTillMdi(m_mdi, w);
}

bool Tfrmmeny::finnsmdichild(const QString &namn) const
{
    const QList<QMdiSubWindow *> list = m_mdi->subWindowList();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if ((*it)->windowTitle().contains(namn, Qt::CaseSensitive))
            return true;
    return false;
}

void Tfrmmeny::stangalla()
{
    // Timer ticks may run between two releases, so the children are asked for anew on every pass.
    // The active child goes last: releasing it makes the frame activate another one, and a window
    // woken that way starts its own work (a fetch, an error box) in the middle of the loop.
    while (!m_mdi->subWindowList().isEmpty()) {
        const QList<QMdiSubWindow *> barn = m_mdi->subWindowList();
        QMdiSubWindow *w = barn.last();
        for (QMdiSubWindow *b : barn)
            if (b != m_mdi->activeSubWindow())
                w = b;
        delete w;
        QCoreApplication::processEvents();
    }
}

void Tfrmmeny::closeEvent(QCloseEvent *e)
{
    stangalla();
    e->accept();
}

QString Tfrmmeny::statusPanel(int panel) const
{
    return m_status->text(panel);
}

void Tfrmmeny::setStatusPanel(int panel, const QString &text)
{
    m_status->setText(panel, text);
}

void Tfrmmeny::showError(const QString &text)
{
    ErrorBox::show(isVisible() ? this : nullptr, text);
}

// ---- the shell's own items ----

void Tfrmmeny::Webbplats1Click()
{
    Webbplats::oppna(Webbplats::adress());
}

void Tfrmmeny::Innehll1Click()
{
    Webbplats::oppna(Webbplats::hjalpindex());
}

void Tfrmmeny::ManuelPDF1Click()
{
    Webbplats::oppna(Webbplats::manual());
}

void Tfrmmeny::verUnder1Click()
{
    // Tiled one above the other, each as wide as the frame.
    QList<QMdiSubWindow *> list;
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            list << w;
    if (list.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int h = qMax(1, area.height() / int(list.size()));
    int y = 0;
    for (QMdiSubWindow *w : std::as_const(list)) {
        if (w->isMaximized())
            w->showNormal();
        w->setGeometry(0, y, area.width(), h);
        y += h;
    }
}

void Tfrmmeny::Ordna1Click()
{
    m_mdi->cascadeSubWindows();
}

void Tfrmmeny::OmPelmoran1Click()
{
    visaFonster(new TAboutBox(m_dm, this));
}

void Tfrmmeny::Kalender1Click()
{
    visaFonster(new Tdlgcalender(this));
}

void Tfrmmeny::Skvg1Click()
{
    auto *w = new TfrmPath(m_mdi, Db(QString::fromLatin1(Tdm::ConnectionName)));
    Tdm *dm = m_dm;
    w->sparad = [dm] {
        if (dm && dm->dspath->isOpen()) {
            dm->dspath->refresh();
            dm->dspath->findKey({1});
        }
    };
    visaMdi(w);
}

void Tfrmmeny::Databaslosenord1Click()
{
    if (!m_dm)
        return;
    TdlgLosenord dlg(m_dm->hostname, m_dm->username, this, m_dm->hostport);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_dm->closeConnection();
    m_dm->initieradm();
}

#include "moc_Tfrmmeny.cpp"
