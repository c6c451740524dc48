// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/DialogRunner.h"

#include <QList>
#include <deque>

namespace korvant {

// For tests: file dialogs take their answers from a queue (cancel when it
// is empty), every message and error is recorded, modal windows are only
// recorded, never waited for.
class ScriptedDialogRunner : public DialogRunner
{
public:
    void answerFile(const QString& path, int filterIndex = 1);
    void answerCancel();

    FileDialogAnswer runFileDialog(const FileDialogRequest& request) override;
    void showMessage(QWidget* parent, const QString& caption, const QString& text,
                     MessageIcon icon) override;
    void showError(QWidget* parent, const QString& text) override;
    void runModal(QWidget* dialog) override;

    QList<FileDialogRequest> fileRequests;
    QList<ShownMessage> messages; // errors too, with MessageIcon::Error
    QList<QWidget*> modals;

private:
    std::deque<FileDialogAnswer> answers_;
};

} // namespace korvant
