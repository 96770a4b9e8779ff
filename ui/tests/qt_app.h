#pragma once
// One QApplication per test process, made on first use and gone when the tests end
// (before static destruction, which Qt does not survive).

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

class QtAppEnvironment : public ::testing::Environment {
public:
    static QApplication &App() {
        static QtAppEnvironment *environment = [] {
            auto *e = new QtAppEnvironment;
            ::testing::AddGlobalTestEnvironment(e); // gtest owns and tears it down
            return e;
        }();
        if (!environment->m_app) {
            static int argc = 1;
            static char name[] = "gui_test";
            static char *argv[] = {name, nullptr};
            environment->m_app = std::make_unique<QApplication>(argc, argv);
        }
        return *environment->m_app;
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

inline QApplication &TestApp() { return QtAppEnvironment::App(); }
