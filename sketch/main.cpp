// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/Main.h"
#include "platform/core/FileName.h"
#include "platform/widgets/QtDialogRunner.h"
#include "platform/widgets/WindowPlacement.h"
#include "sketch/CommandLine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

// Runs either a batch job from the command line or the window. The arguments are read before any
// application object exists, because they decide whether a QCoreApplication or a QApplication is
// built. The exit code comes from the job or the event loop.
int main(int argc, char* argv[])
{
    const QStringList arguments = korvant::argumentsOf(argc, argv);
    // A batch job needs no window and no display.
    if (korvant::sketch::isDigitizeCommand(arguments)) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return korvant::sketch::runDigitizeCommand(arguments, out, err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sketchwell"));

    // Declared before the form, which is given it, so that it is destroyed after the form.
    korvant::QtDialogRunner runner;
    korvant::sketch::TForm1 form(runner);
    // Centred on the desktop when first shown.
    korvant::centreOnScreen(form);
    form.show();
    return QApplication::exec();
}
