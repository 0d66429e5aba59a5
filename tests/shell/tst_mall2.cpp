/*
 * Checks the template window TfrmMall2, the record navigator it carries, and how a window derived
 * from it is placed and saved inside the Tfrmmeny main window. The navigator tests fill a small
 * dataset with rows(), attach it with setDataSet(), press buttons through btnClick() or click(),
 * and compare the states that enabledButtons() packs into a string. After moving or closing the
 * dataset directly, they let the event loop run before they read the buttons. The tests share a
 * temporary configuration directory that is set up before the first of them runs.
 */
#include "ClientDataSet.h"
#include "DBNavigator.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "TfrmMall2.h"
#include "Tfrmmeny.h"

#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// A window built on the template, as the registers and statistics windows are.
class TfrmProv : public TfrmMall2
{
public:
    explicit TfrmProv(QMdiArea *mdi)
        : TfrmMall2(mdi)
    {
        // The object name is the group the geometry is stored under, as in the key frmProv/Width
        // read by derivedWindowPlacesAndSavesItself().
        setObjectName(QStringLiteral("frmProv"));
        setWindowTitle(QStringLiteral("Provfönster"));
        // The numbers give top before left: with nothing stored, 20 and 100 put the window at x
        // 100, y 20. The title has to be set first, because windowTitle() is read here.
        laddaformpos(this, 20, 100, 400, 400, windowTitle());
    }
};

// Rows get id 1 to n and namn "rad 1" to "rad n"; n = 0 gives an open dataset without rows. The
// caller owns the result and must keep it while a navigator uses the bare pointer.
std::unique_ptr<ClientDataSet> rows(int n)
{
    auto ds = std::make_unique<ClientDataSet>(Db());
    DataSetField id;
    id.name = QStringLiteral("id");
    id.type = QMetaType(QMetaType::Int);
    DataSetField namn;
    namn.name = QStringLiteral("namn");
    namn.type = QMetaType(QMetaType::QString);
    ds->createDataSet({id, namn});
    for (int i = 1; i <= n; ++i) {
        ds->append();
        ds->setFieldValue(QStringLiteral("id"), i);
        ds->setFieldValue(QStringLiteral("namn"), QStringLiteral("rad %1").arg(i));
        ds->post();
    }
    // Appending leaves the last row current, so the dataset is brought back for the tests to start
    // from row 1.
    ds->first();
    return ds;
}

// Gives one character per button, its letter when enabled and a dash when not. On the first of
// three rows the result is "--NLIDE--R": First, Prior, Post and Cancel are off.
QString enabledButtons(const DBNavigator &nav)
{
    // The enum value is the index, so the letters must stand in the order of DBNavigator::Button,
    // with one for each value below ButtonCount.
    static const char *letters = "FPNLIDEOCR";
    QString s;
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        s += nav.button(DBNavigator::Button(b))->isEnabled() ? QLatin1Char(letters[b]) : QLatin1Char('-');
    return s;
}
} // namespace

class TestMall2 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

