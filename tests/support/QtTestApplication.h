// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace korvant::test {

// What a test program's application object needs beyond the defaults.
struct QtTestApplicationOptions
{
    QString applicationName = QStringLiteral("KORVANT test");
    // Runs once the application exists, before the first test.
    std::function<void()> afterStart;
};

// Runs the program's tests inside one QApplication on the offscreen platform
// (unless QT_QPA_PLATFORM names another) and returns RUN_ALL_TESTS()'s result.
int runTestsInApplication(int argc, char** argv, const QtTestApplicationOptions& options = {});

} // namespace korvant::test
