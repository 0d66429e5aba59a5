#include "ButtonDay.h"
#include "Clock.h"
#include "Formpositioner.h"
#include "Menyfonster.h"
#include "TFrmTeeChartSex.h"
#include "Tdlgtvldagar.h"
#include "TfrmDD.h"
#include "TfrmGreen.h"
#include "TfrmKellydd.h"
#include "Tfrmddkuponger.h"
#include "TfrmDataSystem.h"
#include "TfrmIntervallUtdelning.h"
#include "TfrmOddshistorik.h"
#include "TfrmSpelObj.h"
#include "Tfrmdlgraderkvar.h"
#include "Tfrmkollenkelrad.h"
#include "Tfrmmeny.h"
#include "Tfrmteechartstaplar.h"
#include "UrlCatcher.h"
#include "VillkorDialoger.h"
#include "WhenModal.h"
#include "WindowOpeners.h"
#include "WindowRun.h"
#include "WindowTestFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <climits>
#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

QString namn(const QWidget *w)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
}

QString text(const QRect &r) { return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// A window that does not lie inside `yta`, described for the failure list.
QString utanfor(const QWidget *w, const QRect &r, const QRect &yta)
{
    if (yta.contains(r))
        return {};
    return QStringLiteral("%1: %2 outside %3 (minimum %4×%5)")
        .arg(namn(w), text(r), text(yta))
        .arg(w->minimumSizeHint().width())
        .arg(w->minimumSizeHint().height());
}

// Whether `k` is a part of another control or of a scroll area's own (its
// bars, headers, the line edit of a spin box or combo box), which that
// control sizes itself, rather than a control placed by the window.
bool delAvAnnan(const QWidget *k, const QWidget *fonster)
{
    for (const QWidget *p = k->parentWidget(); p && p != fonster; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p))
            return true;
        const auto *yta = qobject_cast<const QAbstractScrollArea *>(p);
        if (!yta)
            continue;
        // What a scroll area holds is placed by its window; the area's own parts are not.
        const auto *rull = qobject_cast<const QScrollArea *>(yta);
        if (rull && rull->widget() && (rull->widget() == k || rull->widget()->isAncestorOf(k)))
            continue;
        return true;
    }
    return false;
}

// The width a control needs to show what it holds: a label or a check box
// its whole text, a date or number field its longest value, a button its
// text with a little margin, a combo box or line edit the least Qt draws
// them in. 0 for what is not such a control.
int behovdBredd(const QWidget *k)
{
    if (const auto *l = qobject_cast<const QLabel *>(k)) {
        // A label that wraps takes the lines it needs; a picture is scaled or cut by design.
        if (l->wordWrap() || l->text().isEmpty())
            return 0;
        return l->sizeHint().width();
    }
    if (qobject_cast<const QAbstractSpinBox *>(k))
        return k->minimumSizeHint().width();
    if (qobject_cast<const QCheckBox *>(k) || qobject_cast<const QRadioButton *>(k))
        return static_cast<const QAbstractButton *>(k)->text().isEmpty() ? 0 : k->sizeHint().width();
    if (const auto *b = qobject_cast<const QAbstractButton *>(k)) {
        const QString t = QString(b->text()).remove(u'&');
        return t.isEmpty() ? 0 : b->fontMetrics().horizontalAdvance(t) + 6;
    }
    if (qobject_cast<const QComboBox *>(k) || qobject_cast<const QLineEdit *>(k))
        return std::min(k->minimumSizeHint().width(), k->minimumWidth() > 0 ? k->minimumWidth() : INT_MAX);
    return 0;
}

// The controls of `fonster` the user reads or uses that are shown narrower
// than they need: a date field narrower than its date, a label cut, a button
// whose text does not fit, or one squeezed to a few pixels in height.
QStringList klamda(QWidget *fonster)
{
    QStringList fel;
    for (QWidget *k : fonster->findChildren<QWidget *>()) {
        if (k->isWindow() || !k->isVisibleTo(fonster) || delAvAnnan(k, fonster))
            continue;
        // A tool bar's buttons that do not fit go behind its ">>"; a status bar's panels are cut on purpose.
        if (qobject_cast<QToolBar *>(k->parentWidget()) || qobject_cast<QStatusBar *>(k->parentWidget()))
            continue;
        const int bredd = behovdBredd(k);
        if (bredd == 0)
            continue;
        const int hojd = k->fontMetrics().height();
        if (k->width() >= bredd && k->height() >= hojd)
            continue;
        QString vad = k->objectName();
        if (auto *l = qobject_cast<QLabel *>(k))
            vad += QStringLiteral(" \"%1\"").arg(l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(k))
            vad += QStringLiteral(" \"%1\"").arg(b->text());
        fel << QStringLiteral("%1 (%8×%9, minimum %10×%11): %2 %3 is %4×%5, needs %6×%7")
                   .arg(namn(fonster), QString::fromLatin1(k->metaObject()->className()), vad)
                   .arg(k->width())
                   .arg(k->height())
                   .arg(bredd)
                   .arg(hojd)
                   .arg(fonster->width())
                   .arg(fonster->height())
                   .arg(fonster->minimumSizeHint().width())
                   .arg(fonster->minimumSizeHint().height());
    }
    return fel;
}

