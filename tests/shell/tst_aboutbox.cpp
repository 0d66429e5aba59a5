/*
 * Opens the about box and the calendar dialog the way a user meets them, and feeds JpegBild both
 * whole and damaged pictures. The version slot builds its own data module, while the picture slots
 * take their bytes from the program's resources or from files in the source tree. Colours are
 * checked at two sample points, because a lossy picture cannot be compared pixel by pixel.
 */
#include "JpegBild.h"
#include "TAboutBox.h"
#include "Tdlgcalender.h"
#include "Tdm.h"

#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A file that cannot be opened gives empty bytes, so a missing picture shows up later as a failed
// size or start-marker check.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// PEL_SOURCE_DIR must point to the source tree; without it the path starts at /tests and the read
// gives empty bytes.
QString dataFile(const char *name)
{
    return qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/shell/data/") + QLatin1String(name);
}

// Blue at the top, yellow at the bottom: the gradient of the product picture.
void verifyGradient(const QImage &img)
{
    // A failed check returns from this function alone; QtTest still marks the calling slot as
    // failed, but the slot runs on.
    QCOMPARE(img.size(), QSize(240, 160));
    // Both points lie near the left edge, clear of the word across the middle. The limits are wide
    // to allow for compression and colour conversion.
    const QColor top = img.pixelColor(5, 3);
    const QColor bottom = img.pixelColor(5, 156);
    QVERIFY2(top.blue() > 100 && top.red() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.red() > 200 && bottom.green() > 150 && bottom.blue() < 130, qPrintable(bottom.name()));
}
} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionFromDataModule_data()
    {
        QTest::addColumn<bool>("withDm");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        QTest::newRow("data module's version") << true << "1.57" << "1.57";
        // An empty version must not blank the label: the box keeps its built-in 1.52, the same as
        // without a data module.
        QTest::newRow("empty version keeps 1.52") << true << "" << "1.52";
        QTest::newRow("no data module") << false << "" << "1.52";
    }
    void versionFromDataModule()
    {
        QFETCH(bool, withDm);
        QFETCH(QString, version);
        QFETCH(QString, shown);
        // Declared before dm, so the directory is removed after the data module that uses it is
        // gone.
        QTemporaryDir dir;
        Tdm dm(nullptr, dir.path());
        dm.version = version;
        TAboutBox box(withDm ? &dm : nullptr);
        QCOMPARE(box.windowTitle(), QStringLiteral("Om  Pelmoran"));
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("VersionText"))->text(), shown);
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Version"))->text(), QStringLiteral("Version"));
    }

    void showsPictureAndClosesOnOk()
    {
        TAboutBox box(nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QPixmap pm = box.ProgramIcon->pixmap();
        QVERIFY(!pm.isNull());
        QCOMPARE(pm.size(), QSize(240, 160));
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
        QVERIFY(!box.isVisible());
    }

    void decodesResourcePicture()
    {
        const QByteArray bytes = readFile(QStringLiteral(":/shell/pelmoran.jpg"));
        // FF D8 is the marker that starts a JPEG stream; this also catches an empty read of the
        // resource.
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        const QImage img = JpegBild(bytes);
        verifyGradient(img);
        // The word is drawn in white across the middle.
        bool white = false;
        // Row 80 is halfway down the 160 rows; the scan stops at the first nearly white pixel.
        for (int x = 0; x < 240 && !white; ++x)
            white = img.pixelColor(x, 80).lightness() > 240;
        QVERIFY(white);
    }

    void decodesGreyAndCmyk()
    {
        const QImage grey = JpegBild(readFile(dataFile("gra.jpg")));
        QCOMPARE(grey.size(), QSize(240, 160));
        const QColor g = grey.pixelColor(5, 3);
        QCOMPARE(g.red(), g.green());
        QCOMPARE(g.green(), g.blue());
        // The four-ink picture has to pass the same colour limits as the ordinary one, so its inks
        // must be converted to the right red, green and blue.
        verifyGradient(JpegBild(readFile(dataFile("cmyk.jpg"))));
    }

    void brokenBytesGiveEmptyImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = readFile(QStringLiteral(":/shell/pelmoran.jpg"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Detta är ingen bild");
        QTest::newRow("only the start marker") << QByteArray("\xFF\xD8", 2);
        QTest::newRow("header only") << good.left(200);
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        QByteArray scrambled = good;
        // Every seventh byte from 400 on becomes FF, the byte that introduces a marker in JPEG.
        // The start of the file and its last two bytes are left as they were, so the damage lies
        // in between.
        for (int i = 400; i < scrambled.size() - 2; i += 7)
            scrambled[i] = char(0xFF);
        QTest::newRow("scrambled data") << scrambled;
        // The length is given because the bytes contain zeros, at the first of which a plain
        // string would end.
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    void brokenBytesGiveEmptyImage()
    {
        QFETCH(QByteArray, bytes);
        // A picture that breaks off halfway must give no image at all, not the part decoded so
        // far.
        QVERIFY(JpegBild(bytes).isNull());
    }

    void calendar()
    {
        // Allocated with new because WA_DeleteOnClose makes the dialog delete itself; the QPointer
        // turns null when that happens.
        auto *cal = new Tdlgcalender;
        cal->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<Tdlgcalender> p(cal);
        QCOMPARE(cal->windowTitle(), QStringLiteral("Kalender"));
        QVERIFY(cal->findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1")));
        QCOMPARE(cal->OKBtn->text(), QStringLiteral("OK"));
        QCOMPARE(cal->CancelBtn->text(), QStringLiteral("&Avsluta"));
        cal->show();
        QTest::mouseClick(cal->CancelBtn, Qt::LeftButton);
        // Qt defers the deletion to the event loop, so the check has to wait for it.
        QTRY_VERIFY(p.isNull());

        // On the stack and therefore without WA_DeleteOnClose, which would delete an object not
        // made with new.
        Tdlgcalender again;
        again.show();
        QTest::mouseClick(again.OKBtn, Qt::LeftButton);
        QVERIFY(!again.isVisible());
    }
};

// The dialogs are widgets and need a full QApplication.
QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
