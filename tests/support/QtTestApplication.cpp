// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QtTestApplication.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvant::test {

int runTestsInApplication(int argc, char** argv, const QtTestApplicationOptions& options)
{
    // Widgets need no display on the offscreen platform, also when the
    // program is started by hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A configuration folder of the program's own: no test reads or writes
    // the user's settings, and no test sees another's.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    testing::InitGoogleTest(&argc, argv);
    // QApplication keeps a reference to argc: both live until the tests end.
    QApplication application(argc, argv);
    QApplication::setApplicationName(options.applicationName);
    if (options.afterStart)
        options.afterStart();
    return RUN_ALL_TESTS();
}

} // namespace korvant::test
