#include "DbError.h"
#include "SampleRaceDays.h"
#include "StartTimePage.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QtTest>

namespace {
QString sida(const QString &namn)
{
    QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/") + namn);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(namn));
    return QString::fromUtf8(f.readAll());
}

const QDate Idag(2026, 12, 15);

// Today's track page with its columns in the order `rubriker` names them;
// each track's row gives the cell under each heading (by heading).
QString banorSida(const QStringList &rubriker, const QList<QHash<QString, QString>> &banor)
{
    QString t = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n<HEAD>\n"
                               "<TITLE>Baninformation</TITLE>\n</HEAD>\n<BODY>\n<H2>Dagens banor 2026-12-15</H2>\n"
                               "<TABLE border=0>\n<TR>");
    for (const QString &r : rubriker)
        t += QStringLiteral("<TH>") + r + QStringLiteral("</TH>");
    t += QStringLiteral("</TR>\n");
    for (const auto &bana : banor) {
        t += QStringLiteral("<TR><TD colspan=%1><HR></TD></TR>\n<TR>").arg(rubriker.size());
        for (const QString &r : rubriker)
            t += QStringLiteral("<TD>") + bana.value(r) + QStringLiteral("</TD>");
        t += QStringLiteral("</TR>\n");
    }
    return t + QStringLiteral("</TABLE>\n</BODY>\n</HTML>\n");
}
} // namespace

