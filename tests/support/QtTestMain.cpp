// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QtTestApplication.h"

// Kept alone in its file, so that a program with a main() of its own does not
// pull this one from the library.
int main(int argc, char** argv)
{
    return korvant::test::runTestsInApplication(argc, argv);
}
