// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/DialogRunner.h"

#include <QString>

namespace korvant {

// An open or save dialog object in the classic style: set the properties,
// call Execute(); FileName and FilterIndex then hold the user's choice, and
// the next Execute() opens with the filter last chosen. A chosen name
// without extension gets DefaultExt when it is set.
class FileDialog
{
public:
    FileDialog(DialogRunner& runner, FileDialogKind kind, QWidget* parent = nullptr);

    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString DefaultExt;
    QString FileName;

    bool Execute();

private:
    DialogRunner& runner_;
    FileDialogKind kind_;
    QWidget* parent_;
};

} // namespace korvant
