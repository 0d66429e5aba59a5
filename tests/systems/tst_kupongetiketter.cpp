#include "TQRkupeti.h"
#include "report/ReportOutput.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The coupon labels stand in columns: six labels a column, seven for V5 and
// nine for V4, counted from the frame's label; the next column begins at the
// top beside the first, and the labels go on to the next page when the page
// has no room across.
class TestKupongetiketter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QStringList sidor(const QString &typ, int kuponger, int legs)
    {
        PlayedSystems::Huvud h;
        h.typ = typ;
        h.systemnr = 3;
        h.datum = "2026-12-12";
        h.bannamn = "Solvalla";
        QList<PlayedSystems::Etikettrad> rader;
        for (int k = 0; k <= kuponger; ++k)
            for (int avd = 1; avd <= legs; ++avd)
                rader << PlayedSystems::Etikettrad{k, avd, QStringLiteral("1,  2"), k == 0 ? QStringLiteral("Alla rätt om") : QStringLiteral("3"), 2};
        TQRkupeti qr(h, rader);
        const QString pdf = m_dir.filePath(typ + ".pdf");
        ReportOutput::savePdf(qr.rapport(), pdf);
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void spalter_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("legs");
        QTest::addColumn<int>("perSpalt");
        QTest::addColumn<int>("spalter"); // across the page
        QTest::newRow("V75") << "V75" << 7 << 6 << 2;
        QTest::newRow("V5") << "V5" << 5 << 7 << 2;
        QTest::newRow("V4 across") << "V4" << 4 << 9 << 3;
    }
    void spalter()
    {
        QFETCH(QString, typ);
        QFETCH(int, legs);
        QFETCH(int, perSpalt);
        QFETCH(int, spalter);
        const int perSida = perSpalt * spalter;
        // One label more than a page holds: the last goes to page 2.
        const QStringList s = sidor(typ, perSida - 1 + 1, legs);
        QCOMPARE(s.size(), 2);
        const QStringList rader = s[0].split('\n');
        // The second column's first label stands on the frame label's line.
        QString ramrad;
        for (const QString &r : rader)
            if (r.contains(QRegularExpression("\\bRam\\b")))
                ramrad = r;
        QVERIFY2(ramrad.contains(QStringLiteral("Kupong %1").arg(perSpalt)), qPrintable(s[0]));
        if (spalter == 3)
            QVERIFY2(ramrad.contains(QStringLiteral("Kupong %1").arg(2 * perSpalt)), qPrintable(s[0]));
        QVERIFY2(!s[0].contains(QStringLiteral("Kupong %1").arg(perSida)), qPrintable(s[0]));
        QVERIFY2(s[1].contains(QStringLiteral("Kupong %1").arg(perSida)), qPrintable(s[1]));
    }
};

QTEST_MAIN(TestKupongetiketter)
#include "tst_kupongetiketter.moc"
