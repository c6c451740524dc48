// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/PicturesFromProject.h"
#include "analysis/ProgramCommand.h"
#include "analysis/StartUp.h"
#include "platform/core/ExitStatus.h"
#include "platform/core/FileName.h"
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

// Every form but the window is a batch job that answers with an exit status.
int runBatch(const korvant::ProgramCommand& command, int& argc, char** argv)
{
    using Kind = korvant::ProgramCommand::Kind;
    QTextStream out(stdout);
    QTextStream err(stderr);
    return korvant::exitStatusOf(
        [&] {
            if (command.kind == Kind::Help) {
                out << korvant::programUsage();
                return;
            }
            if (command.kind == Kind::WrongUsage)
                throw korvant::UsageError(command.reason);
            // Pictures need no display: the window is drawn off screen.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(quietMessages);
            QApplication application(argc, argv);
            korvant::savePicturesFromProject(command);
        },
        korvant::programUsage(), err);
}

} // namespace

int main(int argc, char* argv[])
{
    const korvant::ProgramCommand command =
        korvant::parseProgramCommand(korvant::argumentsOf(argc, argv));
    if (command.kind != korvant::ProgramCommand::Kind::Start)
        return runBatch(command, argc, argv);
    QApplication application(argc, argv);
    korvant::QtDialogRunner runner;
    // Only the first argument names a file to open; Qt has taken its own options out of argv.
    korvant::StartUp startUp(runner, korvant::argumentsOf(argc, argv));
    return application.exec();
}
