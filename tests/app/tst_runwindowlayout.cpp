#include "Clock.h"
#include "TfrmAISResultat.h"
#include "TfrmLaddaXE5.h"
#include "TfrmRankingAlla.h"
#include "TfrmUppdatering.h"
#include "WindowTestFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include <functional>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

// The first control the window shows whose text or contents do not fit its
// size, by object name and text; empty when none.
QString klippt(const QWidget *w)
{
    const QList<QWidget *> barn = w->findChildren<QWidget *>();
    for (const QWidget *c : barn) {
        if (!c->isVisibleTo(w))
            continue;
        const bool matt = qobject_cast<const QLabel *>(c) || qobject_cast<const QAbstractButton *>(c)
                          || qobject_cast<const QAbstractSpinBox *>(c) || qobject_cast<const QComboBox *>(c);
        if (!matt)
            continue;
        QSize min = c->minimumSizeHint();
        // A push button's hint asks for the style's usual width, more than
        // its text needs: a narrow ">" is not cut.
        if (const auto *b = qobject_cast<const QPushButton *>(c))
            min = QSize(b->fontMetrics().horizontalAdvance(b->text()) + 4, b->fontMetrics().height());
        if (c->width() < min.width() || c->height() < min.height()) {
            QString text;
            if (const auto *l = qobject_cast<const QLabel *>(c))
                text = l->text();
            else if (const auto *b = qobject_cast<const QAbstractButton *>(c))
                text = b->text();
            return QStringLiteral("%1 \"%2\" %3x%4 < %5x%6")
                .arg(c->objectName(), text)
                .arg(c->width())
                .arg(c->height())
                .arg(min.width())
                .arg(min.height());
        }
    }
    return {};
}

// The height of empty window between the tool bar and the next control below it.
int bandUnderVerktygsfalt(const QWidget *w)
{
    const QToolBar *bar = w->findChild<QToolBar *>();
    if (!bar || !bar->isVisibleTo(w))
        return 0;
    const int botten = bar->mapTo(w, QPoint(0, bar->height())).y();
    int narmast = w->height();
    for (const QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(w) || c == bar || bar->isAncestorOf(c) || c->isAncestorOf(bar) || !c->isWidgetType())
            continue;
        const int topp = c->mapTo(w, QPoint(0, 0)).y();
        if (topp >= botten && c->height() > 0)
            narmast = std::min(narmast, topp);
    }
    return narmast - botten;
}
} // namespace

using Skapare = std::function<QWidget *(QMdiArea *, Tdm &)>;
Q_DECLARE_METATYPE(Skapare)

// The four windows of the long runs ("Ranking alla tävlingar", "Uppdatering",
// "Ladda Nya Tävlingar", "Hämta resultat") as they open and maximised:
// nothing they show is cut, and no empty band opens under the tool bar. With
// PEL_SHOT_DIR set, each state is saved there as a picture to look at.
class TestRunWindowLayout : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    void prova(const QString &namn, QWidget *w)
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("PEL_SHOT_DIR");
        for (const bool max : {false, true}) {
            if (max)
                sub->showMaximized();
            QCoreApplication::processEvents();
            QTest::qWait(50);
            const QString lage = namn + (max ? QStringLiteral(" maximerat") : QStringLiteral(" normalt"));
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                const QPixmap bild = max ? m_mdi->grab() : sub->grab();
                QVERIFY(bild.save(QDir(dir).filePath(namn + (max ? QStringLiteral("-max.png") : QStringLiteral("-default.png")))));
            }
            QVERIFY2(klippt(w).isEmpty(), qPrintable(lage + QStringLiteral(": ") + klippt(w)));
            QVERIFY2(bandUnderVerktygsfalt(w) < 16, qPrintable(lage + QStringLiteral(": band %1 px").arg(bandUnderVerktygsfalt(w))));
        }
        sub->close();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        WindowTestFixture::Options o;
        o.errorBox = recordError;
        o.clock = &m_clock;
        o.swedishLocale = true;
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("runwindowlayout"), o);
    }
    void cleanupTestCase() { closeFixture(); }

    void windows_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<Skapare>("skapa");
        QTest::newRow("Ranking alla tävlingar") << QStringLiteral("rankingalla")
                                                << Skapare(
                                                       [](QMdiArea *m, Tdm &dm) { return new TfrmRankingAlla(m, dm); });
        QTest::newRow("Uppdatering") << QStringLiteral("uppdatering")
                                     << Skapare(
                                            [](QMdiArea *m, Tdm &dm) { return new TfrmUppdatering(m, dm); });
        QTest::newRow("Ladda Nya Tävlingar") << QStringLiteral("laddaxe5")
                                             << Skapare(
                                                    [](QMdiArea *m, Tdm &dm) { return new TfrmLaddaXE5(m, dm); });
        QTest::newRow("Hämta resultat") << QStringLiteral("aisresultat")
                                        << Skapare(
                                               [](QMdiArea *m, Tdm &dm) { return new TfrmAISResultat(m, dm); });
    }
    void windows()
    {
        QFETCH(QString, namn);
        QFETCH(Skapare, skapa);
        prova(namn, skapa(m_mdi.get(), *m_dm));
    }
};

QTEST_MAIN(TestRunWindowLayout)
#include "tst_runwindowlayout.moc"
