// The designer's tests run on Qt's offscreen platform: no display, real widgets. One
// application object serves every test of a program and goes when the program ends.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

class TQtTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "designer-test";
        static char* argv[] = {name, nullptr};
        FApp = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QApplication> FApp;
};

inline ::testing::Environment* const QtTestEnvironment = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment);
