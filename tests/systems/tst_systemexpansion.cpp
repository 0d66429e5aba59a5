#include "BetTypes.h"
#include "SystemExpansion.h"

#include <QtTest>

class TestSystemExpansion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void radpris();
};

void TestSystemExpansion::radpris() { QCOMPARE(getradpris("V86"), 0.25); }

QTEST_GUILESS_MAIN(TestSystemExpansion)
#include "tst_systemexpansion.moc"
