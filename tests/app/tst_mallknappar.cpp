#include "ButtonDay.h"
#include "Clock.h"
#include "Menyfonster.h"
#include "TfrmMall.h"
#include "TfrmMall2.h"
#include "Tdlgtvldagar.h"
#include "Tfrmmeny.h"
#include "WindowOpeners.h"
#include "WindowRun.h"
#include "UrlCatcher.h"
#include "WindowTestFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }


// Whether anything listens to the button: a button nobody listens to does
// nothing when pressed. A tool button listens to its own pressed() and
// released() (for its menu), so the counts are set beside a new button's.
class Lyssnare : public QToolButton
{
public:
    static bool finns(QToolButton *b)
    {
        if (b->menu() || b->defaultAction())
            return true;
        static const QList<int> tom = antal(std::make_unique<QToolButton>().get());
        return antal(b) != tom;
    }

private:
    static QList<int> antal(QToolButton *b)
    {
        auto *l = static_cast<Lyssnare *>(b);
        return {l->receivers(SIGNAL(clicked(bool))), l->receivers(SIGNAL(clicked())), l->receivers(SIGNAL(pressed())),
                l->receivers(SIGNAL(released())), l->receivers(SIGNAL(toggled(bool))),
                l->receivers(SIGNAL(triggered(QAction *)))};
    }
};

// Answers every modal window while it is shown: questions are answered no
// (nothing long starts), a dialog is confirmed the first time it is seen
// (so that the race-day picker and the choices before a window let it
// open), then cancelled.
class Svarare : public QObject
{
public:
    Svarare()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                box->reject();
                return;
            }
            auto *d = qobject_cast<QDialog *>(w);
            if (!d) {
                w->close();
                return;
            }
            if (!m_sedda.contains(d->windowTitle())) {
                m_sedda << d->windowTitle();
                auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("OKBtn"));
                if (ok && ok->isEnabled() && ok->isVisible()) {
                    ok->click();
                    return;
                }
            }
            d->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QSet<QString> m_sedda;
};


bool avMall(QWidget *w) { return qobject_cast<TfrmMall *>(w) || qobject_cast<TfrmMall2 *>(w); }
} // namespace

