/*
 * Runs granskaUtf8 over one byte string per data row and compares both fields of its result. The
 * two are independent: utf8 can be true while fel still points at a bad byte. fel is a zero-based
 * byte offset, or -1 when every byte fits.
 */
#include "Utf8Granskning.h"

#include <QtTest>

// How the bytes of a file are judged as UTF-8: the member files take a file
// with one whole sequence as UTF-8, and the notes file names its first stray byte.
class TestUtf8Granskning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<qsizetype>("fel");
        // Plain ASCII has no multi-byte sequence, so utf8 is false even though nothing is wrong.
        QTest::newRow("ASCII only") << QByteArray("Solvalla;1;2\r\n") << false << qsizetype(-1);
        QTest::newRow("empty") << QByteArray() << false << qsizetype(-1);
        QTest::newRow("UTF-8 letters") << QByteArray("\xC3\x96rnfj\xC3\xA4ll") << true << qsizetype(-1);
        QTest::newRow("three and four bytes") << QByteArray("\xE2\x82\xAC \xF0\x9F\x90\x8E") << true << qsizetype(-1);
        QTest::newRow("Windows-1252 letters") << QByteArray("\xD6rnfj\xE4ll") << false << qsizetype(0);
        // The sequence takes offsets 0 and 1, the space 2 and the letter 3, so the stray byte is
        // at 4.
        QTest::newRow("UTF-8 with a stray byte") << QByteArray("\xC3\xA5 a\xE4") << true << qsizetype(4);
        QTest::newRow("stray byte before the first sequence") << QByteArray("x\x80y\xC3\xA5") << true << qsizetype(1);
        // C0 AF would spell U+002F, which fits in one byte; the lead byte is the one reported.
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << false << qsizetype(0);
        QTest::newRow("three-byte overlong form") << QByteArray("\xE0\x80\xAF") << false << qsizetype(0);
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << qsizetype(0);
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << qsizetype(0);
        // A cut sequence is reported at its lead byte, offset 2, not where the bytes run out.
        QTest::newRow("sequence cut at the end") << QByteArray("\xC3\xA5\xE2\x82") << true << qsizetype(2);
        QTest::newRow("lone continuation byte") << QByteArray("\xC3\xA5\xA5") << true << qsizetype(2);
    }
    void bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(qsizetype, fel);
        const Utf8Granskning g = granskaUtf8(bytes);
        QCOMPARE(g.utf8, utf8);
        QCOMPARE(g.fel, fel);
    }
};

QTEST_GUILESS_MAIN(TestUtf8Granskning)
#include "tst_utf8granskning.moc"