// Start times of the track-information page stored on today's races.
class TestStarttidImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }
    QString tider(const QString &bana) const
    {
        QStringList t;
        QSqlQuery q = db().exec(QStringLiteral("SELECT lopp, starttid FROM tvl WHERE datum = ? AND bana = ? ORDER BY lopp"),
                                {Idag.toString(Qt::ISODate), bana});
        while (q.next())
            t << q.value(0).toString() + u'=' + (q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString());
        return t.join(u' ');
    }
    QString digest() const { return tableDigest(db(), {"tvl", "tvldag"}); }
    StarttidLagring las(const QString &text, const QTime &kl)
    {
        const StarttidSida s = lasStarttidssida(text, QDateTime(Idag, kl));
        return sparaStarttider(*m_dm, s, Idag);
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("starttidimport"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void init()
    {
        for (const char *t : {"tvl", "tvldag", "ban"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'J', 'Jägersro'), (3, 'U', 'Umeå')");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, starttid) VALUES (1, '2026-12-15', 'S', 'V75', '12:45'), "
                  "(2, '2026-12-15', 'J', 'V5', '14:00'), (3, '2026-12-14', 'S', 'V75', '12:45')");
        // Solvalla races 1 to 5 today, Jägersro 1 and 2 today, and yesterday's Solvalla race 3.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, starttid) VALUES (11, '2026-12-15', 'S', 1, '12:45'), "
                  "(12, '2026-12-15', 'S', 2, '13:05'), (13, '2026-12-15', 'S', 3, '13:25'), "
                  "(14, '2026-12-15', 'S', 4, '13:45'), (15, '2026-12-15', 'S', 5, NULL), "
                  "(21, '2026-12-15', 'J', 1, '14:00'), (22, '2026-12-15', 'J', 2, '14:20'), "
                  "(31, '2026-12-14', 'S', 3, '13:25')");
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void storesTheNextRaceAndItsFollowers()
    {
        const StarttidLagring r = las(sida(QStringLiteral("starttid_banor.html")), QTime(14, 5, 20));
        // Race 3 in 12 minutes at 14:05 starts 14:16, the races after it 20
        // minutes apart; race 1 keeps the page's first start (already stored).
        QCOMPARE(tider(QStringLiteral("S")), QStringLiteral("1=12:45 2=13:05 3=14:16 4=14:36 5=14:56"));
        // Jägersro's race 1 in 0 minutes starts now, and so does its day.
        QCOMPARE(tider(QStringLiteral("J")), QStringLiteral("1=14:05 2=14:25"));
        QCOMPARE(db().scalar("SELECT starttid FROM tvldag WHERE id = 2").toString(), QStringLiteral("14:05"));
        QCOMPARE(db().scalar("SELECT starttid FROM tvl WHERE id = 31").toString(), QStringLiteral("13:25"));
        QCOMPARE(r.andrade, 2);
        // Umeå has no race today: nothing to store, nothing to report missing.
        QCOMPARE(r.okandaBanor, QStringList());
    }

    // On a new database the track register is empty until a race day is
    // imported: the week list's line names the track beside its code, so the
    // page's "Bollnäs" finds the day the import stored, with no name typed
    // into the register by hand.
    void aTrackNamedByTheRaceDayImportGetsItsTimes()
    {
        for (const char *t : {"tvl", "tvldag", "ban", "prog", "horse"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        using namespace SampleRaceDays;
        const QByteArray fil = edited(file(QStringLiteral("250605bo.txt")), QStringLiteral("2025-06-05"), QStringLiteral("2026-12-15"));
        QCOMPARE(import(*m_dm, QStringLiteral("2026-12-15 BO Bollnäs V64"), QStringLiteral("261215bo.txt"), fil), QString());
        QCOMPARE(tider(QStringLiteral("BO")), QStringLiteral("1=18:30 2=19:00"));
        const QString bana = QStringLiteral("Bana"), lopp = QStringLiteral("N&auml;sta lopp"),
                      minuter = QStringLiteral("Minuter kvar"), forsta = QStringLiteral("1:a&nbsp;start");
        const StarttidLagring r = las(banorSida({bana, lopp, minuter, forsta},
                                                {{{bana, "Bolln&auml;s"}, {lopp, "<B>2</B>"}, {minuter, "10"}, {forsta, "18:30"}}}),
                                      QTime(14, 5, 20));
        QCOMPARE(r.okandaBanor, QStringList());
        QCOMPARE(tider(QStringLiteral("BO")), QStringLiteral("1=18:30 2=14:14"));
    }

    // The columns are found by their headings: a column more, or the
    // columns in another order, store the same times on the same races
    // (read by place, the count of today's races stood as race 10 of each
    // track, and the minutes as the race).
    void columnsAreFoundByTheirHeadings_data()
    {
        QTest::addColumn<QStringList>("rubriker");
        const QString bana = QStringLiteral("Bana"), lopp = QStringLiteral("N&auml;sta lopp"),
                      minuter = QStringLiteral("Minuter kvar"), forsta = QStringLiteral("1:a&nbsp;start"),
                      antal = QStringLiteral("Lopp idag");
        QTest::newRow("as the operator writes it") << QStringList{bana, lopp, minuter, forsta};
        QTest::newRow("a column after the track's name") << QStringList{bana, antal, lopp, minuter, forsta};
        QTest::newRow("minutes before the next race") << QStringList{bana, minuter, lopp, forsta};
        QTest::newRow("first start first, a column last") << QStringList{forsta, bana, lopp, minuter, antal};
    }
    void columnsAreFoundByTheirHeadings()
    {
        QFETCH(QStringList, rubriker);
        const QString bana = QStringLiteral("Bana"), lopp = QStringLiteral("N&auml;sta lopp"),
                      minuter = QStringLiteral("Minuter kvar"), forsta = QStringLiteral("1:a&nbsp;start"),
                      antal = QStringLiteral("Lopp idag");
        const QString text = banorSida(
            rubriker, {{{bana, "Solvalla"}, {antal, "10"}, {lopp, "<B>3</B>"}, {minuter, "12"}, {forsta, "12:45"}},
                       {{bana, "J&auml;gersro"}, {antal, "8"}, {lopp, "<B>1</B>"}, {minuter, "0"}, {forsta, "14:05"}},
                       {{bana, "Ume&aring;"}, {antal, "9"}, {lopp, "&nbsp;"}, {minuter, "&nbsp;"}, {forsta, "18:20"}}});
        const StarttidLagring r = las(text, QTime(14, 5, 20));
        QCOMPARE(tider(QStringLiteral("S")), QStringLiteral("1=12:45 2=13:05 3=14:16 4=14:36 5=14:56"));
        QCOMPARE(tider(QStringLiteral("J")), QStringLiteral("1=14:05 2=14:25"));
        QCOMPARE(r.andrade, 2);
    }

    void samePageTwiceChangesNothing()
    {
        const QString text = sida(QStringLiteral("starttid_banor.html"));
        las(text, QTime(14, 5, 0));
        const QString efter = digest();
        const StarttidLagring r = las(text, QTime(14, 5, 55));
        QCOMPARE(r.andrade, 0);
        QCOMPARE(digest(), efter);
    }

    void firstStartCellSetsRaceOne()
    {
        QString text = sida(QStringLiteral("starttid_banor.html"));
        text.replace(QStringLiteral("12:45"), QStringLiteral("12:50"));
        const StarttidLagring r = las(text, QTime(14, 5));
        QCOMPARE(tider(QStringLiteral("S")), QStringLiteral("1=12:50 2=13:05 3=14:16 4=14:36 5=14:56"));
        QCOMPARE(r.andrade, 3);
    }

    void unknownTrackIsNamedAndLeftAlone()
    {
        db().exec("DELETE FROM ban WHERE bankod = 'J'");
        const QString fore = tider(QStringLiteral("J"));
        const StarttidLagring r = las(sida(QStringLiteral("starttid_banor.html")), QTime(14, 5));
        QCOMPARE(r.okandaBanor, QStringList{"Jägersro"});
        QCOMPARE(tider(QStringLiteral("J")), fore);
    }

    // Every page that is refused leaves every row of the touched tables as it was.
    void badPagesChangeNoRow_data()
    {
        QTest::addColumn<QString>("text");
        const QString bra = sida(QStringLiteral("starttid_banor.html"));
        QTest::newRow("error page") << sida(QStringLiteral("starttid_felsida.html"));
        QTest::newRow("cut page") << bra.left(bra.indexOf(QStringLiteral("Ume&aring;")));
        QTest::newRow("letters in numbers") << QString(bra).replace(QStringLiteral("18:20"), QStringLiteral("18:2O"));
        QTest::newRow("another day") << sida(QStringLiteral("starttid_igar.html"));
        QTest::newRow("10 MB of noise") << QString(10 * 1024 * 1024, u'x');
        // Without a heading the columns cannot be told apart.
        QTest::newRow("the minutes' heading missing") << QString(bra).replace(QStringLiteral("Minuter kvar"), QStringLiteral("Kvar"));
        QTest::newRow("the track's heading missing") << QString(bra).replace(QStringLiteral("<TH>Bana</TH>"), QStringLiteral("<TH></TH>"));
    }
    void badPagesChangeNoRow()
    {
        QFETCH(QString, text);
        const QString fore = digest();
        const StarttidSida s = lasStarttidssida(text, QDateTime(Idag, QTime(14, 5)));
        QVERIFY(!s.ok);
        QVERIFY(!s.fel.isEmpty());
        QCOMPARE(sparaStarttider(*m_dm, s, Idag).andrade, 0);
        QCOMPARE(digest(), fore);
    }

    // A statement that fails part-way undoes what the page already stored.
    void failedStatementUndoesThePage()
    {
        const QString fore = digest();
        // Umeå gets a race whose first-start write fails: its column is too short for no text, so
        // the failure is made by a trigger instead.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, starttid) VALUES (41, '2026-12-15', 'U', 1, '18:00')");
        const QString medUmea = digest();
        db().execDirect("CREATE TRIGGER starttid_stopp BEFORE UPDATE ON tvl FOR EACH ROW "
                        "BEGIN IF NEW.bana = 'U' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF; END");
        bool kastat = false;
        try {
            las(sida(QStringLiteral("starttid_banor.html")), QTime(14, 5));
        } catch (const DbError &) {
            kastat = true;
        }
        db().execDirect("DROP TRIGGER starttid_stopp");
        QVERIFY(kastat);
        QCOMPARE(digest(), medUmea);
        QVERIFY(fore != medUmea);
    }
};

QTEST_GUILESS_MAIN(TestStarttidImport)
#include "tst_starttidimport.moc"
