#pragma once

#include <QApplication>
#include <QLocale>
#include <QtTest>

// After a helper that checks with QVERIFY: a failure there stops the calling
// test too, not only the helper.
#define VEXA_PARA_SE_FALHOU()                                                                                                              \
    do {                                                                                                                                   \
        if (QTest::currentTestFailed())                                                                                                    \
            return;                                                                                                                        \
    } while (false)

// QTEST_MAIN with the users' locale: pt_BR, so the decimal separator is a comma.
#define VEXA_TEST_MAIN(TestClass)                                                                                                          \
    int main(int argc, char **argv)                                                                                                        \
    {                                                                                                                                      \
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));                                                                \
        QApplication app(argc, argv);                                                                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                                           \
        TestClass tc;                                                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                                         \
        return QTest::qExec(&tc, argc, argv);                                                                                              \
    }
