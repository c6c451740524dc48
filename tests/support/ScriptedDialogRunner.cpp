// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ScriptedDialogRunner.h"

#include <QCoreApplication>

namespace korvant {

// Plays the user's part for a window under test: the test queues answers first and then triggers
// an action, and each file dialog takes the oldest answer left. Requests, messages and modal
// windows pile up in public lists that the test reads afterwards.
void ScriptedDialogRunner::answerFile(const QString& path, int filterIndex)
{
    answers_.push_back(FileDialogAnswer{true, path, filterIndex});
}

void ScriptedDialogRunner::answerCancel()
{
    answers_.push_back(FileDialogAnswer{});
}

FileDialogAnswer ScriptedDialogRunner::runFileDialog(const FileDialogRequest& request)
{
    // Recorded before the queue is looked at, so a dialog that ends in cancel counts too.
    fileRequests.append(request);
    if (answers_.empty())
        return FileDialogAnswer{};
    FileDialogAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedDialogRunner::showMessage(QWidget*, const QString& caption, const QString& text,
                                       MessageIcon icon)
{
    messages.append(ShownMessage{caption, text, icon});
}

void ScriptedDialogRunner::showError(QWidget*, const QString& text)
{
    messages.append(ShownMessage{QCoreApplication::applicationName(), text, MessageIcon::Error});
}

void ScriptedDialogRunner::runModal(QWidget* dialog)
{
    modals.append(dialog);
}

} // namespace korvant
