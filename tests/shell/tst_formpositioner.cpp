/*
 * Checks that a window's place, size, state and caption survive closing and reopening, both in an
 * MDI frame and as a window of its own. The probe loads its place in the constructor and saves it
 * in closeEvent, so a test moves the frame, closes it, and then reads the ini file or opens a
 * second probe. One main window serves the whole run and is created after the configuration
 * directory has been redirected. Before each test the ini file is removed and the MDI area
 * emptied, so no place carries over from the test before.
 */
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "TfrmPath.h"
#include "Tfrmmeny.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QVBoxLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QDateEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QStringList g_errors;
// Installed as the ErrorBox handler by initTestCase, it collects the texts so that a test can
// count them.
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}

// A window as every window of the program: restores itself when created,
// saves itself when the user closes it.
class Probe : public QWidget
{
public:
    explicit Probe(QMdiArea *mdi)
    {
        // The object name is the group the place is stored under: the tests read keys such as
        // "frmProbe/InitMax".
        setObjectName(QStringLiteral("frmProbe"));
        setWindowTitle(QStringLiteral("Prov"));
        // The frame has to exist before the place is loaded, since it is the frame that gets
        // moved. With a null area the probe stays a top-level window.
        if (mdi)
            laggTillMdi(mdi, this);
        // The order is top, left, width, height, unlike QRect: these defaults come out as
        // QRect(122, 148, 696, 480).
        laddaformpos(this, 148, 122, 696, 480, windowTitle());
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Saving happens only on this path, so a window that goes away without a close event
        // leaves the stored place as it was.
        sparaformpos(this);
        e->accept();
    }
};

// Gives null for a window without a parent or whose parent is not an MDI frame, so use it only on
// probes opened in the area.
QMdiSubWindow *frame(QWidget *w)
{
    return qobject_cast<QMdiSubWindow *>(w->parentWidget());
}
} // namespace