// Every window made from the two templates, opened as the program opens
// them (its menu, and the buttons of the windows the menu opens): after it
// is shown, each tool-bar button it shows does something. A button the
// window has no use for is not shown at all.
class TestMallKnappar : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_klocka{buttonDayNoon()};
    UrlCatcher m_browser;
    std::unique_ptr<Tfrmmeny> m_meny;
    std::unique_ptr<Tdlgtvldagar> m_picker;
    QSet<QString> m_sedda;   // the template windows looked at, by class
    QStringList m_tomma;     // "class: button" for each shown button that does nothing

    void fixture() { insertButtonDay(db(), *m_dm); }

    QList<QAction *> menyPoster() const
    {
        QList<QAction *> poster;
        QList<QMenu *> menyer;
        for (QAction *a : m_meny->menuBar()->actions())
            if (a->menu())
                menyer << a->menu();
        while (!menyer.isEmpty()) {
            QMenu *m = menyer.takeFirst();
            for (QAction *a : m->actions()) {
                if (a->menu())
                    menyer << a->menu();
                else if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !a->objectName().isEmpty())
                    poster << a;
            }
        }
        return poster;
    }

    // The template windows open now, in the MDI frame and on their own.
    QList<QWidget *> mallfonster() const
    {
        QList<QWidget *> w;
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (avMall(s->widget()) && s->widget()->isVisible())
                w << s->widget();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (avMall(t) && t->isVisible())
                w << t;
        return w;
    }

    // Looks at a window after it is shown; returns its shown, enabled buttons.
    QList<QToolButton *> granska(QWidget *w)
    {
        m_sedda << QString::fromLatin1(w->metaObject()->className());
        // As the user sees it: laid out, the tool bar included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(20);
        QList<QToolButton *> knappar;
        for (QToolBar *tb : w->findChildren<QToolBar *>()) {
            if (!tb->isVisible())
                continue;
            for (QAction *a : tb->actions()) {
                auto *b = qobject_cast<QToolButton *>(tb->widgetForAction(a));
                if (!b || !b->isVisible() || !b->isEnabled())
                    continue;
                if (!Lyssnare::finns(b))
                    m_tomma << QStringLiteral("%1 (%2): %3 \"%4\"")
                                   .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(),
                                        b->objectName(), b->toolTip());
                else
                    knappar << b;
            }
        }
        return knappar;
    }

    // The MDI frame emptied and every window beside the main window closed.
    void stangAlla()
    {
        m_meny->stangalla();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != m_meny.get() && t->isVisible() && !t->inherits("QMenu"))
                t->close();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("mallknappar"), {.errorBox = recordError, .clock = &m_klocka, .mdiSize = QSize()});
        WindowRun::setSummaryHandler([](QWidget *, const QString &) {});
        // Files the buttons hand to the desktop are not opened either.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "open");
        fixture();
        m_meny = std::make_unique<Tfrmmeny>();
        m_picker = std::make_unique<Tdlgtvldagar>(m_meny.get());
        m_picker->setDataSet(m_dm->dstvldag);
        dlgtvldagar = m_picker.get();
        kopplaMenyfonster(*m_meny, *m_dm);
        // The operator's pages are not fetched here.
        WindowOpeners::setOddssida([](const WindowOpeners::Oddssida &) {});
        m_meny->resize(1400, 900);
        m_meny->show();
    }
    void cleanupTestCase()
    {
        if (m_meny)
            m_meny->stangalla();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (avMall(t))
                t->close();
        WindowOpeners::rensa();
        dlgtvldagar = nullptr;
        m_picker.reset();
        m_meny.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        WindowRun::setSummaryHandler(nullptr);
        closeFixture();
    }

    // Each menu item; then each button of the template windows it opened,
    // and the template windows those open in turn.
    void everyShownButtonDoesSomething()
    {
        Svarare svarare;
        for (QAction *post : menyPoster()) {
            const QString namn = post->objectName();
            if (namn == QLatin1String("Stngalla1"))
                continue;
            stangAlla();
            post->trigger();
            QCoreApplication::processEvents();
            QSet<QWidget *> granskade;
            QList<QPointer<QWidget>> ko;
            for (QWidget *w : mallfonster())
                ko << w;
            // Two steps from the menu reach the windows other windows open.
            for (int steg = 0; steg < 2 && !ko.isEmpty(); ++steg) {
                QList<QPointer<QWidget>> nasta;
                for (const QPointer<QWidget> &w : std::as_const(ko)) {
                    if (!w || granskade.contains(w))
                        continue;
                    granskade << w;
                    const QList<QToolButton *> knappar = granska(w);
                    if (steg == 1)
                        continue;
                    for (QToolButton *b : knappar) {
                        QPointer<QToolButton> p = b;
                        if (!p || !p->isVisible() || !p->isEnabled())
                            continue;
                        p->click();
                        QCoreApplication::processEvents();
                        for (QWidget *n : mallfonster())
                            if (!granskade.contains(n))
                                nasta << n;
                    }
                }
                ko = nasta;
            }
        }
        stangAlla();
        QStringList sedda(m_sedda.cbegin(), m_sedda.cend());
        sedda.sort();
        qInfo().noquote() << "template windows looked at:" << sedda.size() << sedda.join(QStringLiteral(", "));
        for (const QString &t : std::as_const(m_tomma))
            qWarning().noquote() << "does nothing:" << t;
        QVERIFY2(m_tomma.isEmpty(), qPrintable(QStringLiteral("\n") + m_tomma.join(QStringLiteral("\n"))));
        // The windows that showed the template's buttons beside their own. The
        // data system's e-mail and grading windows wait for a system to be open
        // in it; their own tests look at them.
        for (const char *klass : {"TfrmSpar", "TfrmUppehall", "TfrmGalopp", "TfrmRaka", "TFrmEkUtv", "TfrmRsumStat",
                                  "TfrmEkvgrp", "TfrmKelly", "Tfrmkellydb", "TfrmVinstchans", "TfrmScript", "TfrmRedusystem",
                                  "TfrmRanksumma", "TfrmVariabelstatistik", "TfrmBerakDatum",
                                  "TfrmOptres", "TfrmOptval", "TfrmKlass", "TfrmKommreg", "TfrmKusk", "TfrmMaskintid",
                                  "TfrmVariab", "Tfrmabcd", "TfrmKellyUtv", "TfrmBestaspel", "Tfrmtranarstat", "TfrmHastar"})
            QVERIFY2(m_sedda.contains(QLatin1String(klass)), klass);
    }
};

QTEST_MAIN(TestMallKnappar)
#include "tst_mallknappar.moc"
