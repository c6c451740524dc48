// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/DialogRunner.h"

namespace korvant {

// The real dialogs: QFileDialog, QMessageBox, QDialog::exec.
class QtDialogRunner : public DialogRunner
{
public:
    // The filter index counts from 1 both in the request and in the answer.
    FileDialogAnswer runFileDialog(const FileDialogRequest& request) override;
    void showMessage(QWidget* parent, const QString& caption, const QString& text,
                     MessageIcon icon) override;
    void showError(QWidget* parent, const QString& text) override;
    // Takes plain widgets as well as a QDialog and blocks until the window is dismissed; null
    // returns at once.
    void runModal(QWidget* dialog) override;
};

} // namespace korvant
