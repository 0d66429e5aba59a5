#pragma once

#include "Application.h"

#include <QtTest>

// QTEST_MAIN for the windows' tests: they run on the program's own
// application object, so that an exception a handler lets through is met
// as the program meets it.
#define PEL_WINDOW_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        Application app(argc, argv);                                                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
