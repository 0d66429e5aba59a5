/*
 * Renders a chart with known values and counts dark pixels where the label of its tallest bar
 * stands. The single test runs once per data row, so plain bars and grouped series share the same
 * search. The label is found in the scene by its text, then its rectangle is mapped to the view to
 * pick the pixels.
 */
#include "BarChart.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QtTest>

// The bar chart as a user sees it, drawn offscreen.
class TestBarChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each bar's value stands readable above it, on one series and on several.
    void valuesAboveTheBarsAreDrawn_data()
    {
        QTest::addColumn<int>("serier");
        QTest::newRow("en serie") << 1;
        QTest::newRow("tre serier") << 3;
    }
    void valuesAboveTheBarsAreDrawn()
    {
        QFETCH(int, serier);
        BarChart c;
        c.resize(500, 400);
        if (serier == 1) {
            for (int i = 1; i <= 5; ++i)
                c.add(i * 7, QString::number(i));
        } else {
            c.setSeries({QStringLiteral("Hingstar"), QStringLiteral("Valacker"), QStringLiteral("Ston")});
            // The last group holds 28, 20 and 12, so 28 is the largest value and occurs once.
            for (int i = 1; i <= 4; ++i)
                c.addGroup(QString::number(i), {double(i * 7), double(i * 5), double(i * 3)});
        }
        c.show();
        QCoreApplication::processEvents();
        const QImage bild = c.grab().toImage();
        // The value label of the tallest bar ("35" or "28").
        const QString hogst = serier == 1 ? QStringLiteral("35") : QStringLiteral("28");
        QGraphicsTextItem *etikett = nullptr;
        for (QGraphicsItem *i : c.scene()->items())
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(i); t && t->isVisible() && t->toPlainText() == hogst)
                etikett = t;
        QVERIFY(etikett);
        // Clipping to the image keeps pixel() within valid coordinates; a label wholly outside
        // gives an empty rectangle and fails below.
        const QRect ruta = c.mapFromScene(etikett->sceneBoundingRect()).boundingRect().intersected(bild.rect());
        QVERIFY(!ruta.isEmpty());
        int morka = 0;
        for (int y = ruta.top(); y <= ruta.bottom(); ++y)
            for (int x = ruta.left(); x <= ruta.right(); ++x)
                morka += QColor(bild.pixel(x, y)).lightness() < 128 ? 1 : 0;
        QVERIFY2(morka > 5, qPrintable(QStringLiteral("%1 dark pixels where the value stands").arg(morka)));
    }
};

QTEST_MAIN(TestBarChart)
#include "tst_barchart.moc"
