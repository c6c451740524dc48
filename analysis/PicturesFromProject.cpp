// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/PicturesFromProject.h"

#include "analysis/Main.h"
#include "platform/core/Errors.h"
#include "platform/core/NamedFile.h"
#include "platform/widgets/DialogRunner.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstring>

namespace korvant {

namespace {

// Nobody answers dialogs in a batch: file dialogs are cancelled, modal
// windows skipped, and the first error or error message is kept.
class BatchDialogRunner : public DialogRunner
{
public:
    FileDialogAnswer runFileDialog(const FileDialogRequest&) override { return {}; }
    void showMessage(QWidget*, const QString&, const QString& text, MessageIcon icon) override
    {
        if (icon == MessageIcon::Error)
            keep(text);
    }
    void showError(QWidget*, const QString& text) override { keep(text); }
    void runModal(QWidget*) override {}

    QString error;

private:
    void keep(const QString& text)
    {
        if (error.isEmpty())
            error = text;
    }
};

// One line that names the file, whatever the error's text says.
QString lineFor(const QString& path, const QString& message)
{
    const QString native = QDir::toNativeSeparators(path);
    QString line = message.contains(native) ? message : native + QStringLiteral(": ") + message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

bool isProjectName(const QString& path)
{
    return path.endsWith(QLatin1String(".ksp")) || path.endsWith(QLatin1String(".KSP"));
}

} // namespace

void savePicturesFromProject(const ProgramCommand& command)
{
    const auto fail = [](const QString& path, const QString& message) {
        return Error(lineFor(path, message));
    };
    const FileStatus project = FileStatus::of(command.project);
    if (!project.exists)
        throw fail(
            command.project,
            FileError::cannotOpen(command.project, QString::fromLocal8Bit(std::strerror(ENOENT)))
                .message());
    if (!project.isFile)
        throw fail(command.project, QStringLiteral("not a project file"));
    if (!isProjectName(command.project))
        throw fail(command.project, QStringLiteral("not a project (.ksp) file"));

    BatchDialogRunner runner;
    // The window opens the project as the command line always has; the
    // replay draws every construction at once.
    TForm1 window(runner, {command.project});
    if (!runner.error.isEmpty())
        throw fail(command.project, runner.error);
    // Laid out at its designed size without a screen, as Save to file sees it.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QCoreApplication::processEvents();
    if (!runner.error.isEmpty())
        throw fail(command.project, runner.error);
    try {
        window.savePictures(command.name, command.format);
    } catch (const Error& error) {
        throw fail(command.name, error.message());
    }
}

} // namespace korvant
