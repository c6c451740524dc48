// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/CommandLine.h"
#include "converter/StartUp.h"

#include "platform/widgets/QtDialogRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

// Picks between batch conversion and the windowed program from the arguments alone, before any Qt
// application object exists. That is why argv is decoded by hand here, skipping the program name,
// while the batch branch can ask Qt for the list again.
QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    // The batch mode needs no display: no QApplication, no window.
    if (korvant::converter::isCommandLineMode(argumentsOf(argc, argv))) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("KORVANT_converter"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return korvant::converter::runCommandLine(QCoreApplication::arguments().mid(1), out, err);
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KORVANT_converter"));
    korvant::QtDialogRunner runner;
    // Takes the runner by reference, so it is declared after it and destroyed before it, with the
    // application object outliving both.
    korvant::converter::StartUp startUp(runner);
    return app.exec();
}
