#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DataSetModel.h"
#include "ErrorBox.h"
#include "OptimeringListor.h"
#include "report/BandedReport.h"
#include "PanelStatusBar.h"
#include "TFrmOptimering.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UrlCatcher.h"
#include "TfrmOptres.h"
#include "TfrmOptval.h"
#include "WindowTestFixture.h"
#include "CloseBox.h"
#include "TableCompare.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QRandomGenerator>
#include <QToolButton>
#include <QtTest>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }

// How much of a field's text the field cannot show (0 when all of it shows):
// the width its text takes beside the width Qt draws text in (the frame,
// the text margins and the line edit's own two pixels on each side taken away).
int avklippt(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return std::max(0, e->fontMetrics().horizontalAdvance(e->text()) - (r.width() - 2 * 2));
}
} // namespace

// "Optimering av Regressionsekvationer" and "Optimeringsresultat".
class TestOptimeringWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};

    int antalVariabler() const
    {
        return db().scalar("SELECT COUNT(*) FROM variab WHERE id > 0 AND id NOT IN (59, 60)").toInt();
    }
    // Where a test keeps the pictures of the windows it looked at, when asked to.
    static void bild(QWidget *w, const QString &namn)
    {
        const QString dir = qEnvironmentVariable("PEL_SCREENSHOTS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        w->grab().save(QDir(dir).filePath(namn + QStringLiteral(".png")));
    }
    // "Sök ": the equation picked as the picker would hand it over.
    static void valj(TFrmOptimering *w, int mlrid)
    {
        w->valjEkvation = [mlrid](const QString &) { return mlrid; };
        w->ToolBtnSearch->click();
    }
    QVariantList rad(const char *sql) const
    {
        QSqlQuery q = db().exec(QString::fromUtf8(sql));
        QVariantList ut;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                ut << q.value(i);
        return ut;
    }
    TFrmOptimering *fonster()
    {
        auto *w = new TFrmOptimering(m_mdi.get(), *m_dm);
        w->show();
        return w;
    }
    // The window on equation 1 with v4 and v5 as plain test variables.
    TFrmOptimering *medTestvariabler()
    {
        auto *w = fonster();
        valj(w, 1);
        w->ToolBtnEmpty->click();
        w->ChkKvadrat->setChecked(false);
        w->ChkProcent->setChecked(false);
        w->laggTillTest(3); // v4
        w->laggTillTest(4); // v5
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("optimeringwindow"), {.errorBox = recordBox, .clock = &m_clock});
        db().exec("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9 WHERE id = 1");
        m_dm->beroende = 1;
        m_dm->placvinnare = 1;
        m_dm->oplacerad = 9;
        db().exec("UPDATE variab SET tkn = '+' WHERE id > 0");
        db().exec("UPDATE variab SET tkn = '-' WHERE id IN (4, 6)");
        QRandomGenerator g(5);
        int startid = 1;
        for (int l = 1; l <= 50; ++l) {
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES (?, ?, 'S', 1, 'V', 'M', '1')",
                      {l, QDate(2024, 1, 1).addDays(l).toString("yyyy-MM-dd")});
            for (int i = 1; i <= 8; ++i) {
                const int kval = 10 - i;
                db().exec("INSERT INTO prog (id, tvlid, spar, plac, v25, v28, v1, v4, v5, v6) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {startid++, l, i, QString::number(i), 20 + g.bounded(100), 11 + g.bounded(20),
                           kval * 4 + g.bounded(20), kval * 2 + g.bounded(30), g.bounded(50), kval + g.bounded(15)});
            }
        }
        db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
                  "beraktomdatum, dagensdatum) VALUES (1, ?, 1, 'Z', 'Z', 'Z', 'Z', '_', '2024-01-01', '2024-12-31', 0), "
                  "(2, ?, 1, 'A', 'Z', 'Z', 'Z', '_', '2024-01-01', '2024-12-31', 0)",
                  {m_dm->ekvgrp, m_dm->ekvgrp});
        db().exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (1, 1, 0, '_', 'A'), (2, 1, 1, '_', 'A'), "
                  "(3, 2, 0, '_', 'A')");
    }
    void cleanupTestCase() { closeFixture(); }

    // "Alla variabler" with "Kvadratvariabler": raw and percent, plain and
    // squared, for every variable but 59 and 60, and for an auto-start
    // equation not 43 either.
    // At the window's size as opened the variable lists show their ids: a
    // short number needs no column of a hundred pixels that runs past the edge.
    void idsShownAtTheOpeningSize()
    {
        TFrmOptimering *w = medTestvariabler();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        w->skapavariabler();
        QCoreApplication::processEvents();
        QVERIFY(w->dsvar->recordCount() > 0 && w->dsoptvar->recordCount() > 0);
        for (auto [g, kolumn] : {std::pair{w->DBGridVar, 1}, std::pair{w->DBGridTest, 0}}) {
            QCOMPARE(g->model()->headerData(kolumn, Qt::Horizontal).toString(), QStringLiteral("Id"));
            QVERIFY2(g->columnViewportPosition(kolumn) + g->columnWidth(kolumn) <= g->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 + %3 > %4")
                                    .arg(g->objectName())
                                    .arg(g->columnViewportPosition(kolumn))
                                    .arg(g->columnWidth(kolumn))
                                    .arg(g->viewport()->width())));
        }
        w->close();
    }

    // On a screen of 800×600 the window opens inside the frame with each of
    // the "Data" fields wide enough for its value: F-värde "24,15" is not cut
    // to "!4,15", nor a count of horses.
    void theDataFieldsShowTheirValuesAt800x600()
    {
        QMdiArea liten;
        liten.resize(790, 520);
        liten.show();
        QVERIFY(QTest::qWaitForWindowExposed(&liten));
        auto *w = new TFrmOptimering(&liten, *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        QVERIFY2(liten.rect().contains(sub->geometry()),
                 qPrintable(QStringLiteral("%1×%2").arg(sub->width()).arg(sub->height())));
        const QList<std::pair<QLineEdit *, QString>> varden{
            {w->EditAntal, "123 456"}, {w->EditLopp, "12 345"},  {w->EditFvarde, "24,15"},
            {w->EditVinnare, "12 345"}, {w->EditWinproc, "12,34"}, {w->EditSnittodds, "123,45"},
            {w->EditPlats, "12 345"},   {w->EditPlatsproc, "12,34"}, {w->EditPlatsodds, "123,45"}};
        for (const auto &[e, text] : varden)
            e->setText(text);
        QCoreApplication::processEvents();
        bild(sub, QStringLiteral("optimering-800x600"));
        for (const auto &[e, text] : varden)
            QVERIFY2(avklippt(e) == 0, qPrintable(QStringLiteral("%1 \"%2\" is %3 px wide, %4 px cut")
                                                      .arg(e->objectName(), text)
                                                      .arg(e->width())
                                                      .arg(avklippt(e))));
        sub->close();
    }

    void allaVariabler_data()
    {
        QTest::addColumn<int>("mlrid");
        QTest::addColumn<bool>("kvadrat");
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("utom");
        QTest::newRow("volt start, squares") << 1 << true << 0 << 0;
        QTest::newRow("auto start, squares") << 2 << true << 0 << 4;
        QTest::newRow("volt start, plain") << 1 << false << 0 << 0;
        QTest::newRow("safe variables") << 1 << false << 3 << 2 * 9;
    }
    void allaVariabler()
    {
        QFETCH(int, mlrid);
        QFETCH(bool, kvadrat);
        QFETCH(int, typ);
        QFETCH(int, utom);
        auto *w = fonster();
        valj(w, mlrid);
        w->ChkKvadrat->setChecked(kvadrat);
        w->valjTestvariabler = [typ](int &t) {
            t = typ;
            return true;
        };
        w->ToolBtnValj->click();
        QCOMPARE(w->dsoptvar->recordCount(), antalVariabler() * (kvadrat ? 4 : 2) - utom);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM optvar WHERE varid IN (59, 60, 259, 260)").toInt(), 0);
        w->close();
    }

    void dubbelklick()
    {
        auto *w = fonster();
        valj(w, 1);
        w->ToolBtnEmpty->click();
        QCOMPARE(w->dsoptvar->recordCount(), 0);
        // v1 from the catalogue, then again: "Variabeln finns redan i ekvationen".
        const int rad1 = 0;
        QCOMPARE(w->dsvar->value(rad1, QStringLiteral("id")).toInt(), 1);
        g_boxes.clear();
        w->laggTillTest(rad1);
        w->laggTillTest(rad1);
        QCOMPARE(g_boxes, QStringList{"Variabeln finns redan i ekvationen"});
        QCOMPARE(w->dsoptvar->recordCount(), 1);
        // The equation holds v1 raw already: moving it changes nothing.
        const int termer = w->dsMlrRad->recordCount();
        w->flyttaTest(0);
        QCOMPARE(w->dsMlrRad->recordCount(), termer);
        QCOMPARE(w->dsoptvar->recordCount(), 1);
        // v4 in percent goes into the equation and leaves the list.
        w->ChkProcent->setChecked(true);
        w->laggTillTest(3);
        QCOMPARE(w->dsoptvar->recordCount(), 2);
        w->flyttaTest(1);
        QCOMPARE(w->dsMlrRad->recordCount(), termer + 1);
        QCOMPARE(w->dsoptvar->recordCount(), 1);
        db().exec("DELETE FROM mlrrad WHERE mlrid = 1 AND varid = 4");
        w->close();
    }

    // "Beräkna" with test variables: the results window opens on the rows.
    void berakna()
    {
        auto *w = medTestvariabler();
        w->ChkProcent->setChecked(true);
        w->laggTillTest(5); // v6 in percent
        QCOMPARE(w->dsoptvar->recordCount(), 3);
        w->bekrafta = [](const QString &) { return true; };
        w->ChkEnbart->setChecked(false);
        const int fore = int(m_mdi->subWindowList().size());
        w->ToolBtnBlixt->click();
        QCOMPARE(int(m_mdi->subWindowList().size()), fore + 1);
        TfrmOptres *res = nullptr;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (auto *r = qobject_cast<TfrmOptres *>(s->widget()))
                res = r;
        QVERIFY(res);
        QCOMPARE(res->dsoptres->recordCount(), 3);
        bild(w, "optimering");
        bild(res, "optimeringsresultat");
        res->close();
        // The winners of the last evaluated variant and the equation's print.
        int rapporter = 0;
        w->visarapport = [&rapporter](const BandedReport &) { ++rapporter; };
        g_boxes.clear();
        QVERIFY(db().scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = 1").toInt() > 0);
        w->ToolBtnVinnare->click();
        w->ToolBtnUtskrift->click();
        QCOMPARE(rapporter, 2);
        QVERIFY(g_boxes.isEmpty());
        // The equation alone: its coefficient and F value are written.
        w->ChkEnbart->setChecked(true);
        w->ToolBtnBlixt->click();
        QVERIFY(db().scalar("SELECT fvarde FROM mlr WHERE id = 1").toDouble() > 0);
        QVERIFY(!w->EditFvarde->text().isEmpty());
        w->close();
    }

    // The five panels of a test run: the best candidate by the method the
    // last multi-optimisation set, none before any; the run time after it.
    void statusrader_data()
    {
        QTest::addColumn<int>("metod");
        QTest::newRow("no method yet") << 0;
        QTest::newRow("F-värde") << 1;
        QTest::newRow("Snittranktal") << 3;
    }
    void statusrader()
    {
        QFETCH(int, metod);
        auto *w = fonster();
        QCOMPARE(w->StatusBar1->count(), 5);
        valj(w, 1);
        w->ToolBtnEmpty->click();
        w->ChkProcent->setChecked(false);
        w->laggTillTest(3); // v4
        w->laggTillTest(4); // v5
        w->ChkProcent->setChecked(true);
        w->laggTillTest(5); // v6 in percent
        w->bekrafta = [](const QString &) { return true; };
        w->ChkEnbart->setChecked(false);
        w->metod = metod;
        w->ToolBtnBlixt->click();
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (qobject_cast<TfrmOptres *>(s->widget()))
                s->close();
        QVERIFY(w->StatusBar1->text(2).startsWith(QStringLiteral(" Körtid ")));
        QString basta;
        auto tal = [](double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); };
        if (metod == 1) {
            const QVariantList r = rad("SELECT varid, proc, fvarde FROM optres WHERE mlrid = 1 ORDER BY fvarde DESC LIMIT 1");
            basta = QStringLiteral(" %1 %2      ").arg(r[0].toInt()).arg(r[1].toString()) + tal(r[2].toDouble());
        } else if (metod == 3) {
            const QVariantList r = rad("SELECT varid, proc, ranktal FROM optres WHERE mlrid = 1 AND antlopp > 0 "
                                            "ORDER BY ranktal LIMIT 1");
            QVERIFY(!r.isEmpty());
            basta = QStringLiteral(" %1 %2       ").arg(r[0].toInt()).arg(r[1].toString()) + tal(r[2].toDouble());
        }
        QCOMPARE(w->StatusBar1->text(3), basta);
        w->close();
    }

    // The dialogs of "Välj testvariabler" and "Multioptimering" have their
    // help button beside "&OK" and "&Avsluta", and it opens their help page.
    void dialogHjalp_data()
    {
        QTest::addColumn<QString>("knapp");
        QTest::addColumn<QString>("rubrik");
        QTest::addColumn<QString>("sida");
        QTest::newRow("Välj testvariabler") << "ToolBtnValj" << "Välj testvariabler" << "/valavtestvariabler2.htm";
        QTest::newRow("Multioptimering") << "ToolBtnWizard" << "Multioptimering" << "/multioptimering.htm";
    }
    void dialogHjalp()
    {
        QFETCH(QString, knapp);
        QFETCH(QString, rubrik);
        QFETCH(QString, sida);
        auto *w = fonster();
        valj(w, 1);
        UrlCatcher catcher;
        QString sett, knappar;
        QTimer t;
        t.setInterval(10);
        connect(&t, &QTimer::timeout, [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            t.stop();
            sett = d->windowTitle();
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->isVisible())
                    knappar += b->text() + QLatin1Char(' ');
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QStringLiteral("&Hjälp"))
                    b->click();
            d->reject();
        });
        t.start();
        w->findChild<QToolButton *>(knapp)->click();
        QCOMPARE(sett, rubrik);
        QCOMPARE(knappar.trimmed(), QStringLiteral("&OK &Avsluta &Hjälp"));
        QCOMPARE(catcher.urls.size(), 1);
        QVERIFY2(catcher.urls.at(0).path().endsWith(sida), qPrintable(catcher.urls.at(0).toString()));
        w->close();
    }

    // "Töm testvariabler" and "Beräkna" wait for an equation picked by "Sök ".
    void valjEnablesRun()
    {
        m_dm->optnr = 1;
        auto *w = fonster();
        QCOMPARE(w->aktuelltId(), 1);
        QVERIFY(!w->ToolBtnEmpty->isEnabled());
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        valj(w, 0);
        QVERIFY(!w->ToolBtnEmpty->isEnabled());
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        valj(w, 2);
        QVERIFY(w->ToolBtnEmpty->isEnabled());
        QVERIFY(w->ToolBtnBlixt->isEnabled());
        QCOMPARE(m_dm->optnr, 2);
        m_dm->optnr = 0;
        w->close();
    }

    // The excluded divisions are the equation's as soon as the edit is left.
    void bortdivisionSparas()
    {
        auto *w = fonster();
        valj(w, 1);
        w->EditBortdivision->setText(QStringLiteral("KL"));
        Q_EMIT w->EditBortdivision->editingFinished();
        QCOMPARE(db().scalar("SELECT bortdivision FROM mlr WHERE id = 1").toString(), QStringLiteral("KL"));
        w->dsMlr->next();
        QCOMPARE(w->aktuelltId(), 2);
        w->dsMlr->first();
        QCOMPARE(w->EditBortdivision->text(), QStringLiteral("KL"));
        db().exec("UPDATE mlr SET bortdivision = '_' WHERE id = 1");
        w->close();
    }

    // In the term grid only "B-värde" and "A/M" can be edited; each edit is
    // stored at once and the wrong-sign colour follows the new coefficient.
    void termredigering()
    {
        auto *w = fonster();
        valj(w, 1);
        int rad = -1;
        for (int i = 0; i < w->dsMlrRad->recordCount(); ++i)
            if (w->dsMlrRad->value(i, QStringLiteral("variabel")).toString() != QStringLiteral("Placering"))
                rad = i;
        QVERIFY(rad >= 0);
        auto *m = w->dsrcMlrRad;
        const QModelIndex b = m->index(rad, m->columnOfField(QStringLiteral("bvarde")));
        const QModelIndex am = m->index(rad, m->columnOfField(QStringLiteral("manuell")));
        const QModelIndex medel = m->index(rad, m->columnOfField(QStringLiteral("medel")));
        QVERIFY(m->flags(b) & Qt::ItemIsEditable);
        QVERIFY(m->flags(am) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(medel) & Qt::ItemIsEditable));
        QVERIFY(!m->setData(medel, 1.0));

        // v1 has the sign "+": a negative coefficient colours the row.
        QVERIFY(m->setData(b, QStringLiteral("-0,5")));
        QCOMPARE(db().scalar("SELECT bvarde FROM mlrrad WHERE id = 2").toDouble(), -0.5);
        QVERIFY(m->data(b, Qt::BackgroundRole).isValid());
        QVERIFY(m->setData(b, QStringLiteral("0,25")));
        QCOMPARE(db().scalar("SELECT bvarde FROM mlrrad WHERE id = 2").toDouble(), 0.25);
        QVERIFY(!m->data(b, Qt::BackgroundRole).isValid());

        QVERIFY(m->setData(am, QStringLiteral("m")));
        QCOMPARE(db().scalar("SELECT manuell FROM mlrrad WHERE id = 2").toString(), QStringLiteral("M"));
        QVERIFY(!m->setData(am, QStringLiteral("X")));
        QCOMPARE(db().scalar("SELECT manuell FROM mlrrad WHERE id = 2").toString(), QStringLiteral("M"));
        QVERIFY(m->setData(am, QStringLiteral("A")));
        QCOMPARE(db().scalar("SELECT manuell FROM mlrrad WHERE id = 2").toString(), QStringLiteral("A"));
        w->close();
    }

    // The results: "% på plats" sorts by the places, not the share shown; a
    // wrong sign colours the row; no races, no share.
    void resultat()
    {
        db().exec("DELETE FROM optres");
        db().exec("INSERT INTO optres (id, mlrid, varid, proc, sign, fvarde, rank, antlopp, antplats) VALUES "
                  "(1, 1, 5, '_', '+', 30, 2.0, 10, 5), (2, 1, 6, '_', '+', 50, NULL, NULL, NULL), "
                  "(3, 1, 1, '_', '+', 20, 1.5, 40, 8), (4, 1, 2, 'P', '+', 10, 1.7, 0, 0)");
        auto *w = new TfrmOptres(m_mdi.get(), *m_dm);
        w->oppna(1);
        w->show();
        auto ordning = [w] {
            QList<int> ut;
            for (int i = 0; i < w->dsoptres->recordCount(); ++i)
                ut << w->dsoptres->value(i, QStringLiteral("fvarde")).toInt();
            return ut;
        };
        QCOMPARE(ordning(), (QList<int>{50, 30, 20, 10}));
        w->Sortering[5]->click();
        QCOMPARE(ordning(), (QList<int>{20, 30, 10, 50}));
        w->Sortering[1]->click();
        QCOMPARE(ordning(), (QList<int>{50, 20, 10, 30}));
        // v6 has "-" and the row "+": coloured; the others not.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w->dsrcoptres->data(w->dsrcoptres->index(i, 0), Qt::BackgroundRole).isValid(),
                     w->dsoptres->value(i, QStringLiteral("fvarde")).toInt() == 50);
        for (int i = 0; i < 4; ++i) {
            const int f = w->dsoptres->value(i, QStringLiteral("fvarde")).toInt();
            QCOMPARE(w->dsoptres->value(i, QStringLiteral("platsproc")).isNull(), f == 50 || f == 10);
        }
        bild(w, "optimeringsresultat_sorterat");
        w->close();
    }

    // "Multioptimering" ends with a box that says how many terms joined the
    // equation and why it stopped, besides its status text.
    void multioptimeringSagerVadDenGjort()
    {
        auto *w = medTestvariabler();
        const int termer = w->dsMlrRad->recordCount();
        w->multival = [](int &metod, int &steg, bool &taBort) {
            metod = 1;
            steg = 1;
            taBort = false;
            return true;
        };
        w->bekrafta = [](const QString &) { return true; };
        runSummaries().clear();
        w->ToolBtnWizard->click();
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (qobject_cast<TfrmOptres *>(s->widget()) || qobject_cast<TfrmOptval *>(s->widget()))
                s->close();
        QCOMPARE(w->StatusBar1->text(4), QStringLiteral(" Multioptimering klar"));
        const int tillagda = w->dsMlrRad->recordCount() - termer;
        QCOMPARE(runSummaries().size(), 1);
        QVERIFY2(runSummaries().first().startsWith(QStringLiteral("Klart: %1 term").arg(tillagda)),
                 qPrintable(runSummaries().first()));
        QCOMPARE(w->ProgressBar1->value(), 0);
        db().exec("DELETE FROM mlrrad WHERE mlrid = 1 AND varid IN (4, 5)");
        w->close();
    }

    // Escape, or the close box, once the first of two steps is done: the
    // second step, stopped while it tries its candidates, adds no term and
    // leaves the equation and the optimisation order as the first left them;
    // the box says how far the run got, and the window stays.
    void multioptimeringStoppasEfterForstaSteget_data()
    {
        QTest::addColumn<QString>("hur");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("the close box") << "close box";
    }
    void multioptimeringStoppasEfterForstaSteget()
    {
        QFETCH(QString, hur);
        db().exec("DELETE FROM optval");
        db().exec("DELETE FROM mlrrad WHERE mlrid = 1 AND varid IN (4, 5)");
        QPointer<TFrmOptimering> w = medTestvariabler();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        const int termer = db().scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 1").toInt();
        w->multival = [](int &metod, int &steg, bool &taBort) {
            metod = 3; // the mean score never ends the run by itself
            steg = 2;
            taBort = false;
            return true;
        };
        w->bekrafta = [](const QString &) { return true; };
        runSummaries().clear();
        g_boxes.clear();
        // The user acts when the window shows the first step's term, that
        // is at the next repaint after it was added.
        const auto tabeller = {"mlr", "mlrrad", "optval", "vinnare"};
        QString vidStopp;
        QTimer vakt;
        vakt.setInterval(0);
        QObject::connect(&vakt, &QTimer::timeout, [&] {
            if (!vidStopp.isEmpty() || db().scalar("SELECT COUNT(*) FROM optval WHERE mlrid = 1").toInt() == 0)
                return;
            vidStopp = tableDigest(db(), tabeller);
            if (hur == QStringLiteral("Escape"))
                QTest::keyClick(w, Qt::Key_Escape);
            else
                clickCloseBox(sub);
        });
        vakt.start();
        w->ToolBtnWizard->click();
        vakt.stop();
        QVERIFY(!vidStopp.isEmpty());
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(runSummaries(),
                 QStringList{QStringLiteral("Körningen avbruten efter 1 av 2 steg: 1 term tillagd i ekvationen.")});
        QCOMPARE(tableDigest(db(), tabeller), vidStopp);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 1").toInt(), termer + 1);
        QVERIFY(!w.isNull());
        QCOMPARE(w->StatusBar1->text(4), QStringLiteral(" Multioptimering avbruten"));
        QCOMPARE(w->ProgressBar1->value(), 0);
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (qobject_cast<TfrmOptres *>(s->widget()) || qobject_cast<TfrmOptval *>(s->widget()))
                s->close();
        db().exec("DELETE FROM mlrrad WHERE mlrid = 1 AND varid IN (4, 5)");
        db().exec("DELETE FROM optval");
        w->close();
    }

    // "Beräkna" of the equation alone stores its figures and its terms'
    // coefficients together: the table refusing a coefficient leaves the
    // equation's figures as they were, and the box says why.
    void aRefusedCoefficientKeepsTheEquation()
    {
        auto *w = medTestvariabler();
        w->ChkEnbart->setChecked(true);
        w->bekrafta = [](const QString &) { return true; };
        db().exec("UPDATE mlr SET antal = 7, fvarde = 0.5 WHERE id = 1");
        const auto tabeller = {"mlr", "mlrrad", "vinnare"};
        const QString fore = tableDigest(db(), tabeller);
        db().execDirect("CREATE TRIGGER nekas BEFORE UPDATE ON mlrrad FOR EACH ROW IF NEW.varid = 1 THEN "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raden nekas'; END IF");
        const auto utanTrigger = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS nekas"); });
        g_boxes.clear();
        w->ToolBtnBlixt->click();
        QVERIFY2(g_boxes.join(u'\n').contains(QStringLiteral("raden nekas")), qPrintable(g_boxes.join(u'\n')));
        QCOMPARE(tableDigest(db(), tabeller), fore);
        QCOMPARE(db().scalar("SELECT antal FROM mlr WHERE id = 1").toInt(), 7);
        w->close();
    }

    // A step of "Multioptimering" is one unit: the table refusing the step's
    // line in the optimisation order leaves no new term in the equation, and
    // the box says why.
    void aRefusedStepAddsNoTerm()
    {
        db().exec("DELETE FROM optval");
        db().exec("DELETE FROM mlrrad WHERE mlrid = 1 AND varid IN (4, 5)");
        auto *w = medTestvariabler();
        const int termer = db().scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 1").toInt();
        w->multival = [](int &metod, int &steg, bool &taBort) {
            metod = 3;
            steg = 1;
            taBort = false;
            return true;
        };
        w->bekrafta = [](const QString &) { return true; };
        db().execDirect("CREATE TRIGGER nekas BEFORE INSERT ON optval FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raden nekas'");
        const auto utanTrigger = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS nekas"); });
        g_boxes.clear();
        runSummaries().clear();
        w->ToolBtnWizard->click();
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (qobject_cast<TfrmOptres *>(s->widget()) || qobject_cast<TfrmOptval *>(s->widget()))
                s->close();
        const QString sagt = (g_boxes + runSummaries()).join(u'\n');
        QVERIFY2(sagt.contains(QStringLiteral("raden nekas")), qPrintable(sagt));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 1").toInt(), termer);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM optval").toInt(), 0);
        w->close();
    }

    // A list the window replaces (the test list, the saved own set, the
    // equation's winners) is replaced whole or stays as it was: the table
    // refusing one of the new rows leaves the old rows, and the window says why.
    void aRefusedRowKeepsTheList_data()
    {
        QTest::addColumn<QString>("tabell");
        QTest::addColumn<QString>("knapp");
        QTest::addColumn<int>("typ"); // the choice of "Välj testvariabler"
        QTest::newRow("Spara testvariabler") << "opttest" << "ToolBtnSpara" << -1;
        QTest::newRow("Välj testvariabler: Egna variabler") << "optvar" << "ToolBtnValj" << 2;
        QTest::newRow("Välj testvariabler: Alla variabler") << "optvar" << "ToolBtnValj" << 0;
        QTest::newRow("Sök: the equation's last test run") << "optvar" << "ToolBtnSearch" << -1;
        QTest::newRow("Beräkna: the equation's winners") << "vinnare" << "ToolBtnBlixt" << -1;
        QTest::newRow("Beräkna: the equation's test results") << "optres" << "ToolBtnBlixt" << -1;
    }
    void aRefusedRowKeepsTheList()
    {
        QFETCH(QString, tabell);
        QFETCH(QString, knapp);
        QFETCH(int, typ);
        const auto stangResultat = [this] {
            for (QMdiSubWindow *s : m_mdi->subWindowList())
                if (qobject_cast<TfrmOptres *>(s->widget()))
                    s->close();
        };
        g_boxes.clear();
        db().exec("DELETE FROM vinnare");
        db().exec("DELETE FROM optres");
        // The equation's test run over v4, v5 and v6 in percent, then these saved as the own set.
        TFrmOptimering *w = medTestvariabler();
        w->ChkProcent->setChecked(true);
        w->laggTillTest(5); // v6 in percent
        w->ChkProcent->setChecked(false);
        w->bekrafta = [](const QString &) { return true; };
        w->ChkEnbart->setChecked(false);
        w->ChkSnitt->setChecked(true);
        w->ToolBtnBlixt->click();
        stangResultat();
        QVERIFY(db().scalar("SELECT COUNT(*) FROM optres WHERE mlrid = 1 AND varid = 5").toInt() > 0);
        QVERIFY(db().scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = 1").toInt() > 0);
        w->ToolBtnSpara->click();
        // The test list now v1 and v5: a copy of it meets v5 after a row has
        // gone in. A second test run keeps the list that found winners.
        if (knapp != u"ToolBtnBlixt") {
            w->ToolBtnEmpty->click();
            w->laggTillTest(0); // v1
            w->laggTillTest(4); // v5
        }
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));

        const QString innehall = QStringLiteral("SELECT COUNT(*), COALESCE(GROUP_CONCAT(CONCAT_WS(':', %1) ORDER BY %1 SEPARATOR ' '), '') "
                                                "FROM %2")
                                     .arg(tabell == u"vinnare" ? QStringLiteral("mlrid, tvlid, spar") : QStringLiteral("id, varid, proc"),
                                          tabell);
        const QVariantList fore = rad(innehall.toUtf8().constData());
        QVERIFY(fore.at(0).toInt() > 0);
        const QString villkor = tabell == u"vinnare" ? QStringLiteral("NEW.tvlid > 1") : QStringLiteral("NEW.varid = 5");
        db().execDirect(QStringLiteral("CREATE TRIGGER nekas BEFORE INSERT ON %1 FOR EACH ROW IF %2 THEN "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raden nekas'; END IF")
                            .arg(tabell, villkor));
        const auto utanTrigger = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS nekas"); });
        w->valjTestvariabler = [typ](int &t) {
            t = typ;
            return true;
        };
        w->valjEkvation = [](const QString &) { return 1; };
        g_boxes.clear();
        w->findChild<QToolButton *>(knapp)->click();
        stangResultat();
        QVERIFY2(g_boxes.join('\n').contains(QStringLiteral("raden nekas")), qPrintable(g_boxes.join('\n')));
        QCOMPARE(rad(innehall.toUtf8().constData()), fore);
        w->close();
    }
};

QTEST_MAIN(TestOptimeringWindow)
#include "tst_optimeringwindow.moc"
