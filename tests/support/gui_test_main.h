#pragma once

// The entry point of a test that drives the window: this build's version, the
// application object of the program with its look, then the test object's slots.

#include "config/constants.h"
#include "ui/window/application.h"

#include <QTest>

#define LUMAREK_GUI_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv) {                                                              \
        lumarek::publish_build_version();                                                          \
        lumarek::Application app(argc, argv);                                                      \
        lumarek::apply_look(app);                                                                  \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
