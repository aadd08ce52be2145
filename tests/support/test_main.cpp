// Test entry point: a QApplication when the widgets library is linked in
// (the UI tests), a QCoreApplication otherwise; offscreen by default.
#include "core/git/askpass_helper.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace corvane::test {
// Defined by the UI test support when linked; weak default for the rest.
__attribute__((weak)) std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

// A test that waited too long for a task fails even when it catches the
// exception await() throws next.
void reportAwaitTimeout(const std::string &message)
{
    ADD_FAILURE() << message;
}
} // namespace corvane::test

int main(int argc, char **argv)
{
    // The sign-in tests' git runs the test program itself as its askpass.
    if (const std::optional<int> helperExit = corvane::askpass::runHelperIfAsked(argc, argv))
        return *helperExit;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    auto app = corvane::test::makeApplication(argc, argv);
    return RUN_ALL_TESTS();
}
