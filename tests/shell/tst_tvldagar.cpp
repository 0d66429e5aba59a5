#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DateEntry.h"
#include "DateTyping.h"
#include "ErrorBox.h"
#include "TestDb.h"
#include "Tdlgtvldagar.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}
} // namespace

// The race-day picker over the data module's kind of race-day dataset, read
// from a database of its own (label db; drawn offscreen).
class TestTvldagar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 9), QTime(12, 0))};

    void raceDays(const QList<std::tuple<int, const char *, const char *, const char *>> &rows)
    {
        m_t->db().exec(QStringLiteral("DELETE FROM tvldag"));
        for (const auto &[id, datum, bana, typ] : rows)
            m_t->db().exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, ?)"),
                           {id, QString::fromLatin1(datum), QString::fromLatin1(bana), QString::fromLatin1(typ)});
    }

    std::unique_ptr<ClientDataSet> dstvldag()
    {
        auto ds = std::make_unique<ClientDataSet>(m_t->db());
        ds->setProviderName(QStringLiteral("ProviderTvldag"));
        return ds;
    }

    // Shows the picker as its callers do and lets `act` close it; returns the result.
    static int run(Tdlgtvldagar &dlg, const std::function<void()> &act)
    {
        dlg.open();
        act();
        return dlg.isVisible() ? -1 : dlg.result();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ErrorBox::setHandler(recordError);
        Clock::setInstance(&m_clock);
        // What the program puts on every date field at start.
        DateEntry::install(*qApp);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tvldagar"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        Clock::setInstance(nullptr);
        m_t.reset();
    }
    void init()
    {
        g_errors.clear();
        // In id order the tracks are not in date-and-track order.
        raceDays({{1, "2024-03-08", "S", "V75"},
                  {2, "2024-03-09", "S", "V75"},
                  {3, "2024-03-09", "B", "V4"},
                  {4, "2024-03-10", "J", "V5"},
                  {5, "2024-03-02", "Ö", "V64"},
                  {6, "2024-03-02", "A", "DD"}});
    }

    void layout()
    {
        Tdlgtvldagar dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Tävlingar"));
        QCOMPARE(dlg.OKBtn->text(), QStringLiteral("&OK"));
        QVERIFY(dlg.OKBtn->isDefault());
        QCOMPARE(dlg.CancelBtn->text(), QStringLiteral("&Avsluta"));
        QVERIFY(dlg.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1")));
        auto ds = dstvldag();
        dlg.setDataSet(ds.get());
        ds->open();
        auto *grid = dlg.findChild<DBGrid *>(QStringLiteral("DBGrid1"));
        QVERIFY(grid);
        QStringList headers;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Datum", "Bana", "Typ", "Id"}));
        auto *nav = dlg.findChild<DBNavigator *>(QStringLiteral("DBNavigator1"));
        for (int b = 0; b < DBNavigator::ButtonCount; ++b)
            QCOMPARE(nav->isButtonVisible(DBNavigator::Button(b)), b <= DBNavigator::Last);
    }

    void firstOpeningStandsOnTodaysFirstRaceDay()
    {
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        QVERIFY(!ds->isOpen());
        dlg.open();
        QVERIFY(ds->isOpen());
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(ds->indexFieldNames(), QStringLiteral("datum;bana"));
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2024, 3, 9));
        // Today holds S and B: B comes first in track order.
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 3);
        QCOMPARE(dlg.DBGrid1->currentIndex().row(), ds->currentRow());
        // The list runs in date-and-track order, Swedish letters last.
        QList<int> ids;
        for (int r = 0; r < ds->recordCount(); ++r)
            ids << ds->value(r, QStringLiteral("id")).toInt();
        QCOMPARE(ids, (QList<int>{6, 5, 1, 3, 2, 4}));
        dlg.reject();
    }

    // Without a race day today the picker stands on the latest one, and its
    // date field shows that day: the oldest day of a long history is seldom wanted.
    void noRaceTodayStandsOnTheLatestRaceDay()
    {
        m_clock.set(QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        dlg.open();
        m_clock.set(QDateTime(QDate(2024, 3, 9), QTime(12, 0)));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 4);
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2024, 3, 10));
        QCOMPARE(dlg.DBGrid1->currentIndex().row(), 5);
        dlg.reject();
    }

    // The start-up opens the race days itself when today has none or
    // several: the picker's date field then shows the day the list stands
    // on, never the date field's own first date.
    void aListOpenedBeforeShowsItsRowsDate()
    {
        auto ds = dstvldag();
        ds->open();
        ds->setIndexFieldNames(QStringLiteral("datum;bana"));
        QVERIFY(ds->locate(QStringLiteral("id"), {1}));
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        dlg.open();
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 1);
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2024, 3, 8));
        // Moving in the grid brings the row's date along.
        QTest::keyClick(dlg.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 4);
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2024, 3, 10));
        dlg.reject();
    }

    // A date typed into the date field, then Enter: the picker closes on
    // that date's first race day. A typed date without races keeps the
    // picker open and says so, instead of handing back another day.
    void typedDateIsTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("helt"); // over the whole text after Ctrl+A, or section by section
        QTest::addColumn<int>("id");    // 0: the picker stays open
        for (const bool helt : {false, true}) {
            const char *hur = helt ? ", whole" : ", by section";
            QTest::newRow(qPrintable(QStringLiteral("day with races") + QLatin1String(hur))) << "2024-03-02" << helt << 6;
            QTest::newRow(qPrintable(QStringLiteral("other day") + QLatin1String(hur))) << "2024-03-10" << helt << 4;
            QTest::newRow(qPrintable(QStringLiteral("no races") + QLatin1String(hur))) << "2024-03-05" << helt << 0;
            QTest::newRow(qPrintable(QStringLiteral("year without races") + QLatin1String(hur))) << "2023-03-09" << helt << 0;
        }
    }
    void typedDateIsTaken()
    {
        QFETCH(QString, typed);
        QFETCH(bool, helt);
        QFETCH(int, id);
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        dlg.open();
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 3);
        QDateEdit *ed = dlg.DateTimePicker1;
        ed->setFocus();
        if (helt) {
            typeOverDate(ed, typed);
        } else {
            // As a user types over a date: section by section.
            const QStringList delar = typed.split(QLatin1Char('-'));
            const QDateTimeEdit::Section sektioner[] = {QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection,
                                                        QDateTimeEdit::DaySection};
            for (int i = 0; i < 3; ++i) {
                ed->setSelectedSection(sektioner[i]);
                QTest::keyClicks(ed, delar.at(i));
            }
        }
        QTest::keyClick(ed, Qt::Key_Return);
        QCOMPARE(ed->date(), QDate::fromString(typed, Qt::ISODate));
        if (id > 0) {
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(ds->asInteger(QStringLiteral("id")), id);
            return;
        }
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.StatusLabel->text(), QStringLiteral("Inga tävlingar ") + typed);
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 3);
        // The grid's own choice still closes the picker, on the highlighted day.
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 3);
        QCOMPARE(ed->date(), QDate(2024, 3, 9));
    }

    // Race days imported while the program runs are in the list at the next opening.
    void raceDaysAddedSinceTheListWasReadCanBePicked()
    {
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        dlg.open();
        dlg.reject();
        m_t->db().exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ) VALUES (7, '2024-03-16', 'C', 'V75')"));
        dlg.open();
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 3);
        dlg.DateTimePicker1->setDate(QDate(2024, 3, 16));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 7);
        dlg.OKBtn->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // A new database: the start-up opens the empty list. The season imported
    // in the same run is refreshed into it; the picker then opens on today's
    // first race day, as it does after a restart, and Enter takes that day.
    void raceDaysImportedIntoAnEmptyListOpenOnToday()
    {
        m_t->db().exec(QStringLiteral("DELETE FROM tvldag"));
        auto ds = dstvldag();
        ds->open();
        ds->setIndexFieldNames(QStringLiteral("datum;bana"));
        ds->last();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        init();
        ds->refresh();
        QCOMPARE(run(dlg, [&] { QTest::keyClick(dlg.DBGrid1, Qt::Key_Return); }), int(QDialog::Accepted));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 3);
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2024, 3, 9));

        // From then on it opens on the day chosen, whatever arrives later.
        QCOMPARE(run(dlg, [&] {
                     dlg.DateTimePicker1->setDate(QDate(2024, 3, 2));
                     QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
                 }),
                 int(QDialog::Accepted));
        m_t->db().exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ) VALUES (7, '2024-03-16', 'C', 'V75')"));
        ds->refresh();
        dlg.open();
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 6);
        dlg.reject();
    }

    void laterOpeningsStandOnTheDayChosenLastInDateOrder()
    {
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        QCOMPARE(run(dlg, [&] {
                     QVERIFY(ds->locate(QStringLiteral("id"), {4}));
                     dlg.OKBtn->click();
                 }),
                 int(QDialog::Accepted));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 4);

        // A caller switches the index for its key search, then opens the picker again.
        ds->setIndexFieldNames(QStringLiteral("id"));
        QVERIFY(ds->findKey({1}));
        dlg.open();
        QCOMPARE(ds->indexFieldNames(), QStringLiteral("datum;bana"));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 1);
        QCOMPARE(ds->value(0, QStringLiteral("id")).toInt(), 6);
        dlg.reject();
    }

    void pickingADate()
    {
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        dlg.open();
        dlg.DateTimePicker1->setDate(QDate(2024, 3, 2));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 6);
        QCOMPARE(dlg.DBGrid1->currentIndex().row(), 0);
        // A date without races leaves the list where it was.
        dlg.DateTimePicker1->setDate(QDate(2024, 3, 5));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 6);
        dlg.DateTimePicker1->setDate(QDate(2024, 3, 10));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 4);
        dlg.reject();
    }

    void enterInGridIsOk()
    {
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        const int res = run(dlg, [&] {
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Down); // the row below today's first: S
            QCOMPARE(ds->asInteger(QStringLiteral("id")), 2);
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(res, int(QDialog::Accepted));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 2);
        QCOMPARE(ds->asString(QStringLiteral("bana")), QStringLiteral("S"));
    }

    void doubleClickIsOk()
    {
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        dlg.resize(400, 400);
        const int res = run(dlg, [&] {
            const QRect r = dlg.DBGrid1->visualRect(dlg.DBGrid1->model()->index(0, 1));
            // As the platform delivers a double click: a click first, then the double click.
            QTest::mouseClick(dlg.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(dlg.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        });
        QCOMPARE(res, int(QDialog::Accepted));
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 6);
    }

    void navigatorMovesTheRaceDay()
    {
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        dlg.open();
        dlg.DBNavigator1->button(DBNavigator::Next)->click();
        QCOMPARE(ds->asInteger(QStringLiteral("id")), 2);
        QCOMPARE(dlg.DBGrid1->currentIndex().row(), 4);
        dlg.DBNavigator1->button(DBNavigator::First)->click();
        QCOMPARE(dlg.DBGrid1->currentIndex().row(), 0);
        dlg.reject();
    }

    void avslutaIsCancel()
    {
        auto ds = dstvldag();
        Tdlgtvldagar dlg;
        dlg.setDataSet(ds.get());
        QCOMPARE(run(dlg, [&] { dlg.CancelBtn->click(); }), int(QDialog::Rejected));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestTvldagar t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_tvldagar.moc"
