// The designer's tests run on Qt's offscreen platform (unless the run names another, as
// the run under a virtual X server does): no display, real widgets. One application
// object serves every test of a program and goes when the program ends; its settings go
// to a folder of the run's own, never the user's.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

class TQtTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        FSettings = std::filesystem::temp_directory_path() / ("qevplan-designer-settings-" + std::to_string(::getpid()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(FSettings.string()));
        static int argc = 1;
        static char name[] = "designer-test";
        static char* argv[] = {name, nullptr};
        FApp = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        FApp.reset();
        std::filesystem::remove_all(FSettings);
    }

private:
    std::unique_ptr<QApplication> FApp;
    std::filesystem::path FSettings;
};

inline ::testing::Environment* const QtTestEnvironment = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment);

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal window (a message box, a file dialog, a form) from inside its
// display, as a user at that window would. The action is dropped if no window opened
// while this object lived.
class TNextModal {
public:
    explicit TNextModal(std::function<void(QWidget* modal)> act)
    {
        // Events may be processed before the window shows (a file dialog reads its folder):
        // look again each time until there is one.
        QObject::connect(&FTimer, &QTimer::timeout, [this, act = std::move(act)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            FTimer.stop();
            FRan = true;
            // A user acts on a window once it is active, when the keyboard goes to it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            act(modal);
        });
        FTimer.start(0);
    }
    // Whether a modal window was there to act on.
    bool Ran() const { return FRan; }

private:
    QTimer FTimer;
    bool FRan = false;
};

#include <QMouseEvent>

// The pointer moving over Widget without a button, as the window system reports it to the
// widget under the pointer (QTest moves the screen's cursor instead, which lands on
// whichever window the platform finds there first).
inline void Hover(QWidget* widget, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
