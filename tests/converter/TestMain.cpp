// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/NumberFormat.h"
#include "tests/support/QtTestApplication.h"

// The form's messages carry the program's name as their caption; the expected
// numbers in the tests are written with a decimal point.
int main(int argc, char** argv)
{
    korvant::test::QtTestApplicationOptions options;
    options.applicationName = QStringLiteral("KORVANT_converter");
    options.afterStart = [] { korvant::setDecimalSeparator(u'.'); };
    return korvant::test::runTestsInApplication(argc, argv, options);
}