private Q_SLOTS:
    // Runs before the other slots, so the path is in place before a window reads or writes its
    // settings.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

    void components()
    {
        TfrmMall2 w(nullptr);
        QCOMPARE(w.size(), QSize(680, 441));
        // The tool bar's 40 and the navigator strip's 34 make 74, to which the frame adds its
        // width at the top and at the bottom.
        QCOMPARE(w.findChild<QFrame *>(QStringLiteral("Panel1"))->sizeHint().height(), 40 + 34 + 2 * w.findChild<QFrame *>(QStringLiteral("Panel1"))->frameWidth());
        QCOMPARE(w.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->height(), 40);
        QCOMPARE(w.findChild<QFrame *>(QStringLiteral("Panel3"))->height(), 34);
        QVERIFY(w.findChild<QFrame *>(QStringLiteral("Panel2")));
        const QList<QPair<const char *, const char *>> hints = {
            {"ToolBtnEmpty", "Töm"}, {"ToolBtnSearch", "Sök "}, {"ToolBtnBlixt", "Beräkna"}, {"ToolBtnHelp", "Hjälp"}};
        for (const auto &[name, hint] : hints) {
            auto *b = w.findChild<QToolButton *>(QLatin1String(name));
            QVERIFY2(b, name);
            QCOMPARE(b->toolTip(), QString::fromUtf8(hint));
            QCOMPARE(b->size(), QSize(32, 31));
            QVERIFY(!b->icon().isNull());
        }
        auto *nav = w.findChild<DBNavigator *>(QStringLiteral("DBNavigator1"));
        QVERIFY(nav);
        QCOMPARE(nav->width(), 240);
        // Kept in enum order, because the loop below uses the button number as the index.
        const QStringList navHints = {"Första posten", "Föregående post", "Nästa post", "Sista posten", "Ny post",
                                      "Ta bort post", "Ändra", "Spara", "Ångra", "Uppdatera"};
        for (int b = 0; b < DBNavigator::ButtonCount; ++b)
            QCOMPARE(nav->button(DBNavigator::Button(b))->toolTip(), navHints[b]);
        auto *sb = w.findChild<PanelStatusBar *>(QStringLiteral("StatusBar1"));
        QVERIFY(sb);
        QCOMPARE(sb->count(), 4);
        // The panels have their designed widths once the window is laid out at its size.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int widths[] = {160, 160, 160, 50};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(sb->panel(i)->width(), widths[i]);
        // The leading space belongs to the text and must come back unchanged.
        sb->setText(1, QStringLiteral(" Öppnar summaregister"));
        QCOMPARE(sb->text(1), QStringLiteral(" Öppnar summaregister"));
    }

    // A window that hides the navigator keeps no empty band under its tool bar.
    void contentStartsUnderTheToolBar_data()
    {
        // This column is both input and expectation: it also decides whether the strip's height
        // counts in the final comparison.
        QTest::addColumn<bool>("navigator");
        QTest::addColumn<bool>("panelHidden"); // else only the navigator is
        QTest::newRow("navigator shown") << true << false;
        QTest::newRow("navigator panel hidden") << false << true;
        QTest::newRow("navigator hidden, panel left") << false << false;
    }
    void contentStartsUnderTheToolBar()
    {
        QFETCH(bool, navigator);
        QFETCH(bool, panelHidden);
        TfrmMall2 w(nullptr);
        if (panelHidden)
            w.Panel3->setVisible(false);
        else
            w.DBNavigator1->setVisible(navigator);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int frame = 2 * w.Panel1->frameWidth();
        // With the navigator shown the content starts at 40 + 34 plus the frame. Without it, it
        // starts at 40 plus the frame, whether the strip or just the navigator in it was hidden.
        QCOMPARE(w.Panel2->y(), w.ToolBar1->height() + (navigator ? w.Panel3->height() : 0) + frame);
    }

    void navigatorFollowsTheDataSet()
    {
        DBNavigator nav;
        // Without a dataset even Insert and Refresh are off.
        QCOMPARE(enabledButtons(nav), QStringLiteral("----------"));
        auto ds = rows(3);
        nav.setDataSet(ds.get());
        // Attaching the dataset updates the buttons at once, with no turn of the event loop.
        QCOMPARE(enabledButtons(nav), QStringLiteral("--NLIDE--R"));
        nav.btnClick(DBNavigator::Next);
        // recNo() counts from 1, while moveTo() further down counts from 0, so moveTo(2) reaches
        // the third row.
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(enabledButtons(nav), QStringLiteral("FPNLIDE--R"));
        nav.button(DBNavigator::Last)->click();
        QCOMPARE(ds->recNo(), 3);
        QCOMPARE(enabledButtons(nav), QStringLiteral("FP--IDE--R"));
        nav.btnClick(DBNavigator::Prior);
        QCOMPARE(ds->recNo(), 2);
        nav.btnClick(DBNavigator::First);
        QCOMPARE(ds->recNo(), 1);
        QCOMPARE(enabledButtons(nav), QStringLiteral("--NLIDE--R"));

        // A move made elsewhere (a grid, a locate) shows once the dataset is done.
        ds->moveTo(2);
        // The navigator did not make this move itself, so the event loop must run before its
        // buttons are read. After btnClick() they are read directly.
        QCoreApplication::processEvents();
        QCOMPARE(enabledButtons(nav), QStringLiteral("FP--IDE--R"));

        nav.btnClick(DBNavigator::Edit);
        QCOMPARE(ds->state(), ClientDataSet::Edit);
        // mid(4) drops the four moves and keeps Insert to Refresh. During an edit Post and Cancel
        // come on, while Edit and Refresh go off.
        QCOMPARE(enabledButtons(nav).mid(4), QStringLiteral("ID-OC-"));
        ds->setFieldValue(QStringLiteral("namn"), QStringLiteral("ändrad"));
        nav.btnClick(DBNavigator::Cancel);
        QCOMPARE(ds->state(), ClientDataSet::Browse);
        // Cancel throws away "ändrad" and stays on the row that moveTo(2) reached.
        QCOMPARE(ds->asString(QStringLiteral("namn")), QStringLiteral("rad 3"));

        nav.btnClick(DBNavigator::Insert);
        QCOMPARE(ds->state(), ClientDataSet::Insert);
        ds->setFieldValue(QStringLiteral("id"), 9);
        nav.btnClick(DBNavigator::Post);
        QCOMPARE(ds->state(), ClientDataSet::Browse);
        QCOMPARE(ds->recordCount(), 4);

        // No one is there to answer a question, so the deletion must go through without one.
        nav.setConfirmDelete(false);
        // Delete acts on the current row, so the new row is looked up by its id first.
        QVERIFY(ds->locate(QStringLiteral("id"), {9}));
        nav.btnClick(DBNavigator::Delete);
        QCOMPARE(ds->recordCount(), 3);

        ds->close();
        QCoreApplication::processEvents();
        // A closed dataset gives the same state as none at all.
        QCOMPARE(enabledButtons(nav), QStringLiteral("----------"));
    }

    // The moves are on only when there is a row to move to, however the
    // current row was reached: a single row offers none.
    void movesFollowThePlace_data()
    {
        // antal is the number of rows, rad the row to stand on counted from 0, and knappar the
        // expected letters of the four move buttons.
        QTest::addColumn<int>("antal");
        QTest::addColumn<int>("rad");
        QTest::addColumn<QString>("knappar");
        QTest::newRow("en rad") << 1 << 0 << QStringLiteral("----");
        QTest::newRow("första av tre") << 3 << 0 << QStringLiteral("--NL");
        QTest::newRow("mitten") << 3 << 1 << QStringLiteral("FPNL");
        QTest::newRow("sista av tre") << 3 << 2 << QStringLiteral("FP--");
    }
    void movesFollowThePlace()
    {
        QFETCH(int, antal);
        QFETCH(int, rad);
        QFETCH(QString, knappar);
        DBNavigator nav;
        auto ds = rows(antal);
        nav.setDataSet(ds.get());
        ds->moveTo(rad);
        QCoreApplication::processEvents();
        QCOMPARE(enabledButtons(nav).left(4), knappar);
        // Pressing a move that is on lands on another row.
        for (DBNavigator::Button b : {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last}) {
            // Each button is tried from the same row, since the click before it moved the dataset.
            // The event loop then runs so that isEnabled() speaks for this row.
            ds->moveTo(rad);
            QCoreApplication::processEvents();
            if (!nav.button(b)->isEnabled())
                continue;
            nav.button(b)->click();
            QVERIFY(ds->currentRow() != rad);
        }
    }

    void emptyDataSet()
    {
        DBNavigator nav;
        auto ds = rows(0);
        nav.setDataSet(ds.get());
        // With no rows, only adding one and refreshing make sense.
        QCOMPARE(enabledButtons(nav), QStringLiteral("----I----R"));
    }

    // The window asked first may refuse an action; the dataset stays as it is.
    void windowMayRefuseAnAction()
    {
        DBNavigator nav;
        auto ds = rows(3);
        nav.setDataSet(ds.get());
        nav.setConfirmDelete(false);
        QList<DBNavigator::Button> fragade;
        bool tillat = false;
        // Returning false stops the action. The lambda holds tillat by reference, so changing the
        // variable later changes the answer without installing a new hook.
        nav.beforeAction = [&](DBNavigator::Button b) {
            fragade << b;
            return tillat;
        };
        nav.btnClick(DBNavigator::Delete);
        QCOMPARE(ds->recordCount(), 3);
        nav.btnClick(DBNavigator::Next);
        QCOMPARE(ds->recNo(), 1);
        tillat = true;
        nav.btnClick(DBNavigator::Delete);
        QCOMPARE(ds->recordCount(), 2);
        // The refused presses are in the list too, so the hook is asked once for each press.
        QCOMPARE(fragade, (QList<DBNavigator::Button>{DBNavigator::Delete, DBNavigator::Next, DBNavigator::Delete}));
    }

    void buttonsCanBeHidden()
    {
        DBNavigator nav;
        // A child widget reports isVisible() as true only when its parent is shown as well.
        nav.show();
        nav.setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
        for (int b = 0; b < DBNavigator::ButtonCount; ++b) {
            // The four moves come first in the enum, so b <= Last picks out exactly the visible
            // set.
            QCOMPARE(nav.isButtonVisible(DBNavigator::Button(b)), b <= DBNavigator::Last);
            QCOMPARE(nav.button(DBNavigator::Button(b))->isVisible(), b <= DBNavigator::Last);
        }
        // Adds one button to the set chosen above; the other hidden ones are not touched.
        nav.setButtonVisible(DBNavigator::Refresh, true);
        QVERIFY(nav.button(DBNavigator::Refresh)->isVisible());
    }

    void derivedWindowPlacesAndSavesItself()
    {
        // A geometry left in the file would take the place of the defaults compared below.
        QFile::remove(formpositionerFil());
        Tfrmmeny meny;
        meny.resize(1000, 800);
        meny.show();
        auto *w = new TfrmProv(meny.mdiArea());
        meny.visaMdi(w);
        // The MDI area wraps the window in a subwindow, and it is the wrapper that has the
        // position and size.
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->geometry(), QRect(100, 20, 400, 400));
        QCOMPARE(sub->windowTitle(), QStringLiteral("Provfönster"));
        sub->setGeometry(10, 10, 500, 300);
        sub->close();
        // The closed subwindow may be removed only when the event loop runs, so the check is
        // repeated until the list is empty.
        QTRY_VERIFY(meny.mdiArea()->subWindowList().isEmpty());
        QSettings s(formpositionerFil(), QSettings::IniFormat);
        QCOMPARE(s.value(QStringLiteral("frmProv/Width")).toInt(), 500);

        // Released by "Stäng alla": its close handler does not run, nothing is saved.
        auto *again = new TfrmProv(meny.mdiArea());
        meny.visaMdi(again);
        // The second window gets all four values the first had when it was closed.
        QCOMPARE(qobject_cast<QMdiSubWindow *>(again->parentWidget())->geometry(), QRect(10, 10, 500, 300));
        // A size unlike the stored one, so that a save would show up as 222 instead of 500.
        qobject_cast<QMdiSubWindow *>(again->parentWidget())->resize(222, 222);
        meny.stangalla();
        QSettings after(formpositionerFil(), QSettings::IniFormat);
        QCOMPARE(after.value(QStringLiteral("frmProv/Width")).toInt(), 500);
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need.
QTEST_MAIN(TestMall2)
#include "tst_mall2.moc"
