#pragma once
// One QApplication per test process, made on first use.

#include <QApplication>

inline QApplication &TestApp() {
    static int argc = 1;
    static char name[] = "ui_test";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
