/*
 * Checks the equation reports in two ways: the fields they compute when oppna() loads an equation,
 * and the text of the pages, CSV and HTML they write. The rows are stored once in initTestCase()
 * and no init() restores them, so what one test adds is there for the next. QtTest runs the tests
 * in the order they are declared, and textExports() needs the winest rows added by
 * winestAndOptvalReports().
 */
#include "TQROptval.h"
#include "TQRRegression.h"
#include "TQRVinnare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TqrWinest.h"
#include "report/ReportOutput.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The four equation reports: their computed fields, and the pages they print.
class TestEquationReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // Prints the report to a PDF and reads its text back with the external program pdftotext,
    // which must be installed. On failure the error text is returned instead of the page, so the
    // caller's check fails and QVERIFY2 can show why.
    QString pdfText(const BandedReport &r, const QString &namn)
    {
        const QString pdf = QDir(m_dir.path()).filePath(namn + ".pdf");
        ReportOutput::savePdf(r, pdf);
        QProcess p;
        // "-layout" keeps the cells of a row on one line, which the patterns in the tests rely on,
        // and the last "-" sends the text to standard output.
        p.start("pdftotext", {"-layout", pdf, "-"});
        // A program that could not be started also ends up here, since waitForFinished() then
        // returns false.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("pdftotext misslyckades: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekvrapport"));
            m_dm = m_t->attachDataModule();
            exec("DELETE FROM variab");
            exec("INSERT INTO variab (id, namn) VALUES (5, 'Seger%'), (12, 'Intjänat'), (40, 'Streck')");
            // Equation 1 has 124 races in antlopp, equation 2 has none; winnersPercent() uses the
            // pair.
            exec("INSERT INTO mlr (id, typ, startsatt, distans, division, bana, antal, bortfall, fvarde, datum, berakfromdatum, "
                 "beraktomdatum, bortdivision, ekvgrp, antlopp, snittodds, antplats, platsodds) VALUES "
                 "(1, 1, 'A', 'K', '1', 'S', 1200, 31, 45.678, '2024-05-01', '1994-01-01', '2024-05-01', '_', 1, 124, 57.25, "
                 "60, 18.5), (2, 2, 'V', 'M', 'Z', 'Z', 10, 0, 2.5, NULL, NULL, NULL, '_', 1, 0, NULL, NULL, NULL)");
            // The varid values cover each way of naming a term: 0 is the dependent variable, 12 is
            // a stored name, 205 is variable 5 with a 2 added, and 77 has no row in variab.
            exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde, varians, tvarde, sign, manuell) VALUES "
                 "(1, 1, 0, '_', 4.5, NULL, NULL, NULL, '_', 'A'), (2, 1, 12, '_', 1234.5, -0.00123, 0.0001, -12.3, '***', 'A'), "
                 "(3, 1, 205, 'P', 3.3, 0.5, 0.25, 2.0, '*', 'M'), (4, 1, 77, '_', 1, 1, 1, 1, '_', 'A'), "
                 "(5, 2, 0, '_', 2.0, NULL, NULL, NULL, '_', 'A')");
            exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (10, '2024-04-02', 'S', 3)");
            exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjäll')");
            exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, tid, v25) VALUES (100, 10, 1, 4, '1', '13,5a', 35)");
            // Race 99 is not in tvl; this is the winner whose fields winnerRows() expects to be
            // empty.
            exec("INSERT INTO vinnare (mlrid, tvlid, spar) VALUES (1, 10, 4), (1, 99, 2)");
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    // A race no longer stored leaves the row's race and start fields empty.
    void winnerRows()
    {
        TQRVinnare r(*m_dm);
        r.oppna(1);
        QCOMPARE(r.dsvinnare().size(), 2);
        const VinnareRad &a = r.dsvinnare()[0];
        QCOMPARE((QStringList{a.Datum, a.Bana, a.lopp, a.plac, a.tid, a.odds, a.horse}),
                 (QStringList{"2024-04-02", "S", "3", "1", "13,5a", "35", "Örnfjäll"}));
        const VinnareRad &b = r.dsvinnare()[1];
        QCOMPARE(b.tvlid, 99);
        // The seven texts are empty while tvlid is kept, so the row itself is not dropped from the
        // list.
        QCOMPARE((QStringList{b.Datum, b.Bana, b.lopp, b.plac, b.tid, b.odds, b.horse}), QStringList(7, QString()));
    }

    void termNames_data()
    {
        QTest::addColumn<int>("beroende");
        QTest::addColumn<QStringList>("namn");
        // 205 gives "Seger%" from variable 5 followed by "2", and the unknown 77 gives an empty
        // name. Only the first name changes with beroende.
        QTest::newRow("placering") << 1 << QStringList{"Placering", "Intjänat", "Seger%2", ""};
        QTest::newRow("tid") << 2 << QStringList{"Tid", "Intjänat", "Seger%2", ""};
    }
    void termNames()
    {
        QFETCH(int, beroende);
        QFETCH(QStringList, namn);
        m_dm->beroende = beroende;
        TQRRegression r(*m_dm);
        r.oppna(1);
        QStringList ut;
        for (const MlrradRad &t : r.dsMlrrad())
            ut << t.variabel;
        QCOMPARE(ut, namn);
        // The data module is shared, and equationReportAsPdf() expects "Placering" as its first
        // term.
        m_dm->beroende = 1;
    }

    void winnersPercent()
    {
        TQRRegression r(*m_dm);
        r.oppna(1);
        QCOMPARE(r.dsmlr().vinnproc.toDouble(), 25.0);
        r.oppna(2);
        // The equation was found, so the null percentage below comes from its 0 races and not from
        // a missing row.
        QVERIFY(r.dsmlr().finns);
        QVERIFY(r.dsmlr().vinnproc.isNull());
        // An equation without evaluated races prints an empty percentage.
        r.QRLabel9 = "VMZZ  Tid";
        const QString text = pdfText(r.rapport(), "tom");
        QVERIFY2(text.contains(QRegularExpression("VMZZ\\s+Tid")), qPrintable(text));
        QVERIFY(text.contains(QRegularExpression("Vinnarproc\\s+Snittodds")));
    }

    void equationReportAsPdf()
    {
        TQRRegression r(*m_dm);
        r.QRLabel9 = QStringLiteral("AK1S  Placering");
        r.oppna(1);
        const QString text = pdfText(r.rapport(), "regression");
        QVERIFY2(text.contains(QRegularExpression("AK1S\\s+Placering")), qPrintable(text));
        QVERIFY(text.contains("25,00")); // the winners' share
        QVERIFY(text.contains(QRegularExpression("\\nPlacering\\s+_\\s+4,5000\\s+_\\s+A")));
        // Checks the decimals column by column: 1234.5 is printed with four, -0.00123 and 0.0001
        // with six and -12.3 with three, all with a decimal comma.
        QVERIFY(text.contains(QRegularExpression("Intjänat\\s+_\\s+1234,5000\\s+-0,001230\\s+0,000100\\s+-12,300\\s+\\*\\*\\*\\s+A")));
        QVERIFY(text.contains(QRegularExpression("Seger%2\\s+P\\s+3,3000\\s+0,500000")));
    }

    // Enough rows for several pages: each page repeats the column headings.
    void winnersReportOverPages()
    {
        // These winners belong to equation 7 and to races that are not stored. They still count as
        // rows, and equation 1 keeps its two winners.
        for (int i = 0; i < 150; ++i)
            exec("INSERT INTO vinnare (mlrid, tvlid, spar) VALUES (7, ?, 1)", {1000 + i});
        TQRVinnare r(*m_dm);
        r.QRLabel1 = "Vinnare AK1S";
        r.QRLabel2 = "Från 1994-01-01";
        r.oppna(7);
        const BandedReport &rapport = r.rapport();
        const int sidor = rapport.pageCount(297 - 30);
        QVERIFY(sidor >= 3);
        const QString text = pdfText(rapport, "vinnare");
        QVERIFY(text.contains("Vinnare AK1S"));
        QVERIFY(text.contains("Antal lopp: 150"));
        QCOMPARE(int(text.count(QRegularExpression("Datum\\s+Bana\\s+Lopp"))), sidor);
        // pdftotext ends each page with a form feed, so their number is the number of printed
        // pages. It has to agree with pageCount() and with the repeated headings.
        QCOMPARE(int(text.count(QLatin1Char('\f'))), sidor);
    }

    void winestAndOptvalReports()
    {
        exec("INSERT INTO winest (mlrid, rank, ant, vinnare, procent, odds) VALUES (1, 1, 16, 2, 12.5, 80), (1, 2, 16, 4, 25, 40)");
        exec("INSERT INTO optval (mlrid, nr, varid, proc, vinnare, vinnarproc, fvarde) VALUES (1, 1, 212, '_', 40, 32.5, 9.75)");
        TqrWinest w(*m_dm);
        w.QRLabel4 = "Ekvation: A K 1 S";
        w.oppna(1);
        const QString wt = pdfText(w.rapport(), "winest");
        QVERIFY(wt.contains("Ekvation: A K 1 S"));
        // The stored odds are in tenths: 80 is printed as 8,0, while the percentage 12.5 gets two
        // decimals.
        QVERIFY(wt.contains(QRegularExpression("1\\s+16\\s+2\\s+12,50\\s+8,0")));
        TQROptval o(*m_dm);
        o.QRLabel9 = "AK1S";
        o.oppna(1);
        const QString ot = pdfText(o.rapport(), "optval");
        // Term 212 is variable 12 with a 2 added, the same rule as in termNames().
        QVERIFY(ot.contains(QRegularExpression("1\\s+Intjänat2\\s+_\\s+40\\s+32,50\\s+9,75")));
    }

    void textExports()
    {
        TqrWinest w(*m_dm);
        w.QRLabel4 = "Rubrik; med semikolon";
        w.oppna(1);
        const QString csv = QDir(m_dir.path()).filePath("w.csv");
        ReportOutput::saveText(w.rapport(), csv, ';');
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList rader = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        // The heading contains the separator itself, so it must be quoted to stay a single field.
        QCOMPARE(rader.value(0), QStringLiteral("\"Rubrik; med semikolon\""));
        QCOMPARE(rader.value(1), QStringLiteral("Rank;Antal;Vinnare;Procent;Odds"));
        QCOMPARE(rader.value(2), QStringLiteral("1;16;2;12,50;8,0"));
        const QString html = QDir(m_dir.path()).filePath("w.htm");
        ReportOutput::saveHtml(w.rapport(), html);
        QFile h(html);
        QVERIFY(h.open(QIODevice::ReadOnly));
        QVERIFY(h.readAll().contains("<td>12,50</td>"));
        // A file that cannot be written has to raise an exception, so that the caller does not
        // take the report as saved.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReportOutput::savePdf(w.rapport(), "/nonexistent/dir/x.pdf"));
    }
};

QTEST_MAIN(TestEquationReports)
#include "tst_equationreports.moc"
