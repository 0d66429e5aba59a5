/*
 * Checks the regression export from the chosen columns to the finished workbook. A Val holds the
 * choice: initclist fills its lists, a case ticks boxes in bock, and finnsvariabler has to accept
 * it before skapaxmlexcel writes the files. Ten starts in four races are stored once in
 * initTestCase() and only read afterwards. The last case converts the workbook with LibreOffice,
 * compares the rows with the database, and then compares the fitted coefficients with those tmlr
 * computes from the same cells.
 */
#include "Clock.h"
#include "SpreadsheetReadBack.h"
#include "Progress.h"
#include "RegressionExport.h"
#include "tmlr.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace RegressionExport;

// "Export till Excel": the file name, the choice, and the workbook read back
// by a real spreadsheet program (LibreOffice converting it to CSV).
class TestRegressionExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Registered as the clock in initTestCase() and taken out again in cleanupTestCase(), since it
    // is a member and must not be used after the test object is gone.
    FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
    NullProgress m_progress;
    QTemporaryDir m_dir;

    const Db &db() const { return m_t->db(); }

    Val val(bool procent)
    {
        Val v;
        v.procent = procent;
        initclist(*m_dm, v);
        // March 2024 takes in races 1 to 3 and leaves out race 4 of 1 May, so nine of the ten
        // starts count.
        v.from = QDate(2024, 3, 1);
        v.tom = QDate(2024, 3, 31);
        return v;
    }
    static int post(const Val &v, int varid, bool procent)
    {
        // The search begins after the fixed columns, whose entries are no variables. A variable
        // can stand there twice, raw and in percent, so both the number and the form must match.
        // The callers use the result directly as an index, so the variable has to exist in variab.
        for (int i = AntalFasta; i < v.poster.size(); ++i)
            if (v.varid[i] == varid && v.procentpost[i] == procent)
                return int(i);
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("regexport"));
            db().exec("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9 WHERE id = 1");
            m_dm = m_t->attachDataModule();
            // The same settings as in the table row above, set on the module as well because it
            // may already have read them when it was attached.
            m_dm->beroende = 1;
            m_dm->placvinnare = 1;
            m_dm->oplacerad = 9;
            // The races differ in date on purpose: the first three fall inside the period
            // val(bool) sets, the fourth after it.
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, v5, v75) VALUES "
                      "(1, '2024-03-02', 'Å', 1, 'A', 'K', 0, 1), (2, '2024-03-02', 'Å', 2, 'V', 'M', 0, 0), "
                      "(3, '2024-03-09', 'S', 4, 'A', 'K', 1, 0), (4, '2024-05-01', 'S', 1, 'A', 'K', 0, 0)");
            // Race 2 has no sums, race 3 a sum of 0 for v5.
            db().exec("INSERT INTO prog (id, tvlid, spar, plac, pvalue, tid, tidsplac, v1, v5, v63) VALUES "
                      "(1, 1, 1, '1', 1.25, '14,5', 1.5, 12, 30, -140), (2, 1, 2, '2', 3.333, '15,1', 2.25, 7, 50, 150), "
                      "(3, 1, 3, '0', 2.5, '16,0', 3, 3, 20, 160), (4, 1, 4, 'd', 9.75, '', 4, 5, 0, 170), "
                      "(5, 2, 1, '3', 1, '14,9', 1, 8, 40, -120), (6, 2, 2, '1', 2, '14,2', 2, 9, 10, 130), "
                      "(7, 3, 1, '1', 1, '13,9', 1, 1, 0, 110), (8, 3, 2, '4', 4, '15,5', 2, 2, 0, 111), "
                      "(9, 3, 3, '2', 2.005, '15,0', 3, 11, 0, 112), (10, 4, 1, '1', 1, '14,0', 1, 1, 1, 1)");
            db().exec("INSERT INTO tvlsum (id, s1, s5, s63) VALUES (1, 27, 200, 620), (3, 14, 0, 333)");
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }

    void filnamn_data()
    {
        QTest::addColumn<QString>("startsatt");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("lopp");
        QTest::addColumn<bool>("procent");
        QTest::addColumn<bool>("tid");
        QTest::addColumn<QString>("namn");
        // An empty start method, distance or track becomes Z and an empty race L. The last two
        // letters tell the form and the time choice: N or P for percent, P or T for time. The
        // fourth key with everything set thus gives VZ_S_4_P_T after the date 190811.
        QTest::newRow("auto start, K") << "A" << "K" << "" << "" << false << false << "190811_AK_Z_L_N_P";
        QTest::newRow("nothing chosen") << "" << "" << "" << "" << false << false << "190811_ZZ_Z_L_N_P";
        QTest::newRow("track, race, percent, time") << "V" << "" << "S" << "4" << true << true << "190811_VZ_S_4_P_T";
    }
    void filnamn()
    {
        Val v;
        v.from = QDate(2019, 8, 11);
        QFETCH(QString, startsatt);
        QFETCH(QString, distans);
        QFETCH(QString, bana);
        QFETCH(QString, lopp);
        QFETCH(bool, procent);
        QFETCH(bool, tid);
        v.startsatt = startsatt;
        v.distans = distans;
        v.bana = bana;
        v.lopp = lopp;
        v.procent = procent;
        v.tid = tid;
        QTEST(skapafilnamn(v), "namn");
    }

    void val()
    {
        Val v = this->val(true);
        QCOMPARE(v.poster.mid(0, 8), (QStringList{"Datum", "Bana", "Lopp", "Spår", "Ranktal", "Tid", "Plac", "TidsPlac"}));
        // Eight fixed columns come first, then two for each variable with an id above 0, one raw
        // and one in percent.
        QCOMPARE(v.poster.size(), 8 + 2 * db().scalar("SELECT COUNT(*) FROM variab WHERE id > 0").toInt());
        QVERIFY(!finnsvariabler(v));
        v.bock[post(v, 40, true)] = true;
        // finnsvariabler does more than answer: the box for the placing, cleared here, is ticked
        // again by the call, because the placing is what the regression explains.
        v.bock[Plac] = false;
        QVERIFY(finnsvariabler(v));
        QVERIFY(v.ingaRamlopp);
        QVERIFY(v.bock[Plac]);
        // With the percent form alone the type is 2, and with the raw form ticked too it is 3.
        QCOMPARE(getptyp(v, 40), 2);
        v.bock[post(v, 40, false)] = true;
        QCOMPARE(getptyp(v, 40), 3);
        const QList<QByteArray> rader = clist(v, 17).split('\n');
        // Splitting on LF leaves the CR at the end of each line and an empty twelfth piece after
        // the last line end.
        QCOMPARE(rader.size(), 12); // eleven lines, each ended by CR LF
        QCOMPARE(rader[10], QByteArray("17\r"));
        QCOMPARE(rader[7], QByteArray("P\r"));
    }

    // No start chosen: head, titles and the regression block from sheet row 3.
    void tomtUrval()
    {
        Val v = val(false);
        // No race was run in January 2023, so the export has to manage without a single data row.
        v.from = QDate(2023, 1, 1);
        v.tom = QDate(2023, 1, 31);
        v.bock[post(v, 1, false)] = true;
        QVERIFY(finnsvariabler(v));
        const Export e = skapaxmlexcel(*m_dm, v, m_dir.filePath("xml"), skapafilnamn(v), m_progress);
        QCOMPARE(e.antobs, 0);
        QFile f(e.xmlfil);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // With no starts the titles are on row 1, the word Regression on row 3 and the names on
        // row 4, which leaves rows 5 to 9 for the numbers of the fit.
        QVERIFY(text.contains("ss:ExpandedRowCount=\"9\""));
        QVERIFY(text.contains("\r\n"));
        QXmlStreamReader x(text);
        int celler = 0;
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Cell")
                ++celler;
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QVERIFY(celler > 0);
        QVERIFY(QFile::exists(e.txtfil));
        // The two files are the workbook and the text file. The count holds because this case runs
        // before lasTillbaka(), which writes to the same folder.
        QVERIFY(QDir(m_dir.filePath("xml")).entryList(QDir::Files).size() == 2); // no temporary file left
    }

    // The workbook opened by LibreOffice: every cell of the data rows equals
    // the database's value as the export defines it; LINEST and the
    // estimates are computed.
    void lasTillbaka()
    {
        Val v = val(true);
        v.bock[Tid] = true;
        v.bock[TidsPlac] = true;
        v.bock[post(v, 1, false)] = true;
        // Variable 5 is taken in both forms, so the sheet gets v1, v5, v5 in percent and v63 as
        // columns 8 to 11, with the two estimates in 12 and 13.
        v.bock[post(v, 5, false)] = true;
        v.bock[post(v, 5, true)] = true;
        v.bock[post(v, 63, false)] = true;
        QVERIFY(finnsvariabler(v));
        const Export e = skapaxmlexcel(*m_dm, v, m_dir.filePath("xml"), skapafilnamn(v), m_progress);
        QCOMPARE(e.antobs, 9);
        QString fel;
        const QList<QStringList> rader = libreOfficeCsv(e.xmlfil, fel);
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        QCOMPARE(rader[0], (QStringList{"Datum", "Bana", "Lopp", "Spar", "Ranktal", "Tid", "Plac", "Tidsplac",
                                        m_dm->getvariabelnamn(1), m_dm->getvariabelnamn(5),
                                        m_dm->getvariabelnamn(5) + "_P", m_dm->getvariabelnamn(63), "Skattning",
                                        "Skattning2"}));
        QSqlQuery q = db().exec("SELECT p.tvlid, t.datum, t.bana, t.lopp, p.spar, p.pvalue, p.tid, p.plac, p.tidsplac, "
                                "p.v1, p.v5, p.v63, s.s5 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                "LEFT JOIN tvlsum s ON s.id = p.tvlid WHERE t.datum <= '2024-03-31' ORDER BY p.id");
        // Row 0 of the sheet holds the titles, so the counter is raised before use. Sheet and
        // query are compared row by row, which is why the query sorts by start id.
        int r = 0;
        auto tal = [](const QString &s) { return s.toDouble(); };
        while (q.next()) {
            ++r;
            const QStringList &c = rader.at(r);
            QCOMPARE(c[0], q.value(1).toDate().toString("yyyy-MM-dd"));
            QCOMPARE(c[1], q.value(2).toString());
            QCOMPARE(tal(c[2]), q.value(3).toDouble());
            QCOMPARE(tal(c[3]), q.value(4).toDouble());
            // Two decimals at most, without trailing zeros: 3.333 is expected as 3.33 and 3 as 3,
            // compared as text.
            QCOMPARE(c[4], QString::number(q.value(5).toDouble(), 'f', 2).remove(QRegularExpression("\\.?0+$")));
            const QString tid = q.value(6).toString();
            QCOMPARE(tal(c[5]), tid.isEmpty() ? 0.0 : QString(tid).replace(',', '.').toDouble());
            const QString plac = q.value(7).toString();
            // The winner gets the value of placvinnare, 1. Both 0 and d count as unplaced and get
            // 9, the value of oplacerad.
            const double pv = plac == "1" ? 1 : (plac == "0" || plac == "d" ? 9 : plac.toDouble());
            QCOMPARE(tal(c[6]), pv);
            QCOMPARE(tal(c[7]), q.value(8).toDouble());
            QCOMPARE(tal(c[8]), q.value(9).toDouble());
            QCOMPARE(tal(c[9]), q.value(10).toDouble());
            const double s5 = q.value(12).toDouble();
            // The share of the race's sum in percent, rounded to one decimal: 30 of 200 gives 15.
            // Without a sum, as in race 2, or with the sum 0, as in race 3, the raw value stands,
            // so 40 stays 40.
            const double andel = s5 > 0 ? std::round(q.value(10).toDouble() / s5 * 1000) / 10 : q.value(10).toDouble();
            QCOMPARE(tal(c[10]), andel);
            // v63 is exported without its sign, so -140 is expected as 140.
            QCOMPARE(tal(c[11]), std::fabs(q.value(11).toDouble()));
            bool ok1 = false, ok2 = false;
            c[12].toDouble(&ok1);
            c[13].toDouble(&ok2);
            QVERIFY2(ok1 && ok2, qPrintable(c.join('|')));
        }
        QCOMPARE(r, 9);
        // The regression block: the names from the last variable to the first, then B0; LINEST's numbers below.
        QCOMPARE(rader[9 + 2][0], QStringLiteral("Regression"));
        QCOMPARE(rader[9 + 3].mid(0, 5), (QStringList{m_dm->getvariabelnamn(63), m_dm->getvariabelnamn(5) + "_P",
                                                      m_dm->getvariabelnamn(5), m_dm->getvariabelnamn(1), "B0"}));
        // The spreadsheet's fit equals ours: coefficients from the last variable to the first, then B0.
        tmlr mlr;
        // Five values for each of nine starts: the placing first, then the four terms in the order
        // of their columns.
        mlr.initiera(5, 9);
        for (int i = 1; i <= 9; ++i) {
            const QStringList &c = rader.at(i);
            mlr.ladda({c[6].toDouble(), c[8].toDouble(), c[9].toDouble(), c[10].toDouble(), c[11].toDouble()});
        }
        const vector *svar = mlr.regression();
        QVERIFY(svar);
        // The constant is not among the coefficients read here but derived: the mean of the
        // placing minus each coefficient times the mean of its term.
        long double b0 = (*svar)[1][0];
        for (int j = 1; j <= 4; ++j)
            b0 -= (*svar)[0][j] * (*svar)[1][j];
        // LINEST gives its coefficients in reverse order, so ours are turned round before the
        // comparison.
        const QList<long double> vantat{(*svar)[0][4], (*svar)[0][3], (*svar)[0][2], (*svar)[0][1], b0};
        for (int i = 0; i < 5; ++i) {
            const double x = rader[9 + 4][i].toDouble();
            // The allowed difference is relative for values above 1 and absolute below, so a
            // coefficient near zero does not demand impossible precision.
            QVERIFY2(std::fabs(x - double(vantat[i])) <= 1e-9 * std::max(1.0, std::fabs(x)),
                     qPrintable(rader[9 + 4].join('|')));
        }
        // The estimate of the first start: B0 plus each value times its coefficient.
        double skattning = double(b0);
        // Term j stands in column 7 + j, so j = 1 reads v1 in column 8 and j = 4 reads v63 in
        // column 11.
        for (int j = 1; j <= 4; ++j)
            skattning += double((*svar)[0][j]) * rader[1][7 + j].toDouble();
        QVERIFY(std::fabs(rader[1][12].toDouble() - skattning) <= 1e-9 * std::max(1.0, std::fabs(skattning)));
    }
};

QTEST_GUILESS_MAIN(TestRegressionExport)
#include "tst_regressionexport.moc"