class TestFormpositioner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    Tfrmmeny *m_meny = nullptr;

    // Makes a new object per call. QSettings objects on the same file within one process see each
    // other's values, so a test can read what a window has just saved.
    QSettings store() const { return QSettings(formpositionerFil(), QSettings::IniFormat); }

    // The constructor has already placed the frame when visaMdi shows it, so the geometry read
    // afterwards is the loaded one.
    Probe *openProbe()
    {
        auto *p = new Probe(m_meny->mdiArea());
        m_meny->visaMdi(p);
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the main window and before the first use of formpositionerFil(), as the
        // path of the ini file follows this variable.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ErrorBox::setHandler(recordError);
        m_meny = new Tfrmmeny;
        // The default place reaches 122 + 696 = 818 across and 148 + 480 = 628 down. The area must
        // be at least that large, or the default would be moved inside and the exact comparisons
        // would fail.
        m_meny->resize(1200, 900);
        m_meny->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_meny));
    }
    void cleanupTestCase() { delete m_meny; }
    void init()
    {
        // Emptying the area after the removal does not bring the file back, because stangalla()
        // saves nothing. On a run without a file the removal just returns false.
        QFile::remove(formpositionerFil());
        m_meny->stangalla();
    }

    void storeIsPerUserIniFile()
    {
        QCOMPARE(formpositionerFil(), m_config.path() + QStringLiteral("/Pelmoran/formpositioner.ini"));
    }

    void firstOpenGetsDefaultsAndNormal()
    {
        Probe *p = openProbe();
        QMdiSubWindow *sub = frame(p);
        QVERIFY(sub);
        QCOMPARE(sub->geometry(), QRect(122, 148, 696, 480));
        QVERIFY(!sub->isMaximized());
        QCOMPARE(p->windowTitle(), QStringLiteral("Prov"));
        QCOMPARE(sub->windowTitle(), QStringLiteral("Prov"));
    }

    void closeWritesTheSixKeys()
    {
        Probe *p = openProbe();
        // Four different numbers, so that a mix-up of Top with Left or Width with Height shows in
        // the checks below.
        frame(p)->setGeometry(30, 10, 400, 300);
        QVERIFY(frame(p)->close());
        QSettings s = store();
        s.beginGroup(QStringLiteral("frmProbe"));
        QCOMPARE(s.childKeys().size(), 6);
        QCOMPARE(s.value("Top").toInt(), 10);
        QCOMPARE(s.value("Left").toInt(), 30);
        QCOMPARE(s.value("Width").toInt(), 400);
        QCOMPARE(s.value("Height").toInt(), 300);
        QCOMPARE(s.value("Caption").toString(), QStringLiteral("Prov"));
        QCOMPARE(s.value("InitMax").toBool(), false);
    }

    void reopenedAtAnotherSizeComesBackAtIt()
    {
        Probe *p = openProbe();
        frame(p)->setGeometry(40, 25, 333, 222);
        frame(p)->close();
        // The closed frame leaves the list only once events have run. Waiting for that makes sure
        // the next probe is not measured beside the old one.
        QTRY_VERIFY(m_meny->mdiArea()->subWindowList().isEmpty());
        Probe *q = openProbe();
        QCOMPARE(frame(q)->geometry(), QRect(40, 25, 333, 222));
        QVERIFY(!frame(q)->isMaximized());
    }

    void closedMaximisedOpensMaximised()
    {
        Probe *p = openProbe();
        frame(p)->setGeometry(15, 35, 300, 200);
        frame(p)->showMaximized();
        QVERIFY(frame(p)->isMaximized());
        frame(p)->close();
        QVERIFY(store().value(QStringLiteral("frmProbe/InitMax")).toBool());
        // The size kept is the one it had before it was maximised.
        QCOMPARE(store().value(QStringLiteral("frmProbe/Width")).toInt(), 300);

        Probe *q = openProbe();
        QVERIFY(frame(q)->isMaximized());
        QCOMPARE(frame(q)->geometry().size(), m_meny->mdiArea()->viewport()->size());
        // A window opened maximised must still know its normal place, or restoring it would give
        // some other size.
        frame(q)->showNormal();
        QCOMPARE(frame(q)->geometry(), QRect(15, 35, 300, 200));
        // Closed in its normal state this time, so the stored flag has to be cleared and not left
        // from the first closing.
        frame(q)->close();
        QVERIFY(!store().value(QStringLiteral("frmProbe/InitMax")).toBool());
        QVERIFY(!frame(openProbe())->isMaximized());
    }

    void closedMinimisedOpensNormal()
    {
        Probe *p = openProbe();
        frame(p)->setGeometry(5, 6, 350, 250);
        // The place kept must be the one from before minimising; saving the minimised frame's size
        // would reopen the window as a small strip.
        frame(p)->showMinimized();
        frame(p)->close();
        QVERIFY(!store().value(QStringLiteral("frmProbe/InitMax")).toBool());
        Probe *q = openProbe();
        QVERIFY(!frame(q)->isMinimized());
        QCOMPARE(frame(q)->geometry(), QRect(5, 6, 350, 250));
    }

    void captionRoundTrip()
    {
        Probe *p = openProbe();
        // The new probe titles itself "Prov" before loading, so finding this text in it shows that
        // the stored caption replaces the title. The percent sign and the å also have to pass
        // through the ini file unchanged.
        p->setWindowTitle(QStringLiteral("Diagram: Vinst% per spår"));
        frame(p)->close();
        Probe *q = openProbe();
        QCOMPARE(q->windowTitle(), QStringLiteral("Diagram: Vinst% per spår"));
    }

    // A place kept from another screen comes back inside the frame's visible
    // area: moved in, and shrunk where it is larger than the area.
    void aPlaceOutsideTheFrameComesBackInside_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::newRow("left of and above") << "vänster";
        QTest::newRow("beyond the right and bottom") << "höger";
        QTest::newRow("larger than the frame") << "större";
        QTest::newRow("inside stays") << "inuti";
    }
    void aPlaceOutsideTheFrameComesBackInside()
    {
        QFETCH(QString, fall);
        const QSize v = m_meny->mdiArea()->viewport()->size();
        QRect sparad, vantad;
        if (fall == QLatin1String("vänster")) {
            sparad = QRect(-40, -30, 300, 200);
            vantad = QRect(0, 0, 300, 200);
        } else if (fall == QLatin1String("höger")) {
            sparad = QRect(v.width() - 100, v.height() - 50, 300, 200);
            vantad = QRect(v.width() - 300, v.height() - 200, 300, 200);
        } else if (fall == QLatin1String("större")) {
            sparad = QRect(10, 10, v.width() + 500, v.height() + 400);
            vantad = QRect(QPoint(0, 0), v);
        } else {
            sparad = vantad = QRect(40, 25, 333, 222);
        }
        QSettings s = store();
        // Only the four place keys are written. Without InitMax the window must open in its normal
        // state, and the geometry comparison relies on that.
        s.beginGroup(QStringLiteral("frmProbe"));
        s.setValue("Top", sparad.y());
        s.setValue("Left", sparad.x());
        s.setValue("Width", sparad.width());
        s.setValue("Height", sparad.height());
        s.endGroup();
        // The object is still alive when the probe opens, so the values are written out here and
        // not left to its destructor.
        s.sync();
        QCOMPARE(frame(openProbe())->geometry(), vantad);
    }

    // A window that builds its controls in boxes of their own and places
    // itself at a default smaller than they are gets the room they need:
    // the minimum counts every control, though the layouts have not been
    // to the event loop yet.
    void aDefaultSmallerThanTheControlsGivesThemRoom()
    {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("frmLitet"));
        auto *lay = new QVBoxLayout(w);
        laggTillMdi(m_meny->mdiArea(), w);
        auto *rad = new QHBoxLayout;
        for (int i = 0; i < 3; ++i) {
            auto *g = new QGroupBox(QStringLiteral("Period %1").arg(i), w);
            auto *gl = new QVBoxLayout(g);
            gl->addWidget(new QDateEdit(QDate(2026, 12, 17), g));
            gl->addWidget(new QLabel(QStringLiteral("Från och med den dagen"), g));
            rad->addWidget(g);
        }
        lay->addLayout(rad);
        // Called after the controls are in place, since the room they need can only be counted
        // once they exist. The default is 120 wide and 60 high.
        laddaformpos(w, 10, 10, 120, 60, QStringLiteral("Litet"));
        m_meny->visaMdi(w);
        // Delivers only the pending layout requests, so the controls get their final widths
        // without a full turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QWidget *k : w->findChildren<QWidget *>())
            if (qobject_cast<QDateEdit *>(k) || qobject_cast<QLabel *>(k))
                QVERIFY2(k->width() >= k->minimumSizeHint().width(),
                         qPrintable(QStringLiteral("%1 < %2").arg(k->width()).arg(k->minimumSizeHint().width())));
        QVERIFY(w->width() >= w->minimumSizeHint().width());
    }

    // A window that sizes itself to what it shows is never made larger than
    // the frame's area, and stands inside it.
    void aWindowSizingItselfStaysInside()
    {
        Probe *p = openProbe();
        QMdiSubWindow *sub = frame(p);
        const QRect yta = m_meny->mdiArea()->viewport()->rect();
        // The width asked for is 400 more than the area has and is cut to the area's; the height
        // of 300 fits and is kept.
        storlekInnanfor(p, QSize(yta.width() + 400, 300));
        QVERIFY2(yta.contains(sub->geometry()), qPrintable(QStringLiteral("%1,%2 %3×%4").arg(sub->x()).arg(sub->y())
                                                               .arg(sub->width()).arg(sub->height())));
        QCOMPARE(sub->width(), yta.width());
        QCOMPARE(sub->height(), 300);
        QCOMPARE(synligYta(p), yta.size());
        // A maximised frame keeps its state.
        sub->showMaximized();
        storlekInnanfor(p, QSize(200, 200));
        QVERIFY(sub->isMaximized());
    }

    void releasedByStangallaSavesNothing()
    {
        Probe *p = openProbe();
        frame(p)->setGeometry(1, 2, 310, 210);
        frame(p)->close();
        Probe *q = openProbe();
        // This second place is never saved: the third probe comes back at 1, 2 with 310 × 210,
        // from the only real closing.
        frame(q)->setGeometry(50, 60, 500, 400);
        m_meny->stangalla();
        QVERIFY(m_meny->mdiArea()->subWindowList().isEmpty());
        QCOMPARE(frame(openProbe())->geometry(), QRect(1, 2, 310, 210));
    }

    void windowOfItsOwn()
    {
        {
            Probe p(nullptr);
            // The default is kept where the screen has room for it; a screen
            // narrower than 818 or lower than 628 pixels moves it to lie inside.
            const QRect skarm = p.screen()->availableGeometry();
            // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 799 the
            // left edge becomes min(122, 800 - 696) = 104.
            QCOMPARE(p.geometry(), QRect(std::min(122, skarm.right() + 1 - 696), std::min(148, skarm.bottom() + 1 - 480), 696, 480));
            QVERIFY(skarm.contains(p.geometry()));
            p.show();
            p.setGeometry(70, 80, 420, 320);
            p.close();
        }
        // The first probe was closed and destroyed with its block, so this place can only come
        // from the store.
        Probe again(nullptr);
        QCOMPARE(again.geometry(), QRect(70, 80, 420, 320));
    }

    void folderWindowDefaults()
    {
        // The handler stays installed for the whole run, so texts from earlier tests could be in
        // the list and would upset the count.
        g_errors.clear();
        auto *w = new TfrmPath(m_meny->mdiArea(), Db(QStringLiteral("ingen_anslutning")));
        m_meny->visaMdi(w);
        QCOMPARE(frame(w)->geometry(), QRect(50, 20, 570, 280));
        QCOMPARE(w->windowTitle(), QStringLiteral("Sökvägar"));
        QCOMPARE(g_errors.size(), 1); // nothing to read without a connection
        frame(w)->resize(600, 300);
        frame(w)->close();
        QCOMPARE(store().value(QStringLiteral("frmPath/Width")).toInt(), 600);
    }
};

QTEST_MAIN(TestFormpositioner)
#include "tst_formpositioner.moc"
