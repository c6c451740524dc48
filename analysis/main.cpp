// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/PicturesFromProject.h"
#include "analysis/ProgramCommand.h"
#include "analysis/StartUp.h"
#include "platform/widgets/QtDialogRunner.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// The batch form prints nothing on success: Qt's own notes stay out of it.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const korvant::ProgramCommand command = korvant::parseProgramCommand(arguments);
    using Kind = korvant::ProgramCommand::Kind;
    switch (command.kind) {
    case Kind::Help:
        QTextStream(stdout) << korvant::programUsage();
        return 0;
    case Kind::WrongUsage:
        QTextStream(stderr) << korvant::programUsage();
        return 2;
    case Kind::SavePictures: {
        // Pictures need no display: the window is drawn off screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietMessages);
        QApplication application(argc, argv);
        QTextStream errors(stderr);
        return korvant::savePicturesFromProject(command, errors);
    }
    case Kind::Start:
        break;
    }
    QApplication application(argc, argv);
    korvant::QtDialogRunner runner;
    // Only the first argument names a file to open.
    korvant::StartUp startUp(runner, application.arguments().mid(1));
    return application.exec();
}
