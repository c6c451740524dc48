// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/CommandLine.h"
#include "converter/StartUp.h"

#include "platform/core/FileName.h"
#include "platform/widgets/QtDialogRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

// Chooses between batch conversion and the window by looking at the arguments before any
// application object exists, because Qt allows one per process and its type differs between the
// two. Either way the result becomes the exit status.
int main(int argc, char** argv)
{
    // The batch mode needs no display: no QApplication, no window.
    if (korvant::converter::isCommandLineMode(korvant::argumentsOf(argc, argv))) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("KORVANT_converter"));
        // Both streams buffer their text and flush it when destroyed on return.
        QTextStream out(stdout);
        QTextStream err(stderr);
        return korvant::converter::runCommandLine(korvant::argumentsOf(argc, argv), out, err);
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KORVANT_converter"));
    // Declared between app and startUp: the main window keeps a reference to the runner, and
    // locals are destroyed in reverse order, so windows go first and the application last.
    korvant::QtDialogRunner runner;
    korvant::converter::StartUp startUp(runner);
    return app.exec();
}