// Answers every modal window while it is shown, after noting whether it fits
// the screen: questions are answered no, a dialog is confirmed the first time
// it is seen (so that the race-day picker and the choices before a window
// let it open), then cancelled.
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
            QStringList fel = klamda(w);
            fel << utanfor(w, w->frameGeometry(), w->screen()->availableGeometry());
            for (const QString &f : std::as_const(fel))
                if (!f.isEmpty() && !utanfor_.contains(f))
                    utanfor_ << f;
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
    QStringList utanfor_;

private:
    QTimer m_timer;
    QSet<QString> m_sedda;
};
} // namespace

// The program on a screen of 800×600: the main window fits it with its
// buttons in sight, and every window its menu opens lies inside the frame
// (or, a window of its own, inside the screen), also where the store kept a
// place from a larger screen, with room for each of its controls.
class TestFonsterstorlek : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_klocka{buttonDayNoon()};
    UrlCatcher m_browser;
    QTemporaryDir m_config;
    std::unique_ptr<Tfrmmeny> m_meny;
    std::unique_ptr<Tdlgtvldagar> m_picker;
    QSet<QString> m_namn; // the windows the menu opened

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

    void stangAlla()
    {
        m_meny->stangalla();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != m_meny.get() && t->isVisible() && !t->inherits("QMenu"))
                t->close();
        QCoreApplication::processEvents();
    }

    // Every window now open that does not lie inside what the user sees, and
    // every control of them squeezed below what it needs. Their names are
    // kept, for the store's sections.
    QStringList utanforNu()
    {
        QStringList fel;
        const QRect yta = m_meny->mdiArea()->viewport()->rect();
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (s->isVisible()) {
                m_namn << s->widget()->objectName();
                if (const QString f = utanfor(s->widget(), s->geometry(), yta); !f.isEmpty())
                    fel << f;
                fel << klamda(s->widget());
            }
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != m_meny.get() && t->isVisible() && !t->inherits("QMenu") && t->isWindow()) {
                m_namn << t->objectName();
                if (const QString f = utanfor(t, t->frameGeometry(), t->screen()->availableGeometry()); !f.isEmpty())
                    fel << f;
                fel << klamda(t);
            }
        return fel;
    }

    // The store's places of `fonster` as a 1600×1000 screen left them, at its right and bottom.
    static void storreSkarmsPlats(const QStringList &fonster)
    {
        QSettings s(formpositionerFil(), QSettings::IniFormat);
        for (const QString &g : fonster) {
            s.beginGroup(g);
            s.setValue(QStringLiteral("Left"), 900);
            s.setValue(QStringLiteral("Top"), 500);
            s.setValue(QStringLiteral("Width"), 700);
            s.setValue(QStringLiteral("Height"), 480);
            s.setValue(QStringLiteral("InitMax"), false);
            s.endGroup();
        }
        s.sync();
    }

    // Each menu item's windows, opened one item at a time.
    QStringList oppnaAlla()
    {
        Svarare svarare;
        QStringList fel;
        for (QAction *post : menyPoster()) {
            if (post->objectName() == QLatin1String("Stngalla1"))
                continue;
            stangAlla();
            post->trigger();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const QString &f : utanforNu())
                if (!fel.contains(f))
                    fel << post->objectName() + QStringLiteral(": ") + f;
        }
        stangAlla();
        for (const QString &f : std::as_const(svarare.utanfor_))
            fel << QStringLiteral("dialog: ") + f;
        // A failure's message is cut short: the whole list goes to the log.
        for (const QString &f : std::as_const(fel))
            qInfo().noquote() << f;
        return fel;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("fonsterstorlek"),
                                {.errorBox = recordError, .clock = &m_klocka, .mdiSize = QSize()});
        WindowRun::setSummaryHandler([](QWidget *, const QString &) {});
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "open");
        insertButtonDay(db(), *m_dm);
        m_meny = std::make_unique<Tfrmmeny>();
        m_picker = std::make_unique<Tdlgtvldagar>(m_meny.get());
        m_picker->setDataSet(m_dm->dstvldag);
        dlgtvldagar = m_picker.get();
        kopplaMenyfonster(*m_meny, *m_dm);
        WindowOpeners::setOddssida([](const WindowOpeners::Oddssida &) {});
        QCOMPARE(m_meny->screen()->availableGeometry().size(), QSize(800, 600));
        m_meny->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(m_meny.get()));
    }
    void cleanupTestCase()
    {
        if (m_meny)
            stangAlla();
        WindowOpeners::rensa();
        dlgtvldagar = nullptr;
        m_picker.reset();
        m_meny.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        WindowRun::setSummaryHandler(nullptr);
        closeFixture();
    }

    // Maximised on the screen, the main window is no wider or taller than it,
    // with no window open and with the status panels' texts written.
    void theMainWindowFitsTheScreen()
    {
        m_meny->setStatusPanel(3, QStringLiteral(" Databas = fonsterstorlek"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(50);
        const QSize minst = m_meny->minimumSizeHint();
        QVERIFY2(minst.width() <= 800 && minst.height() <= 600,
                 qPrintable(QStringLiteral("minimum %1×%2").arg(minst.width()).arg(minst.height())));
        QVERIFY2(QRect(0, 0, 800, 600).contains(m_meny->frameGeometry()), qPrintable(text(m_meny->frameGeometry())));
    }

    // Every window of the menu, at its own first place and size.
    void everyWindowFitsAtItsDefaults()
    {
        QFile::remove(formpositionerFil());
        const QStringList fel = oppnaAlla();
        QVERIFY2(fel.isEmpty(), qPrintable(QStringLiteral("\n") + fel.join(QStringLiteral("\n"))));
    }

    // The same windows where the store kept a place and size of a 1600×1000
    // screen, at its right and bottom.
    void everyWindowFitsWhereALargerScreenLeftIt()
    {
        QVERIFY(!m_namn.isEmpty());
        storreSkarmsPlats(QStringList(m_namn.values()));
        const QStringList fel = oppnaAlla();
        QVERIFY2(fel.isEmpty(), qPrintable(QStringLiteral("\n") + fel.join(QStringLiteral("\n"))));
    }

    // Windows that other windows open, each opened as its opener opens it: at
    // its first place and size, and where the store kept a place of a
    // 1600×1000 screen, at its right and bottom.
    void windowsOpenedFromWindowsFit_data()
    {
        QTest::addColumn<QString>("fonster");
        QTest::addColumn<bool>("storreSkarm");
        for (const char *f : {"frmdsram", "frmIntervallUtdelning", "frmdlgraderkvar", "frmkollenkelrad", "frmddkuponger",
                              "frmGreen", "frmKellydd", "frmKommAvd", "frmVisaKomm",
                              "FrmTeeChartSex", "FrmTeeChart", "frmteechartstaplar", "dlgkeep"}) {
            QTest::addRow("%s at its first place", f) << QString::fromLatin1(f) << false;
            QTest::addRow("%s where a larger screen left it", f) << QString::fromLatin1(f) << true;
        }
    }
    void windowsOpenedFromWindowsFit()
    {
        QFETCH(QString, fonster);
        QFETCH(bool, storreSkarm);
        stangAlla();
        QFile::remove(formpositionerFil());
        if (storreSkarm)
            storreSkarmsPlats({fonster});
        QMdiArea *mdi = m_meny->mdiArea();
        auto datasystem = [&]() -> TfrmDataSystem * {
            m_meny->menyPost(QStringLiteral("Datasystem1"))->trigger();
            QCoreApplication::processEvents();
            for (QMdiSubWindow *s : mdi->subWindowList())
                if (auto *d = qobject_cast<TfrmDataSystem *>(s->widget()))
                    return d;
            return nullptr;
        };
        auto visa = [](QWidget *w) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->show();
            w->show();
        };
        if (fonster == QLatin1String("frmdsram")) {
            // "Visa Ramen" of a chosen V75 system.
            TfrmDataSystem *d = datasystem();
            QVERIFY(d);
            d->typ = QStringLiteral("V75");
            d->loppant = 7;
            d->Edittyp->setText(d->typ);
            QVERIFY(d->ToolBtnRamClick());
        } else if (fonster == QLatin1String("frmIntervallUtdelning")) {
            TfrmDataSystem *d = datasystem();
            QVERIFY(d);
            visa(new TfrmIntervallUtdelning(mdi, *d));
        } else if (fonster == QLatin1String("frmkollenkelrad")) {
            // The single-row check of a V75 system: seven legs side by side.
            TfrmDataSystem *d = datasystem();
            QVERIFY(d);
            auto *k = new Tfrmkollenkelrad(mdi, *d);
            k->antlopp = 7;
            k->initiera();
            visa(k);
        } else if (fonster == QLatin1String("frmddkuponger")) {
            // DagensDubbel's coupons and single rows.
            visa(new Tfrmddkuponger(mdi, *m_dm));
        } else if (fonster == QLatin1String("frmGreen")) {
            visa(new TfrmGreen(mdi, *m_dm));
        } else if (fonster == QLatin1String("frmKellydd")) {
            // DagensDubbel's Kelly calculator, a window of its own.
            auto *k = new TfrmKellydd(*m_dm, [] { return QList<Kelly::DdIn>(); });
            k->setAttribute(Qt::WA_DeleteOnClose);
            k->show();
        } else if (fonster == QLatin1String("frmdlgraderkvar")) {
            TfrmDataSystem *d = datasystem();
            QVERIFY(d);
            visa(new Tfrmdlgraderkvar(mdi, *d));
        } else if (fonster == QLatin1String("frmKommAvd")) {
            WindowOpeners::Kommentaravd k;
            k.datum = QStringLiteral("2025-06-10");
            k.bana = QStringLiteral("S");
            k.typ = QStringLiteral("V75");
            QVERIFY(WindowOpeners::kommentaravd(k));
        } else if (fonster == QLatin1String("frmVisaKomm")) {
            WindowOpeners::Visakomm v;
            v.datum = QStringLiteral("2025-06-10");
            v.bana = QStringLiteral("S");
            v.typ = QStringLiteral("V75");
            QVERIFY(WindowOpeners::visakomm(v));
        } else if (fonster == QLatin1String("FrmTeeChartSex")) {
            visa(new TFrmTeeChartSex(mdi));
        } else if (fonster == QLatin1String("FrmTeeChart")) {
            visa(new TfrmOddshistorik(mdi));
        } else if (fonster == QLatin1String("frmteechartstaplar")) {
            visa(new Tfrmteechartstaplar(m_meny.get()));
        } else {
            // The data system's "Villkor" for horses and drivers to keep.
            auto *d = new Tdlgkeep(ds::VillkorData{}, 7, m_meny.get());
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->setModal(false);
            d->show();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_namn.clear();
        const QStringList fel = utanforNu();
        QVERIFY2(m_namn.contains(fonster), qPrintable(QStringList(m_namn.values()).join(QStringLiteral(", "))));
        stangAlla();
        QVERIFY2(fel.isEmpty(), qPrintable(QStringLiteral("\n") + fel.join(QStringLiteral("\n"))));
    }

    // "DagensDubbel" opened from the menu, and a daily double of 15 and 15
    // posts chosen with "Sök Dagens Dubbel": the window stays as wide as it
    // opened and inside the frame, its grids share the width and scroll, and
    // none of its fields is squeezed.
    void dagensDubbelKeepsInsideWhenADoubleIsLoaded()
    {
        stangAlla();
        QFile::remove(formpositionerFil());
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, dd1, dd2) VALUES (2, '2024-03-08', 'S', 'V64', 3, 4)");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (23, '2024-03-08', 'S', 3), (24, '2024-03-08', 'S', 4)");
        for (int tvl : {23, 24})
            for (int spar = 1; spar <= 15; ++spar)
                db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v86) VALUES (?, ?, 1, ?, 10)",
                          {tvl * 100 + spar, tvl, spar});
        auto bort = qScopeGuard([this] {
            db().exec("DELETE FROM prog WHERE tvlid IN (23, 24)");
            db().exec("DELETE FROM tvl WHERE id IN (23, 24)");
            db().exec("DELETE FROM tvldag WHERE id = 2");
            m_dm->dstvldag->close();
        });
        m_dm->dstvldag->close();
        m_meny->menyPost(QStringLiteral("DagensDubbel1"))->trigger();
        QCoreApplication::processEvents();
        TfrmDD *w = nullptr;
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (auto *d = qobject_cast<TfrmDD *>(s->widget()))
                w = d;
        QVERIFY(w);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int bredd = sub->width();
        const QRect yta = m_meny->mdiArea()->viewport()->rect();
        QVERIFY2(yta.contains(sub->geometry()), qPrintable(text(sub->geometry()) + " in " + text(yta)));

        whenModal([this](QWidget *dlg) {
            if (auto *picker = qobject_cast<Tdlgtvldagar *>(dlg)) {
                m_dm->dstvldag->locate(QStringLiteral("id"), {2});
                picker->OKBtn->click();
            } else if (auto *box = qobject_cast<QMessageBox *>(dlg)) {
                box->reject();
            }
        });
        QTest::mouseClick(w->ToolBtnSok, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 3000);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(w->Edit5->text(), QStringLiteral("15"));
        QCOMPARE(w->StringGrid1->columnCount(), 16);
        QVERIFY2(yta.contains(sub->geometry()), qPrintable(text(sub->geometry()) + " in " + text(yta)));
        QCOMPARE(sub->width(), bredd);
        // Both grids in sight, side by side.
        for (QTableWidget *g : {w->StringGrid1, w->StringGrid3}) {
            const QRect r(g->mapTo(w, QPoint(0, 0)), g->size());
            QVERIFY2(w->rect().contains(r) && g->width() > 100, qPrintable(g->objectName() + " " + text(r)));
        }
        const QStringList fel = klamda(w);
        QVERIFY2(fel.isEmpty(), qPrintable(fel.join(QStringLiteral("\n"))));
        stangAlla();
    }

    // "Spelförslag" maximised shows all it has: every tool button, each
    // "Stopp Avd" and each leg button, none behind the tool bar's ">>".
    void spelforslagMaximisedShowsEverything()
    {
        stangAlla();
        // No day loaded: all eight legs are shown, as on a day of eight legs.
        const int dag = m_dm->curdagid;
        m_dm->curdagid = 0;
        auto aterstall = qScopeGuard([&] { m_dm->curdagid = dag; });
        m_meny->menyPost(QStringLiteral("Spelfrslag1"))->trigger();
        QCoreApplication::processEvents();
        TfrmSpelObj *w = nullptr;
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (auto *o = qobject_cast<TfrmSpelObj *>(s->widget()))
                w = o;
        QVERIFY(w);
        w->parentWidget()->showMaximized();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(50);
        // What the user sees of the window: its own rectangle within the frame's area.
        QWidget *vy = m_meny->mdiArea()->viewport();
        const QRect synligt = w->rect() & QRect(w->mapFrom(vy, QPoint(0, 0)), vy->size());
        QVERIFY2(w->minimumSizeHint().width() <= vy->width(),
                 qPrintable(QStringLiteral("minimum %1 > %2").arg(w->minimumSizeHint().width()).arg(vy->width())));
        QStringList dolda;
        auto syns = [&](QWidget *k, const QString &vad) {
            const QRect r(k->mapTo(w, QPoint(0, 0)), k->size());
            if (!k->isVisible() || !synligt.contains(r))
                dolda << QStringLiteral("%1 at %2").arg(vad, text(r));
        };
        for (QToolBar *tb : w->findChildren<QToolBar *>()) {
            if (!tb->isVisible())
                continue;
            auto *ext = tb->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            if (ext && ext->isVisible())
                dolda << QStringLiteral("the tool bar's >>");
            for (QAction *a : tb->actions())
                if (QWidget *k = tb->widgetForAction(a); k && a->isVisible() && !a->isSeparator())
                    syns(k, k->objectName() + QStringLiteral(" \"") + k->toolTip() + u'"');
        }
        for (int leg = 1; leg <= 8; ++leg) {
            syns(w->CheckBox[std::size_t(leg)], w->CheckBox[std::size_t(leg)]->text());
            syns(w->AvdKnapp[std::size_t(leg)], QStringLiteral("leg button %1").arg(leg));
        }
        m_meny->grab().save(QDir::temp().filePath(QStringLiteral("fonsterstorlek_spelforslag.png")));
        QVERIFY2(dolda.isEmpty(), qPrintable(QStringLiteral("in %1 (frame %2, area %3)\n")
                                                 .arg(text(synligt), text(w->parentWidget()->geometry()),
                                                      text(m_meny->mdiArea()->viewport()->rect()))
                                             + dolda.join(QStringLiteral("\n"))));
        stangAlla();
    }
};

// The screen of 800×600 the test is about, set before the application
// opens its screens.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString fil = dir.filePath(QStringLiteral("skarm.json"));
    QFile f(fil);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"screens": [{"name": "skarm", "x": 0, "y": 0, "width": 800, "height": 600,
                "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + fil).toUtf8());
    QApplication app(argc, argv);
    TestFonsterstorlek t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_fonsterstorlek.moc"
