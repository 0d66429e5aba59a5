/*
 * Checks the conversion between QString and Windows-1252 bytes in both directions, with canEncode
 * agreeing with what encode can write. Characters outside the code page become question marks, and
 * mixed input is read as UTF-8 or Windows-1252 depending on its bytes.
 */
#include "Windows1252.h"

#include <QtTest>

class TestWindows1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteReadsAndWritesBack()
    {
        // Windows-1252 leaves 81, 8D, 8F, 90 and 9D unassigned; they too must decode to one
        // distinct character each, or the bytes would not come back.
        QByteArray alla;
        for (int b = 0; b < 256; ++b)
            alla.append(char(b));
        const QString text = Windows1252::decode(alla);
        QCOMPARE(text.size(), 256);
        QVERIFY(Windows1252::canEncode(text));
        QCOMPARE(Windows1252::encode(text), alla);
    }

    void letters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("svenska") << "Åäö" << QByteArray("\xC5\xE4\xF6");
        QTest::newRow("euro") << "€" << QByteArray("\x80");
        QTest::newRow("citat och tankstreck") << "“–”" << QByteArray("\x93\x96\x94");
        // The literal is split because a hex escape would otherwise swallow the digits 500.
        QTest::newRow("hårt blanksteg") << QStringLiteral("1\u00A0500") << QByteArray("1\xA0" "500");
    }
    void letters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QVERIFY(Windows1252::canEncode(text));
        QCOMPARE(Windows1252::encode(text), bytes);
        QCOMPARE(Windows1252::decode(bytes), text);
    }

    void outsideTheCodePage()
    {
        const QString text = QStringLiteral("C:/Łódź→x ł ") + QString::fromUcs4(U"🐎");
        QVERIFY(!Windows1252::canEncode(text));
        // The ó is left out since the code page has it.
        QCOMPARE(Windows1252::unencodable(text), QStringLiteral("Łź→ł") + QString::fromUcs4(U"🐎"));
        QCOMPARE(Windows1252::encode(QStringLiteral("Ł−€")), QByteArray("??\x80"));
        // A whole code point is one "?", never two.
        QCOMPARE(Windows1252::encode(QString::fromUcs4(U"🐎")), QByteArray("?"));
    }

    void utf8OrWindows1252()
    {
        QCOMPARE(Windows1252::decodeUtf8OrWindows1252(QByteArray("\xEF\xBB\xBF" "Åby")), QStringLiteral("Åby"));
        // C5 followed by an ASCII letter is no UTF-8 sequence, so the whole text is read as
        // Windows-1252.
        QCOMPARE(Windows1252::decodeUtf8OrWindows1252(QByteArray("\xC5" "by \x80")), QStringLiteral("Åby €"));
    }
};

QTEST_GUILESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
