// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QtTestApplication.h"

// The windows' messages carry the program's name as their caption.
int main(int argc, char** argv)
{
    korvant::test::QtTestApplicationOptions options;
    options.applicationName = QStringLiteral("Sketchwell");
    return korvant::test::runTestsInApplication(argc, argv, options);
}
